#pragma once

#include "ConsoleScreen.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <memory>
#include <sys/types.h>

class ConsoleView;
class QSocketNotifier;

// Runs one tool on a pseudo-terminal and shows what it writes in a console window.
// The window lives exactly as long as the tool; closing it ends the tool.
class ToolConsole : public QObject
{
    Q_OBJECT
public:
    struct Launch {
        pid_t pid = -1;
        int master = -1; // the console side of the tool's terminal
        int error = 0;   // errno when the tool could not be started
    };

    // Starts program with argv (null-terminated) on a new terminal, as its controlling terminal.
    // Call before any thread exists; the host's signals must already be blocked.
    static Launch launch(const char *program, char *const argv[]);

    // Writes one result line for the runner to fd (standard output when fd < 0).
    static void writeResult(int fd, const QByteArray &line);

    // Takes over a launched tool. signalFd delivers SIGCHLD and the requests to end.
    ToolConsole(const QString &title, const Launch &tool, int signalFd, int resultFd);
    ~ToolConsole() override;

    // Shows the window, or, when the tool has already ended, reports it at once.
    // False when there is nothing left to wait for.
    bool start();

private:
    void readOutput();
    void handleSignals();
    bool reap(int options);
    void stopTool();
    void finish();

    QString m_title;
    pid_t m_pid;
    int m_master;
    int m_signalFd;
    int m_resultFd;

    ConsoleScreen m_screen;
    std::unique_ptr<ConsoleView> m_view;
    QSocketNotifier *m_outputNotifier = nullptr;
    QSocketNotifier *m_signalNotifier = nullptr;
    QTimer m_killTimer;
    bool m_stopping = false; // the window was closed, or the host was told to end
    bool m_finished = false;
};
