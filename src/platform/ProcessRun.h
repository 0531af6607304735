#pragma once
// Starting helper programs that lie beside the desk and waiting for their end. Programs are
// started directly with an argument list, never through a shell, so no text given to a helper
// can change what is run.

#include <QString>
#include <QStringList>

enum class TProcessOutcome {
  poFailedToStart,  // the program is missing, not executable, or could not be started
  poFinished,       // it ended (normally or by a crash) within the limit
  poTimedOut,       // it was still running at the limit and has been killed
};

// Runs program with arguments, with no input and its output discarded, and blocks until it
// ends or timeLimitMs has passed (-1 waits without limit). Events are not processed meanwhile.
TProcessOutcome RunProgramAndWait(const QString &program, const QStringList &arguments,
                                  int timeLimitMs);
