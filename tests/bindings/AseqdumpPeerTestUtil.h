#pragma once
// The ALSA sequencer's own dump tool as the peer of our MIDI output: aseqdump listens on the
// sequencer's "Midi Through" port and an output of ours sends there, so a test reads what a real
// MIDI client receives. Needs /dev/snd/seq (for example the snd-seq-dummy module) and alsa-utils;
// Start says why not where they are missing, for the test to skip with.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <memory>

#include "bindings/MIDIBackend.h"
#include "bindings/classMMMIDIController.h"

class TAseqdumpThrough {
public:
  ~TAseqdumpThrough() { Stop(); }

  // Starts aseqdump on "Midi Through" and opens our output to it. Empty when both are ready,
  // else the reason they are not.
  QString Start() {
    const QString aseqdump = QStandardPaths::findExecutable(QStringLiteral("aseqdump"));
    if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq")) || aseqdump.isEmpty())
      return QStringLiteral("needs an ALSA sequencer (/dev/snd/seq, e.g. snd-seq-dummy) and aseqdump (alsa-utils)");
    Controller = std::make_unique<TMMMIDIController>(CreateRtMidiBackend());
    const qsizetype through =
        Controller->StringListMidiOut().indexOf(QRegularExpression(QStringLiteral("Midi Through")));
    if (through < 0)
      return QStringLiteral("the sequencer has no \"Midi Through\" port");
    FDump.start(aseqdump, {QStringLiteral("-p"), QStringLiteral("Midi Through")});
    if (!FDump.waitForStarted(5000))
      return QStringLiteral("aseqdump did not start");
    QThread::msleep(300);  // aseqdump subscribes after it starts
    Out = Controller->GetNewMidiOut(static_cast<uint32_t>(through));
    return Out ? QString() : QStringLiteral("our output to \"Midi Through\" did not open");
  }

  // aseqdump's text until it holds `last` (at most five seconds); aseqdump is stopped after.
  QByteArray ReadUntil(const QByteArray &last) {
    QElapsedTimer waited;
    waited.start();
    while (!FSeen.contains(last) && waited.elapsed() < 5000) {
      FDump.waitForReadyRead(100);
      FSeen += FDump.readAllStandardOutput();
    }
    Stop();
    return FSeen;
  }

  std::unique_ptr<TMMMIDIController> Controller;
  std::unique_ptr<TMMMIDIOut> Out;

private:
  void Stop() {
    if (FDump.state() != QProcess::NotRunning) {
      FDump.kill();
      FDump.waitForFinished(2000);
    }
  }
  QProcess FDump;
  QByteArray FSeen;
};
