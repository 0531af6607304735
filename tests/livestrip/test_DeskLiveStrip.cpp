// The live control strip and the fixture groups in the real main window (offscreen, manual
// ticks, bytes on the wire).
#include "common/DeskHarness.h"

#include "clocks/BPMTap.h"
#include "engine/BPM.h"
#include "model/ChannelProcessing.h"
#include "engine/EditDMXSource.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "engine/classSubDimmers.h"
#include "interfaces/InterfacesInfo.h"
#include "ui/DMXMainWindowButtons.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"
#include "platform/Clock.h"
#include "ui/sTrackBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Dimmer1() {
  return QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                        "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>");
}

QAbstractButton *button(TfrmMain &m, const char *name) {
  return m.findChild<QAbstractButton *>(QLatin1String(name));
}

QString label(const QLabel *l) { return l ? l->text() : QStringLiteral("<none>"); }

// The edge cases of the strip, one after another on one desk.
TEST(DeskLiveStrip, MastersLabelsPanelsAndTempo) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.NewShow());
  TfrmMain &m = desk.Main();
  TPipelineControls &c = m.OutputPipeline->Controls;
  ASSERT_NE(m.fadeMasterDimmer, nullptr);

  // Masters' ends and labels.
  EXPECT_EQ(label(m.lbFadeMasterDimmer), "100%");
  EXPECT_EQ(c.masterDimmer.load(), 100);
  m.fadeMasterDimmer->SetPosition(m.fadeMasterDimmer->Max());
  EXPECT_EQ(label(m.lbFadeMasterDimmer), "0%");
  EXPECT_EQ(c.masterDimmer.load(), 0);
  EXPECT_EQ(label(m.lbFadeMasterStrobe), "Off");
  EXPECT_EQ(c.masterStrobe.load(), 0);
  m.fadeMasterStrobe->SetPosition(m.fadeMasterStrobe->Max() - 1);
  EXPECT_EQ(label(m.lbFadeMasterStrobe), "1");
  EXPECT_EQ(c.masterStrobe.load(), 1);
  EXPECT_EQ(c.masterStrobeOnCountMax.load(), 1);
  // An interface at half speed lengthens the lit part of each flash.
  ASSERT_FALSE(m.InterfacesInfo->Interfaces.empty());
  m.InterfacesInfo->Interfaces.front()->SetHalfSpeed(true);
  m.fadeMasterStrobe->SetPosition(m.fadeMasterStrobe->Max() - 2);
  EXPECT_EQ(c.masterStrobeOnCountMax.load(), 3);
  m.InterfacesInfo->Interfaces.front()->SetHalfSpeed(false);
  // DMX input starts at 0 %.
  EXPECT_EQ(m.fadeDMXInput->Position(), 100);
  EXPECT_EQ(label(m.lbFadeDMXInput), "0%");
  EXPECT_EQ(c.dmxInputLevel.load(), 0);
  m.SetDMXInputFaderPosition(25);
  EXPECT_EQ(c.dmxInputLevel.load(), 75);
  EXPECT_EQ(label(m.lbFadeDMXInput), "75%");

  // Hidden masters are reset so that none dims the output or lets input through.
  wpShowMasterDimmer = wpShowMasterStrobe = wpShowDMXInputFader = false;
  m.RefreshMasterDimmerPanel();
  EXPECT_FALSE(m.pnlMasterDimmer->isVisible());
  EXPECT_EQ(c.masterDimmer.load(), 100);
  EXPECT_EQ(c.masterStrobe.load(), 0);
  EXPECT_EQ(c.dmxInputLevel.load(), 0);
  wpShowMasterDimmer = wpShowMasterStrobe = true;
  m.RefreshMasterDimmerPanel();
  EXPECT_TRUE(m.pnlMasterDimmer->findChild<QWidget *>("grpMasterDimmer")->isVisibleTo(m.pnlMasterDimmer));
  EXPECT_FALSE(m.pnlMasterDimmer->findChild<QWidget *>("grpDMXInput")->isVisibleTo(m.pnlMasterDimmer));

  // Chase: "Audio" at position 1; the button shows its panel and reaches the edit-DMX source.
  button(m, "btChase")->click();
  EXPECT_TRUE(m.pnlSceneControl->isVisibleTo(m.centralWidget()));
  EXPECT_TRUE(m.EditDMXSource->chaseButton.load());
  m.fadeChase->SetPosition(1);
  EXPECT_EQ(label(m.lbFadeChase), "Audio");
  EXPECT_EQ(m.EditDMXSource->chaseFaderPosition.load(), 1);
  button(m, "btChase")->click();
  EXPECT_FALSE(m.pnlSceneControl->isVisibleTo(m.centralWidget()));
  button(m, "btSceneFade")->click();
  EXPECT_TRUE(m.EditDMXSource->sceneFadeButton.load());
  EXPECT_TRUE(m.EditDMXSource->ResetFadeSteps.load());
  desk.Tick();
  EXPECT_FALSE(m.EditDMXSource->ResetFadeSteps.load());  // taken by the tick

  // Blackout and freeze panels: a click on the panel ends the state.
  m.blackOutOn();
  EXPECT_TRUE(m.pnlBlackout->isVisibleTo(m.centralWidget()));
  EXPECT_TRUE(c.blackout.load());
  EXPECT_TRUE(MainWindowButtonBlackout);
  QTest::mouseClick(m.pnlBlackout, Qt::LeftButton);
  EXPECT_FALSE(m.pnlBlackout->isVisibleTo(m.centralWidget()));
  EXPECT_FALSE(c.blackout.load());
  EXPECT_FALSE(button(m, "btBlackout")->isChecked());
  EXPECT_FALSE(MainWindowButtonBlackout);
  m.blackOutToggle();
  EXPECT_TRUE(c.blackoutBanner.load());
  m.blackOutToggle();
  EXPECT_FALSE(c.blackoutBanner.load());
  button(m, "btFreeze")->click();
  EXPECT_TRUE(m.pnlFreeze->isVisibleTo(m.centralWidget()));
  EXPECT_TRUE(c.freeze.load());
  EXPECT_TRUE(MainWindowButtonFreeze);
  QTest::mouseClick(m.pnlFreeze, Qt::LeftButton);
  EXPECT_FALSE(c.freeze.load());
  EXPECT_FALSE(button(m, "btFreeze")->isChecked());
  EXPECT_FALSE(m.pnlFreeze->isVisibleTo(m.centralWidget()));

  // A new show starts at 120 BPM, division 1.
  EXPECT_EQ(m.edBPM->value(), 120);
  EXPECT_EQ(m.edBPMDiv->value(), 1);
  EXPECT_EQ(label(m.lbAudioCaption), "a - 120/1");
  EXPECT_EQ(m.fadeBPM->Position(), 120);
  // Edits outside the range are clamped; the tempo follows the edit.
  m.edBPM->setValue(500);
  EXPECT_EQ(m.edBPM->value(), 200);
  EXPECT_EQ(LastBPM.load(), 200.0);
  m.edBPM->setValue(120);

  // Taps on the fake clock: five taps 500 ms apart (four counted gaps) give 120.
  TFakeClock clock(100000);
  m.TapClock = &clock;
  BPMResetTaps();
  m.edBPM->setValue(90);
  for (int i = 0; i < 5; ++i) {
    m.btBeatClick();
    clock.Advance(500);
  }
  EXPECT_EQ(m.edBPM->value(), 120);
  // A pause of 1.2 s starts a new measurement: the edit stays.
  m.edBPM->setValue(90);
  clock.Advance(1200 - 500);
  m.btBeatClick();
  EXPECT_EQ(m.edBPM->value(), 90);
  // Taps 300 ms apart (200 BPM) lie above 170: ignored.
  for (int i = 0; i < 5; ++i) {
    clock.Advance(300);
    m.btBeatClick();
  }
  EXPECT_EQ(m.edBPM->value(), 90);
  m.TapClock = nullptr;

  // "Audio": the flag is a request the tick takes; the panel turns red and back.
  m.AudioOn();
  EXPECT_TRUE(m.AudioPanelLit);
  desk.Tick();
  EXPECT_TRUE(m.OutputPipeline->audioLevelOn);
  m.AudioOff();
  desk.Tick();
  EXPECT_FALSE(m.OutputPipeline->audioLevelOn);
  EXPECT_FALSE(m.AudioPanelLit);
  // The audio panel opens the tempo panel with the current tempo.
  m.pnlAudioClick();
  EXPECT_TRUE(m.pnlAudioLevel->isVisibleTo(m.centralWidget()));
  EXPECT_EQ(m.edBPM->value(), int(LastBPM.load()));
  m.pnlAudioClick();
  EXPECT_FALSE(m.pnlAudioLevel->isVisibleTo(m.centralWidget()));
}

