// The console window that every tool run gets: the terminal text model, the host's hand-back of
// the tool's outcome, ending a tool by closing its window, and what is left after many runs.

#include "ConsoleHost.h"
#include "ConsoleScreen.h"
#include "execCMD.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <atomic>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using Kind = RunOutcome::Kind;

// Lists what each open descriptor of this process points at, so manyRunsLeaveNothing can compare
// two snapshots. QDir::System is needed because pipes, sockets and devices are left out of a plain
// listing. Reading the folder opens a descriptor of its own, which adds one entry to both
// snapshots and so cancels out.
QStringList fdTargets()
{
    QStringList targets;
    const QDir dir(QStringLiteral("/proc/self/fd"));
    for (const QString &name : dir.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        targets << QFile::symLinkTarget(dir.filePath(name));
    return targets;
}

// Processes (other than this one) whose environment holds the marker: the host, the tool and
// anything the tool started.
QList<int> processesWith(const QByteArray &marker)
{
    QList<int> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    // Only the numeric names in /proc are processes; toInt turns down entries such as "self" or
    // "meminfo".
    for (const QString &e : entries) {
        bool ok = false;
        const int pid = e.toInt(&ok);
        if (!ok || pid == getpid())
            continue;
        // The entries of environ are separated by NUL bytes, and the marker must equal a whole
        // "NAME=value" entry, so a longer path that merely begins the same way does not match. A
        // process whose environ cannot be opened is passed over. One that has ended but was not
        // reaped has no environment left to read; unreapedChildren counts those.
        QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
        if (f.open(QIODevice::ReadOnly) && f.readAll().split('\0').contains(marker))
            found << pid;
    }
    return found;
}

// Children of this process that have ended but were never waited for.
int unreapedChildren()
{
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &e : entries) {
        // The non-numeric entries do no harm: they either have no readable stat file or, like
        // "self", describe this process, whose parent is not itself.
        QFile f(QStringLiteral("/proc/%1/stat").arg(e));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The command name may itself hold spaces and brackets, so the fields are cut after the
        // last ')'. "42 (a b) c) Z 7 1" gives "Z 7 1", with the state in rest[0] and the parent
        // pid in rest[1].
        const QByteArray stat = f.readAll();
        // pid (comm) state ppid ...
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1].toInt() == getpid())
            ++count;
    }
    return count;
}

// Waits up to five seconds for the process to end, since a tool may need a moment to die after the
// run has returned. Signal 0 sends nothing and only asks whether the pid exists; a refusal for
// another reason than ESRCH does not count as gone.
bool processGone(int pid)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        // A process that has ended but was not reaped still answers kill with success, so its
        // state has to be read as well.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            return true; // only the exit status is left, for whoever reaps it
        QThread::msleep(20);
    }
    return false;
}

QString kindName(Kind k)
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added kind; a value outside the list falls through to the empty string below.
    switch (k) {
    case Kind::CouldNotStart: return QStringLiteral("could not start");
    case Kind::Exited: return QStringLiteral("exited");
    case Kind::Signalled: return QStringLiteral("signalled");
    }
    return QString();
}

// Puts the whole outcome in one string, so a single QCOMPARE checks kind, code and reason together
// and prints all three on a mismatch. An exit with status 3 and no reason reads "exited 3 ()".
QString describe(const RunOutcome &o)
{
    return QStringLiteral("%1 %2 (%3)").arg(kindName(o.kind)).arg(o.code).arg(o.reason);
}

// ConsoleHost::run on a thread of its own, for tests that act while the tool runs.
class BackgroundRun
{
public:
    // The lambda holds copies of the path and the arguments, because the caller's temporaries may
    // be gone while the thread still runs.
    BackgroundRun(const QString &tool, const QStringList &argv)
        : BackgroundRun([tool, argv] { return ConsoleHost::run(tool, argv); })
    {
    }
    explicit BackgroundRun(std::function<RunOutcome()> run)
    {
        // The thread is started in the constructor's body and not in the initialiser list:
        // m_thread is declared first, so a thread started there could set m_done before that
        // member was initialised. The lambda keeps the address of this object, which therefore has
        // to stay where it is until the thread is joined.
        m_thread = std::thread([this, run] {
            m_outcome = run();
            // Set after the outcome has been stored, so whoever sees m_done as true also finds
            // m_outcome complete.
            m_done = true;
        });
    }
    // A failed check returns from the test early and lands here. Destroying a std::thread that is
    // still joinable would end the whole test program, so the run is waited for, however long it
    // takes.
    ~BackgroundRun()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits at most ms for the run to end and reports whether it did. With 0 the deadline has
    // already passed, so the call just tells whether the run is over now.
    bool waitDone(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!m_done && !deadline.hasExpired())
            QThread::msleep(10);
        return m_done;
    }
    // Blocks until the run has ended, so tests call waitDone first to have a time limit. It can be
    // called once per object: a second join on the same thread would throw.
    RunOutcome outcome()
    {
        m_thread.join();
        return m_outcome;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    RunOutcome m_outcome;
};

// Reads "toolpid hostpid" that the linger tool writes once it runs.
bool readPids(const QString &file, int &tool, int &host)
{
    // The file may not exist yet, or may hold only part of its content, so it is read anew until
    // it splits into two parts. "812" alone is tried again, while "812 811" gives tool 812 and
    // host 811. Two parts that are not both positive numbers end the wait with false at once.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = f.readAll().trimmed().split(' ');
            if (parts.size() == 2) {
                tool = parts[0].toInt();
                host = parts[1].toInt();
                return tool > 0 && host > 0;
            }
        }
        QThread::msleep(20);
    }
    return false;
}

// A display of our own: Xvfb with openbox managing it.
class XDisplay
{
public:
    ~XDisplay() { stop(); }

