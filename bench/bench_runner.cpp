// Cost of runcommand (split, search, spawn, wait) against a bare posix_spawn + waitpid loop.
// Usage: bench_runner [N]   (default 500 runs of each)
#include "benchsupport.h"

#include <cstdlib>

using namespace BenchSupport;

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 500;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [N]   (N > 0, default 500)\n", argv[0]);
        return 2;
    }
    // Without a display the runner starts the tool directly; this measures that road.
    qputenv("QUORVIK_NO_CONSOLE", "1");
    const QString program = trivialProgram();
    qint64 runner = 0, bare = 0;
    if (!runcommandLoop(program, runs, runner) || !bareSpawnLoop(program, runs, bare))
        return 1;

    report("runcommand", runs, runner);
    report("posix_spawn + waitpid", runs, bare);
    std::printf("ratio runcommand / bare: %.3f\n", bare > 0 ? double(runner) / double(bare) : 0.0);
    return 0;
}
