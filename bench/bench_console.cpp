// Cost of a tool run through the console window host, against the direct run and a bare
// posix_spawn + waitpid loop, all in one go. The host runs on the offscreen platform.
// Usage: bench_console [N]   (default 100 runs of each)
#include "ConsoleHost.h"
#include "execCMD.h"

#include <QCoreApplication>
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
    std::printf("%-30s %6d runs  %10.3f ms total  %9.1f us/run\n", what, runs, nanoseconds / 1e6,
                nanoseconds / 1e3 / runs);
}

bool runAll(const QString &program, int runs, qint64 &nanoseconds)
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // the host is looked for beside this program
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [N]   (N > 0, default 100)\n", argv[0]);
        return 2;
    }
    const QString program = QFile::exists(QStringLiteral("/bin/true")) ? QStringLiteral("/bin/true")
                                                                       : QStringLiteral("/usr/bin/true");
    const QByteArray programBytes = program.toUtf8();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QUORVIK_NO_CONSOLE");
    if (!ConsoleHost::wanted()) {
        std::fprintf(stderr, "no quorvik-console beside this program (or QUORVIK_CONSOLE)\n");
        return 1;
    }
    qint64 hosted = 0;
    if (!runAll(program, runs, hosted))
        return 1;

    qputenv("QUORVIK_NO_CONSOLE", "1");
    qint64 direct = 0;
    if (!runAll(program, runs, direct))
        return 1;

    char arg1[] = "9", arg2[] = "in file.iso", arg3[] = "out file.cso";
    char *args[] = {const_cast<char *>(programBytes.constData()), arg1, arg2, arg3, nullptr};
    QElapsedTimer timer;
    timer.start();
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

    report("runcommand, console host", runs, hosted);
    report("runcommand, direct", runs, direct);
    report("posix_spawn + waitpid", runs, bare);
    std::printf("host cost per run: %.1f ms; ratio hosted / direct: %.1f\n", (hosted - direct) / 1e6 / runs,
                direct > 0 ? double(hosted) / double(direct) : 0.0);
    return 0;
}