    // Returns an empty string once the display can be used, "skip" when Xvfb is not installed, and
    // otherwise the text of what went wrong. needDisplay keeps that answer and turns it into a
    // skip or a failure.
    QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return QStringLiteral("skip");
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output when it is ready to take connections. No number has to be chosen here
        // that another server might already use.
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The X server and the window manager live on across several tests. With the marker in
        // their environment processesWith would list them, and the checks for leftover processes
        // would fail.
        env.remove(QStringLiteral("QUORVIK_CONSOLE_TEST_MARK"));
        m_xvfb.setProcessEnvironment(env);
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.setStandardErrorFile(QProcess::nullDevice());
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(10000))
            return QStringLiteral("Xvfb did not start");
        // One deadline covers both waits, for the display number and for the window manager, so
        // time spent on the first is missing from the second.
        QDeadlineTimer deadline(20000);
        // The number may arrive in pieces, so output is gathered until the newline that ends it.
        // "99\n" becomes ":99".
        QByteArray out;
        while (!out.contains('\n') && !deadline.hasExpired()) {
            m_xvfb.waitForReadyRead(200);
            out += m_xvfb.readAllStandardOutput();
        }
        if (!out.contains('\n'))
            return QStringLiteral("Xvfb gave no display number");
        display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());

        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_wm.setProcessEnvironment(env);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.setStandardErrorFile(QProcess::nullDevice());
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(10000))
            return QStringLiteral("openbox did not start");
        // A started openbox process does not yet manage the display. It announces itself through
        // this property on the root window, and until then xprop prints no window id. Going on
        // earlier could let a console window appear with nobody to activate it or close it by key.
        while (!deadline.hasExpired()) {
            if (tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains("window id"))
                return QString();
            QThread::msleep(100);
        }
        return QStringLiteral("openbox did not take the display");
    }

    // The window manager goes first, since it would lose its connection if the server ended before
    // it. Each process gets five seconds to end by itself before it is killed. Calling this twice,
    // or without a start, does nothing, which matters because both cleanupTestCase and the
    // destructor call it.
    void stop()
    {
        for (QProcess *p : {&m_wm, &m_xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
    }

    // Runs one X utility to its end against this display and returns what it printed. A program
    // that hangs is killed after ten seconds and one that cannot be started yields empty output,
    // so callers see a failure only as text they did not expect.
    QByteArray tool(const QString &program, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
        }
        return p.readAllStandardOutput();
    }

    // Window ids titled exactly with text.
    QStringList windowsNamed(const QString &text)
    {
        // xdotool takes the name as a regular expression, so everything but letters, digits and
        // '/' is put in brackets to stand for itself, and the anchors rule out longer titles.
        // "/tmp/a.b" becomes "^/tmp/a[.]b$", where the dot no longer matches just any character.
        QString pattern = QStringLiteral("^");
        for (const QChar c : text)
            pattern += c.isLetterOrNumber() || c == QLatin1Char('/') ? QString(c) : QStringLiteral("[%1]").arg(c);
        pattern += QLatin1Char('$');
        const QString out = QString::fromLocal8Bit(tool(QStringLiteral("xdotool"),
                                                        {QStringLiteral("search"), QStringLiteral("--name"), pattern}));
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Returns as soon as at least one window has the title, and an empty list when time runs out.
    // Callers compare the size with 1, so a second window open at that moment fails the test too.
    QStringList waitForWindows(const QString &title, int ms)
    {
        QDeadlineTimer deadline(ms);
        QStringList ids;
        while (ids.isEmpty() && !deadline.hasExpired()) {
            ids = windowsNamed(title);
            if (ids.isEmpty())
                QThread::msleep(50);
        }
        return ids;
    }

    // Holds the form ":99" and is filled by start; until then it is empty and tool has no display
    // to reach.
    QString display;

private:
    QProcess m_xvfb;
    QProcess m_wm;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, calls a "_data" slot to fill the
// rows of the test with the same name, and calls init before every row. The helpers further down
// are plain private methods, so they are not taken for tests.
class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void screen_data();
    void screen();
    void screenKeepsScrollback();
    void screenHostileCounts_data();
    void screenHostileCounts();
    void screenRandomStreamStaysInside();

    void wanted_data();
    void wanted();

    void showsOutput();
    void handsBackStatus_data();
    void handsBackStatus();
    void finishesWhenToolEnds_data();
    void finishesWhenToolEnds();
    void couldNotStart_data();
    void couldNotStart();
    void failingHostIsNeverSuccess_data();
    void failingHostIsNeverSuccess();
    void closingEndsTool_data();
    void closingEndsTool();
    void manyRunsLeaveNothing();
    void runnerUsesHostWithScreen_data();
    void runnerUsesHostWithScreen();
    void runnerReportsClosedWindow();

    void x11OneWindowWhileRunning();
    void x11ClosingWindowEndsTool();
    void x11TypingReachesTool();

private:
    QString installTool(const QString &name, const QString &as = QString());
    bool needDisplay();

    // Holds the copied tools, the pid files and the dumps, and is removed with the object. Its
    // unique path also serves as the value of the marker.
    QTemporaryDir m_dir;
    // Kept in the form "NAME=value", just as the entry appears in /proc/<pid>/environ.
    QByteArray m_marker;
    XDisplay m_x;
    // "not started" until the first X test asks for the display, and from then on the result of
    // XDisplay::start, where an empty string means ready.
    QString m_xProblem = QStringLiteral("not started");
};

void TestConsole::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString host = TestSupport::binDir() + QStringLiteral("/quorvik-console");
    QVERIFY2(QFileInfo(host).isExecutable(), qPrintable(host));
    // Set for the whole run, so that the host built alongside the tests is used. Tests that need
    // another host change it only through a ScopedEnvironment.
    qputenv("QUORVIK_CONSOLE", QFile::encodeName(host));
    // A value inherited from the caller's shell would make wanted() answer false, and the tests
    // that go through the runner would then get no console host.
    qunsetenv("QUORVIK_NO_CONSOLE");
    // Every process of a run carries this, so leftovers can be found.
    m_marker = "QUORVIK_CONSOLE_TEST_MARK=" + QFile::encodeName(m_dir.path());
    // Hosts inherit this from the test process and hand it on to their tools. The temporary path
    // is different for each test run, so two runs at the same time do not find each other's
    // processes.
    qputenv("QUORVIK_CONSOLE_TEST_MARK", QFile::encodeName(m_dir.path()));
}

void TestConsole::cleanupTestCase()
{
    // The display is stopped before the sweep; what still carries the marker after that was left
    // by a run that failed, and is killed so that it does not outlive the tests.
    m_x.stop();
    for (int pid : processesWith(m_marker))
        kill(pid, SIGKILL);
}

void TestConsole::init()
{
    // Clears the variables that steer the helper tools and the host, so that a value from the
    // caller's shell cannot change a test that does not set it.
    qunsetenv("CONSOLE_EXIT");
    qunsetenv("CONSOLE_PIDS");
    qunsetenv("CONSOLE_SLEEP");
    qunsetenv("CONSOLE_IGNORE_HUP");
    qunsetenv("QUORVIK_CONSOLE_DUMP");
}

QString TestConsole::installTool(const QString &name, const QString &as)
{
    // Copied so that each has a path of its own and the execute bit whatever the checkout did.
    const QString target = m_dir.filePath(as.isEmpty() ? name : as);
    // QFile::copy refuses to overwrite, so the copy from an earlier test or row has to go first.
    // An empty return value means the copy failed, which callers check before they run anything.
    QFile::remove(target);
    if (!QFile::copy(TestSupport::toolsDir() + QStringLiteral("/console/") + name, target))
        return QString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup);
    return target;
}

