#pragma once

#include <QString>

// What became of one tool run. The runner raises nothing; the callers read this.
struct RunOutcome
{
    enum class Kind {
        CouldNotStart, // not found, not executable, or the system refused to start it
        Exited,        // ended by itself; code holds the exit status
        Signalled      // ended by a signal (also: its console window was closed); code holds the signal
    };

    Kind kind = Kind::CouldNotStart;
    int code = 0;
    QString program; // the tool as named on the command line
    // CouldNotStart: why, in words. Exited with code -1 and a reason: the exit status was lost
    // (something else reaped the tool), and why; whether the tool succeeded is not known.
    QString reason;

    bool succeeded() const { return kind == Kind::Exited && code == 0; }
};
