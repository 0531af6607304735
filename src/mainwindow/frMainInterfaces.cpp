// The main window's output interfaces and remote endpoints: connecting the interfaces again, an
// edited list put in force beside the output (one short hold bounded by the running hand-off),
// pausing and resuming them for a search, the show's own interfaces compared with the desk's, the
// interface set-up and status windows, the output timer, and the UDP command port, web remote,
// OS2L server, audio companion and cloud relay opened and closed with the configuration's
// settings.
#include "mainwindow/frMain.h"

#include "mainwindow/MainClocks.h"
#include "engine/ConfigFile.h"
#include "engine/OutputCycle.h"
#include "engine/ShowDefinition.h"
#include "engine/frSubDimmers.h"
#include "interfaces/InterfacesChange.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frDMXSignal.h"
#include "interfaces/frHardwareSetup.h"
#include "interfaces/frInterfaceStatus.h"
#include "interfaces/frInterfacesCompare.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/MainRemote.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/classUDPFactory.h"
#include "remote/IRemoteFacade.h"
#include "remote/UDPCommandServer.h"
#include "remote/classOS2L.h"
#include "remote/classRC.h"
#include "remote/classTonwell.h"
#include "remote/frWebServer.h"
#include "ui/language.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <optional>

bool TfrmMain::ReconnectOutputs() {
  if (!InterfacesInfo)
    return true;
  InterfacesInfo->DisconnectAllInterfaces();
  InterfacesInfo->ConnectAllInterfaces();
  return true;
}

void TfrmMain::ReconnectRemotes() {
  if (!Options.OpenRemotes)
    return;
  // The audio companion's receiver and the OS2L server.
  if (wpTonwellServerActive && TonwellServer) {
    if (Clocks)
      Clocks->Beat.Reset();
    TonwellServer->Open(wpTonwellServerLocalIP);
  }
  if (wpOS2LServerActive && OS2LServer)
    OS2LServer->Open(wpOS2LServerLocalIP);
  // The UDP command port, created anew.
  FRealUDPIP.clear();
  udpRemoteServer.reset();
  if (wpTCPUDPServerActive) {
    udpRemoteServer = std::make_unique<TUDPCommandServer>();
    if (Options.UDPCommandPort)
      udpRemoteServer->DefaultPort = *Options.UDPCommandPort;
    // The port answers its ping itself; every other datagram reaches the command dispatcher.
    FRealUDPIP = udpRemoteServer->Bind(wpTCPUDPServerLocalIP) ? udpRemoteServer->BoundIP() : QStringLiteral("ERROR");
    connectUDPCommandPort();
  }
  // The web remote, created anew.
  FRealWebRemoteIP.clear();
  webServer.reset();
  if (wpWebRemoteServerActive) {
    webServer = std::make_unique<TwebServer>();
    if (Options.WebRemotePort)
      webServer->Port = *Options.WebRemotePort;
    if (!FRemoteFacade)
      FRemoteFacade = MakeMainRemoteFacade(*this);
    webServer->SetKorvaneBindings(FRemoteFacade.get());
    webServer->SetBindIP(wpWebRemoteServerLocalIP);
    try {
      webServer->SetActive(true);
      FRealWebRemoteIP = webServer->FirstBindingIP();
    } catch (const std::exception &e) {
      qCWarning(lcMain) << "the web remote cannot listen:" << e.what();
      try {
        webServer->SetActive(false);
      } catch (...) {
      }
      FRealWebRemoteIP = QStringLiteral("ERROR");
    }
  }
  // The cloud relay, at the address the configuration gives.
  if (RC && xml_config)
    RC->SetHost(xml_config->Settings.CirrovaHost);
  if (wpCirrovaClientActive && RC)
    RC->Open();
  refreshCloudRemoteStatus();
}

void TfrmMain::CloseRemotes() {
  if (TonwellServer)
    TonwellServer->Close();
  if (OS2LServer)
    OS2LServer->Close();
  udpRemoteServer.reset();
  webServer.reset();
  if (RC)
    RC->Close();
}

bool TfrmMain::PauseInterfaces() {
  if (FInterfacesPaused)
    return true;
  // The running hand-off walks the runtime interfaces and sends on the pool's sockets: none of
  // them may be freed before it has left. One that outlasts the wait keeps them all.
  if (OutputCycle && !OutputCycle->HoldInterfaces(500)) {
    OutputCycle->ReleaseInterfaces(FOffline, false);
    qCWarning(lcMain) << "interfaces not paused: an output hand-off did not finish";
    pErr(lInterfacesStillSending);
    return false;
  }
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btInterfaces")))
    b->setEnabled(false);
  FInterfacesPaused = true;
  if (InterfacesInfo)
    InterfacesInfo->DisconnectAllInterfaces();
  closePoolSockets();
  RefreshInterfacesPanel();
  return true;
}

void TfrmMain::closePoolSockets() {
  if (FOwnUDPFactory) {
    FOwnUDPFactory->CloseAllConnections();
    FOwnUDPFactory->Clear();
  }
}

