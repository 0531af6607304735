// The 3D view frame without GL (its scene and models need none): models built from the patch
// and placed from the location, the default location, camera presets and navigation, and the
// LED panel layout.
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dMovehead.h"
#include "vis3d/class3dScan.h"
#include "ui/sSpeedButton.h"
#include "vis3d/editor/frame3d.h"
#include "vis3d/gl/GLOffscreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

class Frame3dTest : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
  }
  TDevice *add(const QString &name, TFixtureType type) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->FixType = type;
    d->StartChannel = 1 + 10 * devices.Count();
    TDevice *p = d.get();
    devices.AddDevice(std::move(d));
    return p;
  }
  std::unique_ptr<Tframe3dview> frame(bool gl = false) {
    return std::make_unique<Tframe3dview>(nullptr, devices, T3dViewHost{&locations, &active}, gl);
  }
  static float real(const T3dconfig &c, const char *name) {
    float v = -999;
    c.GetReal(QLatin1String(name), v);
    return v;
  }

  TDevices devices;
  T3dLocations locations;
  T3dLocation *active = nullptr;
};

TEST_F(Frame3dTest, NewModelsLineUpByIndexAndOnlyTypesWithAModelGetOne) {
  for (int i = 0; i < 4; ++i)
    add(QStringLiteral("Head_%1").arg(i), ftMovingHead);
  TDevice *dimmer = add(QStringLiteral("Dim"), ftDimmer);
  auto f = frame();
  f->RefreshLocation(false);
  const float want[] = {0.5f, -0.5f, 1.5f, -1.5f};
  for (int i = 0; i < 4; ++i) {
    auto *model = dynamic_cast<Tgl3dmovehead *>(devices.Get(i)->Model3d);
    ASSERT_NE(model, nullptr) << i;
    EXPECT_FLOAT_EQ(model->Position().x(), want[i]) << i;
    EXPECT_FLOAT_EQ(model->Position().y(), 4) << i;
    EXPECT_FLOAT_EQ(model->RollAngle(), 180) << i;
    // The location learnt the placement of the model it lacked.
    const T3dconfig *placed = active->fixturesConfig->getFixtureConfig(devices.Get(i)->DeviceName);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(real(*placed, "pos.x"), want[i]);
  }
  EXPECT_EQ(dimmer->Model3d, nullptr);
  EXPECT_EQ(f->Models().Count(), 4);
}

TEST_F(Frame3dTest, WithoutALocationTheDefaultOneIsMadeOnceAndOwnedByTheList) {
  add(QStringLiteral("Head"), ftMovingHead);
  auto f = frame();
  f->RefreshLocation(false);
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->Name(), lDefault);
  ASSERT_EQ(locations.Count(), 1);
  EXPECT_EQ(locations.Locations[0], active);
  EXPECT_EQ(active->Owner(), &locations);
  EXPECT_NE(active->FindChild(QStringLiteral("c_floor1"), true), nullptr);
  EXPECT_EQ(active->Parent(), f->Models().StaticObjects());
  EXPECT_EQ(f->camIndex(), 0);

  // A show opened again names no active location: the default one is found, not made twice.
  active = nullptr;
  f->RefreshLocation(false);
  EXPECT_EQ(locations.Count(), 1);
  EXPECT_EQ(active, locations.Locations[0]);

  // The list frees it (once) while the view still shows it.
  f->RemoveAll();
  locations.Clear();
  active = nullptr;
  EXPECT_EQ(f->Models().StaticObjects()->Count(), 0);
}

TEST_F(Frame3dTest, ADefaultLocationSavedInAnotherLanguageIsTaken) {
  pSetPortugues();
  const QString portuguese = lDefault;
  pConfigLanguage();
  ASSERT_NE(portuguese, lDefault);
  T3dLocation *saved = locations.Add();
  saved->SetNameAsIs(portuguese);
  auto f = frame();
  f->RefreshLocation(false);
  EXPECT_EQ(active, saved);
  EXPECT_EQ(locations.Count(), 1);
  EXPECT_EQ(lDefault, QStringLiteral("Default")); // the language came back
}

TEST_F(Frame3dTest, TheDefaultNamesOfEveryLanguageComeWithoutSwitchingTheTexts) {
  // Any text the operator reads stays as it is while the names are looked up (a switch of
  // language and back would rewrite every text for a moment and put back the table's values).
  const QString okBefore = lOk;
  lOk = QStringLiteral("probe");
  wpLanguage = QStringLiteral("sp");
  pConfigLanguage();
  const QString spanish = lDefault;
  lOk = QStringLiteral("probe");
  const QStringList names = Tframe3dview::DefaultLocationNames();
  EXPECT_EQ(lOk, QStringLiteral("probe"));
  EXPECT_EQ(lDefault, spanish);
  const QStringList want{spanish, QStringLiteral("Default"), QStringLiteral("Padr\u00E3o")};
  EXPECT_EQ(names, want);
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  EXPECT_EQ(lOk, okBefore);
}

