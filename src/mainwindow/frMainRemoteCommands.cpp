// The UDP command port's datagrams on the main window: "mDMX:" + a four-character action code +
// ":" + a decimal value ("GC01" and "PF09": channel + ";" + value), run through the command
// dispatcher only while the operator works in a window a remote may drive (the main window,
// timelines, playback, DMX signal, cues). With a dialog in front nothing happens, so a remote can
// never change the show behind a question the operator is answering.
#include "mainwindow/frMain.h"

#include <QApplication>
#include <QLoggingCategory>
#include <exception>

#include "bindings/frCues.h"
#include "interfaces/frDMXSignal.h"
#include "mainwindow/MainCommands.h"
#include "platform/Rtl.h"
#include "remote/UDPCommandServer.h"
#include "bindings/frPlayback.h"
#include "timelines/frTimeline.h"
#include "ui/FormExternalNavigation.h"

Q_LOGGING_CATEGORY(lcRemoteCommands, "veltrano.main.remotecommands")

bool TfrmMain::RemoteCommandWindowActive() const {
  const QWidget *active = QApplication::activeWindow();
  if (!active)
    return false;
  return active == this || (frmTimeline && active == static_cast<const QWidget *>(frmTimeline.get())) ||
         (frmPlayback && active == static_cast<const QWidget *>(frmPlayback.get())) ||
         (frmDMXSignal && active == static_cast<const QWidget *>(frmDMXSignal.get())) ||
         (frmCues && active == static_cast<const QWidget *>(frmCues.get()));
}

void TfrmMain::udpRemoteServerUDPRead(const QString &text) {
  // The server answers the exact ping itself; whatever reaches here is a command.
  processRemoteServerRequest(TrimText(text));
}

bool TfrmMain::processRemoteServerRequest(const QString &text) {
  if (!RemoteCommandWindowActive())
    return false;
  QString code;
  int32_t value = 0, channel = 0;
  if (!ParseUDPCommandText(text, code, value, channel))
    return false;
  try {
    const TCommandOriginScope origin(exoUDPPort);
    OnExternalCommand(code, value, channel, 0, 0);
  } catch (const std::exception &e) {
    qCWarning(lcRemoteCommands) << "UDP command" << code << "failed:" << e.what();
    return false;
  } catch (...) {
    qCWarning(lcRemoteCommands) << "UDP command" << code << "failed";
    return false;
  }
  return true;
}

void TfrmMain::connectUDPCommandPort() {
  if (!udpRemoteServer)
    return;
  udpRemoteServer->SetOnRead([this](const QString &text, const QString &, uint16_t) { udpRemoteServerUDPRead(text); });
}
