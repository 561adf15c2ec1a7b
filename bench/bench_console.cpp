// Cost of a tool run through the console window host, against the direct run and a bare
// posix_spawn + waitpid loop, all in one go. The host runs on the offscreen platform.
// Usage: bench_console [N]   (default 100 runs of each)
#include "ConsoleHost.h"
#include "benchsupport.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace BenchSupport;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // the host is looked for beside this program
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [N]   (N > 0, default 100)\n", argv[0]);
        return 2;
    }
    const QString program = trivialProgram();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QUORVIK_NO_CONSOLE");
    if (!ConsoleHost::wanted()) {
        std::fprintf(stderr, "no quorvik-console beside this program (or QUORVIK_CONSOLE)\n");
        return 1;
    }
    qint64 hosted = 0;
    if (!runcommandLoop(program, runs, hosted))
        return 1;

    qputenv("QUORVIK_NO_CONSOLE", "1");
    qint64 direct = 0;
    if (!runcommandLoop(program, runs, direct))
        return 1;

    qint64 bare = 0;
    if (!bareSpawnLoop(program, runs, bare))
        return 1;

    report("runcommand, console host", runs, hosted);
    report("runcommand, direct", runs, direct);
    report("posix_spawn + waitpid", runs, bare);
    std::printf("host cost per run: %.1f ms; ratio hosted / direct: %.1f\n", (hosted - direct) / 1e6 / runs,
                direct > 0 ? double(hosted) / double(direct) : 0.0);
    return 0;
}