void TestConsole::screen_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QString>("expected");

    // The return after "two" opens a new, still empty line, yet the expected text does not end in
    // a newline: text() leaves that last empty line out.
    QTest::newRow("lines") << QByteArrayList{"one\r\ntwo\r\n"} << QStringLiteral("one\ntwo");
    // A newline alone also goes back to the first column; otherwise "two" would begin under the
    // end of "one".
    QTest::newRow("bare newline starts a line") << QByteArrayList{"one\ntwo"} << QStringLiteral("one\ntwo");
    QTest::newRow("carriage return overwrites") << QByteArrayList{"copy 10%\rcopy 50%\rcopy 100%"}
                                                << QStringLiteral("copy 100%");
    // Overwriting replaces single cells: "ab" takes the place of "co" and the rest, "py 100%",
    // stays.
    QTest::newRow("shorter text keeps the tail") << QByteArrayList{"copy 100%\rab"} << QStringLiteral("abpy 100%");
    QTest::newRow("progress over chunks") << QByteArrayList{"12%", "\r", "13", "%\r14%"} << QStringLiteral("14%");
    // From column 6 two backspaces lead to 4, where X and Y replace e and f. One more leads back
    // to 5, so the '!' replaces the Y. Backspace moves the cursor and erases nothing.
    QTest::newRow("backspace") << QByteArrayList{"abcdef\b\bXY\b!"} << QStringLiteral("abcdX!");
    QTest::newRow("backspace at start") << QByteArrayList{"\b\bab"} << QStringLiteral("ab");
    QTest::newRow("colours dropped") << QByteArrayList{"a\x1b[1;32mgreen\x1b[0m b"} << QStringLiteral("agreen b");
    // The three chunks form one sequence, so the parser has to keep its state from one feed to the
    // next. Had it started afresh, "[3" and "1m" would show up as text.
    QTest::newRow("escape split over chunks") << QByteArrayList{"a\x1b", "[3", "1mb"} << QStringLiteral("ab");
    // Each update clears the line and returns to its start, with column 0 taken as column 1.
    // Without the erase, the tail of the longer first text would remain behind "42%".
    QTest::newRow("erase line, column 1 (maxcso)")
        << QByteArrayList{"\x1b[2K\x1b[0Gimage.iso:  1%, ratio=99%", "\x1b[2K\x1b[0Gimage.iso: 42%"}
        << QStringLiteral("image.iso: 42%");
    QTest::newRow("erase to end") << QByteArrayList{"abcdef\r\x1b[Kxy"} << QStringLiteral("xy");
    // Three to the left of column 6 is 3, where X replaces d and moves on to 4. A move without a
    // count goes one step, over the e, and Y replaces f.
    QTest::newRow("cursor left and right") << QByteArrayList{"abcdef\x1b[3DX\x1b[CY"} << QStringLiteral("abcXeY");
    // A title ends either with the bell character or with escape and backslash. Both forms are
    // fed, and the '!' after the second shows that the text resumes right after the terminator.
    QTest::newRow("title sequence dropped") << QByteArrayList{"\x1b]0;title\x07ok\x1b]2;t\x1b\\!"}
                                            << QStringLiteral("ok!");
    QTest::newRow("charset and private mode dropped") << QByteArrayList{"\x1b(Ba\x1b[?25lb\x1b=c"}
                                                      << QStringLiteral("abc");
    // The tab moves from column 1 to the next stop at column 8, which leaves seven blanks between
    // the letters.
    QTest::newRow("tab") << QByteArrayList{"a\tb"} << QStringLiteral("a       b");
    // The literal is split before the "b" because a hex escape takes in all hex digits that
    // follow, so "\x7fb" would be read as one number.
    QTest::newRow("bell and other controls") << QByteArrayList{"a\x07\x01\x7f" "b"} << QStringLiteral("ab");
    // The chunks break inside the ü (c3 bc) and inside the € (e2 82 ac). Decoding each chunk by
    // itself would give replacement characters, so the incomplete bytes have to wait for the next
    // feed.
    QTest::newRow("utf-8 split inside a character")
        << QByteArrayList{"Gr\xc3", "\xbc\xc3\x9f", "e \xe2\x82", "\xac"} << QStringLiteral("Grüße €");
    QTest::newRow("wraps at 80 columns") << QByteArrayList{QByteArray(85, 'x')}
                                         << QString(80, QLatin1Char('x')) + QStringLiteral("\nxxxxx");
    // Filling the last column does not wrap yet; only the next printable character does. The
    // return therefore goes to the start of the same line, and "ab" replaces the first two of its
    // 80 characters.
    QTest::newRow("80 columns then return stays on the line")
        << QByteArrayList{QByteArray(80, 'x') + "\rab"} << QStringLiteral("ab") + QString(78, QLatin1Char('x'));
}

void TestConsole::screen()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QString, expected);
    ConsoleScreen s;
    for (const QByteArray &c : chunks)
        s.feed(c);
    QCOMPARE(s.text(), expected);
}

void TestConsole::screenKeepsScrollback()
{
    ConsoleScreen s(80, 2000);
    for (int i = 0; i < 2500; ++i)
        s.feed(QStringLiteral("line %1\n").arg(i).toLatin1());
    s.feed(QByteArray("50%\r60%"));
    QCOMPARE(s.lineCount(), 2000);
    QCOMPARE(s.line(0), QStringLiteral("line 501"));
    QCOMPARE(s.line(1998), QStringLiteral("line 2499"));
    QCOMPARE(s.line(1999), QStringLiteral("60%"));
    QCOMPARE(s.cursorRow(), 1999);
    QCOMPARE(s.cursorColumn(), 3);
}

