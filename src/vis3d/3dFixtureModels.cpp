/*
 * Keeps the 3D scene in step with the patch. SyncModels decides by name and model class which
 * models exist and links them to the fixtures; the refresh methods then let each fixture drive its
 * model through that link. RefreshLocation wraps a sync: it first settles which location is shown,
 * then copies placements from the location to the models, or from a model to the location where it
 * has none. The camera methods pass the view between the scene and the location's stored preset.
 */
#include "vis3d/3dFixtureModels.h"

#include "model/classProcessOutputExt.h"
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

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

// SyncModels creates a model for every result but mc3dOther, so a new class here also needs its
// case in Create3dFixtureModel; without it a null model would be dereferenced.
T3DModelClass Fixture3dModelClass(const TDevice &device) {
  switch (device.FixType) {
  case ftScan: return mc3dScan;
  case ftMovingHead: return mc3dMovehead;
  case ftLEDRGBRound: case ftLED1Round: return mc3dLedRGBRound;
  case ftLEDRGBRect: case ftLED1Rect: case ftStrobe: return mc3dLedRGBRect;
  case ftMiniBrut: return mc3dBrut;
  // The flag is part of the class: switching LedFrameUseZ on a panel makes the next sync replace
  // its model.
  case ftLEDPanel: return device.LedFrameUseZ ? mc3dLedFrameZ : mc3dLedFrame;
  case ftMovingPanel: return mc3dMoveheadPanel;
  case ftMovingPanelRound: return mc3dMoveheadPanelRound;
  case ftRibalta: return mc3dRibalta;
  default: return mc3dOther;
  }
}

// The new model belongs to AOwner but has no place in the scene tree yet; the caller still has to
// give it a parent and a name.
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

namespace {

// Where a new model starts: above the stage, hanging (rolled over) unless it is an LED panel,
// in a row along X that alternates right and left of the centre by the fixture's index.
void setInitialPlacement(Tgl3dFixture &model, int index) {
  switch (model.ModelClass()) {
  case mc3dLedFrame:
  case mc3dLedFrameZ:
    model.setConfigReal(QStringLiteral("pos.y"), 2);
    break;
  case mc3dScan:
    model.setConfigReal(QStringLiteral("pos.y"), 4);
    model.setConfigReal(QStringLiteral("turnangle"), 90);
    model.setConfigReal(QStringLiteral("rollangle"), 180);
    break;
  default:
    model.setConfigReal(QStringLiteral("pos.y"), 4);
    model.setConfigReal(QStringLiteral("rollangle"), 180);
    break;
  }
  // Integer division pairs the indexes: 0 and 1 give half 0 and stand at 0.5 and -0.5, 2 and 3
  // give half 1 and stand at 1.5 and -1.5.
  const float half = static_cast<float>(index / 2);
  model.setConfigReal(QStringLiteral("pos.x"), index % 2 == 0 ? half + 0.5f : -half - 0.5f);
}

} // namespace

T3dFixtureModels::T3dFixtureModels(TDevices &devices) : FDevices(&devices), FScene(std::make_unique<TGLScene>()) {
  TGLBaseSceneObject &root = FScene->Objects();
  // Only the pivot and the camera hang from the root, so turning or moving the pivot carries the
  // location and the models along while the camera stays at z = 20.
  FCamDummy = new TGLDummyCube(FScene.get());
  FCamDummy->MoveTo(&root);
  FCamDummy->SetDirection(QVector3D(0, 0, 1));
  FCamDummy->SetUp(QVector3D(0, 1, 0));
  FCamDummy->SetEdgeColor(clWhite);
  FStaticObjects = new TGLDummyCube(FScene.get());
  FStaticObjects->MoveTo(FCamDummy);
  FMe = new TGLDummyCube(FScene.get());
  FMe->MoveTo(FCamDummy);
  FCamera = new TGLCamera(FScene.get());
  FCamera->MoveTo(&root);
  FCamera->SetDepthOfView(1000);
  FCamera->SetDirection(QVector3D(0, 0, -1));
  FCamera->SetFocalLength(100);
  FCamera->SetSceneScale(0.3f);
  FCamera->SetPosition(0, 0, 20);
  FLight = new TGLLightSource(FScene.get());
  FLight->MoveTo(FCamera);
  FLight->Ambient = QColor(38, 38, 38); // a 15 % grey
  FLight->Diffuse = QColor(90, 90, 90);
  FLight->Specular = QColor(0, 0, 0);
  FLight->SpotCutOff = 180;
  FLight->SpotDirection = QVector3D(0, 0, -1);
}

