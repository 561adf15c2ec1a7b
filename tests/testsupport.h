#pragma once

#include "PlatformServices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <utility>

// Stands in for the outside world of the main window: records what it is asked, answers as scripted.
class RecordingServices : public PlatformServices
{
public:
    struct Message { QString text; MessageIcon icon; };

    QList<Message> messages;
    QList<FileDialogRequest> dialogs;
    QStringList dialogAnswers;  // taken in order; when used up, Cancel
    QStringList commandLines;
    // Decides each tool run; by default every run succeeds without starting anything.
    std::function<RunOutcome(QString &)> runner;
    QString tempFolderPath;

    void messageBox(QWidget *, const QString &text, MessageIcon icon) override
    {
        messages.append({text, icon});
    }

    QString fileDialog(QWidget *, const FileDialogRequest &request) override
    {
        dialogs.append(request);
        return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
    }

    RunOutcome runTool(QString &commandLine) override
    {
        commandLines.append(commandLine);
        if (runner)
            return runner(commandLine);
        RunOutcome ok;
        ok.kind = RunOutcome::Kind::Exited;
        ok.code = 0;
        ok.program = commandLine.section(QLatin1Char(' '), 0, 0);
        return ok;
    }

    QString tempFolder() override { return tempFolderPath; }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &m : messages)
            texts << m.text;
        return texts;
    }
};

class frmMain;

namespace TestSupport {

// A widget of the window by its design name; fails the test clearly when it is missing.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child widget named %s", name);
    return w;
}

// The main window's four path fields (compsource, comptarget, decompsource, decomptarget), and
// the texts of the four boxes that show them, in the same order.
QStringList fields(const frmMain &w);
QStringList boxes(const frmMain &w);

// The folder with the stand-in tools (tests/tools).
QString toolsDir();
// The folder with the built executables.
QString binDir();

// One start of the stand-in tool tests/tools/recordargs, as it wrote it to RECORD_ARGS_FILE.
struct RecordedRun
{
    QString argv0;     // the path the tool was started by
    QStringList args;  // every item after argv[0]
    QString cwd;
    QStringList fds;   // where each of the tool's open descriptors leads (stand-ins of tests/tools/maxcso)
};
// Every run recorded in the file, oldest first; none when the file is missing.
QList<RecordedRun> recordedRuns(const QString &recordFile);

// Makes files and folders below root: a name ending in "/" is a folder, any other a file
// holding content; missing parents are made too. False, with a warning naming the entry, when
// one cannot be made.
bool makeEntries(const QString &root, const QStringList &entries, const QByteArray &content = QByteArray());

// Gives back the owner's rights to everything below root (links left alone), so it can be removed.
void makeWritable(const QString &root);

// Sets or removes environment variables for what one test starts, and restores them after it.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    void set(const char *name, const QByteArray &value);
    void unset(const char *name);

private:
    void save(const char *name);
    QList<std::pair<QByteArray, QByteArray>> m_saved; // a null value: was not set
};

// Where two byte arrays differ, for a failure message: their sizes and the first differing offset;
// the empty text when they are equal.
QString byteDifference(const QByteArray &actual, const QByteArray &expected);

// While it lives, this thread meets file permissions as an unprivileged user does. Root passes
// every permission check, so a test run by root (as CI does) takes the file rights of the user
// and group 65534 here; other users keep their own. Folders the check must reach have to be
// open to others then. Only this thread is affected.
class UnprivilegedFiles
{
public:
    UnprivilegedFiles();
    ~UnprivilegedFiles();
    UnprivilegedFiles(const UnprivilegedFiles &) = delete;
    UnprivilegedFiles &operator=(const UnprivilegedFiles &) = delete;

    // False when root could not give its rights up; error says why.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    bool m_dropped = false;
    unsigned m_user = 0;
    unsigned m_group = 0;
    QString m_error;
};

} // namespace TestSupport