// Counts a tool may send that no int holds, or that look negative: every move ends at the edge
// of the 10-column screen, and an erase with an unknown mode, or a sequence with a '-', does nothing.
void TestConsole::screenHostileCounts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("column");

    // These counts lie on the borders of 32-bit arithmetic: 2147483647 is the largest int, adding
    // a column to it overflows, 2147483648 would turn negative, and 4294967296 would wrap to 0. In
    // each case the cursor goes from 5 to the last column, 9, and the x is written there.
    QTest::newRow("C 2147483647 after text") << QByteArray("hello\x1b[2147483647Cx")
                                             << QStringLiteral("hello    x") << 9;
    QTest::newRow("C 2147483648 after text") << QByteArray("hello\x1b[2147483648Cx")
                                             << QStringLiteral("hello    x") << 9;
    QTest::newRow("C 4294967296 after text") << QByteArray("hello\x1b[4294967296Cx")
                                             << QStringLiteral("hello    x") << 9;
    QTest::newRow("C 20 digits after text") << QByteArray("hello\x1b[99999999999999999999Cx")
                                            << QStringLiteral("hello    x") << 9;
    // Moving writes nothing, so the line stays "hello" although the cursor stands at column 9. The
    // blanks appear only when a character is written beyond the end of the text.
    QTest::newRow("C huge, nothing after") << QByteArray("hello\x1b[4294967296C") << QStringLiteral("hello") << 9;
    QTest::newRow("C 2147483647 at line start") << QByteArray("\x1b[2147483647Cx") << QStringLiteral("         x")
                                                << 9;
    // The line is full and the cursor at its edge. The move keeps it on this line, so the x
    // replaces the 9 instead of starting a new line.
    QTest::newRow("C 2147483647 on a full line") << QByteArray("0123456789\x1b[2147483647Cx")
                                                 << QStringLiteral("012345678x") << 9;
    // The sequence is swallowed up to its final byte without any effect and without leaving text
    // behind, so the x follows the word at column 5 and the cursor ends at 6.
    QTest::newRow("C with '-' is dropped") << QByteArray("hello\x1b[-2147483648Cx") << QStringLiteral("hellox")
                                           << 6;

    QTest::newRow("D 2147483647 after text") << QByteArray("hello\x1b[2147483647Dx") << QStringLiteral("xello")
                                             << 1;
    QTest::newRow("D 4294967296 after text") << QByteArray("hello\x1b[4294967296Dx") << QStringLiteral("xello")
                                             << 1;
    QTest::newRow("D 20 digits after text") << QByteArray("hello\x1b[99999999999999999999Dx")
                                            << QStringLiteral("xello") << 1;
    QTest::newRow("D 2147483648 at line start") << QByteArray("\x1b[2147483648Dx") << QStringLiteral("x") << 1;
    QTest::newRow("D with '-' is dropped") << QByteArray("hello\x1b[-5Dx") << QStringLiteral("hellox") << 6;

    QTest::newRow("G 2147483647 after text") << QByteArray("hello\x1b[2147483647Gx")
                                             << QStringLiteral("hello    x") << 9;
    QTest::newRow("G 2147483648 after text") << QByteArray("hello\x1b[2147483648Gx")
                                             << QStringLiteral("hello    x") << 9;
    // Columns count from 1 in this sequence. Cut to 32 bits, 4294967297 would be 1 and lead to the
    // start of the line, whereas the right answer is the far edge.
    QTest::newRow("G 4294967297 after text") << QByteArray("hello\x1b[4294967297Gx")
                                             << QStringLiteral("hello    x") << 9;
    QTest::newRow("G 20 digits at line start") << QByteArray("\x1b[99999999999999999999Gx")
                                               << QStringLiteral("         x") << 9;
    QTest::newRow("G with '-' is dropped") << QByteArray("hello\x1b[-2147483648Gx") << QStringLiteral("hellox")
                                           << 6;

    // The cursor stands on the "l" of "hello".
    QTest::newRow("K 0") << QByteArray("hello\x1b[3D\x1b[0K") << QStringLiteral("he") << 2;
    // Mode 1 erases from the start of the line up to and including the cursor's cell, so columns 0
    // to 2 turn blank and "lo" remains. The cursor does not move in any of the modes.
    QTest::newRow("K 1") << QByteArray("hello\x1b[3D\x1b[1K") << QStringLiteral("   lo") << 2;
    QTest::newRow("K 2") << QByteArray("hello\x1b[3D\x1b[2K") << QString() << 2;
    QTest::newRow("K 2147483647") << QByteArray("hello\x1b[3D\x1b[2147483647K") << QStringLiteral("hello") << 2;
    QTest::newRow("K 4294967296") << QByteArray("hello\x1b[3D\x1b[4294967296K") << QStringLiteral("hello") << 2;
    // Cut to 32 bits this would be 2 and wipe the whole line. It has to be treated as an unknown
    // mode, which leaves the text alone.
    QTest::newRow("K 4294967298") << QByteArray("hello\x1b[3D\x1b[4294967298K") << QStringLiteral("hello") << 2;
    QTest::newRow("K 20 digits") << QByteArray("hello\x1b[3D\x1b[99999999999999999999K") << QStringLiteral("hello")
                                 << 2;
    QTest::newRow("K with '-' is dropped") << QByteArray("hello\x1b[3D\x1b[-1K") << QStringLiteral("hello") << 2;
}

void TestConsole::screenHostileCounts()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QFETCH(int, column);
    // Ten columns, so that the far edge is column 9, and the default scrollback, which one line
    // does not exhaust.
    ConsoleScreen s(10);
    s.feed(input);
    QCOMPARE(s.text(), expected);
    QCOMPARE(s.cursorColumn(), column);
}

// Whatever a tool writes, the cursor stays on the screen and no line grows past its width.
void TestConsole::screenRandomStreamStaysInside()
{
    const int columns = 10;
    const int scrollback = 5;
    ConsoleScreen s(columns, scrollback);
    // The fixed seed gives the same stream on every run, so a failure comes back at the same
    // token.
    QRandomGenerator random(12345);
    const QByteArrayList counts{"", "0", "1", "2", "9", "10", "11", "2147483647", "2147483648", "4294967296",
                                "4294967297", "99999999999999999999", "-1", "-2147483648", "3;5", ";"};
    const QByteArray finals("CDGKABHJm@~");
    const QByteArray controls("\r\n\b\t\x07\x1b\x7f");
    for (int i = 0; i < 20000; ++i) {
        QByteArray token;
        switch (random.bounded(6)) {
        case 0:
            token = "\x1b[" + counts.at(random.bounded(int(counts.size())))
                    + finals.at(random.bounded(int(finals.size())));
            break;
        case 1: // any parameter and final bytes
            // Draws none to seven bytes from 0x20 to 0x3f and then a final byte from 0x40 to 0x7e,
            // which covers sequences no one would write by hand, such as digits mixed with blanks
            // and question marks.
            token = "\x1b[";
            for (int k = random.bounded(8); k > 0; --k)
                token += char(0x20 + random.bounded(0x20));
            token += char(0x40 + random.bounded(0x3f));
            break;
        case 2:
            // One to fourteen letters, so many of the words are longer than the ten columns and
            // have to wrap.
            for (int k = random.bounded(1, 15); k > 0; --k)
                token += char('a' + random.bounded(26));
            break;
        case 3:
            token += controls.at(random.bounded(int(controls.size())));
            break;
        case 4:
            // Any single byte, including an escape or the first byte of a longer UTF-8 character.
            // It can leave the parser or the decoder halfway, and the next token then has to be
            // handled in that state.
            token += char(random.bounded(256));
            break;
        default:
            token = random.bounded(2) ? "\xc3\xbc" : "\xe2\x82\xac";
            break;
        }
        s.feed(token);

        // Checked after every token and not just at the end, since a later token could hide a
        // state that was wrong for a moment. The scrollback of five keeps the loop short and makes
        // old lines drop out all the time.
        bool linesFit = true;
        for (int l = 0; l < s.lineCount(); ++l)
            linesFit = linesFit && s.line(l).size() <= columns;
        // Percent encoding makes control bytes readable in the message, and the index tells how
        // far the stream had come.
        const QByteArray where = "token " + QByteArray::number(i) + ": " + token.toPercentEncoding();
        // The column has to stay below the width even when the line is full, so a pending wrap may
        // not show up as column 10.
        QVERIFY2(s.cursorColumn() >= 0 && s.cursorColumn() < columns, where.constData());
        QVERIFY2(linesFit, where.constData());
        QVERIFY2(s.lineCount() >= 1 && s.lineCount() <= scrollback, where.constData());
        QVERIFY2(s.cursorRow() >= 0 && s.cursorRow() < s.lineCount(), where.constData());
    }
}