T3dFixtureModels::~T3dFixtureModels() {
  // Runs while the scene still exists, so that no fixture keeps a link to a model that dies with
  // FScene. The device list must still be alive here unless DetachDevices has been called before.
  DetachDevices();
  // The location belongs to the location list: it leaves the scene without being freed.
  while (FStaticObjects->Count() > 0)
    FStaticObjects->Child(FStaticObjects->Count() - 1)->MoveTo(nullptr);
}

void T3dFixtureModels::DetachDevices() {
  if (!FDevices)
    return;
  for (int i = 0; i < FDevices->Count(); ++i)
    FDevices->Get(i)->Model3d = nullptr;
  // From here on SyncModels, RefreshGeometry and Refresh return at once, while RemoveAll still
  // frees the models.
  FDevices = nullptr;
}

Tgl3dFixture *T3dFixtureModels::Model(const QString &fixtureName) const {
  return dynamic_cast<Tgl3dFixture *>(FMe->FindComponent(fixtureName));
}

int T3dFixtureModels::Count() const { return FMe->ComponentCount(); }

void T3dFixtureModels::SyncModels() {
  if (!FDevices)
    return;
  FScene->BeginUpdate();
  // Models by name, letter case ignored (the first of a name, as a look-up by name finds it):
  // a rebuild of a large rig looks each one up once.
  QHash<QString, Tgl3dFixture *> byName;
  byName.reserve(FMe->ComponentCount());
  for (int i = 0; i < FMe->ComponentCount(); ++i) {
    // Tag marks the progress of this pass: -1 is a model without a fixture so far, 0 one that a
    // fixture has claimed. Those still at -1 after the loop are deleted.
    FMe->Component(i)->Tag = -1;
    auto *m = dynamic_cast<Tgl3dFixture *>(FMe->Component(i));
    if (m && !byName.contains(m->Name().toCaseFolded()))
      byName.insert(m->Name().toCaseFolded(), m);
  }
  for (int i = 0; i < FDevices->Count(); ++i) {
    TDevice &d = *FDevices->Get(i);
    // Cleared first, so that a fixture changed to a type without a model does not keep a link to
    // the one deleted below.
    d.Model3d = nullptr;
    const T3DModelClass cls = Fixture3dModelClass(d);
    if (cls == mc3dOther)
      continue;
    const QString key = d.DeviceName.toCaseFolded();
    Tgl3dFixture *model = byName.value(key);
    // Take two fixtures named Par and par. The first claims the stored model and sets its Tag to
    // 0; the second sees that Tag, leaves the model alone and gets one of its own. The map still
    // points at the first one.
    if (model && (model->ModelClass() != cls || model->Tag == 0)) {
      // Retyped (or a second fixture of one name): the old model cannot show this fixture.
      if (model->Tag == 0)
        model = nullptr;
      else {
        // The key leaves the map before the delete, or the map would hold a pointer to freed
        // memory.
        byName.remove(key);
        delete model;
        model = nullptr;
      }
    }
    if (!model) {
      model = Create3dFixtureModel(d, FMe);
      model->MoveTo(FMe);
      model->SetNameAsIs(d.DeviceName);
      // Reused models keep their placement. The index counts the whole device list, so fixtures
      // without a model leave gaps: models at 0 and 2 stand at 0.5 and 1.5.
      setInitialPlacement(*model, i);
      if (!byName.contains(key))
        byName.insert(key, model);
    }
    model->Tag = 0;
    d.Model3d = model;
  }
  // Backwards, because each delete shortens the list and moves later components down.
  for (int i = FMe->ComponentCount() - 1; i >= 0; --i)
    if (FMe->Component(i)->Tag == -1)
      delete FMe->Component(i);
  FScene->EndUpdate();
}

