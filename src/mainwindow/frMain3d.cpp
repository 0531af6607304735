// The main window's part of the built-in 3D view: the fixture models follow the patch and, on
// the 3D timer, the 3D output buffer.
#include "mainwindow/frMain.h"

#include "engine/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "model/DMXPublic.h"
#include "vis3d/3dFixtureModels.h"

#include <QElapsedTimer>
#include <QTimer>

void TfrmMain::Refresh3d() {
  if (!F3dFixtureModels)
    return;
  const bool running = tmr3d->isActive();
  tmr3d->stop();
  F3dFixtureModels->Rebuild(POMasterOutput3D, LEDMaxWidth, LEDMaxHeight, wp3DRefreshInterval > 0 ? wp3DRefreshInterval : 80);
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
}

void TfrmMain::Refresh3dModels() {
  if (F3dFixtureModels && wCanRefresh3d)
    F3dFixtureModels->Refresh(POMasterOutput3D);
}
