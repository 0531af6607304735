// Desk-level cases of the LED panel: the real program (offscreen, output to loopback) with the
// sample LED show; the pixels on the wire and the saved show.
#include "common/DeskHarness.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "scenes/SceneListsShowSection.h"
#include "ui/sListBox.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kSample = QStringLiteral(VELTRANO_TEST_DATA "/shows/ledengine.show");

TEST(SuperLEDDesk, APresetSavedFromTheLeftDeckPlaysTheSameFromTheRightDeck) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.fSuperLED, nullptr);
  TfrmSuperLED &panel = *main.fSuperLED;
  ASSERT_TRUE(desk.OpenShow(kSample));
  // The opened show's presets fill the panel's list.
  EXPECT_EQ(panel.lstLEDList->count(), 3);
  EXPECT_TRUE(panel.btExecPresetList->isEnabled());
  // The scene puts red into the left deck, which the master shows.
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  TSuperFastEffectController &engine = *main.SuperFastEffectController;
  ASSERT_LT(engine.Mixer().CrossfaderPosition(), 0);
  const std::vector<int> left = desk.Channels(0, 424);
  ASSERT_EQ(left[0], 255);

  panel.Ask.Text = [](const QString &, const QString &, QString &value) {
    value = QStringLiteral("Red wash");
    return true;
  };
  panel.btS1->click();
  ASSERT_EQ(panel.lstLEDList->count(), 4);
  panel.lstLEDList->setCurrentRow(3);
  panel.btLoadR->click();
  // The master crossfader moved to the right deck: the same pixels go out.
  panel.faderLEDMaster->SetPosition(127);
  EXPECT_EQ(engine.Mixer().CrossfaderPosition(), 127);
  engine.MixerL().SetParametersAsString(QString(), QStringLiteral("\"LEffectId=0\",\"REffectId=0\","));
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 424), left);

  // The preset is in the saved show.
  const QString saved = desk.Path(QStringLiteral("shows/ledpanel_saved.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  EXPECT_TRUE(DeskSection(DeskReadFile(saved), "superFastEffectController").contains("name=\"Red wash\""));
}

TEST(SuperLEDDesk, ScenesHandTheirDeckToTheHiddenSideWithACrossfade) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  ASSERT_TRUE(desk.OpenShow(kSample));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  TSuperLEDPanelModel &model = *main.SuperLEDPanelModel;
  // A left-deck text saved now comes back on the right deck (the hidden one), fading over.
  const QString deck = model.GetConfigForSceneMode(1);
  ASSERT_FALSE(deck.isEmpty());
  model.SetCrossfadeDuration(0);
  model.SetConfigFromSceneLeftRight(deck);
  desk.Tick(2);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 127);
  EXPECT_EQ(desk.Channel(0, 1), 255);
  // The panel's master fader follows on the interface thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.faderLEDMaster->Position() == 127; }, 3000));
  // Scene SYNC up: a scene leaves the engine alone.
  panel.btSceneSync->click();
  const QString before = main.SuperFastEffectController->GetConfigForScene();
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(1);
  EXPECT_EQ(main.SuperFastEffectController->GetConfigForScene(), before);
}

TEST(SuperLEDDesk, ANewShowEmptiesThePanel) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  ASSERT_TRUE(desk.OpenShow(kSample));
  panel.ShowPresetListWindow();
  ASSERT_NE(panel.PresetListWindow(), nullptr);
  panel.faderLED1->SetPosition(30);
  desk.NewShow();
  EXPECT_EQ(panel.lstLEDList->count(), 0);
  EXPECT_FALSE(panel.btExecPresetList->isEnabled());
  EXPECT_EQ(panel.PresetListWindow(), nullptr);
  EXPECT_EQ(panel.faderLED1->Position(), 0);
  EXPECT_EQ(main.SuperFastEffectController->MixerL().CrossfaderPosition(), 0);
  EXPECT_EQ(main.SuperLEDPanelModel->GetCrossfadeDuration(), 500);
}

} // namespace
