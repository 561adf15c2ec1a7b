#include "execCMD.h"

namespace execCMD {

RunOutcome runcommand(QString &commandLine)
{
    RunOutcome outcome;
    outcome.program = commandLine.section(QLatin1Char(' '), 0, 0);
    outcome.reason = QStringLiteral("not implemented");
    return outcome;
}

} // namespace execCMD
