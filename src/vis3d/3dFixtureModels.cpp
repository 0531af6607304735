#include "vis3d/3dFixtureModels.h"

#include "engine/classProcessOutputExt.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dBrut.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dLedFrameZ.h"
#include "vis3d/class3dLedRGBRound.h"
#include "vis3d/class3dLedRGBrect.h"
#include "vis3d/class3dMovehead.h"
#include "vis3d/class3dRibalta.h"
#include "vis3d/class3dScan.h"
#include "vis3d/class3dmoveheadpanel.h"
#include "vis3d/class3dmoveheadpanelround.h"

#include <vector>

T3DModelClass Fixture3dModelClass(const TDevice &device) {
  switch (device.FixType) {
  case ftScan: return mc3dScan;
  case ftMovingHead: return mc3dMovehead;
  case ftLEDRGBRound: case ftLED1Round: return mc3dLedRGBRound;
  case ftLEDRGBRect: case ftLED1Rect: case ftStrobe: return mc3dLedRGBRect;
  case ftMiniBrut: return mc3dBrut;
  case ftLEDPanel: return device.LedFrameUseZ ? mc3dLedFrameZ : mc3dLedFrame;
  case ftMovingPanel: return mc3dMoveheadPanel;
  case ftMovingPanelRound: return mc3dMoveheadPanelRound;
  case ftRibalta: return mc3dRibalta;
  default: return mc3dOther;
  }
}

Tgl3dFixture *Create3dFixtureModel(const TDevice &device, TGLComponent *AOwner) {
  switch (Fixture3dModelClass(device)) {
  case mc3dScan: return new Tgl3dscan(AOwner);
  case mc3dMovehead: return new Tgl3dmovehead(AOwner);
  case mc3dLedRGBRound: return new Tgl3dledRGBround(AOwner);
  case mc3dLedRGBRect: return new Tgl3dledRGBrect(AOwner);
  case mc3dBrut: return new Tgl3dBrut(AOwner);
  case mc3dLedFrame: return new Tgl3dledframe(AOwner);
  case mc3dLedFrameZ: return new Tgl3dLedFrameZ(AOwner);
  case mc3dMoveheadPanel: return new Tgl3dmoveheadpanel(AOwner);
  case mc3dMoveheadPanelRound: return new Tgl3dmoveheadpanelRound(AOwner);
  case mc3dRibalta: return new Tgl3dRibalta(AOwner);
  default: return nullptr;
  }
}

T3dFixtureModels::T3dFixtureModels(TDevices &devices) : FDevices(devices), FScene(std::make_unique<TGLScene>()) {}

T3dFixtureModels::~T3dFixtureModels() {
  for (int i = 0; i < FDevices.Count(); ++i)
    FDevices.Get(i)->Model3d = nullptr;
}

Tgl3dFixture *T3dFixtureModels::Model(const QString &fixtureName) const {
  const TGLBaseSceneObject &root = FScene->Objects();
  for (int i = 0; i < root.Count(); ++i)
    if (root.Child(i)->Name().compare(fixtureName, Qt::CaseInsensitive) == 0)
      return dynamic_cast<Tgl3dFixture *>(root.Child(i));
  return nullptr;
}

int T3dFixtureModels::Count() const { return FScene->Objects().Count(); }

void T3dFixtureModels::Rebuild(const TProcessOutputExt &po, int32_t ledMaxWidth, int32_t ledMaxHeight,
                               int32_t refreshInterval) {
  TGLBaseSceneObject &root = FScene->Objects();
  FScene->BeginUpdate();
  // Models whose fixture left, or whose fixture is now shown by another class, go.
  std::vector<Tgl3dFixture *> keep;
  for (int i = 0; i < FDevices.Count(); ++i) {
    TDevice &d = *FDevices.Get(i);
    d.Model3d = nullptr;
    Tgl3dFixture *model = Model(d.DeviceName);
    if (model && model->ModelClass() == Fixture3dModelClass(d))
      keep.push_back(model);
  }
  for (int i = root.Count() - 1; i >= 0; --i) {
    TGLBaseSceneObject *node = root.Child(i);
    if (std::find(keep.begin(), keep.end(), node) == keep.end())
      delete node;
  }
  for (int i = 0; i < FDevices.Count(); ++i) {
    TDevice &d = *FDevices.Get(i);
    Tgl3dFixture *model = Model(d.DeviceName);
    if (!model) {
      model = Create3dFixtureModel(d, &root);
      if (!model)
        continue;
      model->MoveTo(&root);
      model->SetNameAsIs(d.DeviceName);
    }
    d.Model3d = model;
    d.RefreshInternal3DFixtures(ledMaxWidth, ledMaxHeight);
    d.Reset3DValues();
    d.Recalc3DAngles(refreshInterval);
    d.Recalc3D(po, true);
  }
  FScene->EndUpdate();
}

void T3dFixtureModels::Refresh(const TProcessOutputExt &po) {
  FScene->BeginUpdate();
  for (int i = 0; i < FDevices.Count(); ++i) {
    TDevice &d = *FDevices.Get(i);
    d.Recalc3D(po, false);
    d.RefreshInternal3DScene(po);
  }
  FScene->EndUpdate();
}