void TestConsole::wanted_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("noConsole");
    QTest::addColumn<bool>("hostThere");
    QTest::addColumn<bool>("expected");

    // A null QByteArray means that the variable is unset. Each row describes all four variables,
    // so nothing from the caller's session has a say in the answer.
    QTest::newRow("no screen at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << true << false;
    QTest::newRow("X display") << QByteArray(":5") << QByteArray() << QByteArray() << QByteArray() << true << true;
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray() << true
                             << true;
    // A chosen Qt platform counts as a screen even without any display variable, which is what
    // lets the other tests run with "offscreen".
    QTest::newRow("platform chosen") << QByteArray() << QByteArray() << QByteArray("offscreen") << QByteArray()
                                     << true << true;
    // The switch wins over both a display and a chosen platform, while the next row shows that the
    // value 0 does not switch anything off.
    QTest::newRow("switched off") << QByteArray(":5") << QByteArray() << QByteArray("offscreen") << QByteArray("1")
                                  << true << false;
    QTest::newRow("not switched off by 0") << QByteArray(":5") << QByteArray() << QByteArray() << QByteArray("0")
                                           << true << true;
    QTest::newRow("host missing") << QByteArray(":5") << QByteArray() << QByteArray("offscreen") << QByteArray()
                                  << false << false;
}

void TestConsole::wanted()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, noConsole);
    QFETCH(bool, hostThere);
    QFETCH(bool, expected);

    TestSupport::ScopedEnvironment env;
    // Keeps unset apart from empty: a null value removes the variable, whereas setting it to
    // nothing would leave it present in the environment.
    const auto setOrUnset = [&env](const char *name, const QByteArray &value) {
        if (value.isNull())
            env.unset(name);
        else
            env.set(name, value);
    };
    setOrUnset("DISPLAY", display);
    setOrUnset("WAYLAND_DISPLAY", wayland);
    setOrUnset("QT_QPA_PLATFORM", platform);
    setOrUnset("QUORVIK_NO_CONSOLE", noConsole);
    if (!hostThere)
        env.set("QUORVIK_CONSOLE", QFile::encodeName(m_dir.filePath(QStringLiteral("no-such-host"))));
    QCOMPARE(ConsoleHost::wanted(), expected);
}

void TestConsole::showsOutput()
{
    const QString tool = installTool(QStringLiteral("talk"));
    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    const QString dump = m_dir.filePath(QStringLiteral("screen.txt"));
    TestSupport::ScopedEnvironment env;
    // Makes the host write the text of its screen to this file, which is how the test sees what a
    // user would have seen.
    env.set("QUORVIK_CONSOLE_DUMP", QFile::encodeName(dump));

    // The arguments hold a space, backslashes and non-ASCII letters; each must reach the tool
    // whole, as a single argument.
    const RunOutcome o = ConsoleHost::run(tool, {QStringLiteral("talk"), QStringLiteral("in.iso"),
                                                 QStringLiteral("C:\\a b\\out.cso"), QStringLiteral("Grüße")});
    QCOMPARE(describe(o), QStringLiteral("exited 0 ()"));
    QCOMPARE(o.program, QStringLiteral("talk"));

    QFile f(dump);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the last state of each progress line is in the dump, since the text went through the
    // screen model: returns, erases and colours have been applied, not copied.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[in.iso]\n"
                            "[C:\\a b\\out.cso]\n"
                            "[Grüße]\n"
                            "plain green done\n"
                            "copy 100%\n"
                            "image.iso: 99%\n"
                            "abcdXY\n"
                            "last 3%\n"));
}

void TestConsole::handsBackStatus_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("exitEnv");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << QStringLiteral("talk") << QStringList() << QByteArray("0") << QStringLiteral("exited 0 ()");
    QTest::newRow("1") << QStringLiteral("talk") << QStringList() << QByteArray("1") << QStringLiteral("exited 1 ()");
    QTest::newRow("3") << QStringLiteral("talk") << QStringList() << QByteArray("3") << QStringLiteral("exited 3 ()");
    QTest::newRow("255") << QStringLiteral("talk") << QStringList() << QByteArray("255")
                         << QStringLiteral("exited 255 ()");
    // The shell sends the signal to itself. The outcome then has to say "signalled" with the
    // signal's number, and not an exit status such as 128 plus that number, as shells report it.
    QTest::newRow("killed by its own signal")
        << QStringLiteral("/bin/sh") << QStringList{QStringLiteral("-c"), QStringLiteral("kill -USR1 $$")}
        << QByteArray() << QStringLiteral("signalled %1 ()").arg(SIGUSR1);
}

void TestConsole::handsBackStatus()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, exitEnv);
    QFETCH(QString, expected);

    // An absolute path is a program of the system and is used as it is; any other name is one of
    // the helper tools and is copied first.
    const QString tool = program.startsWith(QLatin1Char('/')) ? program : installTool(program);
    TestSupport::ScopedEnvironment env;
    if (!exitEnv.isNull())
        env.set("CONSOLE_EXIT", exitEnv);
    const RunOutcome o = ConsoleHost::run(tool, QStringList{QFileInfo(tool).fileName()} + args);
    QCOMPARE(describe(o), expected);
}

// The host ends as soon as the tool has ended and been reaped, whatever the tool did to its terminal.
void TestConsole::finishesWhenToolEnds_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    // About 30 MB go through the terminal. Its buffer is small, so the host has to go on reading
    // until the tool is done; otherwise the writer would block and the exit status 6 would not
    // come.
    QTest::newRow("floods its terminal") << QStringLiteral("yes 0123456789abcdef | head -c 30000000; exit 6")
                                         << QStringLiteral("exited 6 ()");
    // All three standard descriptors are closed two seconds before the tool ends. The host may see
    // the end of the terminal's output then, but has to wait for the tool itself to get status 5.
    QTest::newRow("closes its output early, works on")
        << QStringLiteral("exec >&- 2>&- <&-; sleep 2; exit 5") << QStringLiteral("exited 5 ()");
    // The child ignores the hang-up and keeps the terminal open long after the tool.
    QTest::newRow("leaves a child on the terminal")
        << QStringLiteral("(trap '' HUP; exec sleep 120) & echo $! > \"$CHILD_PID\"; sleep 1; exit 4")
        << QStringLiteral("exited 4 ()");
}

