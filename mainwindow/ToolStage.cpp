/*
 * Runs one external tool with the main window off the screen and turns anything but success into
 * one message. run() notes whether the target exists, hides the window through WindowAway, has
 * PlatformServices run the command line, and shows the window again before it judges the outcome.
 * On failure it removes a target that was not there before and reports the caught error or the
 * text from failureText(). The main window also uses sameImage() and present() for its own path
 * checks around a run.
 */
#include "ToolStage.h"

#include "Catalogue.h"
#include "PlatformError.h"
#include "PlatformServices.h"
#include "ProgramSearch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#include <sys/stat.h>

namespace {

// The run blocks the UI thread, so what was asked of the window system must be done before it.
void flushWindowSystem()
{
    // User input stays queued, so a click made now cannot start a handler in the middle of hiding
    // or showing.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();
}

// Puts the window back on the screen however the run ends.
class WindowAway
{
public:
    explicit WindowAway(QWidget *window) : m_window(window) { ToolStage::hideWindow(m_window); }
    ~WindowAway() { restore(); }
    void restore()
    {
        if (m_window) {
            ToolStage::showWindow(m_window);
            m_window = nullptr;
        }
    }

private:
    QWidget *m_window;
};

} // namespace

bool ToolStage::present(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so links are asked for separately.
    return info.exists() || info.isSymLink();
}

void ToolStage::hideWindow(QWidget *window)
{
    window->hide();
    flushWindowSystem();
}

void ToolStage::showWindow(QWidget *window)
{
    window->show();
    flushWindowSystem();
}

bool ToolStage::run(QString &commandLine, const QString &tool, const QString &target)
{
    const bool targetWasThere = present(target);
    RunOutcome outcome;
    QString error;
    {
        WindowAway away(m_window);
        try {
            outcome = m_services.runTool(commandLine);
        } catch (const PlatformError &e) {
            error = e.Description();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
    if (error.isEmpty() && outcome.succeeded())
        return true;
    // What a failed or stopped tool left is no image; a file the user had is not ours to remove.
    if (!targetWasThere && present(target))
        QFile::remove(target);
    m_services.messageBox(m_window, error.isEmpty() ? failureText(tool, outcome) : error, MessageIcon::Critical);
    return false;
}

QString ToolStage::failureText(const QString &tool, const RunOutcome &outcome)
{
    switch (outcome.kind) {
    case RunOutcome::Kind::Exited:
        // An exit that carries a reason is one whose status is missing, so the code is not shown.
        if (!outcome.reason.isEmpty())
            return Catalogue::Msg::toolStatusLost.arg(tool, outcome.reason);
        return Catalogue::Msg::toolExitStatus.arg(tool).arg(outcome.code);
    case RunOutcome::Kind::Signalled:
        return Catalogue::Msg::toolStopped.arg(tool);
    case RunOutcome::Kind::CouldNotStart:
        break;
    }
    if (outcome.reason.isEmpty() || outcome.reason == ProgramSearch::notFoundReason())
        return Catalogue::Msg::toolNotFound.arg(tool);
    return Catalogue::Msg::toolNotStarted.arg(tool, outcome.reason);
}

bool ToolStage::sameImage(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    struct stat sa, sb;
    // stat follows links, so a link and its file match; a target not yet written fails here and
    // counts as different.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
