/*
 * Drives the main window's Compress and Decompress commands and checks what follows: the messages,
 * the tools' command lines, the files left on disk and whether the window is on the screen. No
 * real tool is run: the window gets a RecordingServices whose runner hands the command line to a
 * scripted Tool, which may write files and then returns a RunOutcome or throws. A Fixture joins
 * that window, its services and a private folder, and each test or table row builds its own, so no
 * state passes between them. Scripts must be filled before the click, since the tools run inside
 * it and the checks follow as soon as it returns.
 */
#include "Catalogue.h"
#include "CommandLine.h"
#include "PlatformError.h"
#include "TempFolderLock.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Tool = std::function<RunOutcome(const QStringList &items)>;

// Builds the result a scripted tool hands back. A reason is filled in for two cases only, a tool
// that did not start and an exit code of -1; elsewhere it stays empty. The texts are worded to fit
// the program's messages: "daxcr.exe was " followed by the first reason gives the sentence
// toolFailures expects.
RunOutcome outcome(RunOutcome::Kind kind, int code, const QString &program)
{
    RunOutcome o;
    o.kind = kind;
    o.code = code;
    o.program = program;
    if (kind == RunOutcome::Kind::CouldNotStart)
        o.reason = QStringLiteral("not found beside the program, in the current folder or on the search path");
    if (kind == RunOutcome::Kind::Exited && code == -1) // as the runner reports a status the system dropped
        o.reason = QStringLiteral("the tool's exit status was lost: No child processes");
    return o;
}

// Replaces what the file held. It does not make missing folders, so a test has to create the
// parent first. A short write counts as a failure too, because the number of bytes written is
// compared with the size of the data.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// What a scripted tool writes. A tool cannot leave the test, so a file it cannot write fails it.
void toolWrites(const QString &path, const QByteArray &data)
{
    if (!writeFile(path, data))
        QTest::qFail(qPrintable(QStringLiteral("the tool could not write ") + path), __FILE__, __LINE__);
}

// A tool that writes its target (the last item) and ends well.
RunOutcome writesTarget(const QStringList &items)
{
    // The five bytes matter: secondCopyDuringConversion recognises the untouched temporary image
    // by a size of 5. The target can be taken from the end because each command line here ends
    // with the file to write.
    toolWrites(items.last(), QByteArrayLiteral("image"));
    return outcome(RunOutcome::Kind::Exited, 0, items.first());
}

// Counts how often the window went off the screen.
class HideCounter : public QObject
{
public:
    int hides = 0;
    // Install it only after the window is shown and before the click under test, so that the count
    // covers that click alone. Qt drops the filter when this object is destroyed, so a counter
    // declared after the Fixture does not see the window being torn down.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // False lets the event go on to the window; true would swallow it and change the behaviour
        // being watched.
        return false;
    }
};

// A main window on the test platform with a private temporary folder; each tool run is
// answered by the next tool of the script (by default one that writes its target).
struct Fixture
{
    // Members are destroyed in reverse order, so the window goes before the script, the services
    // and the directory it works with. Keep w below them.
    QTemporaryDir dir;
    // Tests change the runner or the temporary folder path after the window is built, so they
    // count on the window consulting this same object when a button is clicked.
    RecordingServices services;
    // Tools are taken from the front, one for each run. Entries left over are ignored, and an
    // empty script falls back to writesTarget, so a test scripts only as far as the run it cares
    // about.
    QList<Tool> script;
    std::unique_ptr<frmMain> w;
    QString folder;

    Fixture()
    {
        // Neither cache nor quorvik exists at this point. A conversion therefore has to make the
        // parents as well as TEMPISO itself.
        folder = dir.path() + QStringLiteral("/cache/quorvik/TEMPISO");
        services.tempFolderPath = folder;
        // The lambda keeps a pointer to this Fixture, so the Fixture must stay where it was built.
        // A test that assigns its own runner bypasses the script altogether.
        services.runner = [this](QString &line) {
            const QStringList items = CommandLine::split(line);
            // The tool is moved out of the script before it is called, so it stays alive for its
            // whole run whatever happens to the list meanwhile.
            const Tool tool = script.isEmpty() ? Tool(writesTarget) : script.takeFirst();
            return tool(items);
        };
        w = std::make_unique<frmMain>(services);
        w->show();
    }

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // Sets the boxes and clicks, returning when the whole job is over, including its tool runs and
    // messages.
    void compress(int job, const QString &source, const QString &target)
    {
        // The format is chosen first, so that anything the window puts into the boxes on a new
        // choice is overwritten by the texts typed after it.
        frmMain::setListIndex(w->cboCompressionFormat, job);
        w->txtCompressInput->setText(source);
        w->txtCompressedOutput->setText(target);
        QTest::mouseClick(w->cmdCompress, Qt::LeftButton);
    }

    void decompress(int format, const QString &source, const QString &target)
    {
        frmMain::setListIndex(w->cboDecompressFormat, format);
        w->txtDecompressInput->setText(source);
        w->txtDecompressOutput->setText(target);
        QTest::mouseClick(w->cmdDecompress, Qt::LeftButton);
    }

    // Looks at the innermost folder only; the parents made on the way to it may remain.
    bool folderGone() const { return !QFileInfo::exists(folder); }
};

// Table marker for "leave the box as the window set it". An empty string can't serve here, because
// it is a case of its own: it empties the box.
const QString keep = QStringLiteral("<keep>");

// The messages, written out: a typo or a lost folder in the program's texts must show here.
const QString selectSource = QStringLiteral("You must select an ISO Image to convert");
const QString selectTarget = QStringLiteral("You must select what to save your new image as");
const QString selectDecompressSource = QStringLiteral("You must select and image to decompress.");
const QString selectDecompressTarget = QStringLiteral("You must select a destination for your decompressed image.");
const QString targetIsSource = QStringLiteral("The new image must not be the source image itself.");
const QString compressionComplete = QStringLiteral("Compression Complete");
const QString decompressionComplete = QStringLiteral("Decompression Complete");

