// The fixture models of the built-in 3D view: their parts, how they follow pan, tilt and colour,
// the pixel order of the fill modes, the decoding of the colour modes, the geometry of frames,
// panels and batten, and the drive through the fixture's own 3D refresh.
#include "vis3d/3dFixtureModels.h"

#include "model/classProcessOutputExt.h"
#include "ledfx/engine/LedFrameDMXChannels.h"
#include "model/DMXColors.h"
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

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

std::vector<TColor> colours(const TGLPixelBatch &batch) {
  return std::vector<TColor>(batch.Colors().begin(), batch.Colors().end());
}

void fill(std::span<uint8_t> values, const std::vector<int> &v) {
  ASSERT_GE(values.size(), v.size());
  for (size_t i = 0; i < v.size(); ++i)
    values[i] = static_cast<uint8_t>(v[i]);
}

// A cube frame of rows x cols in one fill and colour mode, every cell at full size.
std::unique_ptr<Tgl3dLedFrameZ> cubeFrame(int rows, int cols, int fillMode, int colorMode) {
  auto f = std::make_unique<Tgl3dLedFrameZ>(nullptr);
  f->SetPixelSize3d(100);
  f->SetRowCount(rows);
  f->SetColCount(cols);
  f->SetFillMode(fillMode);
  f->SetColorMode(colorMode);
  return f;
}

TEST(FixtureModels, FillModesVisitTheGridInTheirOrder) {
  // Colour mode 0 takes one channel per pixel: step k lights its pixel with value k + 1.
  struct Case {
    int fill;
    std::vector<int> visits; // list index of step k
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3, 4, 5}}, {1, {0, 3, 1, 4, 2, 5}}, {2, {0, 1, 2, 5, 4, 3}}, {3, {0, 3, 4, 1, 2, 5}}};
  for (const Case &c : cases) {
    auto f = cubeFrame(2, 3, c.fill, 0);
    fill(f->DMXValues(), {1, 2, 3, 4, 5, 6});
    f->Refresh();
    std::vector<TColor> want(6);
    for (int k = 0; k < 6; ++k)
      want[static_cast<size_t>(c.visits[static_cast<size_t>(k)])] = RGBColor(k + 1, k + 1, k + 1);
    EXPECT_EQ(colours(*f->Cubes()), want) << "fill mode " << c.fill;
  }
  // Fill mode 5 on a cube frame and unknown fill modes colour nothing.
  for (int fillMode : {5, 6, -1}) {
    auto f = cubeFrame(2, 3, fillMode, 0);
    fill(f->DMXValues(), {1, 2, 3, 4, 5, 6});
    f->Refresh();
    EXPECT_EQ(colours(*f->Cubes()), std::vector<TColor>(6, clBlack)) << "fill mode " << fillMode;
  }
}

TEST(FixtureModels, ColourModesDecodeAsTheEngineEncodes) {
  struct Case {
    int mode;
    std::vector<int> values;
    TColor first;
  };
  const Case cases[] = {
      // Separate colour planes: on 2 x 2, red from entry 0, green from 4, blue from 8.
      {5, {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0}, RGBColor(10, 20, 30)},
      // Amber fully to red and half to green, white to all three.
      {28, {100, 50, 0, 200, 100}, RGBColor(255, 250, 100)},
      // RRRGGBBB: red 101, green 10, blue 011.
      {22, {0xB3}, RGBColor(0xA0, 0x80, 0x60)},
      {25, {0xB3}, RGBColor(0x60, 0xC0, 0x80)},
      {2, {1, 2, 3}, RGBColor(1, 2, 3)},
      {23, {1, 2, 3}, RGBColor(252, 253, 254)},
  };
  for (const Case &c : cases) {
    auto f = cubeFrame(2, 2, 0, c.mode);
    fill(f->DMXValues(), c.values);
    f->Refresh();
    EXPECT_EQ(f->Cubes()->PixelColor(0), c.first) << "colour mode " << c.mode;
  }
  // A colour mode above 35 has no channels: the values are empty and nothing changes.
  auto f = cubeFrame(2, 2, 0, 36);
  EXPECT_TRUE(f->DMXValues().empty());
  f->EnableEditing();
  f->Refresh();
  EXPECT_EQ(f->Cubes()->PixelColor(0), clLime);
}