// A fader of another window bound to the master dimmer's role follows the main fader, and the
// main fader (with the output) follows it.
TEST(DeskLiveStrip, ABoundFaderFollowsTheMasterDimmerAndBack) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.NewShow());
  TfrmMain &m = desk.Main();
  TsTrackBar other;
  other.SetOrientation(trVertical);
  other.SetMax(100);
  other.SetPosition(100);  // level 0 until it is registered
  m.dimmersUIController->AddControl(&other, ssMasterDimmer, false);
  EXPECT_EQ(other.GetLevel(), 100);
  m.fadeMasterDimmer->SetPosition(30);
  EXPECT_EQ(other.GetLevel(), 70);
  other.SetOnChange([&](TsTrackBar *) { m.dimmersUIController->UpdateControl(&other); });
  other.SetLevel(20);
  EXPECT_EQ(m.fadeMasterDimmer->Max() - m.fadeMasterDimmer->Position(), 20);
  EXPECT_EQ(m.OutputPipeline->Controls.masterDimmer.load(), 20);
  EXPECT_EQ(label(m.lbFadeMasterDimmer), "20%");
  m.dimmersUIController->RemoveControl(&other);
}

// A dimmer at a hand-set level in Program mode goes dark on the next tick when the master
// dimmer is pulled to its bottom.
TEST(DeskLiveStrip, TheMasterDimmerAtItsBottomDarkensTheOutput) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmer1());
  TfrmMain &m = desk.Main();
  m.EditDMXSource->programButton = true;
  desk.SetLevel(1, 180);
  desk.Tick(2);
  ASSERT_EQ(desk.Output(1), 180);
  EXPECT_EQ(desk.Channel(0, 1), 180);
  m.fadeMasterDimmer->SetPosition(m.fadeMasterDimmer->Max());
  desk.Tick();
  EXPECT_EQ(desk.Output(1), 0);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  m.fadeMasterDimmer->SetPosition(0);
  desk.Tick();
  EXPECT_EQ(desk.Output(1), 180);
}

