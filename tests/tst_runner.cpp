/*
 * Starts real child processes through execCMD::runcommand and checks the RunOutcome that comes
 * back against what the child wrote about itself to files in a temporary folder. The same cases
 * serve two set-ups, through the console host and directly, and one flag read from the environment
 * picks the expectations where the two differ. The helpers in front read /proc, spoil signal state
 * for one scope, or kill a run that hangs. The executable also plays the tool for one case: main()
 * looks for an environment variable first and, if it is set, writes its arguments and ends without
 * testing anything.
 */
#include "CommandLine.h"
#include "ConsoleHost.h"
#include "ProgramSearch.h"
#include "ToolStage.h"
#include "execCMD.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

// When set, this executable only writes the items it was started with (argv[0] first, one per
// line) to the named file and ends: a tool whose argv[0] a script could not report.
static const char echoArgsVariable[] = "QUORVIK_RUNNER_ECHO_ARGS";

namespace {

// Counts this process's open descriptors. The listing opens one for itself, so the number is
// useful for comparing two calls, not as an absolute count.
int openDescriptors()
{
    // QDir::System matters: pipes and sockets show up in fd as links to names such as "pipe:[123]"
    // that do not exist, and QDir leaves such links out without it.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// True when no child is left, neither running nor ended and unreaped.
bool hasNoChildren()
{
    int status = 0;
    // WNOHANG gives 0 while a child still runs and a process id when one has ended; both count as
    // "has children". Only -1 with ECHILD means there are none. In the second case the call also
    // reaps that child, so a failed check changes what a repeated one sees.
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What the stand-in tool tests/tools/runner/report wrote: its "name value" lines.
QMap<QString, QString> readReport(const QString &file)
{
    QMap<QString, QString> report;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            // Only the first blank splits, so a value may hold blanks itself: "out /a b" gives
            // "out" and "/a b". Lines without a name, the empty last one included, are dropped. A
            // file that cannot be opened gives an empty map.
            const int blank = line.indexOf(' ');
            if (blank > 0)
                report.insert(QString::fromUtf8(line.left(blank)), QString::fromUtf8(line.mid(blank + 1)));
        }
    }
    return report;
}

// The numbers of the signals set in a mask from /proc/<pid>/status, leaving out those glibc keeps
// for itself (from 32 up to SIGRTMIN), which no program can change.
QString signalsIn(const QString &hexMask)
{
    // A value missing from the report arrives here as an empty string and fails to parse. It then
    // yields a text that is not empty, so a lost report cannot pass for "no signals set".
    bool ok = false;
    const quint64 mask = hexMask.toULongLong(&ok, 16);
    if (!ok)
        return QStringLiteral("no mask: ") + hexMask;
    QStringList set;
    // Signal s sits in bit s - 1: the mask 0000000000004000 has bit 14 set and gives "15",
    // SIGTERM; 1002 gives "2 13", SIGINT and SIGPIPE.
    for (int s = 1; s <= 64; ++s) {
        if ((mask >> (s - 1) & 1) && !(s >= 32 && s < SIGRTMIN))
            set << QString::number(s);
    }
    return set.join(QLatin1Char(' '));
}

// Where a symbolic link points, or an empty string when it cannot be read.
QString ownLink(const char *path)
{
    char target[4096] = {};
    // readlink writes no terminating zero and returns -1 on failure, so the length is passed on
    // explicitly and anything not above 0 becomes an empty string.
    const ssize_t size = readlink(path, target, sizeof target - 1);
    return QString::fromLocal8Bit(target, size > 0 ? int(size) : 0);
}

// This process's name as the kernel keeps it: cut to 15 characters, so it can be shorter than the
// file name, and followed by a newline that trimmed() removes.
QString ownName()
{
    QFile f(QStringLiteral("/proc/self/comm"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().trimmed()) : QString();
}

// Blocks SIGTERM in this thread and ignores SIGPIPE and SIGINT (as a program started in the
// background of a shell does) for one scope.
class HostileSignals
{
public:
    // A blocked signal and an ignored one both survive fork and exec, so a child inherits them
    // unless whoever starts it resets them.
    HostileSignals()
    {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        // The mask belongs to the calling thread, while the two sigaction calls below act on the
        // whole process. The object must therefore be destroyed on the thread that made it.
        pthread_sigmask(SIG_BLOCK, &term, &m_mask);
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_pipe);
        sigaction(SIGINT, &ignore, &m_int);
    }
    ~HostileSignals()
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGPIPE, &m_pipe, nullptr);
        // SIG_SETMASK puts the old mask back as it was; SIG_UNBLOCK would also free a SIGTERM that
        // had been blocked before the scope.
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }

