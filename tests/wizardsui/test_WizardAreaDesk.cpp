// The wizard area in the running desk: the Wiz button shows the master wizard's rows, a dimmer
// preset clicked there (or sent as "SF11") runs the master's dimmer on the wire, and the preset
// lists save and reopen unchanged.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

const char *const SHOW =
    "<devices>"
    "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
    "WizardGroup=\"0\"/>"
    "</devices>"
    "<wizardparameters><strobe/>"
    "<dimmer><item name=\"Full On\" image=\"\" params=\"EffectId=0,ValueOn=255,Speed=25\"/>"
    "<item name=\"Half\" image=\"\" params=\"EffectId=0,ValueOn=128,Speed=25\"/></dimmer>"
    "<color><item name=\"Warm\" image=\"\" params=\"ColorList=Red|Amber\"/></color>"
    "<panTilt/><gobo/><dimmers/><prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/><special/><special2/>"
    "<special3/><special4/><special5/><special6/><macro/></wizardparameters>";

}  // namespace

TEST(WizardAreaDesk, TheWizButtonShowsTheMastersRowsAndAPresetRunsOnTheWire) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(DeskShowXml(QString::fromUtf8(SHOW)));
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.WizardArea, nullptr);
  TfrmWizardByGroup *view = main.WizardArea->View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Wizard(), main.WizardController->MasterWizard.get());
  EXPECT_FALSE(main.WizardArea->isVisibleTo(&main));

  auto *wiz = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
  ASSERT_NE(wiz, nullptr);
  wiz->click();
  EXPECT_TRUE(main.WizardArea->isVisibleTo(&main));
  EXPECT_TRUE(view->frameWizardParameterDimmer->isVisibleTo(view));
  EXPECT_FALSE(view->frameWizardParameterPanTilt->isVisibleTo(view));

  // Group 1's dimmer follows the master; the master's dimmer runs the clicked preset.
  TWizardParameterChannel &group = *main.WizardController->GetWizard(0)->WizardParameterDimmer;
  group.SetSolo(false);
  TWizardParameterChannel &master = *main.WizardController->MasterWizard->WizardParameterDimmer;
  view->frameWizardParameterDimmer->ButtonContainerLeftClick(0);
  EXPECT_FALSE(master.Off());
  EXPECT_EQ(master.SelectedName(), QStringLiteral("Full On"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 255);

  // The same through the command dispatcher: "SF11" with the second preset's step.
  main.OnExternalCommand(QStringLiteral("SF11"), 200, 0, 0, 0);
  EXPECT_EQ(master.SelectedName(), QStringLiteral("Half"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 128);

  // Another view of the pad column ends the wizard view.
  main.findChild<QAbstractButton *>(QStringLiteral("btPadEdit"))->click();
  EXPECT_FALSE(main.WizardArea->isVisibleTo(&main));

  // The preset lists save and reopen byte for byte.
  ASSERT_TRUE(desk.Save());
  const QByteArray first = DeskSection(DeskReadFile(path), "wizardparameters");
  ASSERT_TRUE(first.contains("Full On"));
  ASSERT_TRUE(desk.OpenShow(path));
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(DeskSection(DeskReadFile(path), "wizardparameters"), first);
}
