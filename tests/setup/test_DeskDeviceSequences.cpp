// Desk-level cases of the device sequences window: "WSeq" in the main window, a sequence
// recorded by clicking fixtures in the fixture map, and the sequence in the saved show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/DeskChase.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "common/ScreenPointer.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "model/classDevicesSequences.h"
#include "setup/frShowSetupDeviceSequence.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameter.h"

namespace {

// Clicks the fixture map's cell (x, y) where the operator clicks it (cells of 50 pixels at the
// map's start zoom).
void clickSequenceFixtureCell(TDeviceSelector &map, int x, int y) {
  const QPoint at(x * 50 + 25, y * 50 + 25);
  SendMouseEvent(map, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouseEvent(map, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The fixture steps a wizard parameter walks through, as "A+B" per step.
QStringList wizardSteps(const TWizardParameter &p) {
  QStringList steps;
  for (const auto &group : p.FixtureGroups()) {
    QStringList names;
    for (const TDevice *d : *group)
      names << d->DeviceName;
    steps << names.join(u'+');
  }
  return steps;
}

QStringList sequenceSteps(const TDevicesSequence &s) {
  QStringList steps;
  for (const auto &step : s.Items) {
    QStringList names;
    for (const TDevice *d : step->Items)
      names << d->DeviceName;
    steps << names.join(u'+');
  }
  return steps;
}

} // namespace

// "WSeq" opens the sequences window beside the main window; a new sequence starts recording at
// once, the fixtures clicked in the map become its steps in click order (C, then A with B in
// one step), the wizard that walks the sequence follows at once, and the show saves and reads
// back the sequence.
TEST(DeskDeviceSequences, RecordedInTheMainWindowAndSavedWithTheShow) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  main.SetShowSuperLEDPanel(false);
  const QString file = desk.OpenShowXml(QStringLiteral(
      "<devices>"
      "<device name=\"A\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
      "WizardGroup=\"0\" gridx=\"1\" gridy=\"1\"/>"
      "<device name=\"B\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
      "WizardGroup=\"0\" gridx=\"2\" gridy=\"1\"/>"
      "<device name=\"C\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
      "WizardGroup=\"0\" gridx=\"3\" gridy=\"1\"/>"
      "<device name=\"D\" StartChannel=\"4\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
      "WizardGroup=\"0\" gridx=\"4\" gridy=\"1\"/>"
      "</devices>"));
  TDeviceSelector &map = *main.DeviceSelector;
  map.resize(600, 400);
  map.Model().SetSize(600, 400);

  auto *wseq = main.findChild<QAbstractButton *>(QStringLiteral("btWSeq"));
  ASSERT_NE(wseq, nullptr);
  ASSERT_TRUE(wseq->isEnabled());
  wseq->click();
  TfrmShowSetupDeviceSequence *window = main.Patch ? main.Patch->DeviceSequences.get() : nullptr;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_TRUE(window->btEditMainWindow->isVisibleTo(window));

  whenShown<TfrmInputDialog>([](TfrmInputDialog *dialog) {
    dialog->edValueText->setText(QStringLiteral("Chase order"));
    ClickPatchButton(dialog->btOk);
  });
  ClickPatchButton(window->btNewSequence);
  ASSERT_EQ(main.Devices->DevicesSequences().Count(), 1);
  // The wizard of the fixtures' group walks its dimmer effect through the new sequence.
  TWizardParameter *dimmer = main.WizardController->Wizard(0)->ParameterOf(frfDimmer);
  ASSERT_NE(dimmer, nullptr);
  dimmer->SetDevicesSequence(QStringLiteral("Chase_order"));
  EXPECT_EQ(wizardSteps(*dimmer), (QStringList{"A", "B", "C", "D"}));
  TfrmShowSetupDeviceSequenceEdit *recording = window->frmShowSetupDeviceSequenceEdit.get();
  ASSERT_NE(recording, nullptr);
  EXPECT_TRUE(recording->isVisible());
  EXPECT_FALSE(window->isVisible());

  clickSequenceFixtureCell(map, 3, 1);
  ClickPatchButton(recording->btGroup);
  clickSequenceFixtureCell(map, 1, 1);
  clickSequenceFixtureCell(map, 2, 1);
  desk.ProcessEvents();
  ASSERT_EQ(recording->lstSequence->count(), 2);
  EXPECT_EQ(recording->lstSequence->item(0)->text(), "C");
  EXPECT_EQ(recording->lstSequence->item(1)->text(), "A, B");
  // The clicks went to the recording, not to the map's selection.
  EXPECT_EQ(map.SelectedCount(), 0);
  ClickPatchButton(recording->btOk);
  desk.ProcessEvents(20);
  EXPECT_EQ(window->frmShowSetupDeviceSequenceEdit, nullptr);
  EXPECT_TRUE(window->isVisible());
  const TDevicesSequence *sequence = main.Devices->DevicesSequences().FindByName(QStringLiteral("Chase_order"));
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequenceSteps(*sequence), (QStringList{"C", "A+B", "PIXMIX", "D"}));
  // The wizard read the recorded order at once.
  EXPECT_EQ(wizardSteps(*dimmer), (QStringList{"C", "A+B", "D"}));
  // A dimmer chase of the group in blocks of one walks the recorded order on the wire: C with D,
  // then A with B (in the show's own order it would be A with C, then B with D).
  TWizardConfigs chase;
  chase.Get(0).WizardParameterDimmer = QStringLiteral(
      "Solo=1,Off=0,EffectId=1,Speed=3,AlternateCountOn=1,AlternateCountOff=1,ValueOn=255,ValueOff=0,"
      "DevicesSequence=Chase_order");
  main.WizardController->LoadConfigurations(chase, TWizardConfig());
  dimmer = main.WizardController->Wizard(0)->ParameterOf(frfDimmer);
  ASSERT_NE(dimmer, nullptr);
  EXPECT_EQ(wizardSteps(*dimmer), (QStringList{"C", "A+B", "D"}));
  std::vector<int> lastLevels;
  ASSERT_NO_FATAL_FAILURE(ExpectChaseSwapsEvery(desk, {0, 0, 255, 255}, {255, 255, 0, 0}, 4, lastLevels));

  // Closing the window hands the map's clicks back to the selection.
  ClickPatchButton(window->btOk);
  clickSequenceFixtureCell(map, 4, 1);
  EXPECT_EQ(main.TextsLinks.SequenceEditor, nullptr);

  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(main.Devices->DevicesSequences().Count(), 0);
  ASSERT_TRUE(desk.OpenShow(file));
  sequence = main.Devices->DevicesSequences().FindByName(QStringLiteral("Chase_order"));
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequenceSteps(*sequence), (QStringList{"C", "A+B", "PIXMIX", "D"}));
}
