// Cost of runcommand (split, search, spawn, wait) against a bare posix_spawn + waitpid loop.
// Usage: bench_runner [N]   (default 500 runs of each)
#include "execCMD.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

void report(const char *what, int runs, qint64 nanoseconds)
{
    std::printf("%-28s %6d runs  %10.3f ms total  %8.1f us/run\n", what, runs, nanoseconds / 1e6,
                nanoseconds / 1e3 / runs);
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 500;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [N]   (N > 0, default 500)\n", argv[0]);
        return 2;
    }
    const QString program = QFile::exists(QStringLiteral("/bin/true")) ? QStringLiteral("/bin/true")
                                                                       : QStringLiteral("/usr/bin/true");
    const QByteArray programBytes = program.toUtf8();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        QString line = program + QStringLiteral(" 9 \"in file.iso\" \"out file.cso\"");
        const RunOutcome outcome = execCMD::runcommand(line);
        if (!outcome.succeeded()) {
            std::fprintf(stderr, "runcommand failed: %s\n", qPrintable(outcome.reason));
            return 1;
        }
    }
    const qint64 runner = timer.nsecsElapsed();

    char arg1[] = "9", arg2[] = "in file.iso", arg3[] = "out file.cso";
    char *args[] = {const_cast<char *>(programBytes.constData()), arg1, arg2, arg3, nullptr};
    timer.restart();
    for (int i = 0; i < runs; ++i) {
        pid_t pid;
        if (posix_spawn(&pid, programBytes.constData(), nullptr, nullptr, args, environ) != 0) {
            std::fprintf(stderr, "posix_spawn failed\n");
            return 1;
        }
        int status;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }
    const qint64 bare = timer.nsecsElapsed();

    report("runcommand", runs, runner);
    report("posix_spawn + waitpid", runs, bare);
    std::printf("ratio runcommand / bare: %.3f\n", bare > 0 ? double(runner) / double(bare) : 0.0);
    return 0;
}
