/*
 * Runs a helper through a local QProcess, blocking the caller, and reduces the result to three
 * outcomes. Start and run share one deadline, taken before the start.
 */
#include "platform/ProcessRun.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcProcess, "veltrano.process")

TProcessOutcome RunProgramAndWait(const QString &program, const QStringList &arguments,
                                  int timeLimitMs) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // A helper that writes much to a pipe nobody reads would block for ever.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());

  const QDeadlineTimer deadline =
      timeLimitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeLimitMs);
  process.start(QIODevice::NotOpen);
  if (!process.waitForStarted(-1)) {
    qCWarning(lcProcess).noquote() << "cannot start" << program << ":" << process.errorString();
    return TProcessOutcome::poFailedToStart;
  }
  // Time spent starting counts: if 300 of 1000 ms went there, 700 are left here.
  const int remaining = deadline.isForever() ? -1 : int(deadline.remainingTime());
  if (process.waitForFinished(remaining))
    return TProcessOutcome::poFinished;
  // waitForFinished also returns false for a process that has already ended, so the state decides
  // whether this is a timeout.
  if (process.state() == QProcess::NotRunning)
    return TProcessOutcome::poFinished;
  qCWarning(lcProcess).noquote() << program << "still running after" << timeLimitMs
                                 << "ms: killed";
  process.kill();
  // Gives the killed process up to 5 seconds to end before the QProcess is destroyed.
  process.waitForFinished(5000);
  return TProcessOutcome::poTimedOut;
}
