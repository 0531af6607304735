// Desk-level cases of the fixture kinds: the real main window offscreen with a show opened, ticks
// run, the bytes on the wire, the live inputs, the LED panel and the saved file.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "extrafunctions/ExtraFunctionLedPanel.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/FixtureKindsShows.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"
#include "ui/sListBox.h"
#include "engine/classLiveColors.h"

namespace {

// An unreadable file comes back as empty bytes, so a failed save shows up in the caller's content
// checks and not here.
QByteArray ReadAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order of the nodes fixes the cell numbers the cases below use: 0 apply-strobes, 1 wizard, 2
// fog, 3 LED, 4 live. A node put in between would shift the cue positions and the DeActivateRC
// calls that name cells by number.
QString AllKinds() {
  return ApplyStrobesFunction() +
         QStringLiteral(
             "<extraFunction functionType=\"4\" name=\"Wizard\"><extraFunctionWizard><wizards><wizard "
             "executeFor=\"1\" selected=\"Strobe 1,Strobe 2\" liveIndex=\"2\"/></wizards></extraFunctionWizard>"
             "</extraFunction>"
             "<extraFunction functionType=\"6\" name=\"Fog\"><extraFunctionFog advancedMode=\"false\" "
             "simpleValue=\"180\" timerOn=\"25\" timerOff=\"1500\" timerActive=\"false\"/></extraFunction>"
             "<extraFunction functionType=\"7\" name=\"LED\"><extraFunctionSuperLED functionId=\"2\" "
             "presetName=\"B\"/></extraFunction>"
             "<extraFunction functionType=\"9\" name=\"Live\"><extraFunctionLive colorActive=\"true\" color3=\"5\" "
             "deviceListActive=\"true\" index=\"1\" executeFor=\"0\" selectedFixtures=\"0\"/></extraFunction>");
}

}  // namespace

TEST(FixtureKindsDesk, RunningCuesPutStrobesAndFogOnTheWireAndSetTheLiveInputs) {
  TDeskHarness desk;
  // The cue runs cells 0, 2 and 4 at full, which are the strobes, the fog and the live function.
  // The wizard and LED cells stay off, so what reaches the wire comes from the other three.
  desk.OpenShowXml(KindsDevices() + KindsCues(AllKinds(), QStringLiteral("<pos id=\"0\" dimmer=\"255\"/><pos id=\"2\" "
                                                                          "dimmer=\"255\"/><pos id=\"4\" dimmer=\"255\"/>")));
  desk.Tick(2);
  for (int ch : {1, 11, 21})
    EXPECT_EQ(desk.Channel(0, ch), 255) << ch;
  EXPECT_EQ(desk.Channel(0, 2), 0);
  EXPECT_EQ(desk.Channel(0, 31), 0);
  // The fog node is in simple mode with its timer inactive, so simpleValue 180 stands on both fog
  // channels and timerOn and timerOff play no part.
  EXPECT_EQ(desk.Channel(0, 201), 180);
  EXPECT_EQ(desk.Channel(0, 202), 180);
  // The live function ran in this tick's live pass.
  EXPECT_EQ(wpLiveColor[3].load(), 5);
  // List[1] matches index="1" in the live node. The count is of entries equal to 1, one for each
  // of three selected fixtures.
  const auto &marks = desk.Main().LiveDeviceListController->List[1].ExecuteDevices;
  EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), 3);
  // Released, the strobes leave the wire and the live colour is back to off in the next cycle.
  desk.Main().CuesExtraFunctionController->DeActivateRC(0, 0);
  // The fog in cell 2 is left running; cells 0 and 4 are the ones whose effects must disappear.
  desk.Main().CuesExtraFunctionController->DeActivateRC(0, 4);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(wpLiveColor[3].load(), LIVE_COLOR_OFF);
}

TEST(FixtureKindsDesk, AStrobeAddedToThePatchIsReachedAfterTheDeviceListRefresh) {
  TDeskHarness desk;
  desk.OpenShowXml(KindsDevices() + KindsCues(ApplyStrobesFunction(), QStringLiteral("<pos id=\"0\" dimmer=\"255\"/>")));
  TfrmMain &main = desk.Main();
  // The fixture is built before the window opens and handed over by move inside the hook, so the
  // hook can add it a single time. Its one channel, 41, is the strobe channel.
  auto strobe = std::make_unique<TDevice>();
  strobe->DeviceName = QStringLiteral("Strobe 4");
  strobe->StartChannel = 41;
  strobe->ChannelCount = 1;
  strobe->SetChannelAvailable(CHANNEL_STROBE, true);
  strobe->ChannelType[CHANNEL_STROBE] = 1;
  // The patch window adds the fixture; the window's end refreshes everything that follows the patch.
  main.PatchSeams().RunSetUp = [&](TfrmShowSetUp &, const TShowSetUpOptions &options) {
    // The patch changes inside RunPaused, the callback the options hand to the window, and not
    // directly from the hook.
    options.RunPaused([&] { main.Devices->AddDevice(std::move(strobe)); });
    return false;
  };
  main.btShowConfigClick();
  desk.Tick(2);
  // Nothing presses the cue again: the function already running has to pick up the new strobe on
  // channel 41 by itself.
  EXPECT_EQ(desk.Channel(0, 41), 255);
}

