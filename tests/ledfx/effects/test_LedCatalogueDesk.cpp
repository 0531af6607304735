// Desk-level cases of the catalogue: a show whose scene puts an effect into the left deck's first
// slot; opening it recalls the scene, the engine renders the effect every tick and the LED frame
// maps its picture to the panel's channels on the wire.
#include "engine/ShowFile.h"
#include "common/DeskHarness.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "mainwindow/frMain.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// An 8 x 4 panel in colour mode 2 (red, green, blue per pixel, row by row from channel 1) on an
// An 8 x 4 canvas; its scene shows the left deck's first slot with the given slot items.
QString PanelShow(const QString &slotItems) {
  QString config = QStringLiteral("\"CrossfadeDuration=500\",\"MLMixerCrossfaderPosition=-127\",\"MLMixerMixMode=1\","
                                  "\"MMMixerCrossfaderPosition=-127\",\"MMMixerMixMode=1\",") +
                   slotItems;
  config.replace(u'"', QStringLiteral("&quot;"));
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<vandrel version=\"X6.1\" ledgeneratorwidth=\"8\" ledgeneratorheight=\"4\" ledgeneratormergeframes=\"True\">"
             "<devices><device name=\"Panel\" StartChannel=\"1\" ChannelCount=\"96\" FixtureType=\"8\" LedFrameCols=\"8\" "
             "LedFrameRows=\"4\" LedFrameColorMode=\"2\"/></devices>"
             "<states><state uicolor=\"0\" image=\"\" name=\"LED\" stageIndex=\"0\" stateIndex=\"0\" timerDelay=\"0\" "
             "superfastLEDMode=\"0\" triggered=\"False\" superfastLEDConfig=\"%1\"><valuesManualDeviceKeyValueList>"
             "<values/></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/></state></states>"
             "<ledFramesConfig><ledFrameConfig posX=\"0\" posY=\"0\" active=\"false\" ledFrameName=\"Panel\"/>"
             "</ledFramesConfig></vandrel>")
      .arg(config);
}

struct TRgb {
  int r, g, b;
  bool operator==(const TRgb &) const = default;
  bool operator<(const TRgb &o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

TRgb Pixel(const TDeskHarness &desk, int x, int y) {
  const int c = 1 + 3 * (y * 8 + x);
  return {desk.Channel(0, c), desk.Channel(0, c + 1), desk.Channel(0, c + 2)};
}

void OpenAndRun(TDeskHarness &desk, int32_t effectId, const QString &items, int ticks = 6) {
  desk.OpenShowXml(PanelShow(QStringLiteral("\"MLLEffectId=%1\",").arg(effectId) + items));
  desk.Tick(ticks);
  ASSERT_EQ(desk.Main().SuperFastEffectController->ContainerLL().EffectId(), effectId);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(LedCatalogueDesk, AChessboardAlternatesItsColoursOnThePanel) {
  TDeskHarness desk;
  // Cells of one pixel in the effect colour (green) and blue.
  OpenAndRun(desk, 13,
             QStringLiteral("\"MLLSize=1\",\"MLLColor source=0\",\"MLLEffect color=4278255360\",\"MLLColor 2=0,0,255\""));
  const TRgb green{0, 255, 0}, blue{0, 0, 255};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const TRgb p = Pixel(desk, x, y);
      EXPECT_TRUE(p == green || p == blue) << x << "," << y;
      if (x > 0) {
        EXPECT_NE(p, Pixel(desk, x - 1, y)) << x << "," << y;
      }
      if (y > 0) {
        EXPECT_NE(p, Pixel(desk, x, y - 1)) << x << "," << y;
      }
    }
}

TEST(LedCatalogueDesk, APlasmaWithoutBlueSendsAFieldOfRedAndGreen) {
  TDeskHarness desk;
  OpenAndRun(desk, 3, QStringLiteral("\"MLLPlasma color=4\",\"MLLSize=1\""));
  std::set<TRgb> colours;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const TRgb p = Pixel(desk, x, y);
      EXPECT_EQ(p.b, 0);
      colours.insert(p);
    }
  EXPECT_GT(colours.size(), 2u); // a field, not one colour
}

TEST(LedCatalogueDesk, AVUMeterStandsOnItsBottomRow) {
  TDeskHarness desk;
  // Simulated bars always show their lowest level, in the minimum colour.
  OpenAndRun(desk, 10, QStringLiteral("\"MLLMin color=255,0,0\",\"MLLMax color=0,0,255\",\"MLLBar width=1\""));
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(Pixel(desk, x, 3), (TRgb{255, 0, 0})) << x;
}

TEST(LedCatalogueDesk, StaticTextShowsInTheEffectColour) {
  TDeskHarness desk;
  OpenAndRun(desk, 7,
             QStringLiteral("\"MLLStatic=true\",\"MLLText=I\",\"MLLSize=12\",\"MLLColor source=0\","
                            "\"MLLEffect color=4278255360\""));
  int lit = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const TRgb p = Pixel(desk, x, y);
      if (p == TRgb{0, 0, 0})
        continue;
      EXPECT_EQ(p, (TRgb{0, 255, 0})) << x << "," << y;
      ++lit;
    }
  EXPECT_GT(lit, 0);
}