private:
    sigset_t m_mask;
    struct sigaction m_pipe{}, m_int{};
};

// Ignores SIGCHLD for one scope: the system reaps ended children and their status is gone.
class ChildStatusLost
{
public:
    ChildStatusLost()
    {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        // In this state waitpid blocks until the children have ended and then fails with ECHILD
        // instead of delivering a status.
        sigaction(SIGCHLD, &ignore, &m_saved);
    }
    ~ChildStatusLost() { sigaction(SIGCHLD, &m_saved, nullptr); }

private:
    struct sigaction m_saved{};
};

// Kills every child of this process when not dismissed within ms, so that a run that would never
// return fails its test in place of hanging the whole suite.
class Watchdog
{
public:
    // The thread starts inside the initializer list and uses the other members at once, which
    // works because m_thread is declared last.
    explicit Watchdog(int ms)
        : m_thread([this, ms] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The predicate covers a dismissal that comes before the thread starts waiting, and
              // wake-ups without cause. wait_for returns false only when the time is up and nobody
              // has dismissed.
              if (m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_dismissed; }))
                  return;
              // The lock is held again from here to the end of the sweep, so a dismiss() arriving
              // now waits for the kills and then reports true.
              m_fired = true;
              // Non-process entries are listed too. "self" does open, but it is this process,
              // whose parent is another one, so it never matches below.
              for (const QString &e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                  QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
                  if (!stat.open(QIODevice::ReadOnly))
                      continue;
                  const QByteArray text = stat.readAll();
                  // The name in parentheses may contain blanks and parentheses, hence the search
                  // for the last one. From "812 (my tool) S 640 ..." the rest is "S 640 ...", so
                  // rest[0] is the state and rest[1] the parent's process id, 640.
                  const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
                  // Matches direct children, whoever started them, but not grandchildren.
                  if (rest.size() > 1 && rest[1].toInt() == getpid())
                      ::kill(e.toInt(), SIGKILL);
              }
          })
    {
    }
    // Needed when a failed check leaves the scope early: destroying a std::thread that was not
    // joined ends the program.
    ~Watchdog() { dismiss(); }
    // True when it had to kill.
    bool dismiss()
    {
        {
            // Set under the mutex so that the change cannot fall between the thread's test of the
            // predicate and its going to sleep, where the notification would be missed.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_dismissed = true;
        }
        m_wake.notify_all();
        // After the first call the thread is no longer joinable, so the destructor may follow an
        // explicit dismiss(). The join also makes reading m_fired without the lock valid.
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_dismissed = false;
    bool m_fired = false;
    // Must stay the last member: the thread touches all those above, and members are initialized
    // in order of declaration.
    std::thread m_thread;
};

} // namespace

// Qt Test calls the private slots in order of declaration and feeds each slot the rows of its
// namesake ending in _data. The folder is shared by all cases, so a file left by one is visible to
// the next unless it is removed.
class tst_runner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Registered twice: through the console host (a screen), and with QUORVIK_NO_CONSOLE=1.
    bool m_hosted = qEnvironmentVariable("QUORVIK_NO_CONSOLE") != QLatin1String("1");

    QString recordArgs() const { return TestSupport::toolsDir() + QStringLiteral("/recordargs"); }
    QString recordFile() const { return m_dir.filePath(QStringLiteral("record.jsonl")); }
    QString runnerTool(const char *name) const
    {
        return TestSupport::toolsDir() + QStringLiteral("/runner/") + QLatin1String(name);
    }
    QString reportFile() const { return m_dir.filePath(QStringLiteral("report.txt")); }

    // Creates or overwrites a file in the shared folder and returns its full path; being unable to
    // open it aborts the whole executable.
    QString writeFile(const QString &name, const QByteArray &content, QFile::Permissions perms)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        // Closed before anyone tries to run it: Linux refuses to execute a file that is open for
        // writing with ETXTBSY, which would hide the error a case expects.
        f.close();
        f.setPermissions(perms);
        return path;
    }

