// The wizard main panel in the running desk: it lists the master and the groups with fixtures,
// takes the "W" and "S" codes through the command dispatcher, its speed fader sets the override
// the pan/tilt wizards read and moves the other faders of its role.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "bindings/classKorvaneBindings.h"
#include "common/DeskHarness.h"
#include "common/DeskWizardPresets.h"
#include "common/ModalDialogs.h"
#include "engine/classSubDimmers.h"
#include "mainwindow/frKeyCommand.h"
#include "mainwindow/frMain.h"
#include "ui/language.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

namespace {

const char *const MAIN_SHOW =
    "<devices>"
    "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
    "WizardGroup=\"0\"/>"
    "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
    "WizardGroup=\"3\"/>"
    "</devices>";

}  // namespace

TEST(WizardMainDesk, ThePanelListsTheGroupsAndTakesTheWizardCodes) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(MAIN_SHOW) + DeskDimmerPresets()));
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.WizardArea, nullptr);
  TfrmWizardMain *panel = main.WizardArea->Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->lstGroups->count(), 3);
  EXPECT_EQ(panel->lstGroups->item(0)->text(), QStringLiteral("MASTER"));
  EXPECT_EQ(panel->RowWizard(1), main.WizardController->GetWizard(0));
  EXPECT_EQ(panel->RowWizard(2), main.WizardController->GetWizard(3));
  // A new show started with both overrides off.
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 0);
  EXPECT_EQ(panel->fadeMasterPTSpeed->Position(), TfrmWizardMain::SPEED_FADER_MAX);

  // A sub-dimmer fader of the speed role follows the panel's fader.
  TsTrackBar follower;
  follower.SetOrientation(trVertical);
  follower.SetMax(TfrmWizardMain::SPEED_FADER_MAX);
  follower.SetPosition(TfrmWizardMain::SPEED_FADER_MAX);
  main.dimmersUIController->AddControl(&follower, ssWizardPanTiltSpeedOverride, false);
  main.OnExternalCommand(QStringLiteral("WF01"), 128, 0, 0, 0);
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 124);
  EXPECT_EQ(panel->lbFadeMasterPTSpeed->text(), QStringLiteral("4960 ms"));
  EXPECT_EQ(follower.Position(), 123);
  main.dimmersUIController->RemoveControl(&follower);

  // "WG04" shows group 4's wizard; "SF11" then runs a preset on it, on the wire.
  main.OnExternalCommand(QStringLiteral("WG04"), 255, 0, 0, 0);
  EXPECT_EQ(panel->GetSelectedWizardId(), 3);
  TWizardParameterChannel &group = *main.WizardController->GetWizard(3)->WizardParameterDimmer;
  group.SetSolo(true);
  main.OnExternalCommand(QStringLiteral("SF11"), 200, 0, 0, 0);
  EXPECT_EQ(group.SelectedName(), QStringLiteral("Half"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 2), 128);

  // The language refresh reaches the panel's hints.
  ASSERT_TRUE(main.TextsLinks.ToolWindowTexts[twWizardPanel]);
  main.TextsLinks.ToolWindowTexts[twWizardPanel]();
  EXPECT_EQ(panel->btAllOff->toolTip(), lWizardHintAllOff);
  EXPECT_FALSE(panel->btAllOff->toolTip().isEmpty());

  // Unknown codes do nothing.
  main.OnExternalCommand(QStringLiteral("WZ99"), 255, 0, 0, 0);
  main.OnExternalCommand(QStringLiteral("WGxx"), 255, 0, 0, 0);
  EXPECT_EQ(panel->GetSelectedWizardId(), 3);
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 124);

  // A controller's master pan/tilt speed goes through the panel: its fader follows the override.
  ASSERT_TRUE(main.KorvaneBindings);
  // (A MIDI value: 127 is the top, the fastest: the fader at its bottom.)
  main.KorvaneBindings->MasterSetPTSpeed(127);
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 1);
  EXPECT_EQ(panel->fadeMasterPTSpeed->Position(), 0);
  EXPECT_EQ(panel->lbFadeMasterPTSpeed->text(), QStringLiteral("40 ms"));

  // Alt+digit's hook picks the panel's wizard; the master fader's button opens the key command
  // window with its caption.
  ASSERT_TRUE(main.ActivateWizard);
  EXPECT_TRUE(main.ActivateWizard(0));
  EXPECT_EQ(panel->GetSelectedWizardId(), 0);
  QString opened = QStringLiteral("(not opened)");
  whenShown<TfrmKeyCommand>([&](TfrmKeyCommand *w) {
    opened = w->edCommand->text();
    w->reject();
  });
  panel->btFadeMasterPTSpeed->click();
  EXPECT_EQ(opened, KeyCommandGetCommand(panel->btFadeMasterPTSpeed->text()));

  // A new show resets the overrides and the faders.
  ASSERT_TRUE(main.mnuNewShowClick());
  EXPECT_EQ(WizardMasterSpeedOverride.load(), 0);
  EXPECT_EQ(panel->fadeMasterPTSpeed->Position(), TfrmWizardMain::SPEED_FADER_MAX);
  EXPECT_EQ(panel->lbFadeMasterPTSpeed->text(), QStringLiteral("Off"));
}
