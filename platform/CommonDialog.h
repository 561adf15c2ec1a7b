#pragma once

#include <QString>

class PlatformServices;
class QWidget;

// The common-dialog control: one per window, shared by all its open and save dialogs.
// FileName is never set by the program, so each dialog opens with what the previous one returned.
class CommonDialog
{
public:
    CommonDialog(PlatformServices &services, QWidget *owner) : m_services(services), m_owner(owner) {}

    QString DialogTitle;
    QString Filter;   // "description|pattern"
    QString FileName; // after a dialog: the chosen path, or the empty text after Cancel

    void ShowOpen() { show(false); }
    void ShowSave() { show(true); }

private:
    void show(bool save);

    PlatformServices &m_services;
    QWidget *m_owner;
};