private slots:
    // A failure here keeps the other cases from running, so wrong set-ups are reported once.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(ProgramSearch::isRunnable(recordArgs()), qPrintable(recordArgs()));
        // A missing host would quietly turn this run into a second direct one.
        if (m_hosted)
            QVERIFY2(ConsoleHost::wanted(), "no console host beside the test (quorvik-console not built?)");
        else
            QVERIFY2(!ConsoleHost::wanted(), "QUORVIK_NO_CONSOLE=1 did not switch the console host off");
    }

    // Runs before every row, so a report found afterwards was written by that row's own tool.
    void init()
    {
        QFile::remove(recordFile());
        QFile::remove(reportFile());
    }

    // Through the host the tool has a terminal of its own and the host as its parent; started
    // directly it shares this process's output.
    void toolRunsWhereTheRunIsMeantToGo()
    {
        TestSupport::ScopedEnvironment env;
        env.set("REPORT_FILE", reportFile().toUtf8());
        QString line = CommandLine::quoteItem(runnerTool("report")) + QStringLiteral(" 9");
        const RunOutcome outcome = execCMD::runcommand(line);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.reason));
        const QMap<QString, QString> report = readReport(reportFile());
        const QString ownOutput = ownLink("/proc/self/fd/1");
        if (m_hosted) {
            QCOMPARE(report.value(QStringLiteral("parent")), QStringLiteral("quorvik-console"));
            QVERIFY2(report.value(QStringLiteral("out")).startsWith(QLatin1String("/dev/pts/")),
                     qPrintable(report.value(QStringLiteral("out"))));
            // When the tests themselves run in a terminal, their output is under /dev/pts too;
            // only the difference shows that the tool got another one.
            QVERIFY(report.value(QStringLiteral("out")) != ownOutput);
        } else {
            QCOMPARE(report.value(QStringLiteral("parent")), ownName());
            QCOMPARE(report.value(QStringLiteral("out")), ownOutput);
        }
    }

    // Whatever this program blocks or ignores, a tool (and the host) starts with nothing blocked and
    // nothing ignored: it can be stopped, and a broken pipe ends it.
    void toolStartsWithDefaultSignals()
    {
        const QString hostReport = m_dir.filePath(QStringLiteral("host-report.txt"));
        // init() does not know this file, so an old one is removed here.
        QFile::remove(hostReport);
        TestSupport::ScopedEnvironment env;
        env.set("REPORT_FILE", reportFile().toUtf8());
        if (m_hosted) {
            // The real host's path is fetched before QUORVIK_CONSOLE is pointed at the recording
            // host, which gets that path in REAL_CONSOLE.
            env.set("REAL_CONSOLE", ConsoleHost::hostPath().toUtf8());
            env.set("HOST_REPORT_FILE", hostReport.toUtf8());
            env.set("QUORVIK_CONSOLE", runnerTool("recording-host").toUtf8());
        }
        // Declared outside the block so that the outcome outlives the spoiled signal state, which
        // is undone before the checks.
        RunOutcome outcome;
        {
            HostileSignals hostile;
            QString line = CommandLine::quoteItem(runnerTool("report"));
            outcome = execCMD::runcommand(line);
        }
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.reason));
        const QMap<QString, QString> tool = readReport(reportFile());
        // Empty means no signal set; a mask missing from the report would read "no mask: " and
        // fail.
        QCOMPARE(signalsIn(tool.value(QStringLiteral("SigBlk"))), QString());
        QCOMPARE(signalsIn(tool.value(QStringLiteral("SigIgn"))), QString());
        if (m_hosted) {
            const QMap<QString, QString> host = readReport(hostReport);
            QCOMPARE(signalsIn(host.value(QStringLiteral("SigBlk"))), QString());
            QCOMPARE(signalsIn(host.value(QStringLiteral("SigIgn"))), QString());
        }
    }

    // With SIGCHLD ignored the system reaps a tool started directly and its status is gone; that
    // is never a success, and the user is told why. The host is not affected: it waits for the
    // tool itself.
    void lostExitStatusIsNeverSuccess_data()
    {
        QTest::addColumn<int>("exitStatus");
        // The row that matters most: a lost status taken for 0 would happen to look right here.
        QTest::newRow("tool exits 0") << 0;
        QTest::newRow("tool exits 3") << 3;
    }

    void lostExitStatusIsNeverSuccess()
    {
        QFETCH(int, exitStatus);
        TestSupport::ScopedEnvironment env;
        env.set("REPORT_FILE", reportFile().toUtf8());
        env.set("REPORT_EXIT", QString::number(exitStatus).toUtf8());
        RunOutcome outcome;
        {
            ChildStatusLost lost;
            // Declared after ChildStatusLost and so destroyed first: its thread has ended before
            // SIGCHLD gets its old handling back.
            Watchdog watchdog(30000);
            QString line = CommandLine::quoteItem(runnerTool("report"));
            outcome = execCMD::runcommand(line);
            QVERIFY2(!watchdog.dismiss(), "the run did not end with its tool");
        }
        // Without a status, a call that never waited could look the same, so the tool's own file
        // is the evidence that it ran.
        QVERIFY2(QFile::exists(reportFile()), "the call returned before the tool had run");
        if (m_hosted) {
            QCOMPARE(outcome.kind, RunOutcome::Kind::Exited);
            QCOMPARE(outcome.code, exitStatus);
        } else {
            QVERIFY2(!outcome.succeeded(), qPrintable(outcome.reason));
            // The text ends with the system's message for ECHILD, the error waitpid gives once the
            // status is gone.
            QCOMPARE(ToolStage::failureText(QStringLiteral("ciso.exe"), outcome),
                     QStringLiteral("ciso.exe ended, but whether it succeeded is not known: "
                                    "the tool's exit status was lost: No child processes"));
        }
    }

    void noProgramCannotStart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("tabs") << QStringLiteral("\t\t");
        // The line is not blank, but its first item is the empty string, so there is still no
        // program to start.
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
        TestSupport::ScopedEnvironment env;
        // PATH is narrowed to the test's folder, so a ciso.exe installed on the machine cannot be
        // found through it.
        env.set("PATH", m_dir.path().toUtf8());
        QString line = QStringLiteral("ciso.exe 9 \"in.iso\" \"out.cso\"");
        const QString before = line;
        const RunOutcome outcome = execCMD::runcommand(line);
        QCOMPARE(outcome.kind, RunOutcome::Kind::CouldNotStart);
        QCOMPARE(outcome.program, QStringLiteral("ciso.exe"));
        QCOMPARE(outcome.reason, ProgramSearch::notFoundReason());
        // The caller's line must come back unchanged, also when the start fails.
        QCOMPARE(line, before);
    }

    void systemRefusalGivesItsReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing file named with a folder") << QStringLiteral("missing") << ENOENT;
        // Holds for root as well: a file with no execute bit at all is refused with EACCES.
        QTest::newRow("file without execute permission") << QStringLiteral("noexec") << EACCES;
        // Some ways of starting a program, execvp among them, hand such a file to a shell after
        // ENOEXEC. This row requires the refusal itself to be reported.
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
        // Shells use 127 for "command not found"; here the tool did run, so it must stay an
        // ordinary exit status.
        QTest::newRow("exit 127 is a status") << QStringLiteral("RECORD_EXIT") << 127 << int(RunOutcome::Kind::Exited) << 127;
        // For a signal, code carries its number, 15 here, and kind keeps it apart from a tool that
        // exits with 15.
        QTest::newRow("SIGTERM") << QStringLiteral("RECORD_SIGNAL") << int(SIGTERM) << int(RunOutcome::Kind::Signalled) << int(SIGTERM);
        QTest::newRow("SIGKILL") << QStringLiteral("RECORD_SIGNAL") << int(SIGKILL) << int(RunOutcome::Kind::Signalled) << int(SIGKILL);
    }

    void exitStatusAndSignalToldApart()
    {
        QFETCH(QString, variable);
        QFETCH(int, value);
        QFETCH(int, kind);
        QFETCH(int, code);
        TestSupport::ScopedEnvironment env;
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // for the duration of the call.
        env.set(variable.toLatin1().constData(), QString::number(value).toUtf8());
        QString line = CommandLine::quoteItem(recordArgs()) + QStringLiteral(" 9");
        const RunOutcome outcome = execCMD::runcommand(line);
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.code, code);
        // Code 0 alone is not enough: success needs kind Exited as well.
        QCOMPARE(outcome.succeeded(), kind == int(RunOutcome::Kind::Exited) && code == 0);
    }

    void callWaitsForTheTool()
    {
        TestSupport::ScopedEnvironment env;
        env.set("RECORD_SLEEP", "2");
        env.set("RECORD_EXIT", "0");
        QString line = CommandLine::quoteItem(recordArgs());
        QElapsedTimer timer;
        timer.start();
        const RunOutcome outcome = execCMD::runcommand(line);
        // A call that returned once the tool had started would measure far less than the two
        // seconds the tool sleeps.
        QVERIFY2(timer.elapsed() >= 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(outcome.succeeded());
    }

    void itemsReachTheToolExactly_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("items");
        const auto L = [](const char *s) { return QString::fromUtf8(s); };
        // Picks what a splitter easily gets wrong: blanks at the end, an empty item, quotes,
        // backslashes before a closing quote, a tab and a newline inside an item, and text outside
        // ASCII.
        const QStringList awkward{L("9"), L("/tmp/My Games/a b.iso"), L("trailing blank "), QString(),
                                  L("say \"hi\""), L("C:\\TEMPISO\\"), L("C:\\TEMPISO\\\\"), L("a\\\"b"),
                                  L("tab\there"), L("new\nline"), L("/home/ü/ディスク 😀.iso"), L("-l9")};
        // Each item gets a blank in front, so the result can be appended straight to the quoted
        // program.
        QString quoted;
        for (const QString &item : awkward)
            quoted += QLatin1Char(' ') + CommandLine::quoteItem(item);
        QTest::newRow("items written by quoteItem") << quoted << awkward;
        // Independent of quoteItem. The tab separates like a blank; in "C:\out\\" the first
        // backslash stays and the last two become one, leaving the quote to close the item; x\"y
        // gives x"y, and "" gives an empty item.
        QTest::newRow("raw line") << L(" -l9 -a -v \"in file.iso\"\t\"C:\\out\\\\\" x\\\"y \"\"")
                                  << QStringList{L("-l9"), L("-a"), L("-v"), L("in file.iso"), L("C:\\out\\"), L("x\"y"), QString()};
    }

    void itemsReachTheToolExactly()
    {
        QFETCH(QString, tail);
        QFETCH(QStringList, items);
        TestSupport::ScopedEnvironment env;
        env.set("RECORD_ARGS_FILE", recordFile().toUtf8());
        QString line = CommandLine::quoteItem(recordArgs()) + tail;
        const RunOutcome outcome = execCMD::runcommand(line);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.reason));
        const QList<TestSupport::RecordedRun> runs = TestSupport::recordedRuns(recordFile());
        // Exactly one record: a tool started twice would pass a check of the first run alone.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].args, items);
        // The tool must work in the caller's folder, or relative file names in its arguments would
        // point elsewhere.
        QCOMPARE(runs[0].cwd, QDir::currentPath());
    }

    // argv[0] is the item as written, not the path found; this executable serves as the tool.
    void argv0IsTheItemAsWritten()
    {
        const QString echoFile = m_dir.filePath(QStringLiteral("echo.txt"));
        TestSupport::ScopedEnvironment env;
        // Changes nothing in this process, whose main() has already looked; the copy started below
        // finds the variable set and writes its arguments.
        env.set(echoArgsVariable, echoFile.toUtf8());
        const QString self = QCoreApplication::applicationFilePath();
        const QString name = QFileInfo(self).fileName();

        // Found beside the program, under its own name and through the ".exe" fallback.
        for (const QString &written : {name, name + QStringLiteral(".exe")}) {
            // Otherwise the second round could read the first one's file.
            QFile::remove(echoFile);
            QString line = written + QStringLiteral(" \"x y\"");
            const RunOutcome outcome = execCMD::runcommand(line);
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.reason));
            QCOMPARE(outcome.program, written);
            QFile f(echoFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // In the second round the file found has no ".exe", yet the first line must still end
            // in it.
            QCOMPARE(QString::fromUtf8(f.readAll()), written + QStringLiteral("\nx y\n"));
        }
    }

    // Compares children and descriptors before and after many runs, so that even a small loss per
    // run adds up: one descriptor each would show as 1000 more.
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
        // A refused start takes another way out than a finished run and has to clean up as well.
        for (int i = 0; i < 100; ++i) {
            QString line = refused;
            QCOMPARE(execCMD::runcommand(line).kind, RunOutcome::Kind::CouldNotStart);
        }
        QCOMPARE(openDescriptors(), before);
        QVERIFY(hasNoChildren());
    }
};

// Written by hand because the echo mode has to be decided before Qt or any test starts.
int main(int argc, char *argv[])
{
    if (const char *echoFile = std::getenv(echoArgsVariable)) {
        FILE *f = std::fopen(echoFile, "w");
        // A status other than 0 makes the run count as failed, so an echo file that cannot be
        // written does not pass unnoticed.
        if (!f)
            return 99;
        for (int i = 0; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        return 0;
    }
    // Must exist before the cases run: they ask it for the path of this executable.
    QCoreApplication app(argc, argv);
    tst_runner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runner.moc"
