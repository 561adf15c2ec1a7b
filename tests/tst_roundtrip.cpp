#include "Catalogue.h"
#include "ConsoleHost.h"
#include "TempFolder.h"
#include "execCMD.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString compressionComplete = QStringLiteral("Compression Complete");
const QString decompressionComplete = QStringLiteral("Decompression Complete");

} // namespace

// Real runs: the real runner starts stand-ins named ciso.exe and daxcr.exe that do their work
// with maxcso, and every result is decompressed again and compared with the source image.
class tst_roundtrip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made absolute in initTestCase, so it holds from whatever folder a child process runs in.
    QString m_maxcso;
    QString m_images; // a folder with a blank in its name
    // The same image in three forms, written once in initTestCase. Cases read them and write to
    // other names; changing one would upset the later cases.
    QString m_iso, m_cso, m_dax;
    QString m_records;
    // Stays null until PATH has been changed, which tells cleanupTestCase whether there is
    // anything to restore.
    QByteArray m_oldPath;
    // Also the name by which xwininfo finds the window in mapState.
    const QString m_title = QStringLiteral("Quorvik v1.1 - Created by Ostrevin");

    // True only when the codec started, ended within two minutes, did not crash and returned 0.
    // The exit status is tested before the exit code, which means nothing after a crash.
    bool codec(const QStringList &args)
    {
        QProcess p;
        p.start(m_maxcso, QStringList{QStringLiteral("--quiet")} + args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // An unreadable file gives the same empty array as an empty one; the comparison with the
    // source image then fails, as that image is not empty.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The image a compressed file holds, decompressed by the codec itself.
    QByteArray unpacked(const QString &compressed)
    {
        // For "game.cso" this is "game.cso.check.iso". An older copy is removed first, so that it
        // cannot pass for the result of this call.
        const QString out = compressed + QStringLiteral(".check.iso");
        QFile::remove(out);
        if (!codec({QStringLiteral("--decompress"), compressed, QStringLiteral("-o"), out}))
            return QByteArray();
        return contents(out);
    }

    void useRealRunner(RecordingServices &services, const QString &tempParent)
    {
        // Replaces the services' runner with the program's own, so processes really start, while
        // messages are still collected instead of shown.
        services.runner = [](QString &line) { return execCMD::runcommand(line); };
        // Just a path: nothing is created here, and the conversion has to make the folders itself.
        services.tempFolderPath = tempParent + QStringLiteral("/quorvik/TEMPISO");
    }

    // One click on Compress in a fresh window; the messages shown.
    static QStringList compress(RecordingServices &services, int job, const QString &source, const QString &target)
    {
        // The window lives only for this call, but the messages belong to services and outlast it.
        // They are read straight after the click, so the conversion has to be over when the click
        // returns.
        frmMain w(services);
        w.show();
        frmMain::setListIndex(w.cboCompressionFormat, job);
        w.txtCompressInput->setText(source);
        w.txtCompressedOutput->setText(target);
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        return services.messageTexts();
    }

    // Whether a run takes the console host is the environment's choice; a row says which it means.
    static void chooseConsole(TestSupport::ScopedEnvironment &env, bool viaHost)
    {
        if (viaHost)
            env.unset("QUORVIK_NO_CONSOLE");
        else
            env.set("QUORVIK_NO_CONSOLE", "1");
    }

    // Each run's tool and items, as the stand-ins saw them.
    QList<QStringList> takeRecords()
    {
        // The full path in argv0 is cut to the file name, so a record reads like {"ciso.exe", "9",
        // source, target}. Removing the log afterwards means that the next call sees later runs
        // only.
        QList<QStringList> runs;
        for (const TestSupport::RecordedRun &run : TestSupport::recordedRuns(m_records))
            runs << (QStringList{QFileInfo(run.argv0).fileName()} + run.args);
        QFile::remove(m_records);
        return runs;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_maxcso = qEnvironmentVariable("QUORVIK_MAXCSO");
        if (m_maxcso.isEmpty())
            m_maxcso = TestSupport::toolsDir() + QStringLiteral("/../codec/node_modules/@emmercm/maxcso-linux-x64/dist/maxcso");
        m_maxcso = QFileInfo(m_maxcso).absoluteFilePath();
        // A skip in initTestCase skips all cases of the class, so they can rely on the codec and
        // the images being there.
        if (!QFileInfo(m_maxcso).isExecutable())
            QSKIP("the test codec maxcso is not installed");
        const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
        if (genisoimage.isEmpty())
            QSKIP("genisoimage is not installed");
        // Written back even when it was read from there, so that the child processes get the
        // absolute path of the codec checked above.
        qputenv("QUORVIK_MAXCSO", QFile::encodeName(m_maxcso));
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(TestSupport::toolsDir() + QStringLiteral("/maxcso:")) + m_oldPath);
        m_records = m_dir.path() + QStringLiteral("/records.jsonl");
        qputenv("RECORD_ARGS_FILE", QFile::encodeName(m_records));

        // A few hundred KB of varied data: random, text and empty blocks.
        const QString tree = m_dir.path() + QStringLiteral("/tree");
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/sub")));
        // A fixed seed gives the same noise on each run, so a failure can be repeated.
        QRandomGenerator random(20240601);
        QByteArray noise(300 * 1024, Qt::Uninitialized);
        // The fill counts 32-bit words, not bytes: 300 * 1024 = 307200 bytes are 76800 words.
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QByteArray text;
        for (int i = 0; text.size() < 200 * 1024; ++i)
            text += "line " + QByteArray::number(i) + " of a disc image that compresses well\n";
        const std::pair<const char *, QByteArray> files[] = {
            {"noise.bin", noise}, {"sub/text.txt", text}, {"sub/zeros.bin", QByteArray(64 * 1024, '\0')}};
        // QFile makes no folders, hence the mkpath for "sub" above. Each file is closed at the end
        // of its turn, so its data is on disk before genisoimage reads the tree.
        for (const auto &[name, data] : files) {
            QFile f(tree + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        m_images = m_dir.path() + QStringLiteral("/my images");
        QVERIFY(QDir().mkpath(m_images));
        m_iso = m_images + QStringLiteral("/game.iso");
        // Arguments go as a list, so the blank in "my images" needs no quoting. A program that
        // cannot start or crashes gives a negative result, which fails the comparison as well.
        QCOMPARE(QProcess::execute(genisoimage, {QStringLiteral("-quiet"), QStringLiteral("-o"), m_iso, tree}), 0);
        m_cso = m_images + QStringLiteral("/game.cso");
        m_dax = m_images + QStringLiteral("/game.dax");
        // The compressed sources come from the codec directly, not from the program under test, so
        // the decompressing cases do not depend on the compressing ones.
        QVERIFY(codec({QStringLiteral("--format=cso1"), m_iso, QStringLiteral("-o"), m_cso}));
        QVERIFY(codec({QStringLiteral("--format=dax"), m_iso, QStringLiteral("-o"), m_dax}));
    }

    // A case that failed midway leaves its records; they are not the next one's.
    void init() { QFile::remove(m_records); }

    void cleanupTestCase()
    {
        // If initTestCase skipped before touching PATH, the saved value is null and writing it
        // back would empty the variable.
        if (!m_oldPath.isNull())
            qputenv("PATH", m_oldPath);
    }

    void everyJob_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QStringList>("options"); // daxcr.exe's options after -l9
        // Unused places in a row are null pointers, and the empty first row is three of them; the
        // loop below passes over them.
        const char *nc[][3] = {{}, {"-a"}, {"-a", "-v"}, {"-a", "-s"}, {"-a", "-v", "-s"}};
        for (int job = 0; job < 12; ++job) {
            QStringList options;
            // Jobs 0 to 4 and 6 to 10 use the same five option sets, so job 8 takes nc[2], "-a"
            // and "-v". Jobs 5 and 11 make CSO files with ciso.exe and have no such options.
            if (job <= 4 || (job >= 6 && job <= 10))
                for (const char *o : nc[job <= 4 ? job : job - 6])
                    if (o)
                        options << QLatin1String(o);
            QTest::addRow("job %d", job) << job << options;
        }
    }

    void everyJob()
    {
        QFETCH(int, job);
        QFETCH(QStringList, options);
        // The job's group decides the source, the target's extension and the runs expected; the
        // number alone only picks the list entry.
        const Catalogue::Job *info = Catalogue::job(job);
        const bool toDax = info->group == Catalogue::JobGroup::IsoToDax || info->group == Catalogue::JobGroup::CsoToDax;
        const QString source = info->group == Catalogue::JobGroup::CsoToDax ? m_cso
                             : info->group == Catalogue::JobGroup::DaxToCso ? m_dax : m_iso;
        // Blanks and Japanese letters in the name, such as "job 3 ゲーム.dax", show that quoting and
        // encoding survive the way to the tool.
        const QString target = m_images + QStringLiteral("/job %1 ゲーム.%2").arg(job).arg(toDax ? "dax" : "cso");

        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache dir"));
        // The whole list is compared, so a second message would fail the case just as a wrong one
        // would.
        QCOMPARE(compress(services, job, source, target), QStringList{compressionComplete});
        // Compression settings may change the bytes of the target, so the target is unpacked and
        // compared with the source image. An empty difference means equal.
        const QString difference = TestSupport::byteDifference(unpacked(target), contents(m_iso));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Holds for the one-stage jobs too, which have no use for the temporary folder.
        QVERIFY(!QFileInfo::exists(services.tempFolderPath));

        const QString temp = services.tempFolderPath + QStringLiteral("/temp.iso");
        const QStringList dax = QStringList{QStringLiteral("daxcr.exe"), QStringLiteral("-l9")} + options;
        QList<QStringList> expected;
        // One-stage groups expect a single run from source to target. Two-stage groups expect two
        // runs in this order, where the image the first one writes is the one the second one
        // reads.
        switch (info->group) {
        case Catalogue::JobGroup::IsoToDax: expected = {dax + QStringList{source, target}}; break;
        case Catalogue::JobGroup::IsoToCso: expected = {{QStringLiteral("ciso.exe"), QStringLiteral("9"), source, target}}; break;
        case Catalogue::JobGroup::CsoToDax:
            // Level 0 makes ciso.exe decompress into the temporary image, which daxcr.exe then
            // packs with the job's options.
            expected = {{QStringLiteral("ciso.exe"), QStringLiteral("0"), source, temp}, dax + QStringList{temp, target}};
            break;
        case Catalogue::JobGroup::DaxToCso:
            // The reverse way: daxcr.exe unpacks with -d, then ciso.exe compresses at level 9.
            expected = {{QStringLiteral("daxcr.exe"), QStringLiteral("-d"), source, temp},
                        {QStringLiteral("ciso.exe"), QStringLiteral("9"), temp, target}};
            break;
        }
        QCOMPARE(takeRecords(), expected);
    }

    void bothDecompressions_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("tool");
        // The number is the index in the window's list of decompression formats.
        QTest::newRow("Dax Format") << 0 << QStringLiteral("daxcr.exe");
        QTest::newRow("CISO Format") << 1 << QStringLiteral("ciso.exe");
    }

    void bothDecompressions()
    {
        QFETCH(int, format);
        QFETCH(QString, tool);
        const QString source = format == 0 ? m_dax : m_cso;
        const QString target = m_images + QStringLiteral("/back %1.iso").arg(format);
        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        frmMain w(services);
        w.show();
        frmMain::setListIndex(w.cboDecompressFormat, format);
        w.txtDecompressInput->setText(source);
        w.txtDecompressOutput->setText(target);
        QTest::mouseClick(w.cmdDecompress, Qt::LeftButton);
        QCOMPARE(services.messageTexts(), QStringList{decompressionComplete});
        // The output is a plain image already, so it is compared directly, without the codec.
        const QString difference = TestSupport::byteDifference(contents(target), contents(m_iso));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Each tool has its own way to ask for decompression: -d for daxcr.exe, level 0 for
        // ciso.exe.
        const QString level = format == 0 ? QStringLiteral("-d") : QStringLiteral("0");
        QCOMPARE(takeRecords(), (QList<QStringList>{{tool, level, source, target}}));
    }

    // Real failures come back as one message, and no half-written image stays.
    void realFailures()
    {
        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        frmMain w(services);
        w.show();
        // Job 5 is the one-stage ISO to CSO job, so ciso.exe is the only tool that can fail here.
        frmMain::setListIndex(w.cboCompressionFormat, 5);
        w.txtCompressInput->setText(m_images + QStringLiteral("/missing.iso"));
        w.txtCompressedOutput->setText(m_images + QStringLiteral("/missing.cso"));
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        QCOMPARE(services.messageTexts(), QStringList{QStringLiteral("ciso.exe ended with exit status 1")});
        QVERIFY(!QFileInfo::exists(m_images + QStringLiteral("/missing.cso")));

        // The same window is used again, which also shows that a failed run leaves it usable.
        // Without the clearing, the first message would still be in the list compared below.
        services.messages.clear();
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/usr/bin:/bin");
        w.txtCompressInput->setText(m_iso);
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        qputenv("PATH", path);
        QCOMPARE(services.messageTexts(),
                 QStringList{QStringLiteral("ciso.exe was not found beside the program, in the current folder or on the search path")});
        takeRecords();
    }

    // A tool that is found but that the system will not start: its reason, never "not found".
    void toolFoundButNotStartable_data()
    {
        QTest::addColumn<QByteArray>("program"); // the tool file; {dir} is its folder
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("viaHost");
        // Each kind pairs a file with the error that starting it gives. The first has its length
        // written out, because a C string would end at the first zero byte. The missing
        // interpreter gives ENOENT, the same error as a missing tool, so the program has to keep
        // the two apart.
        const struct { const char *name; QByteArray program; int error; } kinds[] = {
            {"not a program for this system", QByteArray("MZ\x90\0\3\0\0\0\4\0\0\0", 12), ENOEXEC},
            {"interpreter without execute permission", "#!{dir}/interpreter\n", EACCES},
            {"interpreter missing", "#!{dir}/no-interpreter\n", ENOENT},
        };
        // Three kinds, each started through the console host and directly, make six rows.
        for (const auto &kind : kinds)
            for (bool viaHost : {true, false})
                QTest::addRow("%s, %s", kind.name, viaHost ? "console host" : "direct")
                    << kind.program << kind.error << viaHost;
    }

    void toolFoundButNotStartable()
    {
        QFETCH(QByteArray, program);
        QFETCH(int, error);
        QFETCH(bool, viaHost);
        const QString dir = m_dir.path() + QStringLiteral("/unstartable");
        // Clears what the previous row left. Removing a folder that does not exist counts as
        // success, so the first row passes too.
        QVERIFY(QDir(dir).removeRecursively());
        // The placeholder is replaced in the row's own copy, so "#!{dir}/interpreter" names the
        // file made on the next line.
        QVERIFY(TestSupport::makeEntries(dir, {QStringLiteral("ciso.exe")}, program.replace("{dir}", QFile::encodeName(dir))));
        QVERIFY(TestSupport::makeEntries(dir, {QStringLiteral("interpreter")}, "#!/bin/sh\n")); // no execute permission
        // With the execute permission the search accepts the file as a program, and the failure
        // comes only when the system tries to start it.
        QVERIFY(QFile::setPermissions(dir + QStringLiteral("/ciso.exe"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        TestSupport::ScopedEnvironment env;
        env.set("PATH", QFile::encodeName(dir + QLatin1Char(':')) + qgetenv("PATH"));
        chooseConsole(env, viaHost);
        // Makes sure that the row takes the route its name says.
        QCOMPARE(ConsoleHost::wanted(), viaHost);

        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        const QString target = m_images + QStringLiteral("/unstartable.cso");
        // The system's own wording in the locale's encoding, so the case does not depend on one
        // language or C library.
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(compress(services, 5, m_iso, target),
                 QStringList{QStringLiteral("ciso.exe could not be started: ") + reason});
        QCOMPARE(services.messages.first().icon, MessageIcon::Critical);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(takeRecords().isEmpty());
    }

    // The temporary folder's lock is the program's: a tool, and so anything the tool leaves
    // running, never holds it.
    void lockNeverReachesATool_data()
    {
        QTest::addColumn<bool>("viaHost");
        QTest::newRow("console host") << true;
        QTest::newRow("direct") << false;
    }

    void lockNeverReachesATool()
    {
        QFETCH(bool, viaHost);
        TestSupport::ScopedEnvironment env;
        chooseConsole(env, viaHost);
        QCOMPARE(ConsoleHost::wanted(), viaHost);
        // A descriptor every tool inherits: shows that the tools' lists are complete.
        const QString inherited = m_dir.path() + QStringLiteral("/inherited.txt");
        QVERIFY(TestSupport::makeEntries(m_dir.path(), {QStringLiteral("inherited.txt")}));
        // Opened without O_CLOEXEC, so it stays open across exec. If a tool's list lacked it, the
        // absence of the lock from that list would prove nothing.
        const int fd = ::open(QFile::encodeName(inherited).constData(), O_RDONLY);
        QVERIFY(fd >= 0);

        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        const QString target = m_images + QStringLiteral("/lock check.dax");
        // The messages are kept and checked after the close below, so that a failing check cannot
        // leave the descriptor open for later cases.
        const QStringList messages = compress(services, 6, m_cso, target);
        ::close(fd);
        QCOMPARE(messages, QStringList{compressionComplete});
        // Descriptors lead to canonical paths.
        const QString lockFile =
            QFileInfo(m_dir.path() + QStringLiteral("/cache/quorvik/TEMPISO.lock")).canonicalFilePath();
        // The canonical path of a file that does not exist is empty, so this also shows that the
        // lock file is there.
        QVERIFY(!lockFile.isEmpty()); // the conversion did lock
        const QList<TestSupport::RecordedRun> runs = TestSupport::recordedRuns(m_records);
        QFile::remove(m_records);
        // Job 6 has two stages. The count is checked first, because the loop below would pass
        // without testing anything if no run was recorded.
        QCOMPARE(runs.size(), 2);
        for (const TestSupport::RecordedRun &run : runs) {
            const QString tool = QFileInfo(run.argv0).fileName();
            // Tests the list itself before the lock is looked up in it; on failure the message
            // shows the whole list.
            QVERIFY2(run.fds.contains(QFileInfo(inherited).canonicalFilePath()),
                     qPrintable(tool + QStringLiteral(" lists ") + run.fds.join(QLatin1Char(' '))));
            QVERIFY2(!run.fds.contains(lockFile), qPrintable(tool + QStringLiteral(" holds the lock")));
        }
    }

    // The temporary image's item reaches both tools whole, whatever the cache folder's name holds.
    void awkwardTemporaryFolder_data()
    {
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<int>("job");
        QTest::newRow("double quote, CSO -> DAX") << "ca\"che" << 6;
        QTest::newRow("tab, DAX -> CSO") << "ca\tche" << 11;
        // In C++ source each backslash and quote is escaped: the folder is really named ca\"che.
        QTest::newRow("backslash before a quote, CSO -> DAX") << "ca\\\"che" << 6;
        QTest::newRow("quotes, tab and blank, DAX -> CSO") << "my \"ca\tche\"" << 11;
    }

    void awkwardTemporaryFolder()
    {
        QFETCH(QString, cacheName);
        QFETCH(int, job);
        const QString cacheHome = m_dir.path() + QLatin1Char('/') + cacheName;
        TestSupport::ScopedEnvironment env;
        // Set before TempFolder::path() is called, which reads the variable. That result then
        // replaces the path useRealRunner put in.
        env.set("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
        RecordingServices services;
        useRealRunner(services, cacheHome);
        services.tempFolderPath = TempFolder::path(); // the program's own, from XDG_CACHE_HOME

        // The rows use just jobs 6 and 11, the two-stage ones, since the others pass no temporary
        // image to a tool.
        const bool toDax = job == 6;
        const QString source = toDax ? m_cso : m_dax;
        const QString target = m_images + (toDax ? QStringLiteral("/awkward.dax") : QStringLiteral("/awkward.cso"));
        // Rows with the same job share a target name, so a file from an earlier row could
        // otherwise pass for this row's result.
        QFile::remove(target);
        QCOMPARE(compress(services, job, source, target), QStringList{compressionComplete});
        const QString temp = cacheHome + QStringLiteral("/quorvik/TEMPISO/temp.iso");
        const QList<QStringList> expected = toDax
            ? QList<QStringList>{{QStringLiteral("ciso.exe"), QStringLiteral("0"), source, temp},
                                 {QStringLiteral("daxcr.exe"), QStringLiteral("-l9"), temp, target}}
            : QList<QStringList>{{QStringLiteral("daxcr.exe"), QStringLiteral("-d"), source, temp},
                                 {QStringLiteral("ciso.exe"), QStringLiteral("9"), temp, target}};
        // The names are compared as the tools received them: a quote, tab or blank handled wrongly
        // would split or alter the temporary image's item.
        QCOMPARE(takeRecords(), expected);
        const QString difference = TestSupport::byteDifference(unpacked(target), contents(m_iso));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(!QFileInfo::exists(cacheHome + QStringLiteral("/quorvik/TEMPISO")));
    }

    // On a real X server the main window is off the screen while a tool runs, and back after.
    void windowUnmappedWhileToolRuns()
    {
        // This case runs twice: first here, where it starts this same program under xvfb-run with
        // the variable set, then in that child, where the real checks happen.
        if (qEnvironmentVariableIsSet("QUORVIK_XVFB_CHILD")) {
            onRealDisplay();
            return;
        }
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUORVIK_XVFB_CHILD"), QStringLiteral("1"));
        // The child must not open windows on the user's own display; xvfb-run gives it one of its
        // own.
        env.remove(QStringLiteral("DISPLAY"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The -a option picks a free server number, so parallel runs do not clash. The last
        // argument limits the child to this one case; its initTestCase still runs and builds its
        // own images.
        child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                              QCoreApplication::applicationFilePath(), QStringLiteral("windowUnmappedWhileToolRuns")});
        QVERIFY(child.waitForFinished(300000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // A child that skipped the case also exits with 0, so its PASS line is required as well.
        QVERIFY2(output.contains("PASS   : tst_roundtrip::windowUnmappedWhileToolRuns()"), output.constData());
    }

private:
    // Asks the X server through a separate program, so the answer does not rest on what Qt
    // believes about its window. From "Map State: IsViewable" it returns "IsViewable"; if no
    // window has the title, the result is empty.
    QString mapState()
    {
        QProcess p;
        p.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), m_title});
        p.waitForFinished(30000);
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (line.contains("Map State:"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
        return QString();
    }

    void onRealDisplay()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xwininfo is not installed");
        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        frmMain w(services);
        // xwininfo searches by exact title, so the window must carry it before the first query.
        if (w.windowTitle() != m_title)
            w.setWindowTitle(m_title);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The server may take a moment to map the window, so this is polled. It also shows that
        // the query works before the hidden state is tested.
        QTRY_COMPARE(mapState(), QStringLiteral("IsViewable"));

        const QString states = m_dir.path() + QStringLiteral("/mapstate.txt");
        qputenv("RECORD_MAPSTATE_FILE", QFile::encodeName(states));
        frmMain::setListIndex(w.cboCompressionFormat, 11); // two stages, two runs
        w.txtCompressInput->setText(m_dax);
        w.txtCompressedOutput->setText(m_images + QStringLiteral("/on screen.cso"));
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        qunsetenv("RECORD_MAPSTATE_FILE");

        QCOMPARE(services.messageTexts(), QStringList{compressionComplete});
        // Trimming drops the last line end, which would otherwise add an empty third entry to the
        // split. Two runs must leave exactly two lines.
        const QList<QByteArray> seen = contents(states).trimmed().split('\n');
        QCOMPARE(seen.size(), 2);
        for (const QByteArray &line : seen)
            QCOMPARE(line.trimmed(), QByteArrayLiteral("Map State: IsUnMapped"));
        QCOMPARE(mapState(), QStringLiteral("IsViewable")); // no waiting: Show has reached the server
        takeRecords();
    }
};

// The cases open real widgets, so this main sets up a GUI application rather than a console one.
QTEST_MAIN(tst_roundtrip)
#include "tst_roundtrip.moc"
