#pragma once

// What the runner benchmarks share: the trivial program, the loops and the report line.
#include "execCMD.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace BenchSupport {

inline QString trivialProgram()
{
    return QFile::exists(QStringLiteral("/bin/true")) ? QStringLiteral("/bin/true") : QStringLiteral("/usr/bin/true");
}

inline void report(const char *what, int runs, qint64 nanoseconds)
{
    std::printf("%-30s %6d runs  %10.3f ms total  %9.1f us/run\n", what, runs, nanoseconds / 1e6,
                nanoseconds / 1e3 / runs);
}

// N runs through runcommand, with the arguments a compression would pass; false on a failed run.
inline bool runcommandLoop(const QString &program, int runs, qint64 &nanoseconds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        QString line = program + QStringLiteral(" 9 \"in file.iso\" \"out file.cso\"");
        const RunOutcome outcome = execCMD::runcommand(line);
        if (!outcome.succeeded()) {
            std::fprintf(stderr, "runcommand failed: %s\n", qPrintable(outcome.reason));
            return false;
        }
    }
    nanoseconds = timer.nsecsElapsed();
    return true;
}

// The same N runs with nothing but posix_spawn and waitpid.
inline bool bareSpawnLoop(const QString &program, int runs, qint64 &nanoseconds)
{
    const QByteArray programBytes = program.toUtf8();
    char arg1[] = "9", arg2[] = "in file.iso", arg3[] = "out file.cso";
    char *args[] = {const_cast<char *>(programBytes.constData()), arg1, arg2, arg3, nullptr};
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        pid_t pid;
        if (posix_spawn(&pid, programBytes.constData(), nullptr, nullptr, args, environ) != 0) {
            std::fprintf(stderr, "posix_spawn failed\n");
            return false;
        }
        int status;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }
    nanoseconds = timer.nsecsElapsed();
    return true;
}

} // namespace BenchSupport