// ---- Fixture groups

// A, B, C in wizard group 0 and D (pan and fine pan at 10 and 11) in wizard group 2; a stored
// group "G" lists them with "," and names a fixture the show does not have.
QString GroupShow() {
  QString devices;
  int start = 1;
  for (const char *name : {"A", "B", "C"}) {
    devices += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                              "DimmerChannel=\"1\" WizardGroup=\"0\"/>")
                   .arg(QLatin1String(name))
                   .arg(start++);
  }
  devices += QStringLiteral("<device name=\"D\" StartChannel=\"10\" ChannelCount=\"3\" PanAvailable=\"True\" "
                            "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" WizardGroup=\"2\"/>");
  return QStringLiteral("<devices>") + devices +
         QStringLiteral("</devices><devicegroups><group groupname=\"G\" devices=\"A,Ghost,B,C\"/></devicegroups>");
}

QStringList selected(TfrmMain &m) {
  QStringList names;
  for (const TDevice *d : m.TextsLinks.Selector->SelectedDevices())
    names << d->DeviceName;
  return names;
}

TEST(DeskGroups, SystemGroupsNamesChoiceAndStepping) {
  TDeskHarness desk;
  desk.OpenShowXml(GroupShow());
  TfrmMain &m = desk.Main();
  QListWidget *list = m.lstGroups;

  // Two system groups on top, in wizard-group order, above the stored group; not duplicated.
  ASSERT_EQ(list->count(), 3);
  EXPECT_TRUE(list->item(0)->text().startsWith("*1")) << list->item(0)->text().toStdString();
  EXPECT_TRUE(list->item(1)->text().startsWith("*3")) << list->item(1)->text().toStdString();
  EXPECT_EQ(list->item(2)->text(), "G");
  EXPECT_EQ(m.DeviceGroup->GetDevices(0), "A;B;C;");
  m.VerifyGroupList();
  m.VerifyGroupList();
  EXPECT_EQ(list->count(), 3);

  // New groups: stars removed, a slash made "_", an existing name in another case refused.
  QStringList answers;
  m.AskGroupName = [&](QString &typed) {
    if (answers.isEmpty())
      return false;
    typed = answers.takeFirst();
    return true;
  };
  desk.Messages.errors.clear();
  m.TextsLinks.Selector->ClearSelection();
  m.btDeviceGroupAddClick();
  EXPECT_EQ(desk.Messages.errors.value(0), "No fixture selected");
  m.TextsLinks.Selector->Select("D");
  m.TextsLinks.Selector->Select("A");
  answers = {"*Stars*"};
  m.btDeviceGroupAddClick();
  answers = {"a/b"};
  m.btDeviceGroupAddClick();
  answers = {"STARS", "  ", ""};
  m.btDeviceGroupAddClick();
  EXPECT_EQ(desk.Messages.errors.value(1), "Invalid name. Try again.");
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(3)->text(), "Stars");
  EXPECT_EQ(m.DeviceGroup->GetDevices(3), "D,A");
  EXPECT_EQ(list->item(4)->text(), "a_b");
  // A system group cannot be overwritten.
  list->setCurrentRow(0);
  m.mnuUpdateGroupsClick();
  EXPECT_EQ(desk.Messages.errors.value(2), "Cannot change a system group");

  // Controller values: five groups share the range, the top value chooses the last.
  struct Choice {
    int value, row;
  };
  for (const Choice &c : {Choice{0, 0}, Choice{52, 1}, Choice{50, 0}, Choice{255, 4}, Choice{254, 4}}) {
    m.SelectFixtureGroup(uint8_t(c.value));
    EXPECT_EQ(list->currentRow(), c.row) << c.value;
  }

  // Stepping with the arrow keys, in a system group (";") and in a stored group (",").
  for (int row : {0, 2}) {
    m.SelectGroup(row);
    EXPECT_EQ(selected(m), (QStringList{"A", "B", "C"})) << row;
    QStringList steps;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(list, Qt::Key_Right);
      steps << selected(m).join(u'+');
    }
    EXPECT_EQ(steps, (QStringList{"A", "B", "C", "A"})) << row;
    m.SelectGroup(row);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(selected(m), QStringList{"C"}) << row;
    EXPECT_EQ(list->currentRow(), row);  // the keys step fixtures, not groups
  }

  // The selected group joins the selection (action "MS20").
  m.TextsLinks.Selector->ClearSelection();
  m.TextsLinks.Selector->Select("D");
  list->setCurrentRow(0);
  m.SelectSelectedFixtureGroup();
  EXPECT_EQ(selected(m).size(), 4);
}