void T3dFixtureModels::RefreshGeometry(const TProcessOutputExt &po, int32_t ledMaxWidth, int32_t ledMaxHeight,
                                       int32_t refreshInterval) {
  if (!FDevices)
    return;
  FScene->BeginUpdate();
  for (int i = 0; i < FDevices->Count(); ++i) {
    TDevice &d = *FDevices->Get(i);
    // Fixtures without a model are skipped here, whereas Refresh recalculates them too.
    if (!d.Model3d || d.IsForSuperColor)
      continue;
    d.RefreshInternal3DFixtures(ledMaxWidth, ledMaxHeight);
    d.Reset3DValues();
    d.Recalc3DAngles(refreshInterval);
    d.Recalc3D(po, true);
  }
  FScene->EndUpdate();
}

void T3dFixtureModels::Rebuild(const TProcessOutputExt &po, int32_t ledMaxWidth, int32_t ledMaxHeight,
                               int32_t refreshInterval) {
  // The sync has to come first: the geometry step reaches the models only through the links it
  // sets.
  SyncModels();
  RefreshGeometry(po, ledMaxWidth, ledMaxHeight, refreshInterval);
}

void T3dFixtureModels::Refresh(const TProcessOutputExt &po) {
  if (!FDevices)
    return;
  FScene->BeginUpdate();
  for (int i = 0; i < FDevices->Count(); ++i) {
    TDevice &d = *FDevices->Get(i);
    if (d.IsForSuperColor)
      continue;
    d.Recalc3D(po, false);
    d.RefreshInternal3DScene(po);
  }
  FScene->EndUpdate();
}

void T3dFixtureModels::RemoveAll() {
  FScene->BeginUpdate();
  if (FDevices)
    for (int i = 0; i < FDevices->Count(); ++i)
      FDevices->Get(i)->Model3d = nullptr;
  for (int i = FMe->ComponentCount() - 1; i >= 0; --i)
    delete FMe->Component(i);
  // Owned components and shown children are separate lists. What staticObjects owns is deleted
  // first, so the loop below only unhooks children that belong elsewhere.
  for (int i = FStaticObjects->ComponentCount() - 1; i >= 0; --i)
    delete FStaticObjects->Component(i);
  // What staticObjects only shows (the location) is the location list's to free.
  while (FStaticObjects->Count() > 0)
    FStaticObjects->Child(FStaticObjects->Count() - 1)->MoveTo(nullptr);
  FScene->EndUpdate();
}

