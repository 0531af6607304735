// The main window's part of the 3D view and the external visualiser link: the fixture models
// follow the patch and, on the 3D timer, the 3D output buffer; while the link is on, a rebuild
// uploads the active location and every timer refresh streams the fixtures' states.
#include "mainwindow/frMain.h"

#include "engine/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>

void TfrmMain::Refresh3d() {
  const bool running = tmr3d->isActive();
  tmr3d->stop();
  if (F3dFixtureModels)
    F3dFixtureModels->Rebuild(POMasterOutput3D, LEDMaxWidth, LEDMaxHeight,
                              wp3DRefreshInterval > 0 ? wp3DRefreshInterval : 80);
  // The visualiser numbers objects by their create records, so every rebuild describes the
  // whole location again before updates stream.
  if (wp3DActive && udp3D && Devices) {
    TVis3DRecordList records;
    if (wActiveLocation)
      wActiveLocation->GetFull3D(records, *Devices);
    udp3D->FullSend(records);
  }
  if (running)
    tmr3d->start();
}

void TfrmMain::tmr3dTimer() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  const int64_t now = clock.elapsed();
  if (F3dLastRefreshMs >= 0 && now - F3dLastRefreshMs < 75)
    return;
  F3dLastRefreshMs = now;
  Refresh3dModels();
  if (wp3DActive && udp3D && Devices && wCanRefresh3d)
    udp3D->SendUpdates(*Devices, POMasterOutput3D);
}

void TfrmMain::Refresh3dModels() {
  if (F3dFixtureModels && wCanRefresh3d)
    F3dFixtureModels->Refresh(POMasterOutput3D);
}

void TfrmMain::UpdateUDP3DBindings() {
  udp3D.reset();
  if (!UDPFactory)
    return;
  udp3D = std::make_unique<TVisualizerLink>(*UDPFactory, wp3DLocalIP, wp3DDestinationIP);
  note(QStringLiteral("create udp3D"));
}

void TfrmMain::ClearExternal3D() {
  if (wp3DActive && udp3D)
    udp3D->Clear();
}

void TfrmMain::mnu3DActiveClick() {
  auto *item = findChild<QAction *>(QStringLiteral("mnu3DActive"));
  wp3DActive = !(item ? item->isChecked() : wp3DActive);
  if (item)
    item->setChecked(wp3DActive);
}
