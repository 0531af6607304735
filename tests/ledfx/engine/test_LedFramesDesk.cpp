// Desk-level cases of the LED frames: the real program opens shows with pixel fixtures, keeps
// their frames' places through saving and reopening, and maps a picture onto the wire.
#include "common/DeskHarness.h"
#include "model/ChannelProcessing.h"
#include "engine/OutputPipeline.h"
#include "model/classProcessOutputExt.h"
#include "engine/ShowDefinition.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "ledfx/engine/SuperFastImage.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString Panel(const QString &name, int start, int cols, int rows, int colorMode = 2) {
  return QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"%3\" FixtureType=\"8\" "
                        "LedFrameCols=\"%4\" LedFrameRows=\"%5\" LedFrameColorMode=\"%6\"/>")
      .arg(name)
      .arg(start)
      .arg(cols * rows * 3)
      .arg(cols)
      .arg(rows)
      .arg(colorMode);
}

QString ThreePanels() {
  return QStringLiteral("<devices>") + Panel("Panel_A", 1, 4, 2) + Panel("Panel_B", 100, 4, 2) +
         Panel("Panel_C", 200, 12, 12) +
         QStringLiteral("</devices><ledFramesConfig>"
                        "<ledFrameConfig posX=\"16\" posY=\"0\" active=\"false\" ledFrameName=\"Panel_A\"/>"
                        "<ledFrameConfig posX=\"3\" posY=\"9\" active=\"false\" ledFrameName=\"Panel_B\"/>"
                        "<ledFrameConfig posX=\"8\" posY=\"8\" active=\"false\" ledFrameName=\"Panel_C\"/>"
                        "</ledFramesConfig>");
}

QByteArray ReadAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Place {
  int x, y;
  bool operator==(const Place &) const = default;
};
Place PlaceOf(TDeskHarness &desk, const QString &name) {
  const TLedFrame *f = desk.Main().LedFramesGlobal->GetFrame(name);
  return f ? Place{f->PosX, f->PosY} : Place{-1, -1};
}

TEST(LedFramesDesk, EveryPanelsPlaceSurvivesSaveAndReopen) {
  TDeskHarness desk;
  desk.OpenShowXml(ThreePanels(), QStringLiteral("panels.show"));
  ASSERT_EQ(desk.Main().LedFramesGlobal->GetActiveFramesCount(), 3);
  EXPECT_EQ(PlaceOf(desk, "Panel_A"), (Place{16, 0}));
  EXPECT_EQ(PlaceOf(desk, "Panel_B"), (Place{3, 9}));
  EXPECT_EQ(PlaceOf(desk, "Panel_C"), (Place{8, 8}));
  EXPECT_EQ(SuperFastFrameInfoArray.size(), 3u);

  const QString first = desk.Path(QStringLiteral("shows/first.show"));
  const QString second = desk.Path(QStringLiteral("shows/second.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  ASSERT_TRUE(desk.OpenShow(first));
  EXPECT_EQ(PlaceOf(desk, "Panel_B"), (Place{3, 9}));
  ASSERT_TRUE(desk.SaveAs(second));
  const QByteArray a = ReadAll(first), b = ReadAll(second);
  EXPECT_FALSE(a.isEmpty());
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.contains("ledFrameName=\"Panel_C\""));

  // A rename before saving stores the frame under the new name; a new show has no frame.
  desk.Main().DeviceRenamed(QStringLiteral("panel_b"), QStringLiteral("Panel_B2"));
  ASSERT_TRUE(desk.SaveAs(first));
  EXPECT_TRUE(ReadAll(first).contains("ledFrameName=\"Panel_B2\""));
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(desk.Main().LedFramesGlobal->GetActiveFramesCount(), 0);
  EXPECT_TRUE(SuperFastFrameInfoArray.empty());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Mended: the canvas size of a show file is kept to 1..1,500, the largest the show set-up makes.
TEST(LedFramesDesk, TheCanvasSizeOfAShowIsBounded) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + Panel("P", 1, 2, 2) + QStringLiteral("</devices>"),
                               QStringLiteral("ledgeneratorwidth=\"0\" ledgeneratorheight=\"100000\"")));
  EXPECT_EQ(LEDMaxWidth, 1);
  EXPECT_EQ(LEDMaxHeight, MAX_LED_PANEL_SIZE);
  EXPECT_EQ(desk.Main().LedFramesGlobal->MaxWidth(), 1);
  EXPECT_EQ(desk.Main().LedFramesGlobal->MaxHeight(), MAX_LED_PANEL_SIZE);
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + Panel("P", 1, 2, 2) + QStringLiteral("</devices>"),
                               QStringLiteral("ledgeneratorwidth=\"32\" ledgeneratorheight=\"-4\"")),
                   QStringLiteral("b.show"));
  EXPECT_EQ(desk.Main().LedFramesGlobal->MaxWidth(), 32);
  EXPECT_EQ(desk.Main().LedFramesGlobal->MaxHeight(), 1);
}

// A picture handed to the hooks object takes the LED engine's place in the mapping (the engine
// itself renders black while it has no effect).
TEST(LedFramesDesk, ATestPictureReachesTheWireThroughTheFrames) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices>") + Panel("Panel", 1, 2, 1) + QStringLiteral("</devices>"));
  desk.Tick(1);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  TMainPipelineHooks *hooks = desk.Main().PipelineHooks();
  ASSERT_NE(hooks, nullptr);
  EXPECT_TRUE(hooks->LEDGeneratorExists());

  TSuperFastImage picture(LEDMaxWidth, LEDMaxHeight);
  picture.ScanLine(0)[0] = Color32(200, 100, 50);
  picture.ScanLine(0)[1] = Color32(10, 20, 30);
  hooks->LEDFramesInput.Picture = &picture;
  desk.Tick(1);
  const int want[6] = {200, 100, 50, 10, 20, 30};
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(desk.Channel(0, c), want[c - 1]) << c;

  // Blue switched off by the LED engine's enables.
  hooks->LEDFramesInput.BChannel = false;
  desk.Tick(1);
  EXPECT_EQ(desk.Channel(0, 3), 0);
  hooks->LEDFramesInput.Picture = nullptr;
}

} // namespace

namespace {

// Fixture test mode: the frame chosen for the test lights all its channels on the wire.
TEST(LedFramesDesk, TheTestFrameIsHighlightedOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices>") + Panel("Test", 10, 2, 1) + Panel("Other", 20, 1, 1) +
                   QStringLiteral("</devices>"));
  POTestDMXFixtures.ResetChannelsFull();
  wpTestFixturesLEDFrame = desk.Main().LedFramesGlobal->GetFrame("Test");
  ASSERT_NE(wpTestFixturesLEDFrame.load(), nullptr);
  desk.Main().OutputPipeline->Controls.wpTestFixtures = true;
  desk.Tick(1);
  for (int c = 10; c <= 15; ++c)
    EXPECT_EQ(desk.Channel(0, c), 255) << c;
  EXPECT_NE(desk.Channel(0, 20), 255);
  desk.Main().OutputPipeline->Controls.wpTestFixtures = false;
  // A new show frees the frame: the test frame is forgotten with it.
  desk.NewShow();
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
}

} // namespace
