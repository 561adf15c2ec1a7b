#include "execCMD.h"

#include "CommandLine.h"
#include "ConsoleHost.h"
#include "ProgramSearch.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <exception>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char **environ;

namespace execCMD {

namespace {

RunOutcome couldNotStart(const QString &program, const QString &reason)
{
    RunOutcome outcome;
    outcome.kind = RunOutcome::Kind::CouldNotStart;
    outcome.program = program;
    outcome.reason = reason;
    return outcome;
}

} // namespace

RunOutcome spawnAndWait(const QString &programPath, const QStringList &argv)
{
    const QString program = argv.value(0);
    if (argv.isEmpty() || programPath.isEmpty())
        return couldNotStart(program, QStringLiteral("the command line names no program"));

    const QByteArray path = programPath.toUtf8();
    std::vector<QByteArray> items;
    items.reserve(argv.size());
    for (const QString &item : argv)
        items.push_back(item.toUtf8());
    std::vector<char *> args;
    args.reserve(items.size() + 1);
    for (QByteArray &item : items)
        args.push_back(item.data());
    args.push_back(nullptr);

    // A tool should not inherit what this thread blocks or what this program ignores (a broken
    // pipe, or the interrupt of a program started in the background): it must be stoppable.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attr, &noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &allSignals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // glibc reports a failed exec (ENOENT, EACCES, ENOEXEC, ...) as the result of posix_spawn.
    pid_t pid = -1;
    const int started = posix_spawn(&pid, path.constData(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (started != 0)
        return couldNotStart(program, qt_error_string(started));

    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited == -1 && errno == EINTR);

    RunOutcome outcome;
    outcome.program = program;
    if (waited == -1) {
        // Only when SIGCHLD is ignored: the system reaped the child and dropped its status.
        outcome.kind = RunOutcome::Kind::Exited;
        outcome.code = -1;
        outcome.reason = QStringLiteral("the tool's exit status was lost: ") + qt_error_string(errno);
    } else if (WIFSIGNALED(status)) {
        outcome.kind = RunOutcome::Kind::Signalled;
        outcome.code = WTERMSIG(status);
    } else {
        outcome.kind = RunOutcome::Kind::Exited;
        outcome.code = WEXITSTATUS(status);
    }
    return outcome;
}

RunOutcome runcommand(QString &commandLine)
{
    try {
        const QStringList items = CommandLine::split(commandLine);
        if (items.isEmpty())
            return couldNotStart(QString(), QStringLiteral("the command line names no program"));

        const QString &program = items.first();
        const QString path = ProgramSearch::find(program);
        if (path.isEmpty())
            return couldNotStart(program, ProgramSearch::notFoundReason());

        // With a screen, the tool gets a console window of its own, as on Windows.
        if (ConsoleHost::wanted())
            return ConsoleHost::run(path, items);
        return spawnAndWait(path, items);
    } catch (const std::exception &e) {
        return couldNotStart(QString(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return couldNotStart(QString(), QStringLiteral("the tool could not be started"));
    }
}

} // namespace execCMD