bool TfrmMain::ChangeInterfaces(const TInterfacesInfo &wanted, bool reconnectAll) {
  if (!InterfacesInfo)
    return false;
  if (FInterfacesPaused) {
    // Nothing is connected while they are paused: the resume connects the new list.
    InterfacesInfo->CopySettingsFrom(wanted);
    RefreshInterfacesPanel();
    return true;
  }
  // Made and connected while the ticks go on sending on the interfaces in force; the hold starts
  // right after a hand-off and only exchanges them.
  TInterfacesChange change(*InterfacesInfo, wanted, reconnectAll);
  change.Prepare();
  if (OutputCycle && !OutputCycle->HoldInterfacesAfterHandOff(500)) {
    OutputCycle->ReleaseInterfaces(FOffline, false);
    qCWarning(lcMain) << "interfaces not changed: an output hand-off did not finish";
    pErr(lInterfacesStillSending);
    return false;
  }
  change.Exchange([this] { closePoolSockets(); });
  if (OutputCycle)
    OutputCycle->ReleaseInterfaces(FOffline);
  qCInfo(lcMain) << "interfaces changed:" << change.Connected() << "connected," << change.Kept() << "kept running"
                 << (change.ClosesSockets() ? "(sockets opened anew)" : "");
  RefreshInterfacesPanel();
  return true;
}

void TfrmMain::ResumeInterfaces() {
  if (!FInterfacesPaused)
    return;
  ReconnectOutputs();
  FInterfacesPaused = false;
  // Offline stays offline: the interfaces are connected again but receive nothing.
  if (OutputCycle)
    OutputCycle->ReleaseInterfaces(FOffline);
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btInterfaces")))
    b->setEnabled(true);
  RefreshInterfacesPanel();
}

void TfrmMain::compareInterfaces(TXMLNode showInterfaces) {
  if (!InterfacesInfo || !UDPFactory)
    return;
  TInterfacesInfo fromShow(*UDPFactory);
  try {
    fromShow.Define(showInterfaces);
  } catch (const std::exception &e) {
    qCWarning(lcMain) << "the show's interfaces cannot be read:" << e.what();
    return;
  }
  if (fromShow.EqualAsInterfaceInfo(*InterfacesInfo) && fromShow.SimpleMode() == InterfacesInfo->SimpleMode())
    return;
  bool useShow = false;
  if (Options.UseShowInterfaces) {
    useShow = Options.UseShowInterfaces(showInterfaces);
  } else {
    TfrmInterfacesCompare dialog(this);
    dialog.SetInterfaces(*InterfacesInfo, fromShow);
    useShow = dialog.UseShowConfig();
  }
  if (useShow)
    ChangeInterfaces(fromShow);
}

bool TfrmMain::forwardKey(QKeyEvent *event) {
  // The key is used when this window's key handling accepts it; otherwise the tool window's
  // focused control gets it with its acceptance as it came.
  const bool accepted = event->isAccepted();
  event->ignore();
  QCoreApplication::sendEvent(this, event);
  const bool used = event->isAccepted();
  event->setAccepted(accepted);
  return used;
}

void TfrmMain::mnuDMXOutputInputWindowClick() {
  if (frmDMXSignal)
    frmDMXSignal->setVisible(!frmDMXSignal->isVisible());
}

void TfrmMain::mnuSubDimmersClick() {
  if (frmSubDimmers)
    frmSubDimmers->setVisible(!frmSubDimmers->isVisible());
}

void TfrmMain::mnuInterfacesSetupClick() {
  if (!InterfacesInfo || !UDPFactory || FClosing || !VerifyPassword())
    return;
  // The window edits a copy: the output sends on the interfaces in force while it stands open,
  // and its OK puts the copy in their place.
  TInterfacesInfo edited(*UDPFactory);
  edited.CopySettingsFrom(*InterfacesInfo);
  bool accepted = false;
  // While the search stops the interfaces, messages wait for its end and no window waits.
  std::optional<TOutputHeld> searchHeld;
  {
    TfrmHardwareSetup window(this);
    window.Links.Apply = [this](const TInterfacesInfo &list) { return ChangeInterfaces(list); };
    window.Links.PauseForSearch = [this, &searchHeld] {
      if (FInterfacesPaused || !InterfacesInfo->HasRunningInput() || !PauseInterfaces())
        return false;
      searchHeld.emplace();
      return true;
    };
    window.Links.ResumeAfterSearch = [this, &searchHeld] {
      ResumeInterfaces();
      searchHeld.reset();
    };
    if (Options.RunHardwareSetup) {
      window.Fill(edited);
      Options.RunHardwareSetup(window, edited);
      accepted = window.result() == QDialog::Accepted;
    } else {
      accepted = window.SetUp(edited);
    }
  }
  if (accepted)
    SaveConfigToXML();
}

void TfrmMain::pnlInterfaceStatusClick() {
  if (!InterfacesInfo || FClosing)
    return;
  if (InterfacesInfo->SimpleMode()) {
    mnuInterfacesSetupClick();
    return;
  }
  TfrmInterfaceStatus window(this);
  window.RunInInterfacePause = [this](const std::function<void()> &change) { RunWithInterfacesHeld(change); };
  window.ShowInterfacesStatus(InterfacesInfo.get());
}

void TfrmMain::RunWithInterfacesHeld(const std::function<void()> &change) {
  if (FInterfacesPaused || !OutputCycle) {
    change();
    return;
  }
  if (!OutputCycle->HoldInterfaces(500)) {
    // A tick is still sending: the interfaces stay as they are, and the ticks feed them again.
    qCWarning(lcMain) << "interfaces not changed: an output hand-off did not finish";
    wpCanProcessInterfaces.store(!FOffline);
    return;
  }
  change();
  OutputCycle->ReleaseInterfaces(FOffline);
}

void TfrmMain::startOutputTimer() {
  if (OutputCycle && !FClosing) {
    doingBaseTime = false;
    OutputCycle->createMMTimer();
  }
}

void TfrmMain::stopOutputTimer() {
  if (OutputCycle)
    OutputCycle->killMMTimer();
  // What the output stops for replaces what the LED renders read: none is left out.
  TLedRenderPool::Instance().Quiesce();
}