void TestConsole::finishesWhenToolEnds()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    const QString childPid = m_dir.filePath(QStringLiteral("child-pid"));
    // Removed first, because only one of the rows writes this file and a stale pid from an earlier
    // row may by now belong to another process.
    QFile::remove(childPid);
    TestSupport::ScopedEnvironment env;
    env.set("CHILD_PID", QFile::encodeName(childPid));

    QElapsedTimer clock;
    clock.start();
    BackgroundRun run(QStringLiteral("/bin/sh"), {QStringLiteral("sh"), QStringLiteral("-c"), script});
    const bool done = run.waitDone(60000);
    // The child is killed before any check, since a check that fails leaves the function and would
    // let the child sleep on.
    QFile f(childPid);
    if (f.open(QIODevice::ReadOnly))
        kill(f.readAll().trimmed().toInt(), SIGKILL);
    QVERIFY2(done, "the host did not end with its tool");
    QCOMPARE(describe(run.outcome()), expected);
    // The limit lies well below the 120 seconds for which the child sleeps, so a host that waited
    // for the terminal to be released would not pass.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
}

void TestConsole::couldNotStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("error");

    QTest::newRow("not executable") << QStringLiteral("plain.exe") << QByteArray("#!/bin/sh\nexit 0\n") << false
                                    << int(EACCES);
    // The length is given because the content holds NUL bytes, at which a plain C string would
    // end. The 16 bytes are eight of header, seven of "garbage" and the closing NUL. With the
    // execute bit set, the system gets as far as looking at the format and turns it down.
    QTest::newRow("bad format") << QStringLiteral("garbage.exe") << QByteArray("MZ\x90\0\3\0\0\0garbage", 16) << true
                                << int(ENOEXEC);
    // Empty content makes the test create no file at all.
    QTest::newRow("missing") << QStringLiteral("missing.exe") << QByteArray() << false << int(ENOENT);
    // A folder has execute bits too, but they mean search and not run, so the system answers with
    // EACCES. The flag in this row is not looked at.
    QTest::newRow("a folder") << QStringLiteral("folder.exe") << QByteArray() << true << int(EACCES);
}

void TestConsole::couldNotStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, error);

    const QString path = m_dir.filePath(name);
    if (name.startsWith(QLatin1String("folder"))) {
        QVERIFY(QDir().mkpath(path));
    } else if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Linux refuses to execute a file that is still open for writing and gives ETXTBSY, which
        // would hide the error the row expects, so the file is closed before the run.
        f.close();
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            perms |= QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(path, perms));
    }

    const RunOutcome o = ConsoleHost::run(path, {name});
    QCOMPARE(kindName(o.kind), kindName(Kind::CouldNotStart));
    // The reason has to be the system's own text for the errno of the failed start, so the error
    // number must make its way from the attempt to run the tool back to the caller.
    QCOMPARE(o.reason, QString::fromLocal8Bit(strerror(error)));
    QVERIFY(!o.succeeded());
}

// A host that ends without a result: the tool never ran, or it went with its host.
void TestConsole::failingHostIsNeverSuccess_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("failure");
    QTest::addColumn<bool>("statusLost");
    QTest::addColumn<QString>("expected");

    const QString failing = TestSupport::toolsDir() + QStringLiteral("/runner/failing-host");
    // The code is 0 in all the rows that could not start, so success cannot be judged by the code
    // alone; succeeded() has to take the kind into account as well.
    QTest::newRow("exits 1") << failing << QByteArray("exit 1") << false
                             << QStringLiteral("could not start 0 (console host ended with status 1)");
    QTest::newRow("exits 0") << failing << QByteArray("exit 0") << false
                             << QStringLiteral("could not start 0 (console host ended with status 0)");
    QTest::newRow("killed") << failing << QByteArray("killed") << false
                            << QStringLiteral("could not start 0 (console host ended by signal 9)");
    // Here the tool had been started before the host ended, so the run counts as killed by signal
    // 9 and not as one that could not start, even though the host's own status was 0.
    QTest::newRow("exits 0 after starting the tool") << failing << QByteArray("started") << false
                                                     << QStringLiteral("signalled 9 (console host ended with status 0)");
    // SIGCHLD ignored: the system reaps the host and its status is gone.
    QTest::newRow("exits 0, its status lost") << failing << QByteArray("exit 0") << true
                                              << QStringLiteral("could not start 0 (console host lost)");
    // The file exists and is executable, but the interpreter on its first line does not, and the
    // system reports that as ENOENT. This differs from the row below, where the host file itself
    // is missing.
    QTest::newRow("cannot be started") << QStringLiteral("no-interpreter") << QByteArray() << false
                                       << QStringLiteral("could not start 0 (console host: %1)")
                                              .arg(QString::fromLocal8Bit(strerror(ENOENT)));
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("no-such-host")) << QByteArray() << false
                             << QStringLiteral("could not start 0 (console host not found)");
}

void TestConsole::failingHostIsNeverSuccess()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, failure);
    QFETCH(bool, statusLost);
    QFETCH(QString, expected);

    // QFETCH made a local copy, so the name can be replaced by the full path of the script written
    // here.
    if (host == QLatin1String("no-interpreter")) {
        // Executable, but the system cannot start it.
        host = m_dir.filePath(host);
        QFile f(host);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/nonexistent/interpreter\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    TestSupport::ScopedEnvironment env;
    env.set("QUORVIK_CONSOLE", QFile::encodeName(host));
    env.set("HOST_FAILURE", failure);
    // With SIGCHLD ignored, children are reaped by the system and waiting for them fails with
    // ECHILD. childDefault receives the previous handling, so that it can be put back.
    struct sigaction childDefault{}, childIgnored{};
    childIgnored.sa_handler = SIG_IGN;
    if (statusLost)
        sigaction(SIGCHLD, &childIgnored, &childDefault);
    // The tool would end with status 0 if it ran, so nothing but the host's failure can account
    // for the outcome.
    const RunOutcome o = ConsoleHost::run(QStringLiteral("/bin/true"), {QStringLiteral("true")});
    // Put back before the checks, since a failed check returns at once and the setting would then
    // cost every later test the exit status of its children.
    if (statusLost)
        sigaction(SIGCHLD, &childDefault, nullptr);
    QCOMPARE(describe(o), expected);
    QVERIFY(!o.succeeded());
    QCOMPARE(o.program, QStringLiteral("true"));
}

void TestConsole::closingEndsTool_data()
{
    // The first column is the signal sent to the host, the last the one the tool is reported to
    // have died from. The two differ wherever the host passes the end on in its own way.
    QTest::addColumn<int>("hostSignal");
    QTest::addColumn<bool>("ignoreHangUp");
    QTest::addColumn<QString>("expected");

    // The host takes SIGTERM as its window being closed: the tool is hung up.
    QTest::newRow("window closed") << int(SIGTERM) << false << QStringLiteral("signalled %1").arg(SIGHUP);
    QTest::newRow("host hung up") << int(SIGHUP) << false << QStringLiteral("signalled %1").arg(SIGHUP);
    // A tool that ignores the hang-up is killed after a short grace.
    QTest::newRow("tool ignores the hang-up") << int(SIGTERM) << true << QStringLiteral("signalled %1").arg(SIGKILL);
    // A host killed outright takes its tool with it, and the run is a stop, not a success.
    QTest::newRow("host killed") << int(SIGKILL) << false << QStringLiteral("signalled %1").arg(SIGKILL);
}

