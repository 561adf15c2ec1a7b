#pragma once

#include "PlatformServices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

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
};
// Every run recorded in the file, oldest first; none when the file is missing.
QList<RecordedRun> recordedRuns(const QString &recordFile);

// Makes files and folders below root: a name ending in "/" is a folder, any other a file
// holding content; missing parents are made too.
void makeEntries(const QString &root, const QStringList &entries, const QByteArray &content = QByteArray());

// Gives back the owner's rights to everything below root (links left alone), so it can be removed.
void makeWritable(const QString &root);

} // namespace TestSupport