TEST(LedCatalogueDesk, EveryNewEffectPlaysFromASceneAndSurvivesSaving) {
  TDeskHarness desk;
  for (const int32_t id : {2, 3, 6, 7, 8, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(id);
    OpenAndRun(desk, id, QString(), 3);
    bool anyLit = false;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x)
        anyLit |= !(Pixel(desk, x, y) == TRgb{0, 0, 0});
    if (id != 7) { // the default text starts beyond the canvas edge
      EXPECT_TRUE(anyLit);
    }
    // The scene keeps its slot text through saving and opening again.
    ASSERT_TRUE(desk.Save());
    desk.OpenShow(desk.Main().ShowFile->FileName);
    desk.Tick(2);
    EXPECT_EQ(desk.Main().SuperFastEffectController->ContainerLL().EffectId(), id);
  }
}

TEST(LedCatalogueDesk, TheSecondBatchPlaysFromScenesAndSurvivesSaving) {
  TDeskHarness desk;
  // The audio effects follow the beat triggers of the audio receiver, which nothing sets yet:
  // they play and stay dark.
  const struct {
    int32_t id;
    const char *items;
    bool lit;
  } cases[] = {
      {15, "\"MLLCount=20\"", true},
      {16, "\"MLLCount=3\"", true},
      {17, "\"MLLCount=10\",\"MLLFade In=3\"", true},
      {19, "\"MLLCount=100\",\"MLLAngle=10\",\"MLLCenter offset=0\"", true},
      {20, "", true},
      {21, "", true},
      {22, "", true},
      {23, "\"MLLSize=3\",\"MLLCount=2\"", true},
      {24, "", false},
      {25, "", false},
      {27, "\"MLLCount X=4\",\"MLLCount Y=2\",\"MLLMove=true\"", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    OpenAndRun(desk, c.id, QString::fromLatin1(c.items), 12);
    bool anyLit = false;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x)
        anyLit |= !(Pixel(desk, x, y) == TRgb{0, 0, 0});
    EXPECT_EQ(anyLit, c.lit);
    ASSERT_TRUE(desk.Save());
    desk.OpenShow(desk.Main().ShowFile->FileName);
    desk.Tick(2);
    EXPECT_EQ(desk.Main().SuperFastEffectController->ContainerLL().EffectId(), c.id);
  }
}

TEST(LedCatalogueDesk, TheLastBatchPlaysFromScenesAndSurvivesSaving) {
  TDeskHarness desk;
  const struct {
    int32_t id;
    const char *items;
  } cases[] = {
      {28, "\"MLLStyle=1\",\"MLLLine width=90\""},
      {29, ""},
      {30, ""},
      {31, ""},
      {32, "\"MLLStatic=true\",\"MLLChars=8\",\"MLLFont size=5\""},
      {33, "\"MLLStep=2\""},
      {34, "\"MLLCount=3\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    OpenAndRun(desk, c.id, QString::fromLatin1(c.items), 12);
    int lit = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x)
        lit += !(Pixel(desk, x, y) == TRgb{0, 0, 0});
    EXPECT_GT(lit, 0);
    ASSERT_TRUE(desk.Save());
    desk.OpenShow(desk.Main().ShowFile->FileName);
    desk.Tick(2);
    EXPECT_EQ(desk.Main().SuperFastEffectController->ContainerLL().EffectId(), c.id);
  }
}

// Scroll bars on the wire: the default stripes of green and purple fill the panel.
TEST(LedCatalogueDesk, ScrollBarsSendTheirTwoColours) {
  TDeskHarness desk;
  OpenAndRun(desk, 29, QStringLiteral("\"MLLLine width=3\""), 6);
  std::set<TRgb> colours;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      colours.insert(Pixel(desk, x, y));
  EXPECT_EQ(colours, (std::set<TRgb>{{0, 255, 0}, {128, 0, 128}}));
}

} // namespace