void TestConsole::closingEndsTool()
{
    QFETCH(int, hostSignal);
    QFETCH(bool, ignoreHangUp);
    QFETCH(QString, expected);

    const QString tool = installTool(QStringLiteral("linger"));

    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    // Each row gets a file of its own, such as "pids-window-closed", so that readPids cannot pick
    // up the pids of the row before.
    const QString pids = m_dir.filePath(QStringLiteral("pids-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    TestSupport::ScopedEnvironment env;
    env.set("CONSOLE_PIDS", QFile::encodeName(pids));
    env.set("CONSOLE_SLEEP", "600");
    if (ignoreHangUp)
        env.set("CONSOLE_IGNORE_HUP", "1");

    QElapsedTimer clock;
    clock.start();
    BackgroundRun run(tool, {QStringLiteral("linger")});
    int toolPid = 0, hostPid = 0;
    // Both pids being there shows that the tool is really running; a signal sent earlier could hit
    // a host that had not started it yet.
    QVERIFY(readPids(pids, toolPid, hostPid));
    QVERIFY(!run.waitDone(300)); // it would go on for ten minutes
    QCOMPARE(kill(hostPid, hostSignal), 0);
    QVERIFY2(run.waitDone(15000), "the run did not end after its window was closed");
    const RunOutcome o = run.outcome();
    // The reason is left out of the comparison, because a host that was killed outright adds a
    // text about its own end.
    QCOMPARE(QStringLiteral("%1 %2").arg(kindName(o.kind)).arg(o.code), expected);
    QVERIFY(clock.elapsed() < 60000);
    QVERIFY(processGone(toolPid));
    // The run may return a moment before the last process is gone, so the list gets five seconds
    // to become empty. The comparison after the loop then prints the pids that remain.
    QDeadlineTimer deadline(5000);
    while (!processesWith(m_marker).isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    QCOMPARE(processesWith(m_marker), QList<int>());
}

void TestConsole::manyRunsLeaveNothing()
{
    const QString tool = installTool(QStringLiteral("talk"));
    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    ConsoleHost::run(tool, {QStringLiteral("talk")}); // anything opened once per process is open now
    const QStringList before = fdTargets();

    // The checks below ask for equal counts, so a single descriptor, pipe or child left behind by
    // any of the 200 runs is enough to fail.
    for (int i = 0; i < 200; ++i) {
        const RunOutcome o = ConsoleHost::run(QStringLiteral("/bin/true"), {QStringLiteral("true")});
        if (!o.succeeded())
            QFAIL(qPrintable(QStringLiteral("run %1: %2").arg(i).arg(describe(o))));
    }

    const QStringList after = fdTargets();
    // Counts are compared and not the lists themselves, because pipes are named by number and the
    // same kind of descriptor may have another number later.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.filter(QStringLiteral("/dev/pts")).size(), before.filter(QStringLiteral("/dev/pts")).size());
    // The test process may have been started from a terminal and so hold /dev/pts entries of its
    // own, which is why those are compared with the earlier snapshot. The controlling side of a
    // terminal exists only for a run, so none may be left.
    QCOMPARE(after.filter(QStringLiteral("ptmx")).size(), 0);
    QCOMPARE(after.filter(QStringLiteral("pipe:")).size(), before.filter(QStringLiteral("pipe:")).size());
    // No child left unreaped, and no host or tool still about.
    QCOMPARE(unreapedChildren(), 0);
    QCOMPARE(processesWith(m_marker), QList<int>());
}

void TestConsole::runnerUsesHostWithScreen_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("noConsole");
    QTest::addColumn<bool>("hosted");

    QTest::newRow("screen") << QByteArray("offscreen") << QByteArray() << true;
    // With an empty platform the test unsets all three variables that speak for a screen, so the
    // tool has to write straight to the output of the test process.
    QTest::newRow("no screen: the program's own output") << QByteArray() << QByteArray() << false;
    QTest::newRow("switched off") << QByteArray("offscreen") << QByteArray("1") << false;
}

void TestConsole::runnerUsesHostWithScreen()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, noConsole);
    QFETCH(bool, hosted);

    const QString tool = installTool(QStringLiteral("whereout"));

    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    const QString outFile = m_dir.filePath(QStringLiteral("whereout.txt"));
    // Without this a tool that failed to write the file would leave the answer of the row before
    // to be read.
    QFile::remove(outFile);
    TestSupport::ScopedEnvironment env;
    env.unset("DISPLAY");
    env.unset("WAYLAND_DISPLAY");
    if (platform.isEmpty())
        env.unset("QT_QPA_PLATFORM");
    else
        env.set("QT_QPA_PLATFORM", platform);
    if (!noConsole.isEmpty())
        env.set("QUORVIK_NO_CONSOLE", noConsole);
    env.set("CONSOLE_OUT_FILE", QFile::encodeName(outFile));

    // The runner takes one command line in place of an argument list, so the path is quoted to
    // hold together if the temporary folder has a space in it.
    QString line = QLatin1Char('"') + tool + QStringLiteral("\" 9 \"in.iso\"");
    const RunOutcome o = execCMD::runcommand(line);
    QCOMPARE(describe(o), QStringLiteral("exited 0 ()"));
    QFile f(outFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString toolOutput = QString::fromLocal8Bit(f.readAll().trimmed());
    char own[4096] = {};
    // readlink adds no closing NUL and returns -1 on failure, so the length is taken from its
    // result and a failure gives an empty string.
    const ssize_t ownSize = readlink("/proc/self/fd/1", own, sizeof own - 1);
    const QString ownOutput = QString::fromLocal8Bit(own, ownSize > 0 ? int(ownSize) : 0);
    if (hosted) {
        QVERIFY2(toolOutput.startsWith(QLatin1String("/dev/pts/")), qPrintable(toolOutput));
        // If the tests run in a terminal, their own output is a /dev/pts entry as well. The tool's
        // has to be a different one to show that it got a console of its own.
        QVERIFY(toolOutput != ownOutput);
    } else {
        QCOMPARE(toolOutput, ownOutput);
    }
}

void TestConsole::runnerReportsClosedWindow()
{
    const QString tool = installTool(QStringLiteral("linger"));
    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    const QString pids = m_dir.filePath(QStringLiteral("pids-runner"));
    TestSupport::ScopedEnvironment env;
    env.set("CONSOLE_PIDS", QFile::encodeName(pids));
    env.set("CONSOLE_SLEEP", "600");
    // Without a host the run would go on directly, and the second pid in the file would not belong
    // to a console that can be closed.
    QVERIFY(ConsoleHost::wanted());

    BackgroundRun run([tool] {
        // The command line is built inside the lambda, so it lives on the thread that uses it;
        // only the path is captured, as a copy.
        QString line = QLatin1Char('"') + tool + QStringLiteral("\" -d \"in.dax\" \"out.iso\"");
        return execCMD::runcommand(line);
    });
    int toolPid = 0, hostPid = 0;
    QVERIFY(readPids(pids, toolPid, hostPid));
    QCOMPARE(kill(hostPid, SIGTERM), 0);
    QVERIFY2(run.waitDone(15000), "runcommand did not return after the console window was closed");
    const RunOutcome o = run.outcome();
    QCOMPARE(QStringLiteral("%1 %2").arg(kindName(o.kind)).arg(o.code), QStringLiteral("signalled %1").arg(SIGHUP));
    QVERIFY(!o.succeeded());
    // The command line named the tool by its full path, and the outcome gives it back in that
    // form.
    QCOMPARE(o.program, tool);
    QVERIFY(processGone(toolPid));
}

// False when the test cannot go on (skipped, or failed here): the caller returns at once.
bool TestConsole::needDisplay()
{
    // The display is started once, when the first X test needs it, and its result is kept. If the
    // start failed, each later X test reports the same problem without waiting for it again.
    if (m_xProblem == QLatin1String("not started"))
        m_xProblem = m_x.start();
    if (m_xProblem == QLatin1String("skip")) {
        // The functions are called directly because the QSKIP and QFAIL macros contain a bare
        // return, which does not fit a method that returns bool.
        QTest::qSkip("Xvfb is not installed", __FILE__, __LINE__);
        return false;
    }
    if (!m_xProblem.isEmpty()) {
        QTest::qFail(qPrintable(m_xProblem), __FILE__, __LINE__);
        return false;
    }
    return true;
}

void TestConsole::x11OneWindowWhileRunning()
{
    if (!needDisplay())
        return;
    // The copy goes by another name, and the window is looked for by the copy's full path, which
    // no other window on this display has as its title.
    const QString tool = installTool(QStringLiteral("linger"), QStringLiteral("ciso.exe"));
    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    TestSupport::ScopedEnvironment env;
    env.set("DISPLAY", m_x.display.toLocal8Bit());
    // The tests may themselves run with "offscreen". Handed on to the host, that would put its
    // window nowhere on the X display.
    env.unset("QT_QPA_PLATFORM");
    env.unset("WAYLAND_DISPLAY");
    // Three seconds leave time to find the window while the tool still runs; the status 3 shows
    // afterwards that the tool ended by itself.
    env.set("CONSOLE_SLEEP", "3");
    env.set("CONSOLE_EXIT", "3");
    QVERIFY(ConsoleHost::wanted());

    BackgroundRun run(tool, {QStringLiteral("ciso.exe"), QStringLiteral("9")});
    const QStringList ids = m_x.waitForWindows(tool, 15000);
    // A window that showed up only after the tool had ended would be found as well, so the run has
    // to be still going at this point.
    QVERIFY2(!run.waitDone(0), "the tool ended before its window was seen");
    QCOMPARE(ids.size(), 1);
    // Shown in the default way: a plain, mapped top-level window, not kept above the others.
    const QByteArray state = m_x.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), ids.first(),
                                                                QStringLiteral("_NET_WM_STATE"),
                                                                QStringLiteral("WM_TRANSIENT_FOR")});
    QVERIFY2(!state.contains("_NET_WM_STATE_ABOVE"), state.constData());
    // xprop prints "window id" only if the window is marked as belonging to another one, so its
    // absence shows a window that stands by itself.
    QVERIFY2(!state.contains("window id"), state.constData());
    // xwininfo says IsViewable only if the window and all those it lies in are mapped; a window
    // that exists but is hidden would not pass.
    QVERIFY(m_x.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), ids.first()}).contains("IsViewable"));

    QVERIFY(run.waitDone(30000));
    QCOMPARE(describe(run.outcome()), QStringLiteral("exited 3 ()"));
    QCOMPARE(m_x.windowsNamed(tool), QStringList());
}