void T3dFixtureModels::RefreshLocation(T3dLocations &locations, T3dLocation *&active, const QStringList &defaultNames,
                                       const QString &newDefaultName, const std::function<void(int)> &progress) {
  FScene->BeginUpdate();
  FMe->SetVisible(false);
  FStaticObjects->SetVisible(false);
  while (FStaticObjects->Count() > 0)
    FStaticObjects->Child(FStaticObjects->Count() - 1)->MoveTo(nullptr);
  if (!active) {
    // A show saved in another language names its default location in that language: any of
    // them is taken before a second default is made.
    for (const QString &name : defaultNames)
      if (!active)
        active = locations.getByName(name);
    if (!active) {
      active = locations.Add();
      active->SetNameAsIs(newDefaultName);
      active->LocationCreator->CreateLocation();
      // Only a newly made location goes back to the first preset; when an existing one is taken,
      // camIndex stays as it was.
      camIndex = 0;
    }
  }
  active->MoveTo(FStaticObjects);
  // Has to run before the placements are handed out, so that new models get theirs as well.
  SyncModels();
  if (progress && FDevices)
    for (int i = 0; i < FDevices->Count(); i += 10)
      progress(i);
  // The location's placements by fixture name (exact; the first of a name).
  QHash<QString, T3dconfig *> placements;
  // These raw pointers survive the appending below: a growing vector moves its unique_ptrs, not
  // the T3dconfig objects they own.
  placements.reserve(static_cast<qsizetype>(active->fixturesConfig->configs.size()));
  for (const auto &entry : active->fixturesConfig->configs)
    if (!placements.contains(entry->fixtureName))
      placements.insert(entry->fixtureName, entry->config.get());
  for (int i = FMe->ComponentCount() - 1; i >= 0; --i) {
    auto *model = dynamic_cast<Tgl3dFixture *>(FMe->Component(i));
    if (!model)
      continue;
    // A saved placement overrides whatever the model has now. Without one, the model's current
    // placement, for a new model its initial one, is stored.
    if (T3dconfig *saved = placements.value(model->Name()))
      model->setConfig(*saved);
    else
      active->fixturesConfig->addFixtureConfig(model->Name(), model->getConfig());
  }
  FStaticObjects->SetVisible(true);
  FMe->SetVisible(true);
  LoadCamera(active);
  FScene->EndUpdate();
}

void T3dFixtureModels::SaveCamera(T3dLocation *active) {
  // camIndex is a public field, so it is checked before it indexes cameras.
  if (!active || camIndex < 0 || camIndex > 2)
    return;
  TcamPosition &c = active->cameras[static_cast<size_t>(camIndex)];
  // The view is split over two objects: pitch is the camera's, while roll, turn and position are
  // the pivot's. LoadCamera has to use the same split.
  c.pitchAngle = FCamera->PitchAngle();
  c.rollAngle = FCamDummy->RollAngle();
  c.turnAngle = FCamDummy->TurnAngle();
  c.x = FCamDummy->Position().x();
  c.y = FCamDummy->Position().y();
  c.z = FCamDummy->Position().z();
}

void T3dFixtureModels::LoadCamera(T3dLocation *active) {
  if (!active || camIndex < 0 || camIndex > 2)
    return;
  const TcamPosition &c = active->cameras[static_cast<size_t>(camIndex)];
  FScene->BeginUpdate();
  FCamDummy->SetPosition(c.x, c.y, c.z);
  FCamDummy->SetTurnAngle(c.turnAngle);
  FCamDummy->SetRollAngle(c.rollAngle);
  FCamera->SetPitchAngle(c.pitchAngle);
  FScene->EndUpdate();
}

void T3dFixtureModels::Drag(bool left, bool right, int dx, int dy, T3dLocation *active) {
  FScene->BeginUpdate();
  if (left) {
    const float pitch = FCamera->PitchAngle() + static_cast<float>(dy);
    // From 70 degrees a dy of 15 would give 85 and is held at 80. The turn has no such limit.
    FCamera->SetPitchAngle(std::clamp(pitch, -80.0f, 80.0f));
    FCamDummy->SetTurnAngle(FCamDummy->TurnAngle() + static_cast<float>(dx));
  }
  // With both buttons the left one has taken the whole movement already.
  if (right && !left) {
    // Forty pixels move the world by one unit. A mouse move of 40 to the right gives dx = -40, so
    // x grows by 1 and the world follows the pointer.
    QVector3D p = FCamDummy->Position();
    p.setY(p.y() + static_cast<float>(dy) / 40.0f);
    p.setX(p.x() - static_cast<float>(dx) / 40.0f);
    FCamDummy->SetPosition(p);
  }
  FScene->EndUpdate();
  if (left || right)
    SaveCamera(active);
}

void T3dFixtureModels::MoveZ(float dz, T3dLocation *active) {
  QVector3D p = FCamDummy->Position();
  p.setZ(p.z() + dz);
  FCamDummy->SetPosition(p);
  SaveCamera(active);
}

