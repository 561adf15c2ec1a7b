/*
 * Runs a console tool indirectly, by spawning a host executable that reports back over a pipe what
 * became of the tool. run() builds the host's arguments, spawns it with the write end of the pipe,
 * reads to the end of file, reaps the child and then turns the report lines into a RunOutcome. How
 * the host itself ended matters only when no result line came. wanted() and run() each look the
 * host up afresh, so run() has its own answer for a host that is gone by then.
 */
#include "ConsoleHost.h"

#include "ProgramSearch.h"

#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace ConsoleHost {

namespace {

RunOutcome couldNotStart(const QString &program, const QString &reason)
{
    RunOutcome o;
    o.kind = RunOutcome::Kind::CouldNotStart;
    o.program = program;
    o.reason = reason;
    return o;
}

} // namespace

QString hostPath()
{
    const QString fromEnv = qEnvironmentVariable("QUORVIK_CONSOLE");
    // A variable that is set settles the matter: if it names nothing runnable the answer is empty,
    // and the host beside the program is not tried.
    if (!fromEnv.isEmpty())
        return ProgramSearch::isRunnable(fromEnv) ? fromEnv : QString();
    const QString beside = ProgramSearch::ownFolder() + QStringLiteral("/quorvik-console");
    return ProgramSearch::isRunnable(beside) ? beside : QString();
}

bool wanted()
{
    if (qEnvironmentVariable("QUORVIK_NO_CONSOLE") == QLatin1String("1"))
        return false;
    const bool screen = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    return screen && !hostPath().isEmpty();
}

RunOutcome run(const QString &toolPath, const QStringList &argv)
{
    const QString program = argv.value(0, toolPath);
    const QString host = hostPath();
    if (host.isEmpty())
        return couldNotStart(program, QStringLiteral("console host not found"));

    // Both ends are close-on-exec from the moment they exist, so a process that another thread
    // starts meanwhile cannot inherit the write end and hold back the end of file awaited below.
    int result[2];
    if (pipe2(result, O_CLOEXEC) != 0)
        return couldNotStart(program, qt_error_string(errno));

    QByteArrayList items;
    items << QFile::encodeName(host) << "--result-fd=" + QByteArray::number(result[1]) << "--" << toolPath.toUtf8();
    // After the path to start comes the tool's own argument list, whose item 0 is its name; an
    // empty argv gets the path as that item.
    if (argv.isEmpty())
        items << toolPath.toUtf8();
    for (const QString &a : argv)
        items << a.toUtf8();
    // The pointers lead into the buffers of items, so items must stay alive and unchanged until
    // posix_spawn() has returned.
    std::vector<char *> args;
    for (QByteArray &item : items)
        args.push_back(item.data());
    args.push_back(nullptr);

    // Only the write end reaches the host (a dup2 onto itself clears close-on-exec);
    // the host starts with default signal handling and nothing blocked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, result[1], result[1]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int err = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Our copy of the write end has to go before the reading starts, or read() would never see the
    // end of file.
    close(result[1]);
    if (err != 0) {
        close(result[0]);
        return couldNotStart(program, QStringLiteral("console host: ") + qt_error_string(err));
    }

    // The host closes its window and ends when the tool has ended; the wait has no limit.
    // Reading to the end first also waits where SIGCHLD is ignored and waitpid cannot: only the
    // host holds the write end (it keeps it from the tool).
    QByteArray text;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(result[0], buffer, sizeof buffer);
        if (n > 0) {
            // Beyond the limit the data is still read but thrown away, so the host cannot block on
            // a full pipe. The size is tested before appending, so text may end up to 511 bytes
            // above 65536.
            if (text.size() < 65536)
                text.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    close(result[0]);

    // Where SIGCHLD is ignored the wait fails, waited differs from pid and status is not looked
    // at; the report already read still decides the outcome.
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);

    bool started = false;
    RunOutcome outcome;
    outcome.program = program;
    // The first result line wins: "exited 3" gives Exited with code 3. "started" is only
    // remembered for the case that no result follows, and a result word without a valid number is
    // passed over.
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray word = parts.value(0);
        bool ok = false;
        const int number = parts.value(1).toInt(&ok);
        if (word == "started") {
            started = true;
        } else if (word == "exited" && ok) {
            outcome.kind = RunOutcome::Kind::Exited;
            outcome.code = number;
            return outcome;
        } else if (word == "signalled" && ok) {
            outcome.kind = RunOutcome::Kind::Signalled;
            outcome.code = number;
            return outcome;
        } else if (word == "nostart" && ok) {
            outcome.kind = RunOutcome::Kind::CouldNotStart;
            outcome.code = 0;
            // Skips the word, the number and the blank after each: for "nostart 2 No such file"
            // that is 7 + 1 + 2 = 10 bytes. Without any text the number is explained as an errno.
            outcome.reason = QString::fromLocal8Bit(line.mid(word.size() + parts.value(1).size() + 2));
            if (outcome.reason.isEmpty())
                outcome.reason = qt_error_string(number);
            return outcome;
        }
    }

    // No result: the host itself failed. A tool it had started went with it (it dies with its
    // host), so that run was stopped; otherwise the tool never ran.
    QString how;
    if (waited == pid && WIFSIGNALED(status))
        how = QStringLiteral("console host ended by signal %1").arg(WTERMSIG(status));
    else if (waited == pid && WIFEXITED(status))
        how = QStringLiteral("console host ended with status %1").arg(WEXITSTATUS(status));
    else
        how = QStringLiteral("console host lost");
    if (started) {
        outcome.kind = RunOutcome::Kind::Signalled;
        outcome.code = SIGKILL;
        outcome.reason = how;
        return outcome;
    }
    return couldNotStart(program, how);
}

} // namespace ConsoleHost
