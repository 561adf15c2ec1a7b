/*
 * Checks how the two windows look: the placement and styling of controls, window flags, tab order,
 * pictures, and whether captions fit in their controls. The control table in MainLayout is checked
 * against literal design values in one test and against the live widgets in another, so a wrong
 * row and a wrong widget fail separately. Fonts are installed once before the tests, and the
 * result, kept in m_realTahoma, decides which width checks run. Each test that needs a window
 * builds its own from recording services and the shared temporary folder. One test swaps the fonts
 * and puts them back when it ends.
 */
#include "AppFonts.h"
#include "FormLook.h"
#include "MainLayout.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleOptionButton>
#include <QtTest>

// Lets a pointer to a table row travel through a test data column and QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(const ControlSpec *)

namespace {

// Relative luminance and contrast ratio as the WCAG define them.
double luminance(QColor c)
{
    // Undoes the display's gamma for one channel from 0 to 255. Very dark values use the straight
    // part of the curve: 10 / 255 = 0.0392 takes it, 11 / 255 = 0.0431 takes the power.
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the arguments does not matter, because the lighter colour is swapped to the top.
// Equal colours give 1, and white on black gives 1.05 / 0.05 = 21, the largest result.
double contrast(QColor a, QColor b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// The lightest or darkest pixel of an image, by luminance.
QColor extreme(const QImage &image, bool lightest)
{
    // The search starts from a real pixel, so the image must hold at least one. On a tie the first
    // pixel found is kept.
    QColor best = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (lightest ? luminance(c) > luminance(best) : luminance(c) < luminance(best))
                best = c;
        }
    return best;
}

// Why a caption is not shown whole in its control, measured with the control's own font; empty
// when it is. Every label, link and button of a window, at the given scale of their fonts.
QString cutCaptions(QWidget *window, qreal scale = 1.0)
{
    QStringList cut;
    // Works on a copy, so the control keeps its own font. The font must be set in points, since
    // pointSizeF() is -1 for a font set in pixels.
    const auto scaled = [scale](QFont font) {
        font.setPointSizeF(font.pointSizeF() * scale);
        return font;
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QFontMetrics metrics(scaled(label->font()));
        const QRect room = label->contentsRect();
        // The wrapped case gets the label's real width and a practically endless height, so the
        // text breaks as it does on screen and the height it needs can be compared with the room.
        // The other case is a single line.
        const QRect needed = label->wordWrap()
            ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::AlignHCenter, label->text())
            : QRect(0, 0, metrics.horizontalAdvance(label->text()), metrics.height());
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 needs %2x%3 in %4x%5")
                       .arg(label->text().left(30)).arg(needed.width()).arg(needed.height())
                       .arg(room.width()).arg(room.height());
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        // Asks the style for the part of the button left for its contents, so the frame and
        // margins are not counted as room. The option must be filled from the button first,
        // because the style works from its rectangle and state.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = QFontMetrics(scaled(button->font())).horizontalAdvance(button->text());
        if (needed > room.width())
            cut << QStringLiteral("%1 needs %2 in %3").arg(button->text()).arg(needed).arg(room.width());
    }
    // The findings are joined into one string, so a test compares with an empty QString and a
    // failure prints every caption that is cut.
    return cut.join(QStringLiteral("; "));
}

} // namespace

