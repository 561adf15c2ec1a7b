/*
 * Drives the main window without a user and checks that its four path boxes and the four fields
 * behind them stay in step. The tests pass through start-up, a change of job, format or level,
 * typing, and the direct calls that skip the lists. Text set in a box reaches its field through
 * the box's Change handler, while list handlers run on the activated signal, so tests choose
 * between moving an index and raising a Click. Services are reset before each test and record
 * messages and dialogs. The last test checks that building the window clears a leftover temporary
 * folder.
 */
#include "Catalogue.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The prompts shown with the first job and the first format selected. Many expectations below are
// one of these texts, and comparison is exact down to case and spaces.
const QString startIsoSource = QStringLiteral("Select Uncompressed Image File (*.ISO)");
const QString startDaxTarget = QStringLiteral("Select Converted Image (*.DAX)");
const QString startDecompSource = QStringLiteral("Select Compressed ISO (*.DAX)");
const QString startDecompTarget = QStringLiteral("Select Uncompressed ISO File (*.ISO)");

// Marks a box left as start-up made it.
const QString asStarted = QStringLiteral("<as started>");

// A user's pick in a list: the toolkit raises Click even for the item already chosen.
void pick(QComboBox *list, int index)
{
    // The index goes first, so the handler reads the new choice. setCurrentIndex() does not emit
    // activated, which Qt keeps for user actions, so the signal is raised by hand.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Records every text the path boxes receive from the moment each is built, and what the
// window's fields held just before that box's Change handler ran.
class BoxSpy : public QObject
{
public:
    // One text change of one box. fieldsBefore stays empty when the box's parent is not yet, or
    // not at all, a frmMain.
    struct Change
    {
        QString box;
        QString text;
        QStringList fieldsBefore; // compsource, comptarget, decompsource, decomptarget
    };
    QList<Change> changes;
    // Number of boxes found. It lets a test prove that the spy was really connected, since an
    // empty list of changes would otherwise pass.
    int hooked = 0;

    // Installed on the application, so it sees the events of every object in the main thread. A
    // box is hooked at the first event that finds it as a QLineEdit; before its constructor has
    // come that far the cast gives null and a later event tries again.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(event);
        auto *box = qobject_cast<QLineEdit *>(watched);
        // Without the check against m_seen each event would add another connection, and one change
        // would be recorded many times.
        if (box && !m_seen.contains(box)) {
            m_seen.append(box);
            ++hooked;
            // Connected before the window connects its own handler, so this runs first.
            connect(box, &QLineEdit::textChanged, this, [this, box](const QString &text) {
                // The handler of the window has not run yet, so the fields read here still hold
                // their values from before this change.
                Change c{box->objectName(), text, {}};
                if (auto *w = qobject_cast<frmMain *>(box->parentWidget()))
                    c.fieldsBefore = {w->compsource, w->comptarget, w->decompsource, w->decomptarget};
                changes.append(c);
            });
        }
        // False lets the event go on to its receiver; true would swallow it and the window would
        // not be built normally.
        return false;
    }

private:
    // A QPointer turns null when its box is deleted, so a new box at the same address is not
    // mistaken for one already hooked.
    QList<QPointer<QLineEdit>> m_seen;
};

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The window gets this object when it is built and the tests read the recorded calls from it
    // afterwards. As a member it outlives the windows, which are local to the tests.
    RecordingServices m_services;