TEST(FixtureModels, TheEngineEncoderAndTheDecoderAgreeOnTheOneChannelModes) {
  // What the LED engine writes for a colour comes back as the colour cut to the bits kept.
  for (int mode : {1, 16, 17, 18, 19, 20, 22, 25}) {
    auto f = cubeFrame(1, 1, 0, mode);
    int32_t out[8] = {};
    TLedPixel p;
    p.R = 0xE0;
    p.G = 0xC0;
    p.B = 0xE0;
    LedWritePixel(out, mode, 0, 1, p);
    f->DMXValues()[0] = static_cast<uint8_t>(out[0]);
    f->Refresh();
    const TColor c = f->Cubes()->PixelColor(0);
    // Every kept bit is a top bit of the written component, and red is always kept.
    EXPECT_EQ(GetRValue(c) & ~0xE0, 0) << mode;
    EXPECT_NE(GetRValue(c), 0) << mode;
    EXPECT_NE(GetGValue(c), 0) << mode;
    EXPECT_NE(GetBValue(c), 0) << mode;
  }
}

// A panel fixture of 2 x 2 whose LED channels start at its channel 1.
std::unique_ptr<TDevice> ledPanel(int fillMode, int colorMode, std::vector<int32_t> map = {}) {
  auto p = std::make_unique<TDevice>();
  TDevice &d = *p;
  d.FixType = ftLEDPanel;
  d.DeviceName = QStringLiteral("Frame");
  d.StartChannel = 101;
  d.LedFrameStartChannel = 1;
  d.SetLedFrameCols(2);
  d.SetLedFrameRows(2);
  d.SetLedFrameFillMode(fillMode);
  d.LedFrameColorMode = colorMode;
  if (!map.empty())
    d.aCustomLEDMap = map;
  return p;
}

TEST(FixtureModels, FlatFrameCustomMapBuildsOnlyTheMappedPixels) {
  Tgl3dledframe f(nullptr);
  auto dev = ledPanel(4, 2, {0, 5, 0, 1});
  TDevice &d = *dev;
  f.UpdateModel(d, 20, 20);
  EXPECT_EQ(f.Planes()->PixelCount(), 2);
  EXPECT_EQ(f.Cubes()->PixelCount(), 2);
  EXPECT_FALSE(f.Body()->ShowFaces());
  EXPECT_EQ(std::vector<int32_t>(f.DMXChannels().begin(), f.DMXChannels().end()),
            (std::vector<int32_t>{105, 106, 107, 101, 102, 103}));
  EXPECT_EQ(f.Planes()->PixelTag(0), 4);
  // Map order: the first mapped cell (row 0, column 1) takes the first three values.
  fill(f.DMXValues(), {1, 2, 3, 4, 5, 6});
  f.Refresh();
  EXPECT_EQ(colours(*f.Planes()), (std::vector<TColor>{RGBColor(1, 2, 3), RGBColor(4, 5, 6)}));
  // Back to the grid: the body shows again, one square per cell, no blocks.
  d.SetLedFrameFillMode(0);
  f.UpdateModel(d, 20, 20);
  EXPECT_TRUE(f.Body()->ShowFaces());
  EXPECT_EQ(f.Planes()->PixelCount(), 4);
  EXPECT_EQ(f.Cubes()->PixelCount(), 0);
  EXPECT_TRUE(f.DMXChannels().empty());
  EXPECT_EQ(f.DMXValues().size(), 12u);
}

TEST(FixtureModels, CubeFramePixelSizeAndBadCounts) {
  auto full = cubeFrame(2, 2, 0, 0);
  auto half = cubeFrame(2, 2, 0, 0);
  half->SetPixelSize3d(50);
  EXPECT_FLOAT_EQ(full->Cubes()->PixelSize(0).x(), 0.5f);
  EXPECT_EQ(half->Cubes()->PixelSize(0), full->Cubes()->PixelSize(0) / 2);
  Tgl3dLedFrameZ unset(nullptr);
  unset.SetRowCount(2);
  unset.SetColCount(2);
  EXPECT_EQ(unset.Cubes()->PixelSize(3), QVector3D(0, 0, 0));
  // Changing the fill mode rebuilds the same grid.
  full->SetFillMode(4);
  EXPECT_EQ(full->Cubes()->PixelCount(), 4);
  // No rows, no columns or negative counts: no pixels and no values.
  for (auto [rows, cols] : {std::pair{0, 3}, {3, 0}, {-2, 3}, {3, -1}}) {
    auto f = cubeFrame(rows, cols, 0, 2);
    EXPECT_EQ(f->Cubes()->PixelCount(), 0);
    EXPECT_TRUE(f->DMXValues().empty());
    f->Refresh();
    Tgl3dledframe flat(nullptr);
    flat.UpdateModelSimple(cols, rows, false, false);
    EXPECT_EQ(flat.Planes()->PixelCount(), 0);
  }
}

