#include "ToolConsole.h"

#include "ConsoleView.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int GraceMs = 2000; // after the hang-up, before the kill
}

ToolConsole::Launch ToolConsole::launch(const char *program, char *const argv[])
{
    Launch result;
    int startPipe[2];
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    const pid_t host = getpid();
    winsize size{};
    size.ws_row = ConsoleView::Rows;
    size.ws_col = 80;
    const pid_t pid = forkpty(&result.master, nullptr, nullptr, &size);
    if (pid == 0) {
        // The tool starts as from a fresh console: default signal handling, nothing blocked.
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s)
            sigaction(s, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A tool never outlives its console, even when the host is killed outright.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != host)
            _exit(127);
        execv(program, argv);
        const int err = errno;
        ssize_t ignored = write(startPipe[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(startPipe[1]);
    if (pid < 0) {
        result.error = errno;
        close(startPipe[0]);
        result.master = -1;
        return result;
    }

    // The pipe closes on a successful exec; an errno comes through it otherwise.
    int execError = 0;
    ssize_t got;
    do {
        got = read(startPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(startPipe[0]);
    if (got == ssize_t(sizeof execError)) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        close(result.master);
        result.master = -1;
        result.error = execError ? execError : EINVAL;
        return result;
    }
    fcntl(result.master, F_SETFD, FD_CLOEXEC);
    fcntl(result.master, F_SETFL, fcntl(result.master, F_GETFL) | O_NONBLOCK);
    result.pid = pid;
    return result;
}

void ToolConsole::writeResult(int fd, const QByteArray &line)
{
    const QByteArray text = line + '\n';
    const char *p = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd >= 0 ? fd : STDOUT_FILENO, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

ToolConsole::ToolConsole(const QString &title, const Launch &tool, int signalFd, int resultFd)
    : m_title(title), m_pid(tool.pid), m_master(tool.master), m_signalFd(signalFd), m_resultFd(resultFd)
{
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        if (m_pid > 0) {
            kill(-m_pid, SIGKILL);
            kill(m_pid, SIGKILL);
        }
    });
}

ToolConsole::~ToolConsole()
{
    delete m_outputNotifier;
    delete m_signalNotifier;
    if (m_master >= 0)
        close(m_master);
}

bool ToolConsole::start()
{
    // A tool that is already done needs no window: it would only flash.
    if (reap(WNOHANG))
        return false;

    m_outputNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &ToolConsole::readOutput);
    m_signalNotifier = new QSocketNotifier(m_signalFd, QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, &ToolConsole::handleSignals);

    m_view = std::make_unique<ConsoleView>(m_screen);
    connect(m_view.get(), &ConsoleView::closeRequested, this, &ToolConsole::stopTool);
    connect(m_view.get(), &ConsoleView::typed, this, [this](const QByteArray &bytes) {
        if (m_master >= 0 && !m_stopping) {
            // Best effort, like typing ahead into a busy console: what does not fit is lost.
            ssize_t ignored = write(m_master, bytes.constData(), size_t(bytes.size()));
            (void)ignored;
        }
    });
    m_view->setWindowTitle(m_title);
    m_view->resize(m_view->sizeHint());
    readOutput();
    m_view->show();
    return true;
}

void ToolConsole::readOutput()
{
    if (m_master < 0)
        return;
    char buffer[65536];
    qint64 total = 0;
    bool changed = false;
    // A bounded amount per turn, so a chatty tool cannot starve the window.
    while (total < 4 * qint64(sizeof buffer)) {
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_screen.feed(QByteArray::fromRawData(buffer, int(n)));
            total += n;
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if ((n == 0 || errno != EAGAIN) && m_outputNotifier) {
            // EIO: the tool's side of the terminal is closed and everything has been read.
            m_outputNotifier->setEnabled(false);
        }
        break;
    }
    if (changed && m_view)
        m_view->screenChanged();
}

void ToolConsole::handleSignals()
{
    signalfd_siginfo info;
    bool child = false;
    bool stop = false;
    while (read(m_signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
        if (info.ssi_signo == SIGCHLD)
            child = true;
        else
            stop = true;
    }
    if (stop)
        stopTool();
    if (child)
        reap(WNOHANG);
}

// Reports and finishes when the tool has ended; true then.
bool ToolConsole::reap(int options)
{
    if (m_pid <= 0)
        return m_finished;
    int status;
    pid_t r;
    do {
        r = waitpid(m_pid, &status, options);
    } while (r < 0 && errno == EINTR);
    if (r != m_pid)
        return false;
    m_killTimer.stop();
    m_pid = -1;
    QByteArray line;
    if (m_stopping)
        line = "signalled " + QByteArray::number(WIFSIGNALED(status) ? WTERMSIG(status) : SIGHUP);
    else if (WIFSIGNALED(status))
        line = "signalled " + QByteArray::number(WTERMSIG(status));
    else
        line = "exited " + QByteArray::number(WEXITSTATUS(status));
    // The last output is already in the terminal; take it, then go.
    readOutput();
    writeResult(m_resultFd, line);
    finish();
    return true;
}

void ToolConsole::stopTool()
{
    if (m_view)
        m_view->hide();
    if (m_stopping || m_pid <= 0)
        return;
    m_stopping = true;
    kill(-m_pid, SIGHUP);
    kill(-m_pid, SIGCONT);
    kill(m_pid, SIGHUP); // in case the tool left its process group
    m_killTimer.start(GraceMs);
}

void ToolConsole::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_view)
        m_view->hide();
    const QString dump = qEnvironmentVariable("QUORVIK_CONSOLE_DUMP");
    if (!dump.isEmpty()) {
        QFile f(dump);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(m_screen.text().toUtf8() + '\n');
    }
    delete m_outputNotifier;
    m_outputNotifier = nullptr;
    if (m_master >= 0) {
        close(m_master); // hangs up whatever the tool left behind on the terminal
        m_master = -1;
    }
    QCoreApplication::exit(0);
}
