#pragma once

#include "RunOutcome.h"

#include <QString>
#include <QStringList>

// The program's only way of starting another program.
namespace execCMD {

// Runs one command line as a child process and blocks until it has ended.
// The line is split by the rules of a Windows program's C runtime; no shell is involved.
RunOutcome runcommand(QString &commandLine);

} // namespace execCMD