void T3dFixtureModels::ResetCamera(T3dLocation *active) {
  if (!active || camIndex < 0 || camIndex > 2)
    return;
  T3dLocation::ResetCameraPosition(active->cameras[static_cast<size_t>(camIndex)]);
  LoadCamera(active);
}

void T3dFixtureModels::RepositionLedFrames(const std::vector<T3dLedFrameInfo> &frames, int32_t canvasWidth,
                                           int32_t canvasHeight, const T3dPanelLayoutOptions &options,
                                           T3dLocation *active) {
  if (!active)
    return;
  // Scene units per pixel at 100 cm to the unit: the default 10 cm gives 0.1.
  const float a = static_cast<float>(options.PixelWidthCm) / 100.0f;
  const float c = static_cast<float>(options.PixelHeightCm) / 100.0f;
  // The minimums start at the canvas size and the maximums at 0, so that the frames pull them into
  // a bounding box. Frames skipped by the second loop still count towards it.
  int32_t minX = canvasWidth, minY = canvasHeight, maxX = 0, maxY = 0;
  for (const T3dLedFrameInfo &f : frames) {
    minX = std::min(minX, f.PosX);
    minY = std::min(minY, f.PosY);
    maxX = std::max(maxX, f.PosX + f.Cols);
    maxY = std::max(maxY, f.PosY + f.Rows);
  }
  // Centres the columns: two frames of 10 columns at 0 and 10 give cx = 10, and with a = 0.1 their
  // pos.x becomes -0.5 and 0.5.
  const int32_t cx = minX + (maxX - minX) / 2;
  const int32_t h = (maxY - minY) / 2;
  FScene->BeginUpdate();
  for (const T3dLedFrameInfo &f : frames) {
    const TDevice *d = f.Device;
    if (!d || (d->FixType != ftLEDPanel && d->FixType != ftMovingPanel) || d->LedFrameUseZ)
      continue;
    auto *model = dynamic_cast<Tgl3dbase *>(FMe->FindChild(f.Name, true));
    T3dconfig *config = active->fixturesConfig->getFixtureConfig(f.Name);
    if (!model || !config)
      continue;
    // Writes to the model, so the view changes now, and to the location's entry, since the next
    // RefreshLocation copies that entry over the model.
    const auto set = [&](const char *key, float value) {
      model->setConfigReal(QLatin1String(key), value);
      config->SetReal(QLatin1String(key), value);
    };
    set("scale.x", static_cast<float>(f.Cols) * a);
    set("scale.y", static_cast<float>(f.Rows) * c);
    // Two frames of 10 rows at rows 0 and 10 with c = 0.1 give h = 10, and v is -1 + 0.5 - 1 =
    // -1.5 and 0 + 0.5 - 1 = -0.5. plVertical negates this to heights of 1.5 and 0.5, since canvas
    // rows count downwards.
    const float v = static_cast<float>(static_cast<float>(f.PosY - h) * c + static_cast<float>(f.Rows) * c / 2.0f) -
                    static_cast<float>(h) * c;
    switch (options.Layout) {
    case plVertical:
      set("pos.z", 0);
      set("pos.y", -v);
      set("pitchangle", 0);
      break;
    case plFloor:
      set("pos.y", 0.1f);
      set("pos.z", v);
      set("pitchangle", 90);
      break;
    // z has the opposite sign to the floor's, matching the opposite pitch: the frame with v = -1.5
    // goes to z = 1.5.
    case plCeiling:
      set("pos.y", 6);
      set("pos.z", -v);
      set("pitchangle", -90);
      break;
    }
    set("turnangle", 0);
    set("rollangle", 0);
    set("pos.x", static_cast<float>(f.PosX - cx) * a + static_cast<float>(f.Cols) * a / 2.0f);
  }
  FScene->EndUpdate();
}