private slots:
    // Runs before each test function and each data row, so no message, dialog or folder path
    // carries over. The TEMPISO folder is named here but not created.
    void init()
    {
        m_services = RecordingServices();
        m_services.tempFolderPath = m_dir.path() + QStringLiteral("/TEMPISO");
    }

    void startupState()
    {
        frmMain w(m_services);
        QCOMPARE(w.cboCompressionFormat->count(), 12);
        QCOMPARE(w.cboCompressionFormat->currentIndex(), 0);
        // The space at the end belongs to the item's text, and the comparison fails without it.
        QCOMPARE(w.cboCompressionFormat->currentText(), QStringLiteral("ISO -> DAX "));
        // The list counts from 0 and the levels from 1, so index 8 shows level 9.
        QCOMPARE(w.cboCompressionLevel->currentIndex(), 8);
        QCOMPARE(w.cboCompressionLevel->currentText(), QStringLiteral("9"));
        QCOMPARE(w.cboDecompressFormat->currentIndex(), 0);
        QCOMPARE(w.cboDecompressFormat->currentText(), QStringLiteral("Dax Format"));
        for (QComboBox *list : {w.cboCompressionFormat, w.cboCompressionLevel, w.cboDecompressFormat})
            QVERIFY(!list->isEditable());

        QCOMPARE(w.compsource, startIsoSource);
        QCOMPARE(w.comptarget, startDaxTarget);
        QCOMPARE(w.decompsource, startDecompSource);
        QCOMPARE(w.decomptarget, startDecompTarget);
        // Compares the four box texts with the four fields in one step. Most tests end with it,
        // because a box and its field that differ would show the user one path and use another.
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
        // Building the window must not put up a message or open a dialog.
        QVERIFY(m_services.messages.isEmpty());
        QVERIFY(m_services.dialogs.isEmpty());
    }

    void designerTextsNeverReachAField()
    {
        // Declared before the window and therefore destroyed after it, so the connections made by
        // the spy stay valid for the window's whole life.
        BoxSpy spy;
        // The filter has to be in place before the window is built, since the changes of interest
        // happen inside its constructor. It is taken off straight after, so later events are not
        // inspected.
        qApp->installEventFilter(&spy);
        frmMain w(m_services);
        qApp->removeEventFilter(&spy);
        // Guards against an empty success: with no box hooked, no change would be recorded and the
        // loop below would check nothing.
        QVERIFY2(spy.hooked >= 4, "the spy did not see the path boxes being built");

        const QStringList designer{Catalogue::designerCompressInput, Catalogue::designerCompressedOutput,
                                   Catalogue::designerDecompressInput, Catalogue::designerDecompressOutput};
        // Collects entries of the form box=text, so one comparison covers which boxes changed, to
        // what and in which order. A box set twice would show up as an extra entry.
        QStringList order;
        for (const BoxSpy::Change &c : spy.changes) {
            order << c.box + QLatin1Char('=') + c.text;
            QVERIFY2(!designer.contains(c.text), qPrintable(c.text));
            for (const QString &field : c.fieldsBefore)
                QVERIFY2(!designer.contains(field), qPrintable(field));
        }
        // Load's order: job change (source, then target), then the format change.
        QCOMPARE(order, QStringList({QStringLiteral("txtCompressInput=") + startIsoSource,
                                     QStringLiteral("txtCompressedOutput=") + startDaxTarget,
                                     QStringLiteral("txtDecompressInput=") + startDecompSource,
                                     QStringLiteral("txtDecompressOutput=") + startDecompTarget}));
        // Each first Change found every field still empty: no designer text got there before.
        QCOMPARE(spy.changes.first().fieldsBefore, QStringList({QString(), QString(), QString(), QString()}));
    }

    void startupFocusInSourceBox()
    {
        frmMain w(m_services);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Focus may arrive a little after activation, so the comparison is repeated until it holds
        // or times out. The cast gives both sides the same pointer type, which the comparison
        // needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.txtCompressInput));
        // Tests each designer text against each box, not just against the box it was meant for.
        for (const QString &designer : {Catalogue::designerCompressInput, Catalogue::designerCompressedOutput,
                                        Catalogue::designerDecompressInput, Catalogue::designerDecompressOutput})
            for (QLineEdit *box : w.findChildren<QLineEdit *>())
                QVERIFY(box->text() != designer);
    }

    void jobChange_data()
    {
        // The job is an index in cboCompressionFormat. In the rows here and in the empty-field
        // test, 0, 1 and 3 turn ISO into DAX, 5 turns ISO into CSO, 6, 7 and 10 turn CSO into DAX,
        // and 11 turns DAX into CSO.
        QTest::addColumn<QString>("source"); // typed into the box before the pick
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");

        QTest::newRow("start-up, ISO to CSO") << asStarted << asStarted << 5 << startIsoSource
                                              << "Select Converted Image (*.CSO)";
        // From a prompt the wording stays and just the extension in the brackets is exchanged, so
        // (*.ISO) becomes (*.CSO).
        QTest::newRow("start-up, CSO to DAX") << asStarted << asStarted << 6
                                              << "Select Uncompressed Image File (*.CSO)" << startDaxTarget;
        QTest::newRow("start-up, DAX to CSO") << asStarted << asStarted << 11
                                              << "Select Uncompressed Image File (*.DAX)"
                                              << "Select Converted Image (*.CSO)";
        QTest::newRow("start-up, same job again") << asStarted << asStarted << 0 << startIsoSource << startDaxTarget;

        // A chosen path does not survive a pick, even of the same job: source and target both go
        // back to prompts. For CSO and DAX sources the prompt is worded differently from the one
        // reached from start-up.
        const QString chosen = QStringLiteral("D:\\Images\\game.ISO");
        const QString proposed = QStringLiteral("D:\\Images\\game.DAX");
        QTest::newRow("chosen source, same group") << chosen << proposed << 1 << startIsoSource << startDaxTarget;
        QTest::newRow("chosen source, same job") << chosen << proposed << 0 << startIsoSource << startDaxTarget;
        QTest::newRow("chosen source, CSO to DAX") << chosen << proposed << 7
                                                   << "Select Comrepssed Image To Convert (*.CSO)" << startDaxTarget;
        QTest::newRow("chosen source, DAX to CSO") << chosen << proposed << 11
                                                   << "Select Comrepssed Image To Convert (*.DAX)"
                                                   << "Select Converted Image (*.CSO)";
        QTest::newRow("chosen source, ISO to CSO") << chosen << proposed << 5 << startIsoSource
                                                   << "Select Converted Image (*.CSO)";
        // The case of the extension makes no difference to the reset: .iso is dropped just as .ISO
        // is above.
        QTest::newRow("typed lower-case source is reset") << "d:\\images\\game.iso" << asStarted << 0
                                                          << startIsoSource << startDaxTarget;

        // With an empty source the target is not reset; its extension is exchanged instead. The
        // exchange is case-sensitive, so .CSO becomes .DAX while .cso in the next row stays.
        QTest::newRow("emptied source, upper target swapped") << "" << "D:\\GAME.CSO" << 0 << startIsoSource
                                                              << "D:\\GAME.DAX";
        QTest::newRow("emptied source, lower target kept") << "" << "D:\\game.cso" << 0 << startIsoSource
                                                           << "D:\\game.cso";
        // The exchange is a plain text replacement over the whole path, so the folder OLD.CSO is
        // renamed in the text along with the file.
        QTest::newRow("every occurrence swapped") << asStarted << "E:\\OLD.CSO\\NEW.CSO" << 6
                                                  << "Select Uncompressed Image File (*.CSO)" << "E:\\OLD.DAX\\NEW.DAX";

        // A closing bracket at the end marks the source as a prompt, so this path is kept. It
        // holds no .ISO to exchange, and its last four characters, (EU), are capitals already.
        QTest::newRow("source ending with ) kept") << "D:\\Images\\Game (EU)" << asStarted << 7
                                                   << "D:\\Images\\Game (EU)" << startDaxTarget;
        QTest::newRow("source ending with ), DAX to CSO") << "D:\\Images\\Game (EU)" << asStarted << 11
                                                          << "D:\\Images\\Game (EU)"
                                                          << "Select Converted Image (*.CSO)";
        // The last four characters are put in capitals before the exchange: iso) becomes ISO), and
        // then .ISO is found and replaced by .CSO.
        QTest::newRow("typed prompt-like source") << "D:\\Images\\game (*.iso)" << asStarted << 6
                                                  << "D:\\Images\\game (*.CSO)" << startDaxTarget;
        // Sources shorter than four characters follow the same rule: ab has no closing bracket and
        // is reset, while a) has one, is kept and becomes A).
        QTest::newRow("short source is reset") << "ab" << asStarted << 0 << startIsoSource << startDaxTarget;
        QTest::newRow("short source ending with )") << "a)" << asStarted << 0 << "A)" << startDaxTarget;
    }

    void jobChange()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, job);
        frmMain w(m_services);
        // Both boxes are filled before the pick, as the job change reads the fields that these
        // assignments update.
        if (source != asStarted)
            w.txtCompressInput->setText(source);
        if (target != asStarted)
            w.txtCompressedOutput->setText(target);

        pick(w.cboCompressionFormat, job);

        QTEST(w.txtCompressInput->text(), "expectedSource");
        QTEST(w.txtCompressedOutput->text(), "expectedTarget");
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
        // The job belongs to the compression half of the window, so the decompression fields must
        // keep their start-up prompts.
        QCOMPARE(w.decompsource, startDecompSource);
        QCOMPARE(w.decomptarget, startDecompTarget);
    }

    // The job change called directly on two empty fields (as after a cancelled source dialog).
    void jobChangeOnEmptyFields_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");
        // With the source empty there is no wording to keep, so a full prompt is set. For CSO and
        // DAX sources it is again worded differently from the prompts in the rows of jobChange.
        QTest::newRow("ISO to DAX") << 3 << startIsoSource << startDaxTarget;
        QTest::newRow("ISO to CSO") << 5 << startIsoSource << "Select Converted Image (*.CSO)";
        QTest::newRow("CSO to DAX") << 10 << "Select Compressed Image To Convert (*.CSO)" << startDaxTarget;
        QTest::newRow("DAX to CSO") << 11 << "Select Compressed Image To Convert (*.DAX)"
                                    << "Select Converted Image (*.CSO)";
    }

    void jobChangeOnEmptyFields()
    {
        QFETCH(int, job);
        frmMain w(m_services);
        w.cboCompressionFormat->setCurrentIndex(job); // no Click: only the index moves
        // Shows that the handler has not run yet: job 10 or 11 would otherwise have altered this
        // prompt already.
        QCOMPARE(w.compsource, startIsoSource);
        // Clearing a box empties its field through the Change handler. This comes after the index
        // is moved and before the direct call, so the handler starts from the new job and two
        // empty fields.
        w.txtCompressInput->clear();
        w.txtCompressedOutput->clear();

        w.cboCompressionFormat_Click();

        QTEST(w.compsource, "expectedSource");
        QTEST(w.comptarget, "expectedTarget");
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
    }

    void userPicksRunTheHandlers()
    {
        frmMain w(m_services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Keyboard on the job list: Down moves to job 1 and raises Click.
        w.txtCompressInput->setText(QStringLiteral("D:\\Images\\game.ISO"));
        // The key goes to the list itself. Closed, it steps to the next item on Down and emits
        // activated as for a mouse pick.
        w.cboCompressionFormat->setFocus();
        QTest::keyClick(w.cboCompressionFormat, Qt::Key_Down);
        QCOMPARE(w.cboCompressionFormat->currentIndex(), 1);
        QCOMPARE(w.compsource, startIsoSource);

        // Picking the chosen item again is a Click as well.
        w.txtCompressInput->setText(QStringLiteral("D:\\Images\\other.ISO"));
        emit w.cboCompressionFormat->activated(1);
        QCOMPARE(w.compsource, startIsoSource);

        // A change of index from code alone raises nothing; setListIndex raises Click.
        w.txtCompressInput->setText(QStringLiteral("D:\\Images\\game.ISO"));
        // The path set just above must still be there after this line, which shows that the Click
        // handler is not tied to a mere change of index.
        w.cboCompressionFormat->setCurrentIndex(6);
        QCOMPARE(w.compsource, QStringLiteral("D:\\Images\\game.ISO"));
        frmMain::setListIndex(w.cboCompressionFormat, 6);
        QCOMPARE(w.compsource, QStringLiteral("Select Comrepssed Image To Convert (*.CSO)"));

        w.txtDecompressInput->setText(QStringLiteral("D:\\x.DAX"));
        // The list already stands at 0, so this moves it to 1 and runs its handler. The typed path
        // D:\x.DAX gives way to the prompt for CSO.
        frmMain::setListIndex(w.cboDecompressFormat, 1);
        QCOMPARE(w.decompsource, QStringLiteral("Select Compressed ISO (*.CSO)"));
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
    }

    void formatChangeDropsChosenPaths_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expectedSource");
        QTest::newRow("CISO Format") << 1 << "Select Compressed ISO (*.CSO)";
        // Choosing the format already shown drops the paths as well, so the handler must not
        // return early when the index is unchanged.
        QTest::newRow("Dax Format again") << 0 << "Select Compressed ISO (*.DAX)";
    }

    void formatChangeDropsChosenPaths()
    {
        QFETCH(int, format);
        frmMain w(m_services);
        w.txtDecompressInput->setText(QStringLiteral("D:\\Images\\game.DAX"));
        w.txtDecompressOutput->setText(QStringLiteral("D:\\Images\\game.ISO"));
        // A path in the other half of the window, which the format change has to leave alone.
        w.txtCompressInput->setText(QStringLiteral("D:\\Images\\keep.ISO"));

        pick(w.cboDecompressFormat, format);

        QTEST(w.decompsource, "expectedSource");
        QCOMPARE(w.decomptarget, startDecompTarget);
        QCOMPARE(w.compsource, QStringLiteral("D:\\Images\\keep.ISO"));
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
    }

    void levelChangeChangesNothing()
    {
        frmMain w(m_services);
        w.txtCompressInput->setText(QStringLiteral("D:\\Images\\game.iso"));
        w.txtDecompressOutput->setText(QStringLiteral("D:\\out.iso"));
        // Taken after the two boxes are filled, so the paths that could be lost are part of the
        // comparison.
        const QStringList before{w.compsource, w.comptarget, w.decompsource, w.decomptarget};

        // The level is changed both ways, as a user's pick and through setListIndex, because
        // either one raises a Click.
        pick(w.cboCompressionLevel, 2);
        frmMain::setListIndex(w.cboCompressionLevel, 4);

        QCOMPARE(w.cboCompressionLevel->currentIndex(), 4);
        QCOMPARE(QStringList({w.compsource, w.comptarget, w.decompsource, w.decomptarget}), before);
        QCOMPARE(w.cboCompressionFormat->currentIndex(), 0);
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
    }

    void convertextension_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("compsource");
        QTest::addColumn<QString>("decompsource");
        QTest::addColumn<QString>("expectedComp");
        QTest::addColumn<QString>("expectedDecomp");

        // Flag 0 works on compsource and -1 on decompsource. The other field of the row shows that
        // it was not touched.
        QTest::newRow("0, iso") << 0 << "D:\\Images\\game.iso" << "D:\\d.dax" << "D:\\Images\\game.ISO" << "D:\\d.dax";
        QTest::newRow("-1, Dax") << -1 << "D:\\c.iso" << "D:\\Images\\game.Dax" << "D:\\c.iso" << "D:\\Images\\game.DAX";
        // What is put in capitals is the last four characters, whatever they are. That gives JPEG
        // without the dot here, GAME for a name without an extension, and gamE.7Z for a two-letter
        // one.
        QTest::newRow("jpeg") << 0 << "D:\\Images\\game.jpeg" << "" << "D:\\Images\\game.JPEG" << "";
        QTest::newRow("no extension") << 0 << "D:\\Images\\game" << "" << "D:\\Images\\GAME" << "";
        QTest::newRow("two-letter") << 0 << "D:\\Images\\game.7z" << "" << "D:\\Images\\gamE.7Z" << "";
        // A text of four characters or fewer is put in capitals whole. These rows cover four,
        // three, two and one, where taking the last four could run past the start.
        QTest::newRow("four characters") << 0 << "x.7z" << "" << "X.7Z" << "";
        QTest::newRow("three characters") << 0 << "a.b" << "" << "A.B" << "";
        QTest::newRow("two characters") << -1 << "" << "ab" << "" << "AB";
        QTest::newRow("one character") << 0 << "q" << "" << "Q" << "";
        // The last four characters are ISO), which are capitals already, so prompts pass through
        // unchanged.
        QTest::newRow("prompt unchanged") << 0 << "Select Uncompressed Image File (*.ISO)" << ""
                                          << "Select Uncompressed Image File (*.ISO)" << "";
        // Any flag other than 0 and -1 has to leave both fields alone; values on both sides of the
        // valid pair are tried.
        QTest::newRow("flag 1") << 1 << "a.iso" << "b.dax" << "a.iso" << "b.dax";
        QTest::newRow("flag 5") << 5 << "a.iso" << "b.dax" << "a.iso" << "b.dax";
        QTest::newRow("flag -2") << -2 << "a.iso" << "b.dax" << "a.iso" << "b.dax";
        // An empty field stays empty and does not make the call turn to the other one.
        QTest::newRow("empty field") << 0 << "" << "b.dax" << "" << "b.dax";
        QTest::newRow("empty field, -1") << -1 << "a.iso" << "" << "a.iso" << "";
    }

    void convertextension()
    {
        QFETCH(int, flag);
        frmMain w(m_services);
        // The texts are taken before the fields are overwritten, for the comparison at the end.
        const QStringList boxes{w.txtCompressInput->text(), w.txtCompressedOutput->text(),
                                w.txtDecompressInput->text(), w.txtDecompressOutput->text()};
        QFETCH(QString, compsource);
        QFETCH(QString, decompsource);
        // Assigned to the fields and not to the boxes, so no Change handler runs and boxes and
        // fields differ on purpose in this test.
        w.compsource = compsource;
        w.decompsource = decompsource;
        // The targets are in small letters, so an unwanted change to capitals would be noticed.
        w.comptarget = QStringLiteral("e:\\t.dax");
        w.decomptarget = QStringLiteral("e:\\t.iso");

        w.convertextension(short(flag));

        QTEST(w.compsource, "expectedComp");
        QTEST(w.decompsource, "expectedDecomp");
        QCOMPARE(w.comptarget, QStringLiteral("e:\\t.dax"));
        QCOMPARE(w.decomptarget, QStringLiteral("e:\\t.iso"));
        // Fields only: the boxes show their texts until a caller assigns them.
        QCOMPARE(QStringList({w.txtCompressInput->text(), w.txtCompressedOutput->text(),
                              w.txtDecompressInput->text(), w.txtDecompressOutput->text()}),
                 boxes);
    }

    void typingFollowsTheBoxAsTyped()
    {
        frmMain w(m_services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtCompressInput->setFocus();
        // With everything selected, one Backspace empties the box in a single change.
        w.txtCompressInput->selectAll();
        QTest::keyClick(w.txtCompressInput, Qt::Key_Backspace);
        QCOMPARE(w.compsource, QString());

        int mismatches = 0;
        int keystrokes = 0;
        // Connected after the window's own handler and so called after it. At this point the field
        // must already equal the new text, at each key and not just at the end.
        connect(w.txtCompressInput, &QLineEdit::textChanged, this, [&](const QString &text) {
            ++keystrokes;
            if (w.compsource != text)
                ++mismatches;
        });
        const QString typed = QStringLiteral("D:\\Images\\game.iso");
        QTest::keyClicks(w.txtCompressInput, typed);
        // One change for each of the 18 characters. This also shows that the lambda ran, so that
        // zero mismatches means something.
        QCOMPARE(keystrokes, int(typed.size()));
        QCOMPARE(mismatches, 0);
        // Typing leaves small letters as they are; the extension is not put in capitals while the
        // user writes.
        QCOMPARE(w.compsource, typed);
        QCOMPARE(w.comptarget, startDaxTarget);
        QCOMPARE(w.decompsource, startDecompSource);

        // A decompression box writes only its own field.
        w.txtDecompressInput->setText(QStringLiteral("Select Compressed ISO (*.DAX)x"));
        QCOMPARE(w.decompsource, QStringLiteral("Select Compressed ISO (*.DAX)x"));
        QCOMPARE(w.compsource, typed);
        QCOMPARE(w.comptarget, startDaxTarget);
        QCOMPARE(w.decomptarget, startDecompTarget);

        // Assigning a box its own field's text keeps both equal.
        w.txtCompressedOutput->setText(w.comptarget);
        QCOMPARE(TestSupport::boxes(w), TestSupport::fields(w));
    }

    void startupRemovesLeftoverTemporaryFolder_data()
    {
        // The files put in the folder beforehand, those expected to be left, and whether the
        // folder itself is. It goes only when nothing but temp.iso was in it.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<bool>("folderStays");
        QTest::newRow("leftover image") << QStringList{"temp.iso"} << QStringList{} << false;
        QTest::newRow("user's file stays") << QStringList{"temp.iso", "mine.txt"} << QStringList{"mine.txt"} << true;
        QTest::newRow("hidden file stays") << QStringList{"temp.iso", ".mine"} << QStringList{".mine"} << true;
    }

    void startupRemovesLeftoverTemporaryFolder()
    {
        QFETCH(QStringList, files);
        // A separate root for each row, removed with its contents when the test ends, so files
        // left on purpose do not reach another row.
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/TEMPISO");
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : files) {
            // The file object ends with each pass of the loop, which closes the file. No handle is
            // open when the window tries to delete it.
            QFile f(folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // Has to come before the window is built, because the constructor does the clearing.
        m_services.tempFolderPath = folder;

        frmMain w(m_services);

        QTEST(QFileInfo(folder).isDir(), "folderStays");
        // The list of files is compared only while the folder exists. The hidden filter is needed
        // for .mine, which a plain listing leaves out where a leading dot hides a file.
        if (QFileInfo(folder).isDir())
            QTEST(QDir(folder).entryList(QDir::Files | QDir::Hidden), "remaining");
        // A folder that cannot be removed because it holds other files is no reason to bother the
        // user at start-up.
        QVERIFY(m_services.messages.isEmpty());
    }
};

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