TEST(FixtureModels, MapValuesPastTheValuesLeaveThePixelUnlit) {
  // A 2 x 2 cube frame in RGB: 12 values; the map sends cell 1 to offset 11 (channels 11..13)
  // and cell 2 to offset 1000.
  auto f = cubeFrame(2, 2, 4, 2);
  auto dev = ledPanel(4, 2, {1, 11, 1001, 4});
  TDevice &d = *dev;
  fill(f->DMXValues(), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
  f->EnableEditing();
  f->Refresh(d);
  EXPECT_EQ(colours(*f->Cubes()), (std::vector<TColor>{RGBColor(10, 20, 30), clBlack, clBlack, RGBColor(40, 50, 60)}));
  // A map shorter than the grid leaves the rest as it was.
  auto shortDev = ledPanel(4, 2);
  TDevice &shortMap = *shortDev;
  shortMap.aCustomLEDMap = {4};
  auto g = cubeFrame(2, 2, 4, 2);
  fill(g->DMXValues(), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
  g->Refresh(shortMap);
  EXPECT_EQ(colours(*g->Cubes()), (std::vector<TColor>{RGBColor(40, 50, 60), clBlack, clBlack, clBlack}));
}

TEST(FixtureModels, MovingPanelPlateAndPixels) {
  Tgl3dmoveheadpanel panel(nullptr);
  panel.SetRowCount(5);
  panel.SetColCount(5);
  panel.SetColorMode(2);
  EXPECT_EQ(panel.DMXValues().size(), 75u);
  panel.Pixels()->assign(25, true);
  (*panel.Pixels())[7] = false;
  panel.RefreshPixels();
  const float xs[] = {-0.175f, -0.085f, 0.005f, 0.095f, 0.185f};
  for (int c = 0; c < 5; ++c) {
    EXPECT_NEAR(panel.Planes()->PixelPosition(c).x(), xs[c], 1e-6);
    EXPECT_NEAR(panel.Planes()->PixelPosition(5 * c).z(), xs[c], 1e-6);
  }
  EXPECT_NEAR(panel.Planes()->PixelSize(0).x(), 0.054, 1e-6);
  EXPECT_FALSE(panel.Planes()->PixelPresent(7));
  // A row change alone resizes the values.
  panel.SetRowCount(4);
  EXPECT_EQ(panel.DMXValues().size(), 60u);
}

TEST(FixtureModels, RoundPanelLensesByRowCount) {
  struct Case {
    int rows;
    float radius;
    int slices;
  };
  for (const Case &c : {Case{5, 0.07f, 12}, Case{9, 0.04f, 16}, Case{13, 0.032f, 16}, Case{7, 0.025f, 16}}) {
    Tgl3dmoveheadpanelRound panel(nullptr);
    panel.SetRowCount(c.rows);
    panel.SetColCount(2);
    panel.Pixels()->assign(static_cast<size_t>(c.rows * 2), true);
    panel.RefreshPixels();
    EXPECT_FLOAT_EQ(panel.Lenses()->PixelSize(0).x(), 2 * c.radius) << c.rows;
    EXPECT_NEAR(panel.Lenses()->PixelPosition(1).x() - panel.Lenses()->PixelPosition(0).x(), c.radius, 1e-6);
    EXPECT_EQ(panel.Lenses()->Slices(), c.slices);
  }
  EXPECT_EQ(Tgl3dmoveheadpanelRound(nullptr).Plate()->Slices(), 32);
}

TEST(FixtureModels, RoundPanelTakesTheMapOnlyFromACustomMapFixture) {
  Tgl3dmoveheadpanelRound panel(nullptr);
  panel.SetRowCount(1);
  panel.SetColCount(3);
  panel.SetColorMode(0);
  panel.SetDimmer(255);
  panel.Pixels()->assign(3, true);
  panel.RefreshPixels();
  fill(panel.DMXValues(), {10, 20, 30});
  auto dev = ledPanel(0, 0);
  TDevice &d = *dev;
  panel.Refresh(d); // no map: from lens to lens
  EXPECT_EQ(colours(*panel.Lenses()), (std::vector<TColor>{RGBColor(10, 10, 10), RGBColor(20, 20, 20), RGBColor(30, 30, 30)}));
  panel.SetFillMode(4);
  d.aCustomLEDMap = {3}; // shorter than the lenses: the rest keep their colour
  panel.Refresh(d);
  EXPECT_EQ(colours(*panel.Lenses()), (std::vector<TColor>{RGBColor(30, 30, 30), RGBColor(20, 20, 20), RGBColor(30, 30, 30)}));
}

TEST(FixtureModels, BattenBarsAndCells) {
  Tgl3dRibalta batten(nullptr);
  EXPECT_EQ(batten.Cells()->PixelCount(), 1);
  batten.SetColCount(8);
  EXPECT_FLOAT_EQ(batten.Base()->CubeWidth(), 1.2f);
  EXPECT_FLOAT_EQ(batten.Head()->CubeWidth(), 1.2f);
  EXPECT_NEAR(batten.Bracket1()->Position().x(), -0.63, 1e-6);
  EXPECT_NEAR(batten.Bracket2()->Position().x(), 0.63, 1e-6);
  ASSERT_EQ(batten.Cells()->PixelCount(), 8);
  for (int j = 0; j < 8; ++j)
    EXPECT_NEAR(batten.Cells()->PixelPosition(j).x(), 0.525 - j * 0.15, 1e-6);
  // Rows and columns make one line of cells.
  batten.SetRowCount(2);
  EXPECT_EQ(batten.Cells()->PixelCount(), 16);
}

TEST(FixtureModels, PanelAndBattenScaleByTheDimmerTruncated) {
  struct Case {
    int dimmer, component, shown;
  };
  for (const Case &c : {Case{255, 200, 200}, Case{0, 255, 0}, Case{128, 255, 128}, Case{155, 51, 30}}) {
    Tgl3dRibalta batten(nullptr);
    batten.SetColorMode(2);
    batten.SetDimmer(static_cast<uint8_t>(c.dimmer));
    fill(batten.DMXValues(), {c.component, 0, c.component});
    batten.Refresh();
    EXPECT_EQ(batten.Cells()->PixelColor(0), RGBColor(c.shown, 0, c.shown)) << c.dimmer << " " << c.component;
  }
  // Colour mode 10: the value the colour table gives pure blue shows blue.
  int blue = -1;
  for (int v = 0; v < 256 && blue < 0; ++v)
    if (STARColorValueToTColor(v) == RGBColor(0, 0, 255))
      blue = v;
  ASSERT_GE(blue, 0);
  Tgl3dmoveheadpanel panel(nullptr);
  panel.SetRowCount(1);
  panel.SetColCount(1);
  panel.SetColorMode(10);
  panel.SetDimmer(255);
  panel.Pixels()->assign(1, true);
  panel.RefreshPixels();
  panel.DMXValues()[0] = static_cast<uint8_t>(blue);
  panel.Refresh();
  EXPECT_EQ(panel.Planes()->PixelColor(0), RGBColor(0, 0, 255));
  // Fill mode 5 keeps the pixels unlit.
  panel.SetFillMode(5);
  panel.Planes()->SetPixelColor(0, clBlack);
  panel.Refresh();
  EXPECT_EQ(panel.Planes()->PixelColor(0), clBlack);
  // Editing lights only a first pixel that exists.
  (*panel.Pixels())[0] = false;
  panel.RefreshPixels();
  panel.EnableEditing();
  EXPECT_EQ(panel.Planes()->PixelColor(0), clBlack);
  EXPECT_TRUE(panel.Arrow()->Visible());
}

// The beam of a scan or moving head through a list of calls.
template <class TModel>
void beamCases() {
  struct Step {
    enum { Color, BlackOut } what;
    int value;
    bool visible;
    TColor color;
  };
  const std::vector<std::vector<Step>> cases = {
      {{Step::Color, 0, false, clBlack}, {Step::Color, 0xFF, true, 0xFF}},
      {{Step::BlackOut, 1, false, clBlack}, {Step::BlackOut, 0, true, clBlack}, {Step::Color, 0, true, clBlack}},
      {{Step::Color, 0xFF00, true, 0xFF00}, {Step::BlackOut, 1, false, 0xFF00}, {Step::Color, 0xFF, true, 0xFF}},
      {{Step::BlackOut, 1, false, clBlack}, {Step::Color, 0x10, true, 0x10}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    TModel m(nullptr);
    EXPECT_FALSE(m.Beam()->Visible());
    EXPECT_EQ(m.Color(), clBlack);
    for (const Step &s : cases[n]) {
      if (s.what == Step::Color)
        m.SetColor(s.value);
      else
        m.SetBlackOut(s.value != 0);
      EXPECT_EQ(m.Beam()->Visible(), s.visible) << "case " << n;
      EXPECT_EQ(m.Beam()->Material().FrontEmission, s.color) << "case " << n;
    }
  }
}

TEST(FixtureModels, ScanAndMovingHeadBeams) {
  beamCases<Tgl3dscan>();
  beamCases<Tgl3dmovehead>();
  Tgl3dmovehead head(nullptr);
  EXPECT_FLOAT_EQ(head.Beam()->BottomRadius(), 0.5f);
  head.SetColor(0x123456);
  EXPECT_EQ(head.Lens()->Material().FrontEmission, 0x123456);
}

TEST(FixtureModels, AnUnchangedAngleLeavesTheSceneAlone) {
  TGLScene scene;
  auto *head = new Tgl3dmovehead(&scene.Objects());
  head->MoveTo(&scene.Objects());
  const uint64_t start = scene.ChangeCount();
  head->SetPanAngle(30);
  const uint64_t once = scene.ChangeCount();
  EXPECT_GT(once, start);
  head->SetPanAngle(30);
  head->SetColor(clBlack);
  EXPECT_EQ(scene.ChangeCount(), once);
  EXPECT_FLOAT_EQ(head->Yoke()->TurnAngle(), 30);
  head->SetTiltAngle(200);
  EXPECT_FLOAT_EQ(head->Head()->PitchAngle(), 200);
}

TEST(FixtureModels, BlinderLampsFollowTheCounts) {
  Tgl3dBrut brut(nullptr);
  EXPECT_TRUE(brut.Lamps().empty());
  EXPECT_FLOAT_EQ(brut.Body()->CubeWidth(), 0.2f);
  brut.SetRowCount(2);
  brut.SetColCount(3);
  ASSERT_EQ(brut.Lamps().size(), 6u);
  EXPECT_FLOAT_EQ(brut.Body()->CubeWidth(), 0.6f);
  EXPECT_NEAR(brut.Lamps()[0]->Position().x(), -0.2, 1e-6);
  EXPECT_NEAR(brut.Lamps()[5]->Position().y(), 0.1, 1e-6);
  brut.SetColor(0xFF);
  const TGLKorvCylinder *first = brut.Lamps()[0];
  brut.SetColor(0xFF00); // colour alone keeps the lamps
  EXPECT_EQ(brut.Lamps()[0], first);
  EXPECT_EQ(first->Material().FrontEmission, 0xFF00);
  brut.SetColCount(4); // a rebuild leaves the lamps unlit
  EXPECT_EQ(brut.Lamps()[0]->Material().FrontEmission, clBlack);
  brut.SetRowCount(0);
  EXPECT_TRUE(brut.Lamps().empty());
  EXPECT_FLOAT_EQ(brut.Body()->CubeHeight(), 0);
}

TEST(FixtureModels, ScreenTextOfTheFixture) {
  TGLScene scene;
  auto *model = new Tgl3dledRGBrect(&scene.Objects());
  model->MoveTo(&scene.Objects());
  model->SetTextName(QStringLiteral("Wash 1"));
  model->SetTextChannel(QStringLiteral("1.017"));
  TGLCamera camera(&scene.Objects());
  camera.SetPosition(0, 0, 10);
  camera.SetDirection(QVector3D(0, 0, -1));
  const T3dViewer viewer{&camera, {200, 100}};
  model->UpdateHUDPosition(&viewer, clRed, 12, true, 0);
  model->UpdateHUDPosition(nullptr, clRed, 12, true, 3);
  EXPECT_EQ(model->InfoText(), nullptr);
  model->UpdateHUDPosition(&viewer, clRed, 12, true, 3);
  ASSERT_NE(model->InfoText(), nullptr);
  EXPECT_EQ(model->InfoText()->Text(), QStringLiteral("1.017\rWash 1"));
  EXPECT_EQ(model->InfoText()->FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(model->InfoText()->FontSize(), 12);
  EXPECT_EQ(model->InfoText()->ModulateColor(), clRed);
  // The origin lies in the middle of the picture.
  EXPECT_NEAR(model->InfoText()->Position().x(), 100, 0.5);
  EXPECT_NEAR(model->InfoText()->Position().y(), 50, 0.5);
  model->UpdateHUDPosition(&viewer, clRed, 12, true, 2);
  EXPECT_EQ(model->InfoText()->Text(), QStringLiteral("Wash 1"));
  model->UpdateHUDPosition(&viewer, clRed, 12, false, 2);
  EXPECT_FALSE(model->InfoText()->Visible());
}

TEST(FixtureModels, RoundAndRectLightsIgnoreTheBlackoutFlag) {
  Tgl3dledRGBround round(nullptr);
  round.SetBlackOut(true);
  round.SetColor(0x00FF00);
  EXPECT_EQ(round.Front()->Material().FrontEmission, 0x00FF00);
  round.EnableEditing();
  EXPECT_TRUE(round.Arrow()->Visible());
  round.DisableEditing();
  EXPECT_FALSE(round.Arrow()->Visible());
}

// ---------------------------------------------------------------------------------------------
// Through the fixture's own 3D refresh

TEST(FixtureModels, DrivenByTheFixtures) {
  TDevices devices;
  auto head = std::make_unique<TDevice>();
  head->FixType = ftMovingHead;
  head->DeviceName = QStringLiteral("Head");
  head->StartChannel = 1;
  TDevice *h = head.get();
  devices.AddDevice(std::move(head));
  auto frame = ledPanel(0, 2);
  TDevice *f = frame.get();
  devices.AddDevice(std::move(frame));
  auto dimmer = std::make_unique<TDevice>();
  dimmer->FixType = ftDimmer;
  dimmer->DeviceName = QStringLiteral("Dim");
  devices.AddDevice(std::move(dimmer));

  auto po = std::make_unique<TProcessOutputExt>();
  po->ResetChannelsFull();
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j)
      po->channels[static_cast<size_t>(101 + 3 * k + j)] = 10 * k + j;
  T3dFixtureModels models(devices);
  models.Rebuild(*po, 20, 20, 80);
  EXPECT_EQ(models.Count(), 2);
  auto *headModel = dynamic_cast<Tgl3dmovehead *>(models.Model(QStringLiteral("head")));
  auto *frameModel = dynamic_cast<Tgl3dledframe *>(models.Model(QStringLiteral("Frame")));
  ASSERT_TRUE(headModel && frameModel);
  EXPECT_EQ(h->Model3d, headModel);

  h->FCurrentPan = 10;
  h->FCurrentTilt = 20;
  h->FVis3dColor = RGBColor(1, 2, 3);
  h->RefreshInternal3DScene(*po);
  EXPECT_FLOAT_EQ(headModel->Yoke()->TurnAngle(), 280);
  EXPECT_FLOAT_EQ(headModel->Head()->PitchAngle(), 200);
  EXPECT_EQ(headModel->Color(), RGBColor(1, 2, 3));

  models.Refresh(*po);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(frameModel->Planes()->PixelColor(k), RGBColor(10 * k, 10 * k + 1, 10 * k + 2)) << k;

  // A rebuild keeps a model whose class still fits and replaces one that does not.
  f->LedFrameUseZ = true;
  models.Rebuild(*po, 20, 20, 80);
  EXPECT_EQ(models.Model(QStringLiteral("Head")), headModel);
  EXPECT_NE(dynamic_cast<Tgl3dLedFrameZ *>(models.Model(QStringLiteral("Frame"))), nullptr);
  EXPECT_EQ(f->Model3d, models.Model(QStringLiteral("Frame")));
}

} // namespace