TEST(DeskGroups, InvertRenameAndSaveReopen) {
  TDeskHarness desk;
  desk.OpenShowXml(GroupShow());
  TfrmMain &m = desk.Main();
  m.EditDMXSource->programButton = true;

  // Inverting pan 1 inverts pan and fine pan; clearing the mark restores the range.
  m.TextsLinks.Selector->ClearSelection();
  m.TextsLinks.Selector->Select("D");
  QAction *invert = m.findChild<QAction *>("mnuInvPanOutput");
  ASSERT_NE(invert, nullptr);
  invert->trigger();
  EXPECT_TRUE(invert->isChecked());
  for (int ch : {10, 11}) {
    EXPECT_EQ(channelMinTable.channels[size_t(ch)], 255) << ch;
    EXPECT_EQ(channelMaxTable.channels[size_t(ch)], 0) << ch;
  }
  EXPECT_EQ(channelMinTable.channels[12], 0);
  desk.SetLevel(10, 55);
  desk.Tick(2);
  EXPECT_EQ(desk.Output(10), 200);  // the inversion reaches the output
  invert->trigger();
  for (int ch : {10, 11}) {
    EXPECT_EQ(channelMinTable.channels[size_t(ch)], 0) << ch;
    EXPECT_EQ(channelMaxTable.channels[size_t(ch)], 255) << ch;
  }
  desk.Tick();
  EXPECT_EQ(desk.Output(10), 55);
  invert->trigger();

  // The fixture menu in its order.
  auto *popup = m.findChild<QMenu *>("pmDevices");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->actions().size(), 23);
  EXPECT_EQ(popup->actions().at(0)->objectName(), "mnuLocateDeviceInOutWindow");
  EXPECT_EQ(popup->actions().at(7)->objectName(), "mnuInvPanOutput");
  EXPECT_TRUE(m.findChild<QAction *>("mnuLocateDeviceMap")->isEnabled());

  // A fixture renamed in the set-up stays in its groups and keeps its limits.
  m.Devices->GetDevice("A")->DeviceName = "Alpha";
  m.Devices->GetDevice("D")->DeviceName = "Delta";
  m.OnRenameDevice("A", "Alpha");
  m.OnRenameDevice("D", "Delta");
  const int g = m.DeviceGroup->IndexOf("G");
  ASSERT_GE(g, 0);
  EXPECT_EQ(GroupDeviceNames(m.DeviceGroup->GetDevices(g)), (QStringList{"Alpha", "Ghost", "B", "C"}));
  EXPECT_TRUE(m.RenameHolders->Filled("device groups"));
  EXPECT_EQ(m.RenameHolders->Names().first(), "3D locations");

  // A group made here is saved and read back; the system groups are rebuilt, not stored.
  m.TextsLinks.Selector->ClearSelection();
  m.TextsLinks.Selector->Select("Delta");
  m.AskGroupName = [](QString &typed) {
    typed = QStringLiteral("Movers");
    return true;
  };
  m.btDeviceGroupAddClick();
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/groups.show")));
  const QByteArray saved = DeskSection(DeskReadFile(desk.Path("shows/groups.show")), "devicegroups");
  EXPECT_FALSE(saved.contains("*1"));
  ASSERT_TRUE(desk.OpenShow(desk.Path("shows/groups.show")));
  QStringList names;
  for (int i = 0; i < m.lstGroups->count(); ++i)
    names << m.lstGroups->item(i)->text();
  ASSERT_EQ(names.size(), 4);
  EXPECT_EQ(names.mid(2), (QStringList{"G", "Movers"}));
  EXPECT_EQ(m.DeviceGroup->GetDevices(3), "Delta");
  EXPECT_EQ(channelMinTable.channels[10], 255);  // the inversion of the renamed fixture
}

} // namespace