TEST(FixtureKindsDesk, AShowWithEachKindSavesTheSameBytesTwice) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(KindsDevices() + KindsCues(AllKinds()));
  ASSERT_TRUE(desk.Save());
  // The bytes are kept in memory because the second save goes to the same path and overwrites the
  // file.
  const QByteArray first = ReadAll(file);
  // The skip stands after the first save, so opening and saving the show still run under TSAN; the
  // rest of the case does not.
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  EXPECT_TRUE(WellFormed(first));
  for (const char *node : {"extraFunctionApplyParameters", "extraFunctionWizard", "extraFunctionFog",
                           "extraFunctionSuperLED", "extraFunctionLive"})
    EXPECT_TRUE(first.contains(node)) << node;
  // Opening the saved file again makes the second save depend on what the reader took from the
  // first. An attribute lost in reading, or a default written differently, shows as a byte
  // difference.
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(ReadAll(file), first);
}

TEST(FixtureKindsDesk, LedGeneratorButtonsLoadThePanelsPresetsInTurn) {
  TDeskHarness desk;
  // Cells 0 and 1 carry functionId 0 and 1, the two deck buttons that step through the presets,
  // and need no preset name. Cell 2 carries functionId 2, which loads by name, and names a preset
  // that does not exist.
  desk.OpenShowXml(KindsDevices() +
                   KindsCues(QStringLiteral("<extraFunction functionType=\"7\" name=\"L\"><extraFunctionSuperLED "
                                            "functionId=\"0\" presetName=\"\"/></extraFunction>"
                                            "<extraFunction functionType=\"7\" name=\"R\"><extraFunctionSuperLED "
                                            "functionId=\"1\" presetName=\"\"/></extraFunction>"
                                            "<extraFunction functionType=\"7\" name=\"N\"><extraFunctionSuperLED "
                                            "functionId=\"2\" presetName=\"gone\"/></extraFunction>")));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.fSuperLED);
  TfrmSuperLED &panel = *main.fSuperLED;
  for (const char *name : {"A", "B", "C"})
    ASSERT_TRUE(panel.SuperFastEffectController().SavePreset(QLatin1String(name), true));
  // The list is refreshed after the three saves so that it holds A, B and C, and then the counter
  // is reset so that the first press starts at A.
  panel.RefreshPresetList();
  panel.ResetPresetCounter();
  TExtraFunctionController &cues = *main.CuesExtraFunctionController;
  QStringList loaded;
  // Presses a cell, holds it, releases it and notes the selected row of the panel's list. The two
  // ticks after the release let the next press count as a new one, and pending events are
  // processed before the row is read. No selection is noted as an empty string.
  auto press = [&](int cell) {
    cues.Activate(0, cell);
    desk.Tick(3);  // held for three cycles: one load
    cues.DeActivateRC(0, cell);
    desk.Tick(2);
    desk.ProcessEvents();
    loaded << (panel.lstLEDList->currentItem() ? panel.lstLEDList->currentItem()->text() : QString());
  };
  press(0);
  press(1);  // the right deck continues the same counter
  press(0);
  press(0);
  // With three presets the counter runs 0, 1, 2 and wraps to 0, so four presses load A, B, C, A
  // and leave 1 as the next index.
  EXPECT_EQ(loaded, (QStringList{"A", "B", "C", "A"}));
  EXPECT_EQ(panel.Model().NextPresetIndex(), 1);
  // A preset name no longer in the list does nothing.
  press(2);
  EXPECT_EQ(loaded.last(), QStringLiteral("A"));
  EXPECT_EQ(main.FExtraFunctionLedPanel->Dropped(), 0);
  // Off cells take the presets' names.
  cues.AddSuperLEDPresets();
  // Cells 0 to 2 already hold functions, so A, B and C land in the off cells 3, 4 and 5.
  EXPECT_EQ(cues.GetExtraFunction(0, 3)->FName, QStringLiteral("A"));
  EXPECT_EQ(cues.GetExtraFunction(0, 5)->FExtraFunctionSuperLED.PresetName(), QStringLiteral("C"));
}

TEST(FixtureKindsDesk, TheWizardConstructorCellIsAWizardFunction) {
  TDeskHarness desk;
  desk.OpenShowXml(KindsDevices());
  // The show brings fixtures but no cues, so this cell comes from the main window's own wizard
  // controller and must exist without anything in the file.
  TExtraFunction *cell = desk.Main().FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->FFunctionType, tefWizard);
  EXPECT_EQ(cell->FExtraFunctionWizard.Count(), 1);
  // Its wizard, switched off, leaves the wire alone.
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 0);
}
