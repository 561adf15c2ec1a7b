#include "CommandLine.h"
#include "ProgramSearch.h"
#include "execCMD.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/wait.h>

// When set, this executable only writes the items it was started with (argv[0] first, one per
// line) to the named file and ends: a tool whose argv[0] a script could not report.
static const char echoArgsVariable[] = "QUORVIK_RUNNER_ECHO_ARGS";

namespace {

// Sets environment variables for the tools started in one test and restores them after it.
class ScopedEnv
{
public:
    ~ScopedEnv()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    void set(const char *name, const QString &value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv(name, value.toUtf8());
    }

private:
    QMap<QByteArray, QByteArray> m_saved;
};

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

bool hasNoChildren()
{
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class tst_runner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString recordArgs() const { return TestSupport::toolsDir() + QStringLiteral("/recordargs"); }
    QString recordFile() const { return m_dir.filePath(QStringLiteral("record.jsonl")); }

    QString writeFile(const QString &name, const QByteArray &content, QFile::Permissions perms)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        f.close();
        f.setPermissions(perms);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(ProgramSearch::isRunnable(recordArgs()), qPrintable(recordArgs()));
    }

    void init()
    {
        QFile::remove(recordFile());
    }

    void noProgramCannotStart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("tabs") << QStringLiteral("\t\t");
        QTest::newRow("empty quoted program") << QStringLiteral("\"\" 9 a b");
    }

    void noProgramCannotStart()
    {
        QFETCH(QString, line);
        const RunOutcome outcome = execCMD::runcommand(line);
        QCOMPARE(outcome.kind, RunOutcome::Kind::CouldNotStart);
        QVERIFY(!outcome.reason.isEmpty());
        QVERIFY(!outcome.succeeded());
    }

    void toolNotFoundReturnsCouldNotStart()
    {
        ScopedEnv env;
        env.set("PATH", m_dir.path());
        QString line = QStringLiteral("ciso.exe 9 \"in.iso\" \"out.cso\"");
        const QString before = line;
        const RunOutcome outcome = execCMD::runcommand(line);
        QCOMPARE(outcome.kind, RunOutcome::Kind::CouldNotStart);
        QCOMPARE(outcome.program, QStringLiteral("ciso.exe"));
        QCOMPARE(outcome.reason, ProgramSearch::notFoundReason());
        QCOMPARE(line, before);
    }

    void systemRefusalGivesItsReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing file named with a folder") << QStringLiteral("missing") << ENOENT;
        QTest::newRow("file without execute permission") << QStringLiteral("noexec") << EACCES;
        QTest::newRow("executable file of no known format") << QStringLiteral("badformat") << ENOEXEC;
        QTest::newRow("folder") << QStringLiteral("folder") << EACCES;
    }

    void systemRefusalGivesItsReason()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
        QString path;
        if (kind == QLatin1String("missing"))
            path = m_dir.filePath(QStringLiteral("nothing-here"));
        else if (kind == QLatin1String("noexec"))
            path = writeFile(QStringLiteral("noexec"), "#!/bin/sh\nexit 0\n", rw);
        else if (kind == QLatin1String("badformat"))
            path = writeFile(QStringLiteral("badformat"), QByteArray("\x01\x02\x03 not a program\n"), rw | QFile::ExeOwner);
        else
            path = m_dir.path();

        QString line = CommandLine::quoteItem(path) + QStringLiteral(" 9 \"a\" \"b\"");
        const RunOutcome outcome = execCMD::runcommand(line);
        QCOMPARE(outcome.kind, RunOutcome::Kind::CouldNotStart);
        QCOMPARE(outcome.reason, systemText(error));
        QCOMPARE(outcome.program, path);
    }

    void exitStatusAndSignalToldApart_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("exit 0") << QStringLiteral("RECORD_EXIT") << 0 << int(RunOutcome::Kind::Exited) << 0;
        QTest::newRow("exit 1") << QStringLiteral("RECORD_EXIT") << 1 << int(RunOutcome::Kind::Exited) << 1;
        QTest::newRow("exit 3") << QStringLiteral("RECORD_EXIT") << 3 << int(RunOutcome::Kind::Exited) << 3;
        QTest::newRow("exit 127 is a status") << QStringLiteral("RECORD_EXIT") << 127 << int(RunOutcome::Kind::Exited) << 127;
        QTest::newRow("SIGTERM") << QStringLiteral("RECORD_SIGNAL") << int(SIGTERM) << int(RunOutcome::Kind::Signalled) << int(SIGTERM);
        QTest::newRow("SIGKILL") << QStringLiteral("RECORD_SIGNAL") << int(SIGKILL) << int(RunOutcome::Kind::Signalled) << int(SIGKILL);
    }

    void exitStatusAndSignalToldApart()
    {
        QFETCH(QString, variable);
        QFETCH(int, value);
        QFETCH(int, kind);
        QFETCH(int, code);
        ScopedEnv env;
        env.set(variable.toLatin1().constData(), QString::number(value));
        QString line = CommandLine::quoteItem(recordArgs()) + QStringLiteral(" 9");
        const RunOutcome outcome = execCMD::runcommand(line);
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.code, code);
        QCOMPARE(outcome.succeeded(), kind == int(RunOutcome::Kind::Exited) && code == 0);
    }

    void callWaitsForTheTool()
    {
        ScopedEnv env;
        env.set("RECORD_SLEEP", QStringLiteral("2"));
        env.set("RECORD_EXIT", QStringLiteral("0"));
        QString line = CommandLine::quoteItem(recordArgs());
        QElapsedTimer timer;
        timer.start();
        const RunOutcome outcome = execCMD::runcommand(line);
        QVERIFY2(timer.elapsed() >= 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(outcome.succeeded());
    }

    void itemsReachTheToolExactly_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("items");
        const auto L = [](const char *s) { return QString::fromUtf8(s); };
        const QStringList awkward{L("9"), L("/tmp/My Games/a b.iso"), L("trailing blank "), QString(),
                                  L("say \"hi\""), L("C:\\TEMPISO\\"), L("C:\\TEMPISO\\\\"), L("a\\\"b"),
                                  L("tab\there"), L("new\nline"), L("/home/ü/ディスク 😀.iso"), L("-l9")};
        QString quoted;
        for (const QString &item : awkward)
            quoted += QLatin1Char(' ') + CommandLine::quoteItem(item);
        QTest::newRow("items written by quoteItem") << quoted << awkward;
        QTest::newRow("raw line") << L(" -l9 -a -v \"in file.iso\"\t\"C:\\out\\\\\" x\\\"y \"\"")
                                  << QStringList{L("-l9"), L("-a"), L("-v"), L("in file.iso"), L("C:\\out\\"), L("x\"y"), QString()};
    }

    void itemsReachTheToolExactly()
    {
        QFETCH(QString, tail);
        QFETCH(QStringList, items);
        ScopedEnv env;
        env.set("RECORD_ARGS_FILE", recordFile());
        QString line = CommandLine::quoteItem(recordArgs()) + tail;
        const RunOutcome outcome = execCMD::runcommand(line);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.reason));
        const QList<TestSupport::RecordedRun> runs = TestSupport::recordedRuns(recordFile());
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].args, items);
        QCOMPARE(runs[0].cwd, QDir::currentPath());
    }

    // argv[0] is the item as written, not the path found; this executable serves as the tool.
    void argv0IsTheItemAsWritten()
    {
        const QString echoFile = m_dir.filePath(QStringLiteral("echo.txt"));
        ScopedEnv env;
        env.set(echoArgsVariable, echoFile);
        const QString self = QCoreApplication::applicationFilePath();
        const QString name = QFileInfo(self).fileName();

        // Found beside the program, under its own name and through the ".exe" fallback.
        for (const QString &written : {name, name + QStringLiteral(".exe")}) {
            QFile::remove(echoFile);
            QString line = written + QStringLiteral(" \"x y\"");
            const RunOutcome outcome = execCMD::runcommand(line);
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.reason));
            QCOMPARE(outcome.program, written);
            QFile f(echoFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()), written + QStringLiteral("\nx y\n"));
        }
    }

    void manyRunsLeaveNothingBehind()
    {
        const QString truePath = QFile::exists(QStringLiteral("/bin/true")) ? QStringLiteral("/bin/true")
                                                                            : QStringLiteral("/usr/bin/true");
        const QString refused = writeFile(QStringLiteral("refused"), "x", QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(hasNoChildren());
        const int before = openDescriptors();
        for (int i = 0; i < 1000; ++i) {
            QString line = truePath + QStringLiteral(" \"a b\" c");
            const RunOutcome outcome = execCMD::runcommand(line);
            if (!outcome.succeeded())
                QFAIL(qPrintable(QStringLiteral("run %1: %2").arg(i).arg(outcome.reason)));
        }
        for (int i = 0; i < 100; ++i) {
            QString line = refused;
            QCOMPARE(execCMD::runcommand(line).kind, RunOutcome::Kind::CouldNotStart);
        }
        QCOMPARE(openDescriptors(), before);
        QVERIFY(hasNoChildren());
    }
};

int main(int argc, char *argv[])
{
    if (const char *echoFile = std::getenv(echoArgsVariable)) {
        FILE *f = std::fopen(echoFile, "w");
        if (!f)
            return 99;
        for (int i = 0; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_runner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runner.moc"
