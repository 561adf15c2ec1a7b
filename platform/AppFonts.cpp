#include "AppFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace AppFonts {

namespace {
const QString family = QStringLiteral("Tahoma");
}

bool install()
{
    if (QFontDatabase::families().contains(family))
        return true;
    // Debian's fonts-wine ships a metric-compatible Tahoma outside the fontconfig path.
    const QStringList files = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
    bool loaded = false;
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family))
            loaded = true;
    }
    if (!loaded)
        QFont::insertSubstitution(family, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return loaded;
}

QFont tahoma(qreal pointSize)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace AppFonts