void TestConsole::x11ClosingWindowEndsTool()
{
    if (!needDisplay())
        return;
    const QString tool = installTool(QStringLiteral("linger"), QStringLiteral("daxcr.exe"));
    QVERIFY2(!tool.isEmpty(), "the stand-in tool could not be copied");
    const QString pids = m_dir.filePath(QStringLiteral("pids-x11"));
    TestSupport::ScopedEnvironment env;
    env.set("DISPLAY", m_x.display.toLocal8Bit());
    env.unset("QT_QPA_PLATFORM");
    env.set("CONSOLE_PIDS", QFile::encodeName(pids));
    env.set("CONSOLE_SLEEP", "600");

    BackgroundRun run(tool, {QStringLiteral("daxcr.exe")});
    const QStringList ids = m_x.waitForWindows(tool, 15000);
    QCOMPARE(ids.size(), 1);
    int toolPid = 0, hostPid = 0;
    QVERIFY(readPids(pids, toolPid, hostPid));

    // The user's way: the window manager's close (Alt+F4 in openbox) on the focused console.
    QElapsedTimer clock;
    clock.start();
    // With --sync the call returns after the window has become active. Sent any sooner, the key
    // could go to nothing or to another window.
    m_x.tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), ids.first()});
    m_x.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
    QVERIFY2(run.waitDone(15000), "closing the console window did not end the run");
    const RunOutcome o = run.outcome();
    // Closing by hand has to end in the same outcome as the SIGTERM in closingEndsTool: the tool
    // dies of the hang-up.
    QCOMPARE(QStringLiteral("%1 %2").arg(kindName(o.kind)).arg(o.code),
             QStringLiteral("signalled %1").arg(SIGHUP));
    QVERIFY(processGone(toolPid));
    QCOMPARE(m_x.windowsNamed(tool), QStringList());
}

void TestConsole::x11TypingReachesTool()
{
    if (!needDisplay())
        return;
    const QString tool = m_dir.filePath(QStringLiteral("asks"));
    QFile::remove(tool);
    // A link with a path of its own to the system's shell gives the window a title that can be
    // searched for, while the script comes in through -c.
    QVERIFY(QFile::link(QStringLiteral("/bin/sh"), tool));
    TestSupport::ScopedEnvironment env;
    env.set("DISPLAY", m_x.display.toLocal8Bit());
    env.unset("QT_QPA_PLATFORM");

    BackgroundRun run(tool, {QStringLiteral("asks"), QStringLiteral("-c"),
                             QStringLiteral("printf 'Overwrite? '; read a; [ \"$a\" = yes ] && exit 7; exit 1")});
    const QStringList ids = m_x.waitForWindows(tool, 15000);
    QCOMPARE(ids.size(), 1);
    m_x.tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), ids.first()});
    m_x.tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("yes")});
    // The shell's read waits for a complete line, so nothing is decided until Return has gone
    // through as well.
    m_x.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(run.waitDone(15000), "the typed answer did not reach the tool");
    QCOMPARE(describe(run.outcome()), QStringLiteral("exited 7 ()"));
}

// Provides main. The class is declared in this .cpp with Q_OBJECT, so the code that moc generates
// for it has to be included here, after the class, for the slots to be found.
QTEST_MAIN(TestConsole)
#include "tst_console.moc"
