#include "AppFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>

namespace AppFonts {

namespace {

const QString tahoma = QStringLiteral("Tahoma");

// What install chose; before it runs, the windows ask for Tahoma as designed.
QString chosenFamily = tahoma;
qreal chosenScale = 1.0;

// The designed body size and the steps a stand-in is tried at, largest first.
constexpr qreal bodySize = 9.75;
constexpr qreal sizeStep = 0.25;
constexpr qreal smallestBodySize = 6.0;

bool loadWineTahoma()
{
    // Debian's fonts-wine ships a metric-compatible Tahoma outside the fontconfig path.
    const QStringList files = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
    bool loaded = false;
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(tahoma))
            loaded = true;
    }
    return loaded;
}

// Installed sans families, the system's own first; each named once, as the system resolves it.
QStringList standIns()
{
    QStringList wanted{QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
    wanted << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans") << QStringLiteral("Noto Sans")
           << QStringLiteral("FreeSans") << QStringLiteral("Nimbus Sans") << QStringLiteral("Arial");
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString &name : wanted) {
        if (name != wanted.first() && !installed.contains(name))
            continue;
        const QString real = QFontInfo(QFont(name)).family();
        if (!real.isEmpty() && real != tahoma && !found.contains(real))
            found << real;
    }
    return found;
}

QFont make(const QString &family, qreal pointSize)
{
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    return f;
}

qreal scaled(qreal designed, qreal scale)
{
    return qRound(designed * scale * 100) / 100.0;
}

// Whether the caption is shown whole in its box with the given font.
bool fits(const Caption &caption, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (!caption.wrap)
        return metrics.horizontalAdvance(caption.text) <= caption.box.width()
            && metrics.height() <= caption.box.height();
    const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), QSize(caption.box.width(), 100000)),
                                              Qt::TextWordWrap | Qt::AlignHCenter, caption.text);
    return needed.width() <= caption.box.width() && needed.height() <= caption.box.height();
}

bool allFit(const std::vector<Caption> &captions, const QString &family, qreal scale)
{
    for (const Caption &c : captions)
        if (!fits(c, make(family, scaled(c.pointSize, scale))))
            return false;
    return true;
}

} // namespace

bool install(const std::vector<Caption> &captions, TahomaUse use)
{
    chosenFamily = tahoma;
    chosenScale = 1.0;
    if (use == TahomaUse::IfAvailable
        && (QFontDatabase::families().contains(tahoma) || loadWineTahoma()))
        return true;

    // A wider face cuts right-aligned labels at the left: shrink until every caption is whole.
    const QStringList families = standIns();
    if (families.isEmpty())
        return false;
    chosenFamily = families.first();
    for (qreal body = bodySize; body >= smallestBodySize; body -= sizeStep) {
        const qreal scale = body / bodySize;
        chosenScale = scale;
        for (const QString &family : families) {
            if (allFit(captions, family, scale)) {
                chosenFamily = family;
                return false;
            }
        }
    }
    return false; // nothing fits even small: the smallest size of the system's family
}

QFont font(qreal designedPointSize)
{
    return make(chosenFamily, scaled(designedPointSize, chosenScale));
}

} // namespace AppFonts