TEST_F(Frame3dTest, ARetypedFixtureGetsANewModelPlacedByTheLocationWhenItHoldsOne) {
  struct Case {
    const char *what;
    bool savedPlacement;
    float turn;
  };
  for (const Case c : {Case{"initial placement", false, 90}, Case{"the location's", true, 33}}) {
    TDevices list;
    T3dLocations locs;
    T3dLocation *act = nullptr;
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Head");
    d->FixType = ftMovingHead;
    TDevice *head = d.get();
    list.AddDevice(std::move(d));
    Tframe3dview f(nullptr, list, T3dViewHost{&locs, &act}, false);
    f.RefreshLocation(false);
    ASSERT_NE(dynamic_cast<Tgl3dmovehead *>(head->Model3d), nullptr) << c.what;
    act->fixturesConfig = std::make_unique<T3dFixturesConfig>();
    if (c.savedPlacement) {
      auto config = std::make_unique<T3dconfig>();
      config->AddReal(QStringLiteral("turnangle"), 33);
      act->fixturesConfig->addFixtureConfig(QStringLiteral("Head"), std::move(config));
    }
    head->FixType = ftScan;
    f.RefreshLocation(false);
    auto *scan = dynamic_cast<Tgl3dscan *>(head->Model3d);
    ASSERT_NE(scan, nullptr) << c.what;
    EXPECT_EQ(f.Models().Count(), 1) << c.what;
    EXPECT_FLOAT_EQ(scan->TurnAngle(), c.turn) << c.what;

    // Retyped to a dimmer: no model left.
    head->FixType = ftDimmer;
    f.RefreshLocation(false);
    EXPECT_EQ(head->Model3d, nullptr) << c.what;
    EXPECT_EQ(f.Models().Count(), 0) << c.what;
  }
}

TEST_F(Frame3dTest, CameraPresetsNavigationAndReset) {
  auto f = frame();
  f->RefreshLocation(false);
  ASSERT_NE(active, nullptr);
  T3dFixtureModels &m = f->Models();

  // A left drag pitches by the vertical movement, held within +-80 degrees.
  const struct {
    int dy;
    float pitch;
  } drags[] = {{30, 30}, {200, 80}, {-500, -80}};
  for (const auto &d : drags) {
    m.Camera()->SetPitchAngle(0);
    f->viewerMouseDown(100, 100);
    f->viewerMouseMove(true, false, 90, 100 - d.dy);
    EXPECT_FLOAT_EQ(m.Camera()->PitchAngle(), d.pitch) << d.dy;
    EXPECT_FLOAT_EQ(active->cameras[0].pitchAngle, d.pitch) << d.dy;
  }
  // A right drag moves the world; the wheel and the zoom buttons move it along Z.
  const QVector3D before = m.CamDummy()->Position();
  f->viewerMouseDown(0, 0);
  f->viewerMouseMove(false, true, 40, -80);
  f->MouseWheel(120);
  f->btZoomInClick();
  EXPECT_FLOAT_EQ(m.CamDummy()->Position().x(), before.x() + 1);
  EXPECT_FLOAT_EQ(m.CamDummy()->Position().y(), before.y() + 2);
  EXPECT_FLOAT_EQ(m.CamDummy()->Position().z(), before.z() + 3.3f);
  EXPECT_FLOAT_EQ(active->cameras[0].z, before.z() + 3.3f);

  // Camera 2 has its own preset; camera 1 comes back as it was left.
  active->cameras[1] = TcamPosition{10, 0, 20, 1, 2, 3};
  f->btCam3Click(1);
  EXPECT_TRUE(f->btCam2->isChecked());
  EXPECT_FALSE(f->btCam1->isChecked());
  EXPECT_FLOAT_EQ(m.Camera()->PitchAngle(), 10);
  EXPECT_FLOAT_EQ(m.CamDummy()->TurnAngle(), 20);
  EXPECT_EQ(m.CamDummy()->Position(), QVector3D(1, 2, 3));
  f->btResetClick();
  EXPECT_EQ(m.CamDummy()->Position(), QVector3D(0, -2, 10));
  EXPECT_FLOAT_EQ(active->cameras[1].y, -2);
  EXPECT_FLOAT_EQ(active->cameras[1].z, 10);
  f->btCam3Click(0);
  EXPECT_FLOAT_EQ(m.CamDummy()->Position().z(), before.z() + 3.3f);
}

