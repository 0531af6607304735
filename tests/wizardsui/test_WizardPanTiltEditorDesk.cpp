// The pan/tilt editor in the running desk: "Ef" on the master's pan/tilt row opens it, its
// "Pattern editor" holds the head at the step shown (on the wire) while the pattern dialog is
// open, and the pattern runs again once it closes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <set>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/frWizardConfigParameterPanTilt.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// A moving head on channels 1..4 (pan, fine pan, tilt, fine tilt) in wizard group 0.
const char *const PANTILT_EDITOR_SHOW =
    "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" WizardGroup=\"0\" PanAvailable=\"True\" "
    "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\"/></devices>";

int panTiltDeskWord(const TDeskHarness &desk, int coarse) {
  return desk.Channel(0, coarse) * 256 + desk.Channel(0, coarse + 1);
}

}  // namespace

TEST(WizardPanTiltEditorDesk, EfOpensTheEditorAndThePatternDialogHoldsTheHeadAtTheShownStep) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(PANTILT_EDITOR_SHOW), QStringLiteral("pantilt.show"));
  TfrmMain &main = desk.Main();
  TWizardController &wizards = *main.WizardController;
  // Group 0's pan/tilt follows the master.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterPanTilt = QStringLiteral("Solo=0,Off=1");
  wizards.LoadConfigurations(scene, TWizardConfig());
  TWizardParameterPanTilt &master = *wizards.MasterWizard->WizardParameterPanTilt;
  master.SetParameter(QStringLiteral("EffectId=0,Speed=3,Smooth=0,UsePair=0,Zoom=100"), QString(), false);
  master.SetPatterns({QStringLiteral("0,0"), QStringLiteral("5000,0")});
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &master)
      frame = f;
  ASSERT_NE(frame, nullptr);

  constexpr int centre = 32639;
  const int stepTwoPan = centre + 5000 * 8192 / 10000;
  std::set<int> heldPans;
  int heldTilt = -1;
  bool opened = false;
  whenShown<TfrmWizardConfigParameterPanTilt>([&](TfrmWizardConfigParameterPanTilt *form) {
    opened = true;
    EXPECT_EQ(form->cbEffect->currentIndex(), PANTILT_EFFECT_PATTERN);
    EXPECT_TRUE(form->btMatrix->isEnabled()) << "the desk gives the parameter its matrix effect";
    whenShown<TfrmWizardConfigParameterPanTiltPattern>([&](TfrmWizardConfigParameterPanTiltPattern *dialog) {
      EXPECT_EQ(dialog->lbEditing->text(), QStringLiteral("1/2"));
      QTest::mouseClick(dialog->btDown, Qt::LeftButton);
      EXPECT_EQ(dialog->lbEditing->text(), QStringLiteral("2/2"));
      for (int i = 0; i < 8; ++i) {
        desk.Tick();
        heldPans.insert(panTiltDeskWord(desk, 1));
      }
      heldTilt = panTiltDeskWord(desk, 3);
      QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    });
    QTest::mouseClick(form->btPatternEditor, Qt::LeftButton);
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame->btParameters, Qt::LeftButton);
  ASSERT_TRUE(opened);
  EXPECT_EQ(heldPans, std::set<int>{stepTwoPan}) << "the head stood at step 2 while the dialog was open";
  EXPECT_EQ(heldTilt, centre);

  // Closed: the pattern runs again, through both steps.
  std::set<int> runningPans;
  for (int i = 0; i < 16; ++i) {
    desk.Tick();
    runningPans.insert(panTiltDeskWord(desk, 1));
  }
  EXPECT_TRUE(runningPans.count(centre)) << "step 1 is reached again";
  EXPECT_TRUE(runningPans.count(stepTwoPan));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}
