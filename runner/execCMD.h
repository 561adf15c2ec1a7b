#pragma once

#include "RunOutcome.h"

#include <QString>
#include <QStringList>

// The program's only way of starting another program.
namespace execCMD {

// Runs one command line as a child process and blocks until it has ended.
// The line is split by the rules of a Windows program's C runtime (CommandLine::split), the
// program is looked for as Windows would (ProgramSearch::find), and no shell is involved.
// Raises nothing; a command that cannot be started comes back at once as CouldNotStart.
RunOutcome runcommand(QString &commandLine);

// Starts programPath with argv (argv[0] as written on the command line) in this process's
// environment, current folder and standard streams, and waits for it. No Qt events are processed.
// Leaves no descriptor and no zombie behind.
RunOutcome spawnAndWait(const QString &programPath, const QStringList &argv);

} // namespace execCMD