// First stage of CSO -> DAX.
QString cisoFolderText(const QString &folder)
{
    // Also expected when the folder is not there but cannot be created, as in
    // readOnlyFolderParent.
    return QStringLiteral("It appears that you already have a ") + folder
           + QStringLiteral(" folder created. You may not be able to write to this folder without administrative abilities.");
}

// First stage of DAX -> CSO.
QString daxFolderText(const QString &folder)
{
    return QStringLiteral("You may already have a folder name ") + folder
           + QStringLiteral(" or do not have permission to create and write to this location. It might be wise for you to "
                            "try using this application using an account with administrative privelages. If you don't "
                            "have a C:\\ drive please contact the author for an adapted version");
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot named with _data exists, it fills a table
// first and the test is called once for each row. The names in addColumn and QFETCH have to match,
// and so do their types.
class tst_pipelines : public QObject
{
    Q_OBJECT

private slots:
    // The checks of Compress, in their order; a path that passes reaches the tool.
    void compressChecks_data()
    {
        // None of these files exist, so a row that ends in compressionComplete also shows that a
        // missing source is not refused by the window itself.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        const QString src = QStringLiteral("/imgs/game.iso");
        const QString dax = QStringLiteral("/imgs/game.dax");
        QTest::newRow("start-up") << keep << keep << selectSource;
        QTest::newRow("target prompt") << src << keep << selectTarget;
        // With both boxes unusable only one message may appear, the one about the source. Swapping
        // the two checks in the program would fail this row.
        QTest::newRow("both empty: the source wins") << QString() << QString() << selectSource;
        QTest::newRow("target empty") << src << QString() << selectTarget;
        QTest::newRow("CSO target prompt") << src << QStringLiteral("Select Converted Image (*.CSO)") << selectTarget;
        QTest::newRow("designer text") << QStringLiteral("Select Uncompressed Image (*.iso)") << dax << selectSource;
        QTest::newRow("misspelt CSO prompt") << QStringLiteral("Select Comrepssed Image To Convert (*.CSO)") << dax
                                             << selectSource;
        QTest::newRow("misspelt DAX prompt") << QStringLiteral("Select Comrepssed Image To Convert (*.DAX)") << dax
                                             << selectSource;
        QTest::newRow("rewritten prompt") << QStringLiteral("Select Uncompressed Image File (*.CSO)") << dax
                                          << selectSource;
        // No file stands behind either name, so this refusal has to come from comparing the texts
        // without regard to letter case.
        QTest::newRow("target is source, other case") << QStringLiteral("/imgs/Game.ISO") << src << targetIsSource;
        // The other side of the prompt rows: prompts are recognised by their exact letters, so
        // this text passes for a file name and reaches the tool. The next row shows that blanks
        // are not trimmed to an empty box either.
        QTest::newRow("prompt in other case is a path") << QStringLiteral("select uncompressed image file (*.iso)") << dax
                                                        << compressionComplete;
        QTest::newRow("blanks only are a path") << QStringLiteral("   ") << dax << compressionComplete;
    }

    void compressChecks()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, message);
        Fixture f;
        // Paths go under the test's folder; other texts are typed as they stand.
        const auto typed = [&](const QString &text) {
            return text.startsWith(QLatin1Char('/')) ? f.path(text.mid(1)) : text;
        };
        if (source != keep)
            f.w->txtCompressInput->setText(typed(source));
        if (target != keep)
            f.w->txtCompressedOutput->setText(typed(target));
        // Reports success without writing anything, so these rows test the checks alone. The
        // start-up format is left as it is; the single command line expected below means that it
        // is a job with one stage.
        f.services.runner = [](QString &line) { return outcome(RunOutcome::Kind::Exited, 0, line); };
        QTest::mouseClick(f.w->cmdCompress, Qt::LeftButton);
        // Comparing the whole list also proves that no second message followed. It has to come
        // before messages.first(), which needs a list that isn't empty; a failed QCOMPARE leaves
        // the test here.
        QCOMPARE(f.services.messageTexts(), QStringList{message});
        const bool passed = message == compressionComplete;
        QCOMPARE(f.services.messages.first().icon, passed ? MessageIcon::Information : MessageIcon::Critical);
        QCOMPARE(f.services.commandLines.size(), passed ? 1 : 0);
    }

    // Decompress checks what the boxes show.
    void decompressChecks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        const QString src = QStringLiteral("/imgs/game.dax");
        const QString iso = QStringLiteral("/imgs/game.iso");
        QTest::newRow("start-up") << keep << keep << selectDecompressSource;
        QTest::newRow("target prompt") << src << keep << selectDecompressTarget;
        QTest::newRow("both empty: the source wins") << QString() << QString() << selectDecompressSource;
        QTest::newRow("CSO prompt") << QStringLiteral("Select Compressed ISO (*.CSO)") << iso << selectDecompressSource;
        QTest::newRow("target empty") << src << QString() << selectDecompressTarget;
        // As in compressChecks, the names differ only in letter case and are still taken for the
        // same image.
        QTest::newRow("target is source") << src << QStringLiteral("/imgs/GAME.dax") << targetIsSource;
        QTest::newRow("chosen") << src << iso << decompressionComplete;
    }

    void decompressChecks()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, message);
        Fixture f;
        if (source != keep)
            f.w->txtDecompressInput->setText(source);
        if (target != keep)
            f.w->txtDecompressOutput->setText(target);
        // The paths were typed as they stand, outside the test's folder. That is harmless because
        // this runner opens no file.
        f.services.runner = [](QString &line) { return outcome(RunOutcome::Kind::Exited, 0, line); };
        QTest::mouseClick(f.w->cmdDecompress, Qt::LeftButton);
        QCOMPARE(f.services.messageTexts(), QStringList{message});
        const bool passed = message == decompressionComplete;
        QCOMPARE(f.services.messages.first().icon, passed ? MessageIcon::Information : MessageIcon::Critical);
        QCOMPARE(f.services.commandLines.size(), passed ? 1 : 0);
    }

    // Every job: the procedures it runs, their command lines, and a clean temporary folder after.
    void compressDispatch_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("lines"); // {src}, {tgt}, {temp} stand for the paths
        // The %1 takes the option text from nc, including its leading blank. With the empty text
        // of job 0 the line reads daxcr.exe -l9 followed by the two quoted paths.
        const QString dax = QStringLiteral("daxcr.exe -l9%1 \"{src}\" \"{tgt}\"");
        const QString first = QStringLiteral("ciso.exe 0 \"{src}\" {temp}/temp.iso");
        const QString second = QStringLiteral("daxcr.exe -l9%1 {temp}/temp.iso \"{tgt}\"");
        // The order follows the job index: jobs 0 to 4 use entries 0 to 4, and jobs 6 to 10 use
        // the same entries through job - 6. Job 8, for instance, takes entry 2, " -a -v", in its
        // second stage.
        const char *nc[] = {"", " -a", " -a -v", " -a -s", " -a -v -s"};
        for (int job = 0; job <= 4; ++job)
            QTest::addRow("job %d", job) << job << 8 << QStringList{dax.arg(QLatin1String(nc[job]))};
        QTest::newRow("job 5") << 5 << 8 << QStringList{QStringLiteral("ciso.exe 9 \"{src}\" \"{tgt}\"")};
        for (int job = 6; job <= 10; ++job)
            QTest::addRow("job %d", job) << job << 8 << QStringList{first, second.arg(QLatin1String(nc[job - 6]))};
        // The reverse conversion: daxcr.exe unpacks into the temporary image and ciso.exe packs it
        // again. The level therefore belongs to the second line here.
        QTest::newRow("job 11") << 11 << 8
                                << QStringList{QStringLiteral("daxcr.exe -d \"{src}\" {temp}/temp.iso"),
                                               QStringLiteral("ciso.exe 9 {temp}/temp.iso \"{tgt}\"")};
        // The list index is one less than the level, so index 2 must give -l3 and index 0 in the
        // next row must give 1. Job 9 takes option entry 3, " -a -s". The first stage keeps its 0
        // whatever the level.
        QTest::newRow("job 9 level 3") << 9 << 2
                                       << QStringList{first, QStringLiteral("daxcr.exe -l3 -a -s {temp}/temp.iso \"{tgt}\"")};
        QTest::newRow("job 5 level 1") << 5 << 0 << QStringList{QStringLiteral("ciso.exe 1 \"{src}\" \"{tgt}\"")};
    }

    void compressDispatch()
    {
        QFETCH(int, job);
        QFETCH(int, level);
        QFETCH(QStringList, lines);
        Fixture f;
        // The blank in the folder name tests the quoting. The default tool writes to the last item
        // of the split line, so the target turns up below only if its path came through in one
        // piece.
        const QString src = f.path(QStringLiteral("My Games/game.src"));
        const QString tgt = f.path(QStringLiteral("My Games/game.out"));
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("My Games"))));
        QVERIFY(writeFile(src, "source"));
        frmMain::setListIndex(f.w->cboCompressionLevel, level);
        f.compress(job, src, tgt);
        // The real paths are known only now, because the temporary directory gets a new name on
        // every run. This changes the fetched copy, not the table.
        for (QString &line : lines)
            line.replace(QLatin1String("{src}"), src).replace(QLatin1String("{tgt}"), tgt).replace(QLatin1String("{temp}"), f.folder);
        QCOMPARE(f.services.commandLines, lines);
        QCOMPARE(f.services.messageTexts(), QStringList{compressionComplete});
        QCOMPARE(f.services.messages.first().icon, MessageIcon::Information);
        QVERIFY(QFileInfo::exists(tgt));
        // For jobs 0 to 5 the folder was never needed; for the others both the image and the
        // folder must have been removed after the second stage.
        QVERIFY(f.folderGone());
        QVERIFY(f.w->isVisible());
    }

    void decompressDispatch_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("line");
        QTest::newRow("Dax Format") << 0 << QStringLiteral("daxcr.exe -d \"{src}\" \"{tgt}\"");
        QTest::newRow("CISO Format") << 1 << QStringLiteral("ciso.exe 0 \"{src}\" \"{tgt}\"");
    }

    void decompressDispatch()
    {
        QFETCH(int, format);
        QFETCH(QString, line);
        Fixture f;
        const QString src = f.path(QStringLiteral("game.cmp"));
        const QString tgt = f.path(QStringLiteral("game.iso"));
        QVERIFY(writeFile(src, "source"));
        f.decompress(format, src, tgt);
        // The replace calls change the fetched line in place and return it, so the list holds the
        // finished command line.
        QCOMPARE(f.services.commandLines, QStringList{line.replace(QLatin1String("{src}"), src).replace(QLatin1String("{tgt}"), tgt)});
        QCOMPARE(f.services.messageTexts(), QStringList{decompressionComplete});
        QVERIFY(f.folderGone()); // direct mode never makes the folder
    }

    // Names that differ only in letter case are different files: each row says which one the tool
    // reads, which one it writes and which stay as they were. Every file holds its own name.
    void caseTwins_data()
    {
        // The rows need a file system that tells letter case apart, since pairs such as game.iso
        // and game.ISO must exist side by side.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("job");        // a job index; -1 Decompress "Dax Format"
        QTest::addColumn<QString>("picked"); // what the source dialog returns; empty: not used
        QTest::addColumn<QString>("source"); // typed into the source box afterwards; empty: left as it is
        QTest::addColumn<QString>("target"); // typed into the target box; empty: the proposal stays
        QTest::addColumn<int>("exitCode");   // not 0: the tool writes half an image and fails
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written"); // empty: nothing is left at the target
        QTest::addColumn<QStringList>("untouched");
        QTest::newRow("typed target beside its twin")
            << QStringList{"game.iso", "out/NEW.cso"} << 5 << "" << "game.iso" << "out/new.cso" << 0 << "game.iso"
            << "out/new.cso" << QStringList{"out/NEW.cso"};
        QTest::newRow("decompression target beside its twin")
            << QStringList{"game.dax", "NEW.iso"} << -1 << "" << "game.dax" << "new.iso" << 0 << "game.dax"
            << "new.iso" << QStringList{"NEW.iso"};
        // The half image at new.cso must go while NEW.cso stays. A removal that looked names up
        // without regard to case could take the wrong one.
        QTest::newRow("failed run beside the target's twin")
            << QStringList{"game.iso", "NEW.cso"} << 5 << "" << "game.iso" << "new.cso" << 1 << "game.iso" << ""
            << QStringList{"NEW.cso"};
        // Nothing is typed after picking, so the target is the window's own proposal, game.CSO.
        // The tool has to read exactly the file the dialog returned although game.ISO is there
        // too.
        QTest::newRow("picked beside the name the box shows")
            << QStringList{"game.iso", "game.ISO"} << 5 << "game.iso" << "" << "" << 0 << "game.iso" << "game.CSO"
            << QStringList{"game.ISO"};
        QTest::newRow("picked beside a third spelling")
            << QStringList{"game.iso", "Game.iso"} << 0 << "game.iso" << "" << "" << 0 << "game.iso" << "game.DAX"
            << QStringList{"Game.iso"};
        QTest::newRow("decompression source picked")
            << QStringList{"game.dax", "Game.dax"} << -1 << "game.dax" << "" << "" << 0 << "game.dax" << "game.ISO"
            << QStringList{"Game.dax"};
        QTest::newRow("conversion of a picked source")
            << QStringList{"game.cso", "Game.cso", "game.CSO"} << 7 << "game.cso" << "" << "" << 0 << "game.cso"
            << "game.DAX" << QStringList{"Game.cso", "game.CSO"};
        QTest::newRow("typed source as typed")
            << QStringList{"game.iso", "game.ISO"} << 5 << "" << "game.ISO" << "game.cso" << 0 << "game.ISO"
            << "game.cso" << QStringList{"game.iso"};
        // Typing over a picked source must win: the tool reads Game.iso. The target box is left
        // alone, so it still holds the proposal made for the picked name, game.CSO.
        QTest::newRow("picked, then typed over")
            << QStringList{"game.iso", "Game.iso"} << 5 << "game.iso" << "Game.iso" << "" << 0 << "Game.iso"
            << "game.CSO" << QStringList{"game.iso"};
        // The run works in cache/quorvik/TEMPISO. Its clean-up must not reach the temp.iso under
        // cache/Quorvik, which belongs to a different folder.
        QTest::newRow("temporary folder beside its twin")
            << QStringList{"game.cso", "cache/Quorvik/TEMPISO/temp.iso"} << 6 << "" << "game.cso" << "game.dax" << 0
            << "game.cso" << "game.dax" << QStringList{"cache/Quorvik/TEMPISO/temp.iso"};
    }

    void caseTwins()
    {
        QFETCH(QStringList, files);
        QFETCH(int, job);
        QFETCH(QString, picked);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, exitCode);
        QFETCH(QString, read);
        QFETCH(QString, written);
        QFETCH(QStringList, untouched);
        Fixture f;
        // With its own name as content, a copied file tells where it came from: the check on the
        // target compares its bytes with the name in the read column.
        for (const QString &name : std::as_const(files))
            QVERIFY(TestSupport::makeEntries(f.dir.path(), {name}, name.toUtf8()));
        QString firstRead;
        // Copies source to target as a real tool would, relying on the command lines ending with
        // those two paths. In a conversion the name thus travels through temp.iso to the final
        // target.
        const Tool copies = [&](const QStringList &items) {
            const QString from = items.at(items.size() - 2);
            // Only the first run sees the user's source; the second stage reads temp.iso and must
            // not overwrite the note.
            if (firstRead.isEmpty())
                firstRead = from;
            QFile in(from);
            if (!in.open(QIODevice::ReadOnly))
                return outcome(RunOutcome::Kind::Exited, 1, items.first());
            toolWrites(items.last(), exitCode == 0 ? in.readAll() : QByteArray("half an image"));
            return outcome(RunOutcome::Kind::Exited, exitCode, items.first());
        };
        // One for each possible stage. A direct job uses the first and leaves the other.
        f.script << copies << copies;

        const bool decompress = job < 0;
        // Turns the negative table value into a list index: -1 gives 0, "Dax Format", and -2 would
        // give 1, "CISO Format".
        if (decompress)
            frmMain::setListIndex(f.w->cboDecompressFormat, -1 - job);
        else
            frmMain::setListIndex(f.w->cboCompressionFormat, job);
        QLineEdit *sourceBox = decompress ? f.w->txtDecompressInput : f.w->txtCompressInput;
        QLineEdit *targetBox = decompress ? f.w->txtDecompressOutput : f.w->txtCompressedOutput;
        // Picking comes after the format, on which the proposed target depends (game.CSO for job
        // 5, game.DAX for job 0), and before the typing, so that typed texts replace what the
        // dialog filled in.
        if (!picked.isEmpty()) {
            f.services.dialogAnswers = {f.path(picked)};
            QTest::mouseClick(decompress ? f.w->cmdBrowseUncompressInput : f.w->cmdBrowseCompressedInput, Qt::LeftButton);
        }
        if (!source.isEmpty())
            sourceBox->setText(f.path(source));
        if (!target.isEmpty())
            targetBox->setText(f.path(target));
        QTest::mouseClick(decompress ? f.w->cmdDecompress : f.w->cmdCompress, Qt::LeftButton);

        QCOMPARE(firstRead, f.path(read));
        // The only row without a result runs job 5, which is why the message can name ciso.exe
        // outright.
        if (written.isEmpty()) {
            QVERIFY(!QFileInfo::exists(f.path(target)));
            QCOMPARE(f.services.messageTexts(), QStringList{QStringLiteral("ciso.exe ended with exit status 1")});
        } else {
            QFile out(f.path(written));
            QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(written));
            QCOMPARE(out.readAll(), read.toUtf8());
            QCOMPARE(f.services.messageTexts(), QStringList{decompress ? decompressionComplete : compressionComplete});
        }
        for (const QString &name : std::as_const(untouched)) {
            QFile file(f.path(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            QCOMPARE(file.readAll(), name.toUtf8());
        }
        QVERIFY(f.folderGone());
    }

    // One message naming the tool and what happened; no completion; no broken image; no folder.
    void toolFailures_data()
    {
        QTest::addColumn<int>("job");
        // Counts from 0: with 0 the first tool run fails, with 1 the first succeeds and the second
        // fails. The tool named in the message has to match, so job 11 blames daxcr.exe for run 0
        // and ciso.exe for run 1.
        QTest::addColumn<int>("failingRun");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int notStarted = int(RunOutcome::Kind::CouldNotStart);
        const int exited = int(RunOutcome::Kind::Exited);
        const int signalled = int(RunOutcome::Kind::Signalled);
        const QString daxNotFound =
            QStringLiteral("daxcr.exe was not found beside the program, in the current folder or on the search path");
        QTest::newRow("direct, not found") << 0 << 0 << notStarted << 0 << daxNotFound;
        QTest::newRow("direct, exit 1") << 5 << 0 << exited << 1 << QStringLiteral("ciso.exe ended with exit status 1");
        QTest::newRow("direct, signal") << 3 << 0 << signalled << 9 << QStringLiteral("daxcr.exe was stopped before it finished");
        QTest::newRow("first stage, exit 1") << 7 << 0 << exited << 1 << QStringLiteral("ciso.exe ended with exit status 1");
        QTest::newRow("first stage, not found") << 11 << 0 << notStarted << 0 << daxNotFound;
        QTest::newRow("first stage, signal") << 6 << 0 << signalled << 15 << QStringLiteral("ciso.exe was stopped before it finished");
        QTest::newRow("second stage, signal") << 8 << 1 << signalled << 2 << QStringLiteral("daxcr.exe was stopped before it finished");
        // A lost status counts as a failure, although the tool may have finished its work: the
        // message says the result is unknown, and the target is removed like any other unfinished
        // image.
        QTest::newRow("direct, status lost") << 0 << 0 << exited << -1
                                             << QStringLiteral("daxcr.exe ended, but whether it succeeded is not known: "
                                                               "the tool's exit status was lost: No child processes");
        QTest::newRow("second stage, exit 3") << 11 << 1 << exited << 3 << QStringLiteral("ciso.exe ended with exit status 3");
    }

    void toolFailures()
    {
        QFETCH(int, job);
        QFETCH(int, failingRun);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        Fixture f;
        const QString src = f.path(QStringLiteral("game.src"));
        const QString tgt = f.path(QStringLiteral("game.out"));
        QVERIFY(writeFile(src, "source"));
        bool hiddenWhileRunning = false;
        // The runs before the failing one succeed and write their targets. Without the temporary
        // image from the first stage, a second stage would not be reached.
        for (int run = 0; run < failingRun; ++run)
            f.script << Tool(writesTarget);
        f.script << [&](const QStringList &items) {
            // Must be read while the tool runs: by the time the click returns the window is back,
            // so a later look could not tell that it had been hidden.
            hiddenWhileRunning = !f.w->isVisible();
            // A tool that did not start leaves no file. In the other cases half an image is on
            // disk, so the checks below pass only if the program itself removes it: the target
            // after a failed last stage, temp.iso with its folder after a failed first one.
            if (RunOutcome::Kind(kind) != RunOutcome::Kind::CouldNotStart)
                toolWrites(items.last(), "half an image");
            return outcome(RunOutcome::Kind(kind), code, items.first());
        };
        f.compress(job, src, tgt);
        QCOMPARE(f.services.messageTexts(), QStringList{message});
        QCOMPARE(f.services.messages.first().icon, MessageIcon::Critical);
        QCOMPARE(f.services.commandLines.size(), failingRun + 1); // a failed first stage stops the conversion
        QVERIFY(hiddenWhileRunning);
        QVERIFY(f.w->isVisible());
        QVERIFY(!QFileInfo::exists(tgt));
        QVERIFY(f.folderGone());
        QVERIFY(QFileInfo::exists(src));
    }

    // A file the user already had under the target's name is not the run's to remove.
    void failedRunKeepsExistingTarget()
    {
        // The counterpart to toolFailures. There the target did not exist before the run and has
        // to go; here it did, so it must stay although the tool reports a failure.
        Fixture f;
        const QString src = f.path(QStringLiteral("game.iso"));
        const QString tgt = f.path(QStringLiteral("game.dax"));
        QVERIFY(writeFile(src, "source"));
        QVERIFY(writeFile(tgt, "older image"));
        f.script << [](const QStringList &items) { return outcome(RunOutcome::Kind::Exited, 1, items.first()); };
        f.compress(0, src, tgt);
        QCOMPARE(f.services.messageTexts(), QStringList{QStringLiteral("daxcr.exe ended with exit status 1")});
        QVERIFY(QFileInfo::exists(tgt));
    }

    void errorWhileHiddenShowsWindowAgain()
    {
        // One direct job and one conversion, so both ways through the program are covered. The
        // exception leaves the runner in the middle of a click and has to be caught in the
        // window's own code, which must show the window again and remove the folder on the way
        // out.
        for (int job : {0, 7}) {
            Fixture f;
            QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
            f.script << [](const QStringList &) -> RunOutcome { throw PlatformError(57, QStringLiteral("Device I/O error")); };
            f.compress(job, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
            QCOMPARE(f.services.messageTexts(), QStringList{QStringLiteral("Device I/O error")});
            QVERIFY(f.w->isVisible());
            QVERIFY(f.folderGone());
        }
    }

    // A folder that is there already: the procedure's own text with the real folder, before any Hide.
    void folderAlreadyThere_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<bool>("cisoText");
        QTest::newRow("CSO -> DAX") << 6 << true;
        QTest::newRow("DAX -> CSO") << 11 << false;
    }

    void folderAlreadyThere()
    {
        QFETCH(int, job);
        QFETCH(bool, cisoText);
        Fixture f;
        QVERIFY(QDir().mkpath(f.folder));
        // Makes the folder more than an empty leftover: the run may neither use it nor delete what
        // is in it.
        QVERIFY(writeFile(f.folder + QStringLiteral("/notes.txt"), "the user's"));
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        HideCounter counter;
        f.w->installEventFilter(&counter);
        f.compress(job, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
        const QString text = cisoText ? cisoFolderText(f.folder) : daxFolderText(f.folder);
        QCOMPARE(f.services.messageTexts(), QStringList{text});
        QCOMPARE(f.services.messages.first().icon, MessageIcon::Critical);
        // The refusal comes before the window is hidden, so there is no flicker. Visibility after
        // the click would not show this, because a window hidden and shown again looks the same.
        QCOMPARE(counter.hides, 0);
        QVERIFY(f.services.commandLines.isEmpty());
        QVERIFY(QFileInfo::exists(f.folder + QStringLiteral("/notes.txt")));
    }

    // Root runs this too: the click then meets the permissions as an unprivileged user does.
    void readOnlyFolderParent()
    {
        Fixture f;
        const QString parent = f.path(QStringLiteral("ro"));
        const QString folder = parent + QStringLiteral("/TEMPISO");
        QVERIFY(QDir().mkpath(parent));
        // QTemporaryDir makes its directory for the owner alone. Without 0755 the unprivileged
        // user could not reach the parent at all, and the click would fail for another reason than
        // the one tested. The parent itself gets 0555: it can be entered and read, but nothing can
        // be created in it.
        QVERIFY(::chmod(QFile::encodeName(f.dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(parent).constData(), 0555) == 0);
        f.services.tempFolderPath = folder;
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        {
            // Lives only for this block, so the permission change and the checks after it no
            // longer run under the reduced rights.
            TestSupport::UnprivilegedFiles unprivileged;
            QVERIFY2(unprivileged.ok(), qPrintable(unprivileged.error()));
            QVERIFY(QFileInfo(parent).isDir()); // within reach
            f.compress(7, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
        }
        QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(f.services.messageTexts(), QStringList{cisoFolderText(folder)});
        QVERIFY(f.services.commandLines.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
    }

    void firstStageWritesNothing()
    {
        Fixture f;
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        // Success by exit status alone is not enough for a first stage: the temporary image has to
        // be there, or the second tool would be started on a missing file.
        f.script << [](const QStringList &items) { return outcome(RunOutcome::Kind::Exited, 0, items.first()); };
        f.compress(7, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
        QCOMPARE(f.services.messageTexts(),
                 QStringList{QStringLiteral("ciso.exe ended without writing the temporary image ") + f.folder
                             + QStringLiteral("/temp.iso")});
        QCOMPARE(f.services.commandLines.size(), 1);
        QVERIFY(f.folderGone());
    }

    // The clean-up takes the image and an empty folder, never something else found there.
    void userFileInFolderSurvives_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "keep.txt";
        // A name with a leading dot is left out of QDir's listings unless hidden entries are asked
        // for, so a folder holding only this file can look empty.
        QTest::newRow("hidden") << ".keep";
    }

    void userFileInFolderSurvives()
    {
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        // Runs as the first stage, so the folder has already been made by the program. The second
        // stage falls back to the default tool, and the clean-up then meets the extra file beside
        // temp.iso.
        f.script << [&](const QStringList &items) {
            toolWrites(f.folder + QLatin1Char('/') + name, "the user's");
            return writesTarget(items);
        };
        f.compress(6, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
        QCOMPARE(f.services.messageTexts(), QStringList{compressionComplete});
        QVERIFY(!QFileInfo::exists(f.folder + QStringLiteral("/temp.iso")));
        QVERIFY(QFileInfo::exists(f.folder + QLatin1Char('/') + name));
    }

    // A clean-up that fails is told; after a good second stage the job is still complete.
    void imageThatCannotBeDeleted_data()
    {
        QTest::addColumn<int>("secondExit");
        QTest::addColumn<QStringList>("messages");
        // The order of the messages is part of the test. After a good second stage the failed
        // deletion is told first and the completion last; after a bad one the tool's failure comes
        // before the deletion's.
        QTest::newRow("good second stage")
            << 0 << QStringList{"Can't delete temporary image file.", "Compression Complete"};
        QTest::newRow("failed second stage")
            << 1 << QStringList{"ciso.exe ended with exit status 1", "Can't delete temporary image file."};
    }

    void imageThatCannotBeDeleted()
    {
        QFETCH(int, secondExit);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        f.script << Tool(writesTarget) << [&](const QStringList &items) {
            // Deleting a file needs write access to its folder, not to the file, so this blocks
            // the removal of temp.iso. The target lies outside the folder and can still be
            // written.
            QFile::setPermissions(f.folder, QFile::ReadOwner | QFile::ExeOwner);
            return secondExit == 0 ? writesTarget(items) : outcome(RunOutcome::Kind::Exited, secondExit, items.first());
        };
        f.compress(11, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
        // Given back before the checks, because a failed check leaves the test at once and the
        // temporary directory could then not be emptied.
        QFile::setPermissions(f.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(f.services.messageTexts(), messages);
        QCOMPARE(f.services.messages.at(0).icon, MessageIcon::Critical);
        QCOMPARE(f.services.messages.at(1).icon, secondExit == 0 ? MessageIcon::Information : MessageIcon::Critical);
        QCOMPARE(QFileInfo::exists(f.path(QStringLiteral("game.out"))), secondExit == 0); // the new image is good
        QVERIFY(QFileInfo::exists(f.folder + QStringLiteral("/temp.iso")));
    }

    // Folders above the temporary folder that cannot be made: the folder and the system's reason.
    void folderParentCannotBeMade()
    {
        Fixture f;
        // The temporary folder is cache/quorvik/TEMPISO, so a plain file named cache stops the
        // very first level. The message has to name that level and not the innermost folder alone.
        const QString inTheWay = f.path(QStringLiteral("cache"));
        QVERIFY(writeFile(inTheWay, "a file, not a folder"));
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        HideCounter counter;
        f.w->installEventFilter(&counter);
        f.compress(11, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.out")));
        // Both paths go into one arg call, which fills the two places in a single pass, so a
        // percent sign inside a path is not taken for a placeholder.
        QCOMPARE(f.services.messageTexts(),
                 QStringList{QStringLiteral("The folder %1, which is to hold the temporary folder %2, could not be created: Not a directory")
                                 .arg(inTheWay, f.folder)});
        QCOMPARE(f.services.messages.first().icon, MessageIcon::Critical);
        QCOMPARE(counter.hides, 0);
        QVERIFY(f.services.commandLines.isEmpty());
    }

    void targetIsSourceRefused_data()
    {
        QTest::addColumn<bool>("decompress");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // Only game.iso exists here, yet the other spelling is refused. This differs from
        // caseTwins, where names that differ in case are kept apart but none of them is the source
        // of the same run.
        QTest::newRow("compress, same text other case") << false << "game.iso" << "GAME.ISO";
        QTest::newRow("compress, other spelling") << false << "game.iso" << "./sub/../game.iso";
        // The texts have nothing in common; only following the link shows that both names lead to
        // one file. The last row has the link on the source side.
        QTest::newRow("compress, link") << false << "game.iso" << "link.dax";
        QTest::newRow("compress, case of an existing file") << false << "sub/game.iso" << "SUB/Game.iso";
        QTest::newRow("decompress, other spelling") << true << "game.iso" << "sub/../game.iso";
        QTest::newRow("decompress, link") << true << "link.dax" << "game.iso";
    }

    void targetIsSourceRefused()
    {
        QFETCH(bool, decompress);
        QFETCH(QString, source);
        QFETCH(QString, target);
        Fixture f;
        // The folder must exist for the spellings that go through sub/.. to lead to a real place.
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("sub"))));
        QVERIFY(writeFile(f.path(QStringLiteral("game.iso")), "image"));
        QVERIFY(writeFile(f.path(QStringLiteral("sub/game.iso")), "image"));
        QVERIFY(QFile::link(f.path(QStringLiteral("game.iso")), f.path(QStringLiteral("link.dax"))));
        if (decompress)
            f.decompress(0, f.path(source), f.path(target));
        else
            f.compress(0, f.path(source), f.path(target));
        QCOMPARE(f.services.messageTexts(), QStringList{targetIsSource});
        QCOMPARE(f.services.messages.first().icon, MessageIcon::Critical);
        QVERIFY(f.services.commandLines.isEmpty());
    }

    // The temporary folder is the conversions' own: no job reads from it or writes into it.
    void tempFolderPathsRefused_data()
    {
        QTest::addColumn<int>("job"); // a job index; -1 Decompress "Dax Format"
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("named"); // the path the message names; empty: the job runs
        const QString image = QStringLiteral("cache/quorvik/TEMPISO/temp.iso");
        QTest::newRow("conversion into the temporary image") << 7 << "game.cso" << image << image;
        QTest::newRow("target in the folder") << 5 << "game.iso" << "cache/quorvik/TEMPISO/game.cso"
                                              << "cache/quorvik/TEMPISO/game.cso";
        QTest::newRow("target is the folder") << 0 << "game.iso" << "cache/quorvik/TEMPISO" << "cache/quorvik/TEMPISO";
        QTest::newRow("source in the folder") << 5 << image << "game.cso" << image;
        QTest::newRow("conversion of the temporary image") << 11 << image << "game.cso" << image;
        // The link q leads to cache/quorvik, so the folder must be recognised by where the path
        // ends up. The message still names the path as it was typed.
        QTest::newRow("through a link") << 6 << "game.cso" << "q/TEMPISO/game.dax" << "q/TEMPISO/game.dax";
        QTest::newRow("decompression target") << -1 << "game.dax" << "cache/quorvik/TEMPISO/game.iso"
                                              << "cache/quorvik/TEMPISO/game.iso";
        // The path begins with the same characters as the folder's but goes on with .cso instead
        // of a slash, so it lies beside the folder. A plain comparison of prefixes would refuse
        // it.
        QTest::newRow("beside the folder") << 5 << "game.iso" << "cache/quorvik/TEMPISO.cso" << "";
        // For the folder letter case does count: tempiso is another directory, and the job is
        // allowed to write there.
        QTest::newRow("in its twin in other letter case") << 5 << "game.iso" << "cache/quorvik/tempiso/game.cso" << "";
    }

    void tempFolderPathsRefused()
    {
        QFETCH(int, job);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, named);
        Fixture f;
        // The entry ending in a slash makes the lower-case twin as a directory. When the source
        // itself lies in TEMPISO, this call creates that folder too, which the last check takes
        // into account.
        QVERIFY(TestSupport::makeEntries(f.dir.path(), {QStringLiteral("cache/quorvik/tempiso/"), source}, "image"));
        QVERIFY(QFile::link(f.path(QStringLiteral("cache/quorvik")), f.path(QStringLiteral("q"))));
        if (job < 0)
            f.decompress(-1 - job, f.path(source), f.path(target));
        else
            f.compress(job, f.path(source), f.path(target));
        if (named.isEmpty()) {
            QCOMPARE(f.services.messageTexts(), QStringList{compressionComplete});
            QVERIFY(QFileInfo::exists(f.path(target)));
            return;
        }
        QCOMPARE(f.services.messageTexts(),
                 QStringList{QStringLiteral("%1 is in Quorvik's temporary folder %2, which is emptied after every "
                                            "conversion. Choose a file outside that folder.")
                                 .arg(f.path(named), f.folder)});
        QCOMPARE(f.services.messages.first().icon, MessageIcon::Critical);
        QVERIFY(f.services.commandLines.isEmpty());
        QVERIFY(QFileInfo::exists(f.path(source)));
        // A refused job leaves the folder as it found it: there if the source had been put into
        // it, otherwise not created at all.
        QCOMPARE(QFileInfo::exists(f.folder), source.startsWith(QLatin1String("cache/quorvik/TEMPISO")));
    }

    void decompressAfterConversion()
    {
        Fixture f;
        const QString shown = f.path(QStringLiteral("other.dax"));
        QVERIFY(writeFile(shown, "dax"));
        QVERIFY(writeFile(f.path(QStringLiteral("game.cso")), "cso"));
        frmMain::setListIndex(f.w->cboDecompressFormat, 0);
        f.w->txtDecompressInput->setText(shown);
        f.w->txtDecompressOutput->setText(f.path(QStringLiteral("other.iso")));
        f.compress(7, f.path(QStringLiteral("game.cso")), f.path(QStringLiteral("game.dax")));
        // The first stage of job 7 unpacks game.cso. The source chosen for Decompress must come
        // through that unchanged, or the next click would work on the wrong file.
        QCOMPARE(f.w->decompsource, shown);
        QTest::mouseClick(f.w->cmdDecompress, Qt::LeftButton);
        QCOMPARE(f.services.commandLines.last(),
                 QStringLiteral("daxcr.exe -d \"%1\" \"%2\"").arg(shown, f.path(QStringLiteral("other.iso"))));
        QCOMPARE(f.services.messageTexts(),
                 (QStringList{compressionComplete, decompressionComplete}));
    }

    // A second running copy, started or converting while the first stage runs, leaves the image alone.
    void secondCopyDuringConversion()
    {
        Fixture f;
        QVERIFY(writeFile(f.path(QStringLiteral("game.src")), "source"));
        QVERIFY(writeFile(f.path(QStringLiteral("other.cso")), "source"));
        // The second window records into services of its own, so its messages and command lines
        // cannot mix with those of the first. They are declared outside the tool because the
        // checks after the run read them.
        RecordingServices second;
        second.tempFolderPath = f.folder;
        bool lockHeld = false;
        bool imageKept = false;
        // Everything about the second copy happens inside the first stage's run, the moment when
        // temp.iso is written and still needed. The second stage is left to the default tool.
        f.script << [&](const QStringList &items) {
            const RunOutcome o = writesTarget(items);
            TempFolderLock other(f.folder);
            // Both answers are wanted: the lock cannot be taken, and it is reported as held by
            // someone else. The attempt comes from the same process, so the lock must also keep
            // out a second holder within it.
            lockHeld = !other.tryAcquire() && TempFolderLock::isHeldElsewhere(f.folder);
            frmMain copy(second); // its start-up clean-up runs here
            frmMain::setListIndex(copy.cboCompressionFormat, 7);
            copy.txtCompressInput->setText(f.path(QStringLiteral("other.cso")));
            copy.txtCompressedOutput->setText(f.path(QStringLiteral("other.dax")));
            // Called directly because this window was never shown here, so there is no visible
            // button to click.
            copy.cmdCompress_Click();
            imageKept = QFile(f.folder + QStringLiteral("/temp.iso")).size() == 5;
            return o;
        };
        f.compress(7, f.path(QStringLiteral("game.src")), f.path(QStringLiteral("game.dax")));
        QVERIFY(lockHeld);
        QVERIFY(imageKept);
        // Not the folder texts, which would have the user delete the folder the first copy is using.
        QCOMPARE(second.messageTexts(),
                 QStringList{QStringLiteral("Another Quorvik window is converting through the temporary folder %1. "
                                            "Try again when that conversion is done.").arg(f.folder)});
        QCOMPARE(second.messages.first().icon, MessageIcon::Critical);
        QVERIFY(second.commandLines.isEmpty());
        QCOMPARE(f.services.messageTexts(), QStringList{QStringLiteral("Compression Complete")});
        QVERIFY(f.folderGone());
        // A lock still held would make the next conversion claim that another window is at work.
        TempFolderLock after(f.folder);
        QVERIFY(after.tryAcquire()); // released at the end of the clean-up
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// code has to be included here, below the class.
QTEST_MAIN(tst_pipelines)
#include "tst_pipelines.moc"
