/*
 * Checks the help window frmAbout, first built directly for its labels, look and keys, then opened
 * through the two links of frmMain, and last for its part in ending the program. The link tests
 * find the window among the application's top-level widgets and hold it in a QPointer, because
 * closing it deletes it. That deletion is deferred, so processDeletes has to run before a test
 * asks whether the pointer is null. The fonts are installed once before the first window is built,
 * and cleanup removes leftover windows after each row so that the next count starts at zero.
 */
#include "AppFonts.h"
#include "MainLayout.h"
#include "FormLook.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Hidden windows are left out, so one that is closed but not yet deleted no longer counts. The
// order of the result is not defined; callers rely on it holding at most one window.
QList<frmAbout *> helpWindows()
{
    QList<frmAbout *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *help = qobject_cast<frmAbout *>(w); help && help->isVisible())
            found << help;
    return found;
}

// Delivers pending deleteLater calls at once, for all objects. Test functions run outside an event
// loop, where ordinary event processing can leave these events waiting.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_helpwindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // What AppFonts::install returned. It guards only the check that text fits its box, because
    // another font's measurements would say nothing about the layout.
    bool m_realTahoma = false;

    // The caller owns the window and must declare services before it, so that the window is
    // destroyed first. The temporary folder is set before the form is constructed. A window that
    // does not become active gives only a warning, and the test goes on.
    std::unique_ptr<frmMain> mainWindow(RecordingServices &services)
    {
        services.tempFolderPath = m_temp.path();
        auto w = std::make_unique<frmMain>(services);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("main window not active");
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_realTahoma = AppFonts::install(MainLayout::captionsOfBothWindows());
    }

    void cleanup()
    {
        // Reached after failed checks too, when a help window may still be open. Main windows are
        // already gone by then, since their unique_ptr ends with the test function, so nothing is
        // deleted twice here.
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        processDeletes();
    }

    // Positions and sizes are given in twips and turned into pixels by labels. The name is the
    // object name by which the label is found in the window.
    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<qreal>("pointSize");
        QTest::newRow("Label1") << "Label1" << "What's NC?" << QRect(0, 120, 10455, 495) << 14.25;
        QTest::newRow("Label3") << "Label3"
            << "Enabling NC means that any files that wouldn't normally get any smaller with compression are not "
               "compressed. Normally even files that don't get smaller are compressed meaning the DAX launcher still "
               "has to decompress it whilst you are playing. Hence if it doesn't get any smaller it isn't compressed "
               "meaning the game could be faster without the expense of disk space"
            << QRect(120, 720, 10335, 1215) << 9.75;
        // This box overlaps the next: it ends at 1680 + 1455 = 3135 twips, while Label5 starts at
        // 2760, 25 pixels higher. That is why labels also checks that no label fills its
        // background, which could cover its neighbour's text.
        QTest::newRow("Label4") << "Label4"
            << "NC with video and/or audio makes all video and/or audio not compressed. This will stop video and/or "
               "audio from skipping whilst still compressing all the other files. However on a lot of games video and "
               "audio are a large amount of the games total size. Even at the highest compression levels you could "
               "see little improvements between the compressed and uncompressed images when not compressing both "
               "audio and video"
            << QRect(0, 1680, 10455, 1455) << 9.75;
        QTest::newRow("Label5") << "Label5"
            << "I would personally only use NC if the game loading times are a lot slower after compression (use NC "
               "areas only) or if video or audio is jumping and this bothers you"
            << QRect(120, 2760, 10335, 735) << 9.75;
        QTest::newRow("Label7") << "Label7" << "Contact Information" << QRect(0, 3360, 10455, 495) << 14.25;
        QTest::newRow("Label6") << "Label6"
            << "If you notice any problems and/or have any suggestions please email me at ostrevin@example.org. Many "
               "thanks go to both Velkamor and Tarnquist for thier excellent efforts and their ISO compression formats "
               "and launchers. Keep up the good work!!"
            << QRect(0, 3840, 10335, 1335) << 9.75;
        QTest::newRow("Label2") << "Label2"
            << "GUI made by Ostrevin, DAX Compression format created by Velkamor, CISO compression format made by "
               "Tarnquist."
            << QRect(0, 4920, 10455, 495) << 9.75;
    }

    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        QFETCH(qreal, pointSize);
        frmAbout help;
        auto *label = TestSupport::child<QLabel>(&help, name.toLatin1().constData());
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // 15 twips make one pixel, and all the values in the rows divide evenly. Label3, for
        // example, goes from (120, 720, 10335, 1215) to (8, 48, 689, 81).
        QCOMPARE(label->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(label->font().pointSizeF(), pointSize);
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        if (m_realTahoma) { // the wrapped text fits its fixed box
            // The width is the label's own, but the height of 10000 is far more than needed, so
            // the result is the true height of the wrapped text and is not limited by the box it
            // is compared with.
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, label->width(), 10000),
                                                   Qt::TextWordWrap | Qt::AlignHCenter, text);
            QVERIFY2(needed.height() <= label->height(), qPrintable(QString::number(needed.height())));
        }
    }

    void window()
    {
        frmAbout help;
        QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
        QVERIFY(help.isWindow());
        QCOMPARE(help.parentWidget(), nullptr);
        QCOMPARE(help.windowType(), Qt::Tool); // no task-bar button
        QVERIFY(!(help.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(help.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(help.size(), QSize(697, 418));
        // Equal minimum and maximum sizes mean that the user cannot resize the window, which the
        // fixed label boxes rely on.
        QCOMPARE(help.minimumSize(), help.maximumSize());
        // The offset counts from the primary screen's corner, which need not be (0, 0) when there
        // are several screens.
        QCOMPARE(help.geometry().topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(327, 29));
        // Qt sets this attribute by default only for plain windows, not for tool windows. Without
        // it the program would end with the main window although help is still open; see
        // programEndsWithLastWindow.
        QVERIFY(help.testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!help.windowIcon().isNull());
        QCOMPARE(help.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(help.font().pointSizeF(), 9.75);

        QCOMPARE(help.cmdClose->text(), QStringLiteral("Close"));
        QVERIFY(qobject_cast<PictureButton *>(help.cmdClose));
        // Centred in the width of 697: 308 + 81 + 308.
        QCOMPARE(help.cmdClose->geometry(), QRect(308, 376, 81, 33));
        QVERIFY(!help.cmdClose->isDefault());
        QVERIFY(!help.cmdClose->autoDefault());
        // Close must be the only widget that takes the focus. That gives it the focus as soon as
        // the window opens, which keys and linksOpenOneWindow count on.
        QList<QWidget *> focusTaking;
        for (QWidget *w : help.findChildren<QWidget *>())
            if (w->focusPolicy() != Qt::NoFocus)
                focusTaking << w;
        QCOMPARE(focusTaking, QList<QWidget *>{help.cmdClose});
    }

    // The Close button holds the focus; Escape does nothing, the keys that press a button close it.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        // On the heap and in a QPointer because a closing key deletes the window; a stack object
        // would then be destroyed twice.
        QPointer<frmAbout> help = new frmAbout;
        help->show();
        help->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(help));
        QCOMPARE(QApplication::focusWidget(), help->cmdClose);
        // Sent to the focus widget, as the window system would do, so the Close button sees the
        // key first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        processDeletes();
        QCOMPARE(help.isNull(), closes);
        // Deletes the window that Escape left open; after a closing key the pointer is null and
        // this does nothing.
        delete help;
    }

    // Either link, any number of times: one help window, in front.
    void linksOpenOneWindow()
    {
        RecordingServices services;
        auto w = mainWindow(services);
        QTest::mouseClick(w->lblShowHelp, Qt::LeftButton);
        QCOMPARE(helpWindows().size(), 1);
        QPointer<frmAbout> first = helpWindows().first();
        QVERIFY(QTest::qWaitForWindowActive(first));
        QCOMPARE(first->parentWidget(), nullptr);
        QCOMPARE(QApplication::focusWidget(), first->cmdClose);

        // The move marks the window: one that was rebuilt or put back at its start position would
        // not be found at this place later.
        const QPoint moved = first->pos() + QPoint(40, 30);
        first->move(moved);
        // Puts the main window in front again, so that the clicks below have to raise the open
        // help window and not merely leave it there.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::mouseClick(w->lblshowHelp2, Qt::LeftButton);
        QTest::mouseClick(w->lblShowHelp, Qt::LeftButton);
        // Compares pointers, so replacing the window with a new one would fail even though the
        // count would still be one.
        QCOMPARE(helpWindows(), QList<frmAbout *>{first});
        QVERIFY(QTest::qWaitForWindowActive(first));
        QCOMPARE(QApplication::activeWindow(), first.data());
        QCOMPARE(first->pos(), moved);
        // Modeless: the main window still takes input.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(w->isEnabled());
    }

    // Close unloads the window; the next click builds a new one at the start position.
    void closeThenLinkBuildsAnew_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("Close button") << false;
        QTest::newRow("title bar close box") << true;
    }

    void closeThenLinkBuildsAnew()
    {
        QFETCH(bool, titleBar);
        RecordingServices services;
        auto w = mainWindow(services);
        QTest::mouseClick(w->lblshowHelp2, Qt::LeftButton);
        QPointer<frmAbout> first = helpWindows().value(0);
        QVERIFY(first);
        // Moved away from the start, so that the position check at the end can tell a new window
        // from a reused one.
        first->move(first->pos() + QPoint(50, 50));
        if (titleBar)
            first->close();
        else
            QTest::mouseClick(first->cmdClose, Qt::LeftButton);
        // Both ways of closing only schedule the deletion; without this the pointer would still be
        // set.
        processDeletes();
        QVERIFY(first.isNull());
        QVERIFY(helpWindows().isEmpty());

        QTest::mouseClick(w->lblShowHelp, Qt::LeftButton);
        QCOMPARE(helpWindows().size(), 1);
        QCOMPARE(helpWindows().first()->geometry().topLeft(), frmAbout::startPosition());
    }

    // A click that starts on a link but ends elsewhere is no click.
    void dragOffLinkOpensNothing()
    {
        RecordingServices services;
        auto w = mainWindow(services);
        QTest::mousePress(w->lblShowHelp, Qt::LeftButton);
        // The release goes to the label although (-5, -5) lies outside it, just as Qt sends a
        // release to the widget that was pressed. The label has to check the position itself.
        QTest::mouseRelease(w->lblShowHelp, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY(helpWindows().isEmpty());
    }

    // The program ends when its last window closes, whichever of the two that is.
    void programEndsWithLastWindow_data()
    {
        QTest::addColumn<bool>("helpOpen");
        QTest::newRow("main window alone") << false;
        QTest::newRow("help window still open") << true;
    }

    void programEndsWithLastWindow()
    {
        QFETCH(bool, helpOpen);
        RecordingServices services;
        auto w = mainWindow(services);
        QPointer<frmAbout> help;
        // With help closed the pointer stays null, and the timer code below uses that to skip the
        // second stage.
        if (helpOpen) {
            QTest::mouseClick(w->lblShowHelp, Qt::LeftButton);
            help = helpWindows().value(0);
            QVERIFY(help);
        }

        bool mainClosed = false;
        bool helpClosed = false;
        bool endedEarly = false;
        // Set up before the event loop starts, so that no signal is missed.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // The windows are closed from timers because quitting works only on a running event loop.
        // closeMain fires at once, closeHelp 200 ms after it if help is open, and watchdog ends a
        // loop that would otherwise never return.
        QTimer closeMain, closeHelp, watchdog;
        closeMain.setSingleShot(true);
        closeHelp.setSingleShot(true);
        watchdog.setSingleShot(true);
        connect(&closeMain, &QTimer::timeout, this, [&] {
            w->close();
            mainClosed = true;
            if (help)
                closeHelp.start(200);
        });
        connect(&closeHelp, &QTimer::timeout, this, [&] {
            // Read before help is closed: a signal already recorded means the main window alone
            // counted as the last one. The result goes into a flag because a failing QVERIFY in a
            // lambda would leave only the lambda, not the test.
            endedEarly = !lastClosed.isEmpty();
            helpClosed = true;
            QTest::mouseClick(help->cmdClose, Qt::LeftButton);
        });
        connect(&watchdog, &QTimer::timeout, this, [] { QCoreApplication::exit(2); });
        closeMain.start(0);
        watchdog.start(10000);
        const int result = QCoreApplication::exec();

        QCOMPARE(result, 0); // ended by the last window, not by the watchdog
        QVERIFY(mainClosed);
        // closeHelp starts only when a help window exists, so helpClosed must match the row. If
        // the loop had ended within the 200 ms, it would still be false.
        QCOMPARE(helpClosed, helpOpen);
        QVERIFY(!endedEarly);
        QCOMPARE(lastClosed.size(), 1);
        // The loop may end before the deletion scheduled by the last click has run.
        processDeletes();
        QVERIFY(help.isNull());
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(tst_helpwindow)
#include "tst_helpwindow.moc"
