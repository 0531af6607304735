// Desk-level cases of the LED effects: the program's global colour source lives for the whole
// run, and an effect rendered with the program's colour and live-colour sources reaches the wire
// through the LED frames. (The LED engine controller that renders effects every cycle is not
// built yet: the test renders a slot and hands its picture to the hooks as the engine will.)
#include "common/DeskHarness.h"
#include "engine/ShowDefinition.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "engine/classLiveColors.h"

#include <gtest/gtest.h>

namespace {

QString TwoPixelPanel() {
  return QStringLiteral("<devices><device name=\"Panel\" StartChannel=\"1\" ChannelCount=\"6\" FixtureType=\"8\" "
                        "LedFrameCols=\"2\" LedFrameRows=\"1\" LedFrameColorMode=\"2\"/></devices>");
}

TEST(LedEffectsDesk, TheGlobalColourSourceLivesForTheWholeRun) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TSuperFastColorChanger *global = main.SuperFastColorChanger.get();
  ASSERT_NE(global, nullptr);
  const QStringList &log = main.LifecycleLog;
  const auto at = [&](const char *entry) { return log.indexOf(QLatin1String(entry)); };
  EXPECT_LT(at("create DeviceGroup"), at("create SuperFastColorChanger"));
  EXPECT_LT(at("create SuperFastColorChanger"), at("create SuperFastScripts"));
  global->SetR(200);
  desk.OpenShowXml(TwoPixelPanel());
  desk.NewShow();
  EXPECT_EQ(main.SuperFastColorChanger.get(), global);
  EXPECT_EQ(global->GetColor(), Color32(200, 0, 0));
  EXPECT_EQ(global->R(), 200);
}

TEST(LedEffectsDesk, AnEffectOnTheProgramsColourSourcesReachesTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoPixelPanel());
  TfrmMain &main = desk.Main();
  TMainPipelineHooks *hooks = main.PipelineHooks();
  ASSERT_NE(hooks, nullptr);

  TSuperFastEffectContainer slot(LEDMaxWidth, LEDMaxHeight, main.SuperFastColorChanger.get());
  slot.SetParametersAsString(QStringLiteral("L1"), QStringLiteral("\"L1EffectId=1\",\"L1Color source=3\""));
  ASSERT_NE(slot.Effect(), nullptr);
  const auto renderAndTick = [&] {
    for (int i = 0; i < 3; ++i)
      slot.Render(false);
    hooks->LEDFramesInput.Picture = slot.Effect();
    desk.Tick(1);
  };
  // The red, green and blue commands set the global colour.
  main.SuperFastColorChanger->SetR(200);
  main.SuperFastColorChanger->SetG(100);
  main.SuperFastColorChanger->SetB(50);
  renderAndTick();
  const int want[6] = {200, 100, 50, 200, 100, 50};
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(desk.Channel(0, c), want[c - 1]) << c;

  // Live colour 1 as the wizards set it (palette entry 14, blue), through the program's view.
  slot.SetParametersAsString(QStringLiteral("L1"), QStringLiteral("\"L1EffectId=1\",\"L1Color source=6\""));
  wpLiveColor[1] = 14;
  renderAndTick();
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(desk.Channel(0, 3), 255);
  EXPECT_EQ(desk.Channel(0, 6), 255);

  // A placed one-pixel window lights the first pixel only.
  slot.SetParametersAsString(QStringLiteral("L1"),
                             QStringLiteral("\"L1EffectId=1\",\"L1Color source=3\",\"L1PosResEnabled=true\","
                                            "\"L1PosResWidth=0\",\"L1PosResHeight=0\",\"L1PosResPosX=0\","
                                            "\"L1PosResPosY=-4\""));
  renderAndTick();
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Channel(0, 4), 0);
  hooks->LEDFramesInput.Picture = nullptr;
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

} // namespace
