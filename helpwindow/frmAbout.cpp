/*
 * Builds a fixed-size help window from a table of label texts, positions and font sizes, and
 * closes it with one button. The constructor turns the rows of labels() into child labels, and
 * captions() reads the same rows, so what is drawn and what is reported about the room for each
 * text cannot drift apart. Measures are written in twips and pass through px() on their way to Qt.
 * The button's click leads to close(), after which the window deletes itself, so a caller must not
 * keep using its pointer.
 */
#include "frmAbout.h"

#include "AppFonts.h"
#include "FormLook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// The division drops any remainder, so keep new measures to multiples of 15, as the present ones
// are: 10455 twips give exactly 697 pixels.
constexpr int twipsPerPixel = 15;
constexpr int px(int twips) { return twips / twipsPerPixel; }
constexpr qreal bodyPointSize = 9.75;
const QString closeCaption = QStringLiteral("Close");
const QRect closeButton(px(4620), px(5640), px(1215), px(495));

struct LabelSpec
{
    const char *name;
    QString text;
    int left, top, width, height; // twips
    qreal pointSize;
};

const QString contactAddress = QStringLiteral("ostrevin@example.org");

// The table is built on the first call and then shared. A box may reach into the next one: Label4
// spans 1680 to 3135 twips while Label5 starts at 2760, so a longer text can collide although it
// still fits its own box.
const std::vector<LabelSpec> &labels()
{
    static const std::vector<LabelSpec> table = {
        {"Label1", QStringLiteral("What's NC?"), 0, 120, 10455, 495, 14.25},
        {"Label3",
         QStringLiteral("Enabling NC means that any files that wouldn't normally get any smaller with compression are "
                        "not compressed. Normally even files that don't get smaller are compressed meaning the DAX "
                        "launcher still has to decompress it whilst you are playing. Hence if it doesn't get any "
                        "smaller it isn't compressed meaning the game could be faster without the expense of disk "
                        "space"),
         120, 720, 10335, 1215, 9.75},
        {"Label4",
         QStringLiteral("NC with video and/or audio makes all video and/or audio not compressed. This will stop video "
                        "and/or audio from skipping whilst still compressing all the other files. However on a lot of "
                        "games video and audio are a large amount of the games total size. Even at the highest "
                        "compression levels you could see little improvements between the compressed and "
                        "uncompressed images when not compressing both audio and video"),
         0, 1680, 10455, 1455, 9.75},
        {"Label5",
         QStringLiteral("I would personally only use NC if the game loading times are a lot slower after compression "
                        "(use NC areas only) or if video or audio is jumping and this bothers you"),
         120, 2760, 10335, 735, 9.75},
        {"Label7", QStringLiteral("Contact Information"), 0, 3360, 10455, 495, 14.25},
        {"Label6",
         QStringList{QStringLiteral("If you notice any problems and/or have any suggestions please email me at"),
                     contactAddress + QLatin1Char('.'),
                     QStringLiteral("Many thanks go to both Velkamor and Tarnquist for thier excellent efforts and "
                                    "their ISO compression formats and launchers."),
                     QStringLiteral("Keep up the good work!!")}
             .join(QLatin1Char(' ')),
         0, 3840, 10335, 1335, 9.75},
        {"Label2",
         QStringLiteral("GUI made by Ostrevin, DAX Compression format created by Velkamor, CISO compression format "
                        "made by Tarnquist."),
         0, 4920, 10455, 495, 9.75},
    };
    return table;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    // A tool window keeps no task-bar button, but Qt would also let the program end while it is
    // open; like any other window it must keep the program running.
    setAttribute(Qt::WA_QuitOnClose, true);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    setWindowIcon(FormLook::programIcon());
    setFont(AppFonts::font(bodyPointSize));
    setFixedSize(clientSize());
    setGeometry(QRect(startPosition(), clientSize()));

    for (const LabelSpec &spec : labels()) {
        auto *label = new QLabel(spec.text, this);
        label->setObjectName(QString::fromLatin1(spec.name));
        FormLook::setupLabel(label, Qt::white, Qt::AlignHCenter | Qt::AlignTop, true);
        // Labels inherit the window's body font, so only the 14.25 point headings need their own.
        // Comparing with != is exact here, as body rows and bodyPointSize hold the same literal
        // 9.75.
        if (spec.pointSize != bodyPointSize)
            label->setFont(AppFonts::font(spec.pointSize));
        label->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(spec.height));
    }

    cmdClose = new PictureButton(closeCaption, this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(closeButton);
    connect(cmdClose, &QPushButton::clicked, this, &frmAbout::cmdClose_Click);
    // The only control that takes the focus; it gets it whenever the window is activated.
    cmdClose->setFocus();
}

QSize frmAbout::clientSize()
{
    return QSize(px(10455), px(6270));
}

// Needs no window, as it reads only the table and constants. The button's room comes from
// captionBox for its 81 by 33 pixels, while a label reports its full box.
std::vector<AppFonts::Caption> frmAbout::captions()
{
    std::vector<AppFonts::Caption> all;
    for (const LabelSpec &spec : labels())
        all.push_back({spec.text, spec.pointSize, QSize(px(spec.width), px(spec.height)), true});
    all.push_back({closeCaption, bodyPointSize, PictureButton::captionBox(closeButton.size())});
    return all;
}

// Adds 327 and 29 pixels to the primary screen's corner, so with that screen at (1920, 0) the
// window opens at (2247, 29). Without a screen the offset counts from (0, 0).
QPoint frmAbout::startPosition()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    return origin + QPoint(px(4905), px(435));
}

void frmAbout::cmdClose_Click()
{
    // Hide and unload in one: close() hides the window, lets the program end if it was the last
    // one (a hide() before it would skip that check) and deletes it.
    close();
}

// Child widgets are painted after their parent, so the labels and the button end up on top of this
// background.
void frmAbout::paintEvent(QPaintEvent *)
{
    FormLook::paintBackground(this);
}
