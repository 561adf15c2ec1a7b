#pragma once

#include "RunOutcome.h"

#include <QString>

class QWidget;

enum class MessageIcon { Information, Critical };

struct FileDialogRequest
{
    QString title;
    QString filter;          // one "description|pattern" pair
    QString initialFileName; // empty: none
    bool save = false;       // false: open dialog
};

// Everything of the outside world the main window touches, in one place so tests can stand in.
class PlatformServices
{
public:
    virtual ~PlatformServices() = default;

    // Modal, OK only, caption "Quorvik".
    virtual void messageBox(QWidget *owner, const QString &text, MessageIcon icon) = 0;
    // Modal over owner; returns the chosen path, or the empty text after Cancel.
    virtual QString fileDialog(QWidget *owner, const FileDialogRequest &request) = 0;
    // Blocks until the tool has ended.
    virtual RunOutcome runTool(QString &commandLine) = 0;
    // The folder that holds the intermediate image of a conversion.
    virtual QString tempFolder() = 0;
};

// The services of the running program: Qt's message boxes and file dialogs, the tool runner.
class RealPlatformServices : public PlatformServices
{
public:
    void messageBox(QWidget *owner, const QString &text, MessageIcon icon) override;
    QString fileDialog(QWidget *owner, const FileDialogRequest &request) override;
    RunOutcome runTool(QString &commandLine) override;
    QString tempFolder() override;
};