class tst_look : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // True when install() reported Tahoma in use. Exact widths are compared only then, since the
    // design sizes were measured for that font.
    bool m_realTahoma = false;

    // The callers use the result without a null check, so each name in the table must belong to a
    // widget of the window.
    QWidget *control(frmMain &w, const ControlSpec &spec)
    {
        return TestSupport::child<QWidget>(&w, spec.name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_realTahoma = AppFonts::install(MainLayout::captionsOfBothWindows());
    }

    // Runs after each test function and each data row. Windows declared inside a test are already
    // destroyed by then, so what is deleted here are top-level widgets left on the heap, which
    // could otherwise take focus in the next test.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
    }

    void controls_data()
    {
        QTest::addColumn<const ControlSpec *>("spec");
        // Each row stores the address of a table entry, not a copy, so the table must stay in
        // place until the rows have run.
        for (const ControlSpec &spec : MainLayout::controls())
            QTest::newRow(spec.name) << &spec;
    }

    // Every control of the table at its place, with its caption, font, colours and focus rule.
    void controls()
    {
        QFETCH(const ControlSpec *, spec);
        RecordingServices services;
        services.tempFolderPath = m_temp.path();
        frmMain w(services);
        QWidget *c = control(w, *spec);

        // Geometry is relative to the parent, so the window itself has to be the parent for the
        // next comparison to mean a place in the client area.
        QCOMPARE(c->parentWidget(), &w);
        // The table counts 15 units to a pixel, in whole-number division. Label1 at 2670, 240 with
        // size 4815 x 495 must therefore sit at 178, 16 with size 321 x 33.
        QCOMPARE(c->geometry(), QRect(spec->left / 15, spec->top / 15, spec->width / 15, spec->height / 15));
        QCOMPARE(c->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(c->font().pointSizeF(), spec->pointSize);
        QCOMPARE(c->font().underline(), spec->underline);
        QVERIFY(!c->font().bold());
        // font().family() gives back the name that was asked for, even when another font is drawn.
        // QFontInfo tells which family was really found.
        if (m_realTahoma)
            QCOMPARE(QFontInfo(c->font()).family(), QStringLiteral("Tahoma"));

        using K = ControlSpec::Kind;
        if (spec->kind == K::Label || spec->kind == K::HelpLink) {
            auto *label = qobject_cast<QLabel *>(c);
            QVERIFY(label);
            QCOMPARE(label->text(), spec->text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // The table holds the horizontal part alone; the vertical part is the same for each
            // label and is added here.
            QCOMPARE(label->alignment(), spec->alignment | Qt::AlignTop);
            // An invalid colour in the table means the default, which is white for labels and,
            // further down, the application's own button colour for buttons.
            QCOMPARE(label->palette().color(QPalette::WindowText),
                     spec->textColor.isValid() ? spec->textColor : QColor(255, 255, 255));
            QVERIFY(!label->autoFillBackground());
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
            if (m_realTahoma) // nothing of a caption is cut off
                QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        } else {
            QVERIFY(c->focusPolicy() & Qt::TabFocus);
        }
        if (spec->kind == K::Button) {
            auto *button = qobject_cast<PictureButton *>(c);
            QVERIFY(button);
            QCOMPARE(button->text(), spec->text);
            // An ampersand in a caption would turn the next letter into a shortcut and vanish from
            // the display, so no caption may contain a mnemonic.
            QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            const QColor face = spec->faceColor.isValid() ? spec->faceColor : QApplication::palette().color(QPalette::Button);
            QCOMPARE(button->palette().color(QPalette::Button), face);
            // The caption must leave more than 6 pixels of the width free: on a button 100 pixels
            // wide it may take 93 at most.
            if (m_realTahoma)
                QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width() - 6);
        }
        if (spec->kind == K::PathBox || spec->kind == K::List) // the system's usual colours
            QCOMPARE(c->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    }

    // The table itself, against the design: a few rows and the grid the layout follows.
    void tableMatchesDesign()
    {
        const auto &table = MainLayout::controls();
        QCOMPARE(int(table.size()), 25);
        // Looks a row up by name. A name that is not in the table ends the program through qFatal,
        // so the lambda never runs off its end without a reference to return.
        auto row = [&](const char *name) -> const ControlSpec & {
            for (const ControlSpec &spec : table)
                if (qstrcmp(spec.name, name) == 0)
                    return spec;
            qFatal("no row %s", name);
        };
        const ControlSpec &title = row("Label1");
        QCOMPARE(title.text, QStringLiteral("Quorvik"));
        QCOMPARE(QRect(title.left, title.top, title.width, title.height), QRect(2670, 240, 4815, 495));
        QCOMPARE(title.pointSize, 15.75);
        QCOMPARE(title.alignment, Qt::AlignLeft);
        QCOMPARE(row("Label7").pointSize, 12.0);
        QCOMPARE(row("Label7").alignment, Qt::AlignHCenter);
        QCOMPARE(row("Label5").text, QStringLiteral("Select compressed ISO compression level:"));
        QCOMPARE(row("Label5").alignment, Qt::AlignRight);
        const ControlSpec &contact = row("lblshowHelp2");
        QCOMPARE(contact.text, QStringLiteral("Conatct Me?"));
        QCOMPARE(QRect(contact.left, contact.top, contact.width, contact.height), QRect(8760, 6480, 1215, 255));
        QCOMPARE(contact.textColor, QColor(0, 255, 255));
        QVERIFY(contact.underline);
        QCOMPARE(contact.alignment, Qt::AlignLeft);
        QCOMPARE(row("cmdBrowseCompressedInput").faceColor, QColor(255, 255, 255));
        QCOMPARE(row("cmdBrowseCompressedOutput").faceColor, QColor(0, 0, 255));
        QVERIFY(!row("cmdBrowseUncompressInput").faceColor.isValid());
        QCOMPARE(row("cmdDecompress").tabIndex, 22);

        // Each rectangle is compared with those placed before it, so each pair is tested once.
        // Rectangles that merely touch pass, because a QRect of width 10 at 0 ends at 9.
        QList<QRect> placed;
        for (const ControlSpec &spec : table) {
            const QRect r(spec.left, spec.top, spec.width, spec.height);
            QVERIFY2(QRect(0, 0, MainLayout::clientWidth, MainLayout::clientHeight).contains(r), spec.name);
            for (const QRect &other : placed)
                QVERIFY2(!other.intersects(r), spec.name);
            placed << r;
            // The boxes and lists share one column, from 4320 to 8535. Right-aligned labels end at
            // 4215, which leaves 105 units, or 7 pixels, between a label and its box.
            if (spec.kind == ControlSpec::Kind::PathBox || spec.kind == ControlSpec::Kind::List)
                QCOMPARE(std::make_pair(spec.left, spec.width), std::make_pair(4320, 4215));
            if (spec.kind == ControlSpec::Kind::Label && spec.alignment == Qt::AlignRight)
                QCOMPARE(spec.left + spec.width, 4215);
        }
    }

    void window()
    {
        RecordingServices services;
        services.tempFolderPath = m_temp.path();
        frmMain w(services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QCOMPARE(w.windowTitle(), QStringLiteral("Quorvik v1.1 - Created by Ostrevin"));
        QCOMPARE(w.size(), QSize(677, 450));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(w.minimumSize(), QSize(677, 450));
        QCOMPARE(w.maximumSize(), QSize(677, 450));
        const Qt::WindowFlags flags = w.windowFlags();
        // The window type shares its bits with the hints, so it is masked out before it is
        // compared.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // With this hint the title bar carries just the buttons that are asked for, so the absence
        // of the minimise and maximise hints takes effect.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!w.windowIcon().isNull());
        QCOMPARE(w.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(w.font().pointSizeF(), 9.75);
        const QRect screen = w.screen()->availableGeometry();
        // One pixel of difference is allowed, because QRect::center() rounds to whole pixels for
        // both rectangles.
        QVERIFY(qAbs(w.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w.geometry().center().y() - screen.center().y()) <= 1);

        // The background picture fills the client area; the labels are drawn over it.
        const QImage shot = w.grab().toImage();
        // Samples a point near the bottom right corner. A contrast of 7 with white means a
        // luminance of at most 1.05 / 7 - 0.05 = 0.10, so a plain light window background would
        // fail.
        const QColor corner = shot.pixelColor(w.width() - 2, w.height() - 2);
        QVERIFY(contrast(Qt::white, corner) >= 7.0);
    }

    void tabOrder()
    {
        RecordingServices services;
        services.tempFolderPath = m_temp.path();
        frmMain w(services);
        w.show();
        w.activateWindow();
        // Without an active window focusWidget() is null, and both the next comparison and the key
        // presses below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.txtCompressInput);

        // The first box stands at both ends, so 14 entries describe a ring of 13 stops and the
        // step back to the start is tested too.
        const QList<QWidget *> expected = {
            w.txtCompressInput, w.cmdBrowseCompressedInput, w.txtCompressedOutput, w.cmdBrowseCompressedOutput,
            w.cboCompressionFormat, w.cboCompressionLevel, w.cboDecompressFormat, w.txtDecompressInput,
            w.cmdBrowseUncompressInput, w.txtDecompressOutput, w.cmdBrowseUncompressOutput, w.cmdCompress,
            w.cmdDecompress, w.txtCompressInput};
        QList<QWidget *> chain = {w.txtCompressInput};
        // The focus chain is a ring of all the window's widgets, including labels and inner parts
        // that Tab skips, so they are filtered out. The loop ends by the expected length, not by
        // reaching the start.
        for (QWidget *next = w.txtCompressInput->nextInFocusChain(); chain.size() < expected.size();
             next = next->nextInFocusChain()) {
            if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
                chain << next;
        }
        QCOMPARE(chain, expected);

        // And through the keyboard, round the whole cycle.
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected[i]);
        }
    }

    // The committed pictures have the forms that the windows rely on.
    void pictures()
    {
        const QImage background(QStringLiteral(":/background.png"));
        QCOMPARE(background.size(), QSize(608, 345));
        // At 96 pixels an inch, 8.446 x 96 = 810.8 and 4.792 x 96 = 460.0, which round to this
        // size.
        QCOMPARE(FormLook::backgroundSize(), QSize(811, 460));
        // Scaled over 8.446 x 4.792 inches it covers both windows' client areas.
        QVERIFY(FormLook::backgroundSize().width() >= 697 && FormLook::backgroundSize().height() >= 450);
        // White text stays readable everywhere on it, black captions on the button picture.
        QVERIFY(contrast(Qt::white, extreme(background, true)) >= 4.5);
        const QImage button(QStringLiteral(":/button.png"));
        QCOMPARE(button.size(), QSize(60, 34));
        // The darkest pixel is the hardest case for black text. A ratio of 7 asks for a luminance
        // of at least 7 x 0.05 - 0.05 = 0.30 there.
        QVERIFY(contrast(Qt::black, extreme(button, false)) >= 7.0);

        // The icon file's directory: six images, two of them in 256 colours.
        QFile ico(QStringLiteral(":/quorvik.ico"));
        QVERIFY(ico.open(QIODevice::ReadOnly));
        const QByteArray data = ico.readAll();
        // A header of 6 bytes and six entries of 16 make 102 bytes. The size is checked first
        // because the reads below index straight into the data.
        QVERIFY(data.size() >= 6 + 6 * 16);
        // Numbers in the file are stored low byte first. The bytes go through quint8 because a
        // plain char may be negative from 128 up.
        auto word = [&](int at) { return quint8(data[at]) | quint8(data[at + 1]) << 8; };
        QCOMPARE(word(2), 1); // an icon, not a cursor
        QCOMPARE(word(4), 6);
        QList<std::pair<int, int>> images;
        // In each entry byte 0 is the width and bytes 6 and 7 are the bits per pixel, so the first
        // image is read at offsets 6 and 12.
        for (int i = 0; i < 6; ++i)
            images << std::make_pair(int(quint8(data[6 + 16 * i])), word(6 + 16 * i + 6));
        // Sorted by width and then depth, so the order of the images in the file does not matter.
        std::sort(images.begin(), images.end());
        const QList<std::pair<int, int>> expected = {{16, 8}, {16, 32}, {24, 32}, {32, 8}, {32, 32}, {48, 32}};
        QCOMPARE(images, expected);
        const QIcon icon = FormLook::programIcon();
        for (int size : {16, 24, 32, 48})
            QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }

    // Graphical buttons show the picture with the caption over it.
    void pictureButtonShowsPictureAndCaption()
    {
        RecordingServices services;
        services.tempFolderPath = m_temp.path();
        frmMain w(services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage face = w.cmdCompress->grab().toImage();
        // Leaves out a 3 pixel edge, so the frame does not count in the comparison. The picture is
        // stretched to the same inner size to line up pixel by pixel.
        const QRect inner = w.cmdCompress->rect().adjusted(3, 3, -3, -3);
        const QImage picture = FormLook::buttonPicture().toImage().scaled(inner.size(), Qt::IgnoreAspectRatio,
                                                                             Qt::SmoothTransformation);
        int pictureLike = 0, dark = 0;
        for (int y = 0; y < inner.height(); ++y)
            for (int x = 0; x < inner.width(); ++x) {
                const QColor c = face.pixelColor(inner.x() + x, inner.y() + y);
                const QColor p = picture.pixelColor(x, y);
                // The three channel differences are added up: 7 in each gives 21 and passes, 8 in
                // each gives 24 and does not.
                if (qAbs(c.red() - p.red()) + qAbs(c.green() - p.green()) + qAbs(c.blue() - p.blue()) < 24)
                    ++pictureLike;
                // The pictures test demands a luminance of at least 0.30 from the whole button
                // picture, so pixels this dark come from the caption, not from the picture.
                if (luminance(c) < 0.15)
                    ++dark;
            }
        QVERIFY(pictureLike > inner.width() * inner.height() / 2);
        QVERIFY(dark > 20); // the letters of "Compress"
    }

    // Without Tahoma a wider stand-in would cut the right-aligned labels at the left.
    void captionsFitWithoutTahoma()
    {
        const auto restore = qScopeGuard([] { AppFonts::install(MainLayout::captionsOfBothWindows()); });
        QVERIFY(!AppFonts::install(MainLayout::captionsOfBothWindows(), AppFonts::TahomaUse::Never));
        RecordingServices services;
        services.tempFolderPath = m_temp.path();
        frmMain w(services);
        frmAbout help;
        const QFont body = w.font();
        QVERIFY(QFontInfo(body).family() != QLatin1String("Tahoma"));
        QCOMPARE(QFontInfo(help.font()).family(), QFontInfo(body).family());
        QVERIFY2(body.pointSizeF() <= 9.75, qPrintable(QString::number(body.pointSizeF())));
        // Fitting a wider font may shrink a control's text but must not make it larger than
        // designed.
        for (const ControlSpec &spec : MainLayout::controls())
            QVERIFY2(control(w, spec)->font().pointSizeF() <= spec.pointSize, spec.name);

        QCOMPARE(cutCaptions(&w), QString());
        QCOMPARE(cutCaptions(&help), QString());
        // The largest size that fits: a quarter point more cuts something.
        if (body.pointSizeF() < 9.75) {
            // Scales each font by the same factor: with a body of 9.0 points it is 9.25 / 9.0 =
            // 1.028, which takes a 12 point label to 12.33. A body already at 9.75 was not
            // reduced, so there is nothing to prove.
            const qreal larger = (body.pointSizeF() + 0.25) / body.pointSizeF();
            // One cut caption in either window is enough, since both share the same body size.
            QVERIFY(!(cutCaptions(&w, larger) + cutCaptions(&help, larger)).isEmpty());
        }
        qInfo() << "stand-in:" << QFontInfo(body).family() << body.pointSizeF() << "pt";
    }

    // With Tahoma every caption is whole at the designed sizes.
    void captionsFitWithTahoma()
    {
        // The family and exact sizes below can be met only with the real font, so the test is
        // skipped, not failed, without it.
        if (!m_realTahoma)
            QSKIP("no Tahoma on this machine");
        RecordingServices services;
        services.tempFolderPath = m_temp.path();
        frmMain w(services);
        frmAbout help;
        QCOMPARE(QFontInfo(w.font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(w.font().pointSizeF(), 9.75);
        QCOMPARE(cutCaptions(&w), QString());
        QCOMPARE(cutCaptions(&help), QString());
    }
};

QTEST_MAIN(tst_look)
#include "tst_look.moc"