TEST_F(Frame3dTest, WithoutGLTheErrorShowsAndTheSceneStays) {
  add(QStringLiteral("Head"), ftMovingHead);
  auto f = frame(false);
  EXPECT_FALSE(f->lbError->isHidden());
  EXPECT_EQ(f->lbError->text(), l3DGLError);
  EXPECT_TRUE(f->menuBack->isHidden());
  EXPECT_EQ(f->Viewer(), nullptr);
  f->RefreshLocation(false);
  EXPECT_NE(devices.Get(0)->Model3d, nullptr);
}

TEST(Frame3dPlatform, OpenGLWidgetsOnlyWherePicturesCanBeShown) {
  // Platforms that draw into memory only may make OpenGL contexts but cannot show an OpenGL
  // widget's picture (it crashes there): the view reports the error instead.
  struct Case {
    const char *platform;
    bool widgets;
  } cases[] = {{"xcb", true},   {"wayland", true},    {"eglfs", true}, {"offscreen", false}, {"Offscreen", false},
               {"minimal", false}, {"vnc", false}, {"linuxfb", false}, {"", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.platform);
    QString reason;
    EXPECT_EQ(GLWidgetPlatform(QString::fromLatin1(c.platform), &reason), c.widgets);
    EXPECT_EQ(reason.isEmpty(), c.widgets);
  }
}

TEST_F(Frame3dTest, OnAPlatformWithoutOpenGLWidgetsTheErrorShows) {
  // These tests run on "offscreen": asked for OpenGL, the view still shows the error.
  ASSERT_FALSE(GLWidgetPlatform(QGuiApplication::platformName()));
  add(QStringLiteral("Head"), ftMovingHead);
  auto f = frame(true);
  EXPECT_EQ(f->Viewer(), nullptr);
  EXPECT_FALSE(f->lbError->isHidden());
  EXPECT_EQ(f->lbError->text(), l3DGLError);
  f->RefreshLocation(false);
  EXPECT_NE(devices.Get(0)->Model3d, nullptr);
}

TEST_F(Frame3dTest, LedPanelsAreLaidOutAfterTheCanvas) {
  TDevice *panel = add(QStringLiteral("Panel"), ftLEDPanel);
  panel->SetLedFrameCols(20);
  panel->SetLedFrameRows(10);
  auto f = frame();
  f->RefreshLocation(false);
  const std::vector<T3dLedFrameInfo> frames{{panel, QStringLiteral("Panel"), 10, 20, 0, 0}};
  const struct {
    T3dPanelLayout layout;
    float posY, posZ, pitch;
  } cases[] = {{plVertical, 5, 0, 0}, {plFloor, 0.1f, -5, 90}, {plCeiling, 6, 5, -90}};
  for (const auto &c : cases) {
    f->Models().RepositionLedFrames(frames, 64, 64, T3dPanelLayoutOptions{c.layout, 100, 100}, active);
    auto *model = dynamic_cast<Tgl3dledframe *>(panel->Model3d);
    ASSERT_NE(model, nullptr);
    const T3dconfig &placed = *active->fixturesConfig->getFixtureConfig(QStringLiteral("Panel"));
    EXPECT_FLOAT_EQ(model->Scale().x(), 20);
    EXPECT_FLOAT_EQ(model->Scale().y(), 10);
    EXPECT_FLOAT_EQ(model->Position().x(), 0);
    EXPECT_FLOAT_EQ(model->Position().y(), c.posY) << c.layout;
    EXPECT_FLOAT_EQ(model->Position().z(), c.posZ) << c.layout;
    EXPECT_FLOAT_EQ(model->PitchAngle(), c.pitch) << c.layout;
    // The same values in the location, so that the show keeps them.
    EXPECT_FLOAT_EQ(real(placed, "scale.x"), 20);
    EXPECT_FLOAT_EQ(real(placed, "scale.y"), 10);
    EXPECT_FLOAT_EQ(real(placed, "pos.x"), 0);
    EXPECT_FLOAT_EQ(real(placed, "pos.y"), c.posY) << c.layout;
    EXPECT_FLOAT_EQ(real(placed, "pos.z"), c.posZ) << c.layout;
    EXPECT_FLOAT_EQ(real(placed, "pitchangle"), c.pitch) << c.layout;
  }
  // A panel that uses depth is left alone.
  panel->LedFrameUseZ = true;
  const QVector3D before = panel->Model3d ? dynamic_cast<Tgl3dbase *>(panel->Model3d)->Position() : QVector3D();
  f->Models().RepositionLedFrames(frames, 64, 64, T3dPanelLayoutOptions{plCeiling, 50, 50}, active);
  EXPECT_EQ(dynamic_cast<Tgl3dbase *>(panel->Model3d)->Position(), before);
}

} // namespace
