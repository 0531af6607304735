// The scene menu's "Apply Wizard": presets chosen per kind go into the ticked groups' wizard
// configurations of the stored scene, without running the wizards; the show is marked modified.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "wizards/WizardApplyScene.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardParameterListController.h"
#include "extrafunctions/frWizardApplyScene.h"

namespace {

// Groups 0 and 2 hold one fixture each and group 1 holds none. The "dimmer" preset list is empty
// while "dimmers" has one entry, so mixing up the two kinds would show.
const char *const SHOW =
    "<devices>"
    "<device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"2\" FixtureType=\"3\" PanAvailable=\"True\" "
    "PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" WizardGroup=\"0\"/>"
    "<device name=\"Dim_2\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
    "WizardGroup=\"2\"/>"
    "</devices>"
    "<states><state name=\"A\" stageIndex=\"0\" stateIndex=\"0\"/></states>"
    "<wizardparameters><strobe/><dimmer/><color/>"
    "<panTilt><item name=\"Slow\" image=\"\" params=\"EffectId=1\"/>"
    "<item name=\"Fast Circle\" image=\"\" params=\"EffectId=2,Speed=5\"/></panTilt>"
    "<gobo/><dimmers><item name=\"Chase\" image=\"\" params=\"EffectId=4\"/></dimmers>"
    "<prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/><special/><special2/><special3/><special4/>"
    "<special5/><special6/><macro/></wizardparameters>";

// Finds the dialog row by its kind, so the cases do not depend on the row order. The callers use
// the result unchecked, so a kind without a row would pass -1 on.
int rowOf(TfrmWizardApplyScene &d, TFixtureResourceFilter kind) {
  for (int i = 0; i < TOTAL_WIZARD_TYPES; ++i)
    if (d.RowKind(i) == kind)
      return i;
  return -1;
}

// Returns a reference to the configurations held for the scene at 0, 0, not a copy, so a case can
// prepare them before the dialog and read them afterwards. A show with a scene there must be open,
// as the results are dereferenced unchecked.
TWizardConfigs &configsOf(TfrmMain &main) { return *SceneWizardConfigs(*main.wStates->Locate(0, 0)); }

}  // namespace

TEST(WizardApplyScene, PresetTextNamesTheSelectedPreset) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(SHOW)));
  const TWizardParameterListController &lists = *desk.Main().WizardParameterListController;
  // The lookup ignores case: "fast circle" finds the preset, and SelectedName carries the spelling
  // of the list with its space written as an asterisk.
  EXPECT_EQ(PrepareWizardPresetParam(lists.WizarParameterListPanTilt, QStringLiteral("fast circle")),
            QStringLiteral("EffectId=2,Speed=5,SelectedName=Fast*Circle"));
  EXPECT_EQ(PrepareWizardPresetParam(lists.WizarParameterListPanTilt, QStringLiteral("Unknown")), QString());
}

TEST(WizardApplyScene, TickedGroupsAndRowsGetThePresetsFromTheSceneMenu) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(SHOW)));
  TfrmMain &main = desk.Main();
  // Page 0 and index 0 select the scene that the menu action works on, the same one that configsOf
  // reads.
  main.wScenePageNew = 0;
  main.wPopUpMenuStateIndex = 0;
  // A value set beforehand in the field next to "Dimmers" shows whether applying touches a kind
  // that was not ticked.
  configsOf(main).Get(2).WizardParameterDimmer = QStringLiteral("Off=1");
  // Cleared after the setup, so that a set flag at the end comes from the dialog.
  main.ShowFile->Modified = false;

  QStringList groups;
  // Each flag starts as the opposite of what is expected, so the case fails if the dialog never
  // appears.
  bool dimmerRowEnabled = true, okAtStart = true, okWithGroupsOnly = true;
  // Registered before the menu action is triggered, because the dialog is operated from this
  // callback. It fills the locals by reference, and they are checked once the trigger has
  // returned.
  whenShown<TfrmWizardApplyScene>([&](TfrmWizardApplyScene *d) {
    for (int i = 0; i < d->Groups().count(); ++i)
      groups << d->Groups().item(i)->text();
    dimmerRowEnabled = d->RowCheck(rowOf(*d, frfDimmer)).isEnabled();
    okAtStart = d->OkButton().isEnabled();
    for (int i = 0; i < d->Groups().count(); ++i)
      d->Groups().item(i)->setCheckState(Qt::Checked);
    okWithGroupsOnly = d->OkButton().isEnabled();
    const int panTilt = rowOf(*d, frfPanTilt);
    d->RowPresets(panTilt).setCurrentText(QStringLiteral("Fast Circle"));
    d->RowCheck(panTilt).click();
    // No preset is picked for this row, so it applies the one it already shows, "Chase".
    d->RowCheck(rowOf(*d, frfDimmers)).click();
    // A disabled button ignores click(), so the presets found below also prove that ticked groups
    // together with ticked rows enable OK.
    d->OkButton().click();
  });
  main.findChild<QAction *>(QStringLiteral("mnuApplyWizard"))->trigger();

  EXPECT_EQ(groups.size(), 2) << "only the groups that hold fixtures: " << groups.join(',').toStdString();
  EXPECT_FALSE(dimmerRowEnabled) << "a kind without presets";
  EXPECT_FALSE(okAtStart);
  EXPECT_FALSE(okWithGroupsOnly);
  TWizardConfigs &configs = configsOf(main);
  // These are group numbers, not list positions: the second entry of the dialog's list stands for
  // group 2.
  for (int group : {0, 2}) {
    EXPECT_EQ(configs.Get(group).WizardParameterPanTilt, QStringLiteral("EffectId=2,Speed=5,SelectedName=Fast*Circle"));
    EXPECT_EQ(configs.Get(group).WizardParameterDimmers, QStringLiteral("EffectId=4,SelectedName=Chase"));
  }
  EXPECT_EQ(configs.Get(2).WizardParameterDimmer, QStringLiteral("Off=1")) << "the dimmer field stays";
  EXPECT_TRUE(configs.Get(1).WizardParameterPanTilt.isEmpty()) << "a group that was not ticked";
  EXPECT_TRUE(main.ShowFile->Modified);
}

TEST(WizardApplyScene, CancelLeavesTheSceneAsItWas) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(SHOW)));
  TfrmMain &main = desk.Main();
  main.wScenePageNew = 0;
  main.wPopUpMenuStateIndex = 0;
  main.ShowFile->Modified = false;
  // Ticks a group and a row just as an accepted dialog would need, so that Cancel alone keeps the
  // preset out of the scene.
  whenShown<TfrmWizardApplyScene>([](TfrmWizardApplyScene *d) {
    d->Groups().item(0)->setCheckState(Qt::Checked);
    d->RowCheck(rowOf(*d, frfPanTilt)).click();
    d->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
  });
  main.findChild<QAction *>(QStringLiteral("mnuApplyWizard"))->trigger();
  // Group 0 is the one to look at, as it is the first entry in the list and the only one ticked.
  EXPECT_TRUE(configsOf(main).Get(0).WizardParameterPanTilt.isEmpty());
  EXPECT_FALSE(main.ShowFile->Modified);
}
