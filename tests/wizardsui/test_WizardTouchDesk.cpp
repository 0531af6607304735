// Touch mode in the running desk's wizard windows: the channel editor opened from the wizard panel
// gives its effect picker the large touch pop-up, a tap there chooses the effect, and the effect
// the editor keeps plays on the wire.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <set>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "ui/sComboBox.h"
#include "ui/touchOptions.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

const char *const TOUCH_SHOW =
    "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" WizardGroup=\"0\"/></devices>"
    "<wizardparameters><dimmer><item name=\"Level\" image=\"\" params=\"EffectId=0,Off=0,ValueOn=100,Speed=10\"/></dimmer>"
    "</wizardparameters>";

// Touch mode for one case, as the options dialog sets it; off again afterwards.
struct TTouchOn {
  bool was = touchLevel1Active;
  TTouchOn() { touchLevel1Active = true; }
  ~TTouchOn() { touchLevel1Active = was; }
};

QToolButton *touchButton(QWidget *form, const QString &text) {
  for (QToolButton *b : form->findChildren<QToolButton *>())
    if (b->text() == text)
      return b;
  return nullptr;
}

} // namespace

TEST(WizardTouchDesk, TheChannelEditorsEffectPickerIsChosenByTouchAndTheSinePlays) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(TOUCH_SHOW)));
  TfrmMain &main = desk.Main();
  // Group 0's dimmer follows the master.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterDimmer = QStringLiteral("Solo=0,Off=1");
  main.WizardController->LoadConfigurations(scene, TWizardConfig());
  TWizard *master = main.WizardController->GetWizard(TWizard::MASTER_ID);
  ASSERT_NE(master, nullptr);
  TWizardParameterChannel &dimmer = *master->WizardParameterDimmer;
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &dimmer)
      frame = f;
  ASSERT_NE(frame, nullptr);
  desk.Tick(2);
  const int before = desk.Channel(0, 1);

  TTouchOn touch;
  bool shown = false;
  whenShown<TfrmWizardConfigParameterChannel>([&](TfrmWizardConfigParameterChannel *form) {
    shown = true;
    // A failed check below still closes the editor, so that the case ends.
    struct TClose {
      QDialog *form;
      ~TClose() {
        if (form->isVisible())
          form->reject();
      }
    } close{form};
    // The preset "Level" loaded, its effect changed by touch and saved over it.
    ASSERT_EQ(form->lstPresets->count(), 1);
    QTest::mouseClick(form->lstPresets->viewport(), Qt::LeftButton, {},
                      form->lstPresets->visualItemRect(form->lstPresets->item(0)).center());
    auto *picker = qobject_cast<TsComboBox *>(form->cbEffect);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->metaObject(), &TsComboBox::staticMetaObject);
    // The operator works in the editor: it is the active window, so its controls take the focus.
    form->activateWindow();
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(QTest::qWaitFor([form] { return form->isActiveWindow(); }, 3000));
    form->lstPresets->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(picker->OptForm(), nullptr);
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_NE(picker->OptForm(), nullptr) << "no touch pop-up for the effect picker";
    QWidget *popup = picker->OptForm();
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("KorvaneTouchHelper"));
    EXPECT_TRUE(popup->isVisible());
    QToolButton *sine = touchButton(popup, QStringLiteral("Sine effect"));
    ASSERT_NE(sine, nullptr);
    QTest::mouseClick(sine, Qt::LeftButton, {}, sine->rect().center());
    EXPECT_EQ(picker->currentText(), QStringLiteral("Sine effect"));
    EXPECT_EQ(picker->OptForm(), nullptr) << "the pop-up stayed after the tap";
    form->lstPresets->setCurrentRow(0);
    ASSERT_TRUE(form->btSave->isEnabled());
    QTest::mouseClick(form->btSave, Qt::LeftButton, {}, form->btSave->rect().center());
    QTest::mouseClick(form->btOk, Qt::LeftButton, {}, form->btOk->rect().center());
  });
  frame->btParameters->click();
  ASSERT_TRUE(shown);
  EXPECT_EQ(dimmer.EffectId(), 3);
  EXPECT_FALSE(dimmer.Off());
  const TWizardParameterItem *level =
      main.WizardParameterListController->WizarParameterListDimmer.FindByName(QStringLiteral("Level"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetValueAsInteger(QStringLiteral("EffectId")), 3) << level->GetParams().toStdString();
  // A wave: the dimmer passes through many levels within a few seconds of ticks.
  std::set<int> levels;
  for (int i = 0; i < 200; ++i) {
    desk.Tick();
    levels.insert(desk.Channel(0, 1));
  }
  EXPECT_GT(levels.size(), 10u) << "before " << before << ", " << levels.size() << " levels, from "
                                << *levels.begin() << " to " << *levels.rbegin();
  // Between the preset's off and on values, reaching both.
  EXPECT_EQ(*levels.begin(), 0);
  EXPECT_EQ(*levels.rbegin(), 100);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}
