/*
 * Drives the browse buttons of frmMain with scripted file dialogs, then checks what each dialog
 * was asked and what the boxes and fields hold afterwards. A test hands its answers to the shared
 * services object, builds a fresh form on it and clicks. Each dialog takes the next answer in
 * order, and an empty or absent answer counts as Cancel, so answers must be set before the click
 * that uses them. The last test calls the dialog procedures directly, without buttons.
 */
#include "Catalogue.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString isoFilter = QStringLiteral("PSP ISO Images|*.iso");
const QString csoFilter = QStringLiteral("PSP CSO Compressed Images|*.cso");
const QString daxFilter = QStringLiteral("PSP DAX Compressed Images|*.dax");

using TestSupport::boxes;
using TestSupport::fields;

} // namespace

class tst_browse : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The forms get this same object and the tests read it back afterwards, so dialogs and
    // messages pile up in it until init() replaces it.
    RecordingServices m_services;

    // Replaces the whole list instead of adding to it. newSourceReplacesEarlierTarget() scripts a
    // second list this way once the first is used up.
    void answer(const QStringList &answers) { m_services.dialogAnswers = answers; }

private slots:
    // Qt Test calls this before each test function and each data row. Without the new object,
    // dialogs.size() would also count the dialogs of earlier rows. The folder path has to be set
    // after the assignment, which would otherwise wipe it.
    void init()
    {
        m_services = RecordingServices();
        m_services.tempFolderPath = m_dir.path() + QStringLiteral("/TEMPISO");
    }

    // The expected source is the picked path with its extension in capitals. The expected target
    // comes from that source by swapping the source format's capital pattern for the target's, as
    // in game.ISO to game.DAX. Row values must be streamed in the order of the columns, because Qt
    // Test checks each one against its column's type.
    void compressionSource_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");

        const QString isoTitle = QStringLiteral("Locate ISO Image");
        QTest::newRow("ISO to DAX") << 0 << "D:\\Images\\game.iso" << isoTitle << isoFilter
                                    << "D:\\Images\\game.ISO" << "D:\\Images\\game.DAX";
        QTest::newRow("ISO to DAX, NC variant") << 4 << "D:\\Images\\game.iso" << isoTitle << isoFilter
                                                << "D:\\Images\\game.ISO" << "D:\\Images\\game.DAX";
        QTest::newRow("ISO to CSO") << 5 << "D:\\Images\\game.iso" << isoTitle << isoFilter
                                    << "D:\\Images\\game.ISO" << "D:\\Images\\game.CSO";
        QTest::newRow("CSO to DAX") << 6 << "D:\\Images\\game.cso" << "Locate CSO Compressed Image" << csoFilter
                                    << "D:\\Images\\game.CSO" << "D:\\Images\\game.DAX";
        QTest::newRow("DAX to CSO") << 11 << "D:\\Images\\game.dax" << "Locate DAX Compressed Image" << daxFilter
                                    << "D:\\Images\\game.DAX" << "D:\\Images\\game.CSO";
        // The swap covers the whole path and is case-sensitive. D:\RIP.ISO\game.ISO changes in two
        // places, while in the next row rip.iso stays and only the capitalised extension changes.
        QTest::newRow("upper folder swapped too") << 0 << "D:\\RIP.ISO\\game.iso" << isoTitle << isoFilter
                                                  << "D:\\RIP.ISO\\game.ISO" << "D:\\RIP.DAX\\game.DAX";
        QTest::newRow("lower folder kept") << 0 << "D:\\rip.iso\\game.iso" << isoTitle << isoFilter
                                           << "D:\\rip.iso\\game.ISO" << "D:\\rip.iso\\game.DAX";
        // No pattern in the source: never propose the source itself.
        QTest::newRow("other extension") << 0 << "D:\\Images\\game.bin" << isoTitle << isoFilter
                                         << "D:\\Images\\game.BIN" << "D:\\Images\\game.DAX";
        // Without a point in the file name the whole name is capitalised, game to GAME, and the
        // target's extension is appended. The next row shows that a point in a folder name doesn't
        // count as an extension.
        QTest::newRow("no extension") << 0 << "D:\\Images\\game" << isoTitle << isoFilter
                                      << "D:\\Images\\GAME" << "D:\\Images\\GAME.DAX";
        QTest::newRow("point in a folder name") << 6 << "/srv/my.images/game" << "Locate CSO Compressed Image"
                                                << csoFilter << "/srv/my.images/GAME" << "/srv/my.images/GAME.DAX";
        // game.DAX holds no .ISO to swap, and replacing its extension with .DAX would give the
        // source back. The extension is appended instead, which makes game.DAX.DAX.
        QTest::newRow("already the target's extension") << 0 << "D:\\Images\\game.dax" << isoTitle << isoFilter
                                                        << "D:\\Images\\game.DAX" << "D:\\Images\\game.DAX.DAX";
    }

    void compressionSource()
    {
        QFETCH(int, job);
        QFETCH(QString, picked);
        frmMain w(m_services);
        frmMain::setListIndex(w.cboCompressionFormat, job);
        answer({picked});

        w.cmdBrowseCompressedInput->click();

        QCOMPARE(m_services.dialogs.size(), 1);
        QTEST(m_services.dialogs[0].title, "title");
        QTEST(m_services.dialogs[0].filter, "filter");
        QVERIFY(!m_services.dialogs[0].save);
        QTEST(w.txtCompressInput->text(), "expectedSource");
        QTEST(w.txtCompressedOutput->text(), "expectedTarget");
        // The form keeps each path twice, in a text box and in a field. This comparison fails if a
        // browse updates only one of the two.
        QCOMPARE(boxes(w), fields(w));
        QCOMPARE(w.cboCompressionFormat->currentIndex(), job);
        QVERIFY(m_services.messages.isEmpty());
    }

    // Both formats lead to .ISO, so only the source side varies: format 0 swaps .DAX and format 1
    // swaps .CSO. game.BIN holds neither pattern and has its extension replaced.
    void decompressionSource_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");
        QTest::newRow("Dax Format") << 0 << "D:\\Images\\game.dax" << "Locate DAX Compressed Image" << daxFilter
                                    << "D:\\Images\\game.DAX" << "D:\\Images\\game.ISO";
        QTest::newRow("CISO Format") << 1 << "D:\\Images\\game.cso" << "Locate CSO Compressed Image" << csoFilter
                                     << "D:\\Images\\game.CSO" << "D:\\Images\\game.ISO";
        QTest::newRow("other extension") << 1 << "/srv/game.bin" << "Locate CSO Compressed Image" << csoFilter
                                         << "/srv/game.BIN" << "/srv/game.ISO";
        QTest::newRow("ISO picked as source") << 0 << "/srv/game.iso" << "Locate DAX Compressed Image" << daxFilter
                                              << "/srv/game.ISO" << "/srv/game.ISO.ISO";
    }

    void decompressionSource()
    {
        QFETCH(int, format);
        QFETCH(QString, picked);
        frmMain w(m_services);
        frmMain::setListIndex(w.cboDecompressFormat, format);
        // Remembers the other panel's paths before the click, to show at the end that a
        // decompression source doesn't reach them.
        const QStringList compression{w.compsource, w.comptarget};
        answer({picked});

        w.cmdBrowseUncompressInput->click();

        QCOMPARE(m_services.dialogs.size(), 1);
        QTEST(m_services.dialogs[0].title, "title");
        QTEST(m_services.dialogs[0].filter, "filter");
        QVERIFY(!m_services.dialogs[0].save);
        QTEST(w.txtDecompressInput->text(), "expectedSource");
        QTEST(w.txtDecompressOutput->text(), "expectedTarget");
        QCOMPARE(boxes(w), fields(w));
        QCOMPARE(QStringList({w.compsource, w.comptarget}), compression);
    }

    // Takes its rows from the catalogue's set, so a text added there is tested without a change
    // here. The empty text gets a row name of its own, as it would otherwise give a blank one.
    void compressionTargetRefused_data()
    {
        QTest::addColumn<QString>("source");
        for (const QString &text : Catalogue::noCompressSource())
            QTest::newRow(text.isEmpty() ? "empty" : qPrintable(text)) << text;
    }

    void compressionTargetRefused()
    {
        QFETCH(QString, source);
        frmMain w(m_services);
        w.txtCompressInput->setText(source);
        const QStringList before = fields(w);
        // This answer must stay unused. If the dialog did open, the path would land in the target
        // and the comparisons below would show it.
        answer({QStringLiteral("E:\\never.dax")});

        w.cmdBrowseCompressedOutput->click();

        QVERIFY(m_services.dialogs.isEmpty());
        QCOMPARE(m_services.messages.size(), 1);
        QCOMPARE(m_services.messages[0].text, QStringLiteral("You must select a image to compress or convert first"));
        QCOMPARE(m_services.messages[0].icon, MessageIcon::Information);
        QCOMPARE(fields(w), before);
        QCOMPARE(boxes(w), before);
    }

    // Only exact texts from the catalogue's set are refused, so a prompt in small letters, or just
    // x, counts as a source. Title and filter follow the job's target format: jobs 5 and 11 ask
    // for CSO, jobs 2 and 8 for DAX.
    void compressionTargetOpens_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        const QString daxTitle = QStringLiteral("Select Location to Save DAX Compressed Image");
        const QString csoTitle = QStringLiteral("Select Location to Save CSO Compressed Image");
        QTest::newRow("ISO to DAX") << 2 << "D:\\Images\\game.ISO" << daxTitle << daxFilter;
        QTest::newRow("ISO to CSO") << 5 << "D:\\Images\\game.ISO" << csoTitle << csoFilter;
        QTest::newRow("CSO to DAX") << 8 << "D:\\Images\\game.CSO" << daxTitle << daxFilter;
        QTest::newRow("DAX to CSO") << 11 << "D:\\Images\\game.DAX" << csoTitle << csoFilter;
        QTest::newRow("prompt in other case") << 0 << "select uncompressed image file (*.iso)" << daxTitle << daxFilter;
        QTest::newRow("any other text") << 0 << "x" << daxTitle << daxFilter;
    }

    void compressionTargetOpens()
    {
        QFETCH(int, job);
        QFETCH(QString, source);
        frmMain w(m_services);
        w.cboCompressionFormat->setCurrentIndex(job);
        // Set after the job is chosen, so that the text under test is the last thing written to
        // the source box.
        w.txtCompressInput->setText(source);
        answer({QStringLiteral("E:\\Out\\New.Dax")});

        w.cmdBrowseCompressedOutput->click();

        QVERIFY(m_services.messages.isEmpty());
        QCOMPARE(m_services.dialogs.size(), 1);
        QTEST(m_services.dialogs[0].title, "title");
        QTEST(m_services.dialogs[0].filter, "filter");
        QVERIFY(m_services.dialogs[0].save);
        // The picked target keeps its case; the source is untouched.
        QCOMPARE(w.comptarget, QStringLiteral("E:\\Out\\New.Dax"));
        QCOMPARE(w.compsource, source);
        QCOMPARE(boxes(w), fields(w));
    }

    // The decompression side has no check like the one in compressionTargetRefused(): the source
    // still holds its prompt, and the save dialog opens all the same.
    void decompressionTargetOpensWithoutSource()
    {
        frmMain w(m_services);
        answer({QStringLiteral("E:\\Out\\Game.iso")});

        w.cmdBrowseUncompressOutput->click();

        QCOMPARE(m_services.dialogs.size(), 1);
        QCOMPARE(m_services.dialogs[0].title, QStringLiteral("Select Location to Save ISO Image"));
        QCOMPARE(m_services.dialogs[0].filter, isoFilter);
        QVERIFY(m_services.dialogs[0].save);
        QCOMPARE(w.decomptarget, QStringLiteral("E:\\Out\\Game.iso"));
        QCOMPARE(w.decompsource, QStringLiteral("Select Compressed ISO (*.DAX)"));
        QCOMPARE(boxes(w), fields(w));
        QVERIFY(m_services.messages.isEmpty());

        // CISO Format opens the same ISO save dialog.
        frmMain::setListIndex(w.cboDecompressFormat, 1);
        // The single answer went to the first click, so this dialog is cancelled and only what it
        // was asked matters.
        w.cmdBrowseUncompressOutput->click();
        QCOMPARE(m_services.dialogs.size(), 2);
        QCOMPARE(m_services.dialogs[1].title, QStringLiteral("Select Location to Save ISO Image"));
    }

    void cancelledCompressionSource_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");
        QTest::newRow("ISO to DAX") << 0 << "Select Uncompressed Image File (*.ISO)" << "Select Converted Image (*.DAX)";
        QTest::newRow("DAX to CSO") << 11 << "Select Compressed Image To Convert (*.DAX)"
                                    << "Select Converted Image (*.CSO)";
    }

    // Cancel doesn't bring back the earlier paths. Both boxes start with paths here, so a reset to
    // the job's prompts can be told from boxes that were left alone.
    void cancelledCompressionSource()
    {
        QFETCH(int, job);
        frmMain w(m_services);
        frmMain::setListIndex(w.cboCompressionFormat, job);
        w.txtCompressInput->setText(QStringLiteral("D:\\Images\\game.ISO"));
        w.txtCompressedOutput->setText(QStringLiteral("D:\\Images\\chosen.DAX"));

        w.cmdBrowseCompressedInput->click(); // no answer scripted: Cancel

        QTEST(w.txtCompressInput->text(), "expectedSource");
        QTEST(w.txtCompressedOutput->text(), "expectedTarget");
        QCOMPARE(boxes(w), fields(w));
        QVERIFY(m_services.messages.isEmpty());
    }

    // Cancelling the target dialog reaches beyond its own box: the source picked just before is
    // lost too, and both boxes go back to the job's prompts.
    void cancelledCompressionTargetResetsTheSource_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");
        QTest::newRow("ISO to DAX") << 0 << "Select Uncompressed Image File (*.ISO)" << "Select Converted Image (*.DAX)";
        QTest::newRow("CSO to DAX") << 6 << "Select Comrepssed Image To Convert (*.CSO)"
                                    << "Select Converted Image (*.DAX)";
    }

    void cancelledCompressionTargetResetsTheSource()
    {
        QFETCH(int, job);
        frmMain w(m_services);
        frmMain::setListIndex(w.cboCompressionFormat, job);
        answer({job == 0 ? QStringLiteral("D:\\Images\\game.iso") : QStringLiteral("D:\\Images\\game.cso")});
        w.cmdBrowseCompressedInput->click();
        // The prompts of these jobs end in a closing bracket, so this shows that a path was in
        // place before the Cancel. Without it the test could pass even if the first click had done
        // nothing.
        QVERIFY(!w.compsource.endsWith(QLatin1Char(')')));

        w.cmdBrowseCompressedOutput->click(); // Cancel

        QCOMPARE(m_services.dialogs.size(), 2);
        QTEST(w.txtCompressInput->text(), "expectedSource");
        QTEST(w.txtCompressedOutput->text(), "expectedTarget");
        QCOMPARE(boxes(w), fields(w));
    }

    // Here Cancel leaves empty text instead of prompts. Cancelling the target dialog clears the
    // target only, while cancelling the source dialog clears both boxes.
    void cancelledDecompressionDialogsEmptyTheBoxes()
    {
        frmMain w(m_services);
        answer({QStringLiteral("D:\\Images\\game.dax")});
        w.cmdBrowseUncompressInput->click();
        QCOMPARE(w.decomptarget, QStringLiteral("D:\\Images\\game.ISO"));

        w.cmdBrowseUncompressOutput->click(); // Cancel
        QCOMPARE(w.decomptarget, QString());
        QCOMPARE(w.decompsource, QStringLiteral("D:\\Images\\game.DAX"));
        QCOMPARE(boxes(w), fields(w));

        w.cmdBrowseUncompressInput->click(); // Cancel: no prompt comes back
        QCOMPARE(w.txtDecompressInput->text(), QString());
        QCOMPARE(w.txtDecompressOutput->text(), QString());
        QCOMPARE(boxes(w), fields(w));
        QCOMPARE(w.compsource, QStringLiteral("Select Uncompressed Image File (*.ISO)"));
        QVERIFY(m_services.messages.isEmpty());
    }

    // A new source overwrites the target even if the user picked or typed it. The three answers
    // are used in click order, so E:\Mine\picked.dax is in place before the second source turns it
    // into D:\Images\other.DAX.
    void newSourceReplacesEarlierTarget()
    {
        frmMain w(m_services);
        answer({QStringLiteral("D:\\Images\\game.iso"), QStringLiteral("E:\\Mine\\picked.dax"),
                QStringLiteral("D:\\Images\\other.iso")});
        w.cmdBrowseCompressedInput->click();
        w.cmdBrowseCompressedOutput->click();
        QCOMPARE(w.comptarget, QStringLiteral("E:\\Mine\\picked.dax"));

        w.cmdBrowseCompressedInput->click();
        QCOMPARE(w.txtCompressInput->text(), QStringLiteral("D:\\Images\\other.ISO"));
        QCOMPARE(w.txtCompressedOutput->text(), QStringLiteral("D:\\Images\\other.DAX"));

        // The same for a target typed into the box.
        w.txtDecompressOutput->setText(QStringLiteral("E:\\typed.iso"));
        answer({QStringLiteral("D:\\x.dax")});
        w.cmdBrowseUncompressInput->click();
        QCOMPARE(w.txtDecompressOutput->text(), QStringLiteral("D:\\x.ISO"));
        QCOMPARE(boxes(w), fields(w));
    }

    // Both panels share CommonDialog1, whose FileName is offered as the initial name of the next
    // dialog. A picked path stays there until then, and Cancel clears it.
    void fileNameCarriesFromDialogToDialog()
    {
        frmMain w(m_services);
        // The null string in third place is a scripted Cancel, needed because another answer
        // follows it. The fifth dialog is cancelled because the list has run out.
        answer({QStringLiteral("D:\\Images\\game.iso"), QStringLiteral("E:\\new.dax"), QString(),
                QStringLiteral("F:\\c.dax")});
        w.cmdBrowseCompressedInput->click();    // first: no initial name
        w.cmdBrowseCompressedOutput->click();   // the source as the dialog returned it
        w.cmdBrowseUncompressInput->click();    // the other panel: still carried; cancelled
        w.cmdBrowseCompressedInput->click();    // after Cancel: no initial name
        w.cmdBrowseUncompressOutput->click();   // cancelled again, from F:\c.dax

        QCOMPARE(m_services.dialogs.size(), 5);
        QCOMPARE(m_services.dialogs[0].initialFileName, QString());
        // The carried name is still game.iso, while the source box shows game.ISO, so it comes
        // from the dialog and not from the box.
        QCOMPARE(m_services.dialogs[1].initialFileName, QStringLiteral("D:\\Images\\game.iso"));
        QCOMPARE(m_services.dialogs[2].initialFileName, QStringLiteral("E:\\new.dax"));
        QCOMPARE(m_services.dialogs[3].initialFileName, QString());
        QCOMPARE(m_services.dialogs[4].initialFileName, QStringLiteral("F:\\c.dax"));
        QCOMPARE(w.CommonDialog1.FileName, QString());
    }

    // Flag 0 writes to the first pair of fields and -1 to the second pair. The other values tried,
    // 1, 5 and -2, write to none.
    void dialogProcedures_data()
    {
        QTest::addColumn<int>("procedure");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("field"); // index into fields(); -1: none

        struct Row { const char *name; const char *title; QString filter; bool save; };
        // The order must match the procedures array in dialogProcedures(), because a row passes on
        // only the position.
        const Row rows[] = {
            {"BrowseForISOInput", "Locate ISO Image", isoFilter, false},
            {"BrowseForCSOInput", "Locate CSO Compressed Image", csoFilter, false},
            {"BrowseForDAXInput", "Locate DAX Compressed Image", daxFilter, false},
            {"BrowseForISOOutput", "Select Location to Save ISO Image", isoFilter, true},
            {"BrowseForCSOOutput", "Select Location to Save CSO Compressed Image", csoFilter, true},
            {"BrowseForDAXOutput", "Select Location to Save DAX Compressed Image", daxFilter, true},
        };
        for (int p = 0; p < 6; ++p) {
            const Row &r = rows[p];
            // Within a pair the source comes first and the target second, and a save dialog yields
            // a target. BrowseForISOOutput therefore expects field 1 with flag 0 and field 3 with
            // flag -1.
            const int compField = r.save ? 1 : 0;
            QTest::addRow("%s(0)", r.name) << p << 0 << r.title << r.filter << r.save << compField;
            QTest::addRow("%s(-1)", r.name) << p << -1 << r.title << r.filter << r.save << compField + 2;
            QTest::addRow("%s(1)", r.name) << p << 1 << r.title << r.filter << r.save << -1;
        }
        QTest::newRow("BrowseForISOInput(5)") << 0 << 5 << "Locate ISO Image" << isoFilter << false << -1;
        QTest::newRow("BrowseForDAXOutput(-2)") << 5 << -2 << "Select Location to Save DAX Compressed Image"
                                                << daxFilter << true << -1;
    }

    void dialogProcedures()
    {
        QFETCH(int, procedure);
        QFETCH(int, flag);
        QFETCH(int, field);
        frmMain w(m_services);
        const QStringList before = fields(w);
        const QStringList shown = boxes(w);
        answer({QStringLiteral("/srv/picked.img")});

        using P = void (frmMain::*)(short);
        const P procedures[] = {&frmMain::BrowseForISOInput, &frmMain::BrowseForCSOInput, &frmMain::BrowseForDAXInput,
                                &frmMain::BrowseForISOOutput, &frmMain::BrowseForCSOOutput, &frmMain::BrowseForDAXOutput};
        (w.*procedures[procedure])(short(flag));

        QCOMPARE(m_services.dialogs.size(), 1);
        QTEST(m_services.dialogs[0].title, "title");
        QTEST(m_services.dialogs[0].filter, "filter");
        QTEST(m_services.dialogs[0].save, "save");
        // Starts from the fields as they were and changes at most one, so a write to the wrong
        // field fails just like a missing one.
        QStringList expected = before;
        if (field >= 0)
            expected[field] = QStringLiteral("/srv/picked.img");
        QCOMPARE(fields(w), expected);
        QCOMPARE(boxes(w), shown); // the procedures write fields only
        QCOMPARE(w.CommonDialog1.FileName, QStringLiteral("/srv/picked.img"));
    }
};

// Creates the QApplication that the form's widgets need. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_browse)
#include "tst_browse.moc"
