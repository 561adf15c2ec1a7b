#pragma once

#include "RunOutcome.h"

#include <QString>
#include <QStringList>

// A console tool run from a windowed program gets a console window of its own: the
// quorvik-console host shows the tool's output, goes away with the tool, and ends the tool when
// its window is closed.
namespace ConsoleHost {

// True when there is a screen to show a window on (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set),
// the host executable is there (QUORVIK_CONSOLE, or quorvik-console beside the running program),
// and QUORVIK_NO_CONSOLE is not set to 1.
bool wanted();

// The host executable that wanted() found, or the empty text.
QString hostPath();

// Runs toolPath (already searched) with argv through the host and blocks until the tool has
// ended and the host is reaped. Processes no events. The outcome is the tool's, never the host's:
// a host that dies without a result is reported as a stop (or as a failed start), never as success.
RunOutcome run(const QString &toolPath, const QStringList &argv);

} // namespace ConsoleHost
