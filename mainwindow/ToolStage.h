#pragma once

#include "RunOutcome.h"

#include <QString>

class PlatformServices;
class QWidget;

// One tool run of a pipeline stage: the main window off the screen meanwhile, the outcome told to the user.
class ToolStage
{
public:
    ToolStage(PlatformServices &services, QWidget *window) : m_services(services), m_window(window) {}

    // Hides the window, runs the command line, shows the window again. False when the tool could not
    // start, failed or was stopped: the user has been told, and a target that the run created is gone.
    bool run(QString &commandLine, const QString &tool, const QString &target);

    // The text of the one message for a run that did not succeed.
    static QString failureText(const QString &tool, const RunOutcome &outcome);

    // True when two path texts name one image: equal but for letter case, or one existing file
    // (each path exactly as written).
    static bool sameImage(const QString &a, const QString &b);
    // A file or folder there, or a link, even a dangling one.
    static bool present(const QString &path);

    // Hide and Show that have reached the window system by the time they return, since the
    // tool run that follows blocks the event loop.
    static void hideWindow(QWidget *window);
    static void showWindow(QWidget *window);

private:
    PlatformServices &m_services;
    QWidget *m_window;
};
