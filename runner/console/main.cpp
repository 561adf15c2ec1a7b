// quorvik-console: gives a console tool a console window of its own.
//
//   quorvik-console [--result-fd=N] -- PROGRAM ARGV0 [ARG...]
//
// Runs PROGRAM (a path, not searched) with the given argv on a pseudo-terminal and shows its output.
// On descriptor N (standard output without the option) it writes "started PID" once the tool runs,
// then exactly one of "exited N", "signalled N" or "nostart ERRNO TEXT".

#include "ToolConsole.h"

#include <QApplication>
#include <QFile>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

int usage()
{
    fprintf(stderr, "usage: quorvik-console [--result-fd=N] -- PROGRAM ARGV0 [ARG...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    setlocale(LC_ALL, ""); // the reasons for a failed start read as the program's own
    int resultFd = -1;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0)
            break;
        if (strncmp(argv[i], "--result-fd=", 12) == 0) {
            char *end = nullptr;
            const long fd = strtol(argv[i] + 12, &end, 10);
            if (end == argv[i] + 12 || *end || fd < 0 || fd > 1 << 20)
                return usage();
            resultFd = int(fd);
        } else {
            return usage();
        }
    }
    if (i + 1 >= argc)
        return usage();
    const char *program = argv[i + 1];
    std::vector<char *> args(argv + i + 2, argv + argc);
    if (args.empty())
        args.push_back(argv[i + 1]);
    args.push_back(nullptr);

    // The result descriptor is the runner's, not the tool's.
    if (resultFd >= 0 && fcntl(resultFd, F_SETFD, FD_CLOEXEC) != 0)
        return usage();

    // The tool's end and requests to end arrive through a signal descriptor, so the signals are
    // blocked before any thread exists.
    signal(SIGCHLD, SIG_DFL);
    signal(SIGPIPE, SIG_IGN);
    sigset_t handled;
    sigemptyset(&handled);
    for (int s : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&handled, s);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signalFd = signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0) {
        // Without it the tool's end would never be noticed: do not start what cannot be waited for.
        const int err = errno;
        ToolConsole::writeResult(resultFd, "nostart " + QByteArray::number(err) + ' ' + QByteArray(strerror(err)));
        return 0;
    }

    // The tool starts first, so it works while the window comes up, and a tool that cannot be
    // started never gets one.
    const ToolConsole::Launch tool = ToolConsole::launch(program, args.data());
    if (tool.pid < 0) {
        ToolConsole::writeResult(resultFd, "nostart " + QByteArray::number(tool.error) + ' '
                                               + QByteArray(strerror(tool.error)));
        return 0;
    }
    ToolConsole::writeResult(resultFd, "started " + QByteArray::number(tool.pid));

    // The tool's arguments are not Qt's to interpret.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    app.setQuitOnLastWindowClosed(false);

    ToolConsole console(QFile::decodeName(program), tool, signalFd, resultFd);
    if (!console.start())
        return 0;
    return app.exec();
}
