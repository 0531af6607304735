// The colour editor and the fixtures' wizard colours in the running desk: "Ef" on the master's
// colour row opens the colour editor, whose colour list plays on an RGB fixture on the wire and
// whose saved-over preset is in the saved show; the fixture menu's colour correction stores the
// fixture's current levels in its slot of the saved show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowFile.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frMainTexts.h"
#include "ui/sButton.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frFixtureWizardColorCorrection.h"
#include "wizards/ui/frWizardConfigParameterColor.h"
#include "wizards/ui/frameWizardMain.h"
#include "wizards/ui/frameWizardParameter.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "wizards/ui/frameWizardSimpleParameter.h"

namespace {

const char *const COLOR_EDITOR_SHOW =
    "<devices><device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" "
    "MChannel=\"2\" YChannel=\"3\" WizardGroup=\"0\"/></devices>"
    "<wizardparameters><color><item name=\"Warm\" image=\"\" params=\"List=Red,EffectId=0,Speed=25\"/></color>"
    "</wizardparameters>";

std::vector<int> parLevels(const TDeskHarness &desk) {
  return {desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)};
}

void clickListRow(QListWidget *list, int row) {
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace

TEST(WizardColorEditorDesk, TheMastersColourRowOpensTheColourEditorWhoseListPlaysAndIsSavedOverAPreset) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(QString::fromUtf8(COLOR_EDITOR_SHOW), QStringLiteral("colour.show"));
  TfrmMain &main = desk.Main();
  TWizardController &wizards = *main.WizardController;
  // Group 0's colour follows the master.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterColor = QStringLiteral("Solo=0,Off=1");
  wizards.LoadConfigurations(scene, TWizardConfig());
  TWizardParameterColor &colour = *wizards.MasterWizard->WizardParameterColor;
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &colour)
      frame = f;
  ASSERT_NE(frame, nullptr);

  bool edited = false;
  whenShown<TfrmWizardConfigParameterColor>([&](TfrmWizardConfigParameterColor *form) {
    // The preset "Warm" loaded, its red step replaced by green, and saved over it.
    ASSERT_EQ(form->lstPresets->count(), 1);
    clickListRow(form->lstPresets, 0);
    EXPECT_EQ(colour.ColorList, QStringList{"Red"});
    ASSERT_EQ(form->lstParam2->count(), 1);
    clickListRow(form->lstParam2, 0);
    QTest::mouseClick(form->btRemove, Qt::LeftButton);
    clickListRow(form->lstParam1, 18);  // "Green"
    QTest::mouseClick(form->btAdd, Qt::LeftButton);
    EXPECT_EQ(colour.ColorList, QStringList{"Green"});
    EXPECT_TRUE(form->btSave->isEnabled());
    form->lstPresets->setCurrentRow(0);
    QTest::mouseClick(form->btSave, Qt::LeftButton);
    edited = true;
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame->btParameters, Qt::LeftButton);
  ASSERT_TRUE(edited);
  EXPECT_FALSE(colour.Off());
  desk.Tick(3);
  EXPECT_EQ(parLevels(desk), (std::vector<int>{0, 255, 0}));

  // Saved and opened again: the preset holds the green list.
  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.OpenShow(path));
  const TWizardParameterItem *warm = main.WizardParameterListController->WizarParameterListColor.FindByName(
      QStringLiteral("Warm"));
  ASSERT_NE(warm, nullptr);
  QStringList steps;
  warm->GetValueAsList(QStringLiteral("List"), steps);
  EXPECT_EQ(steps, QStringList{"Green"});
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

TEST(WizardColorEditorDesk, TheFixtureMenusColourCorrectionStoresTheFixturesLevelsInTheSavedShow) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(QString::fromUtf8(COLOR_EDITOR_SHOW), QStringLiteral("correction.show"));
  TfrmMain &main = desk.Main();
  // The fixture brought to the wanted look by hand.
  desk.SetLevel(1, 250);
  desk.SetLevel(2, 40);
  desk.SetLevel(3, 0);
  desk.Tick(2);
  ASSERT_EQ(parLevels(desk), (std::vector<int>{250, 40, 0}));
  ASSERT_TRUE(main.TextsLinks.Selector);
  main.TextsLinks.Selector->ClearSelection();
  main.TextsLinks.Selector->Select(QStringLiteral("Par"));
  auto *popup = main.findChild<QMenu *>(QStringLiteral("pmDevices"));
  ASSERT_NE(popup, nullptr);
  popup->popup(QPoint(10, 10));
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuApplyWizardColorsCorrection"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());

  bool chosen = false;
  whenShown<TfrmFixtureWizardColorCorrection>([&](TfrmFixtureWizardColorCorrection *form) {
    EXPECT_EQ(form->lbFixtures->text(), QStringLiteral("Selected fixtures: Par"));
    EXPECT_FALSE(form->btOk->isEnabled());
    clickListRow(form->lstColor, 5);  // "Red L"
    chosen = form->btOk->isEnabled();
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QRect at = popup->actionGeometry(item);
  QTest::mouseClick(popup, Qt::LeftButton, {}, at.center());
  if (!chosen && popup->isVisible()) {
    // Offscreen, a menu may not take the click: the item runs as its keyboard path does.
    popup->close();
    item->trigger();
  }
  ASSERT_TRUE(chosen);
  POEditDMXManual.channels[1] = POEditDMXManual.channels[2] = POEditDMXManual.channels[3] = -1;
  const TDevice *par = main.Devices->GetDevice(QStringLiteral("Par"));
  ASSERT_NE(par, nullptr);
  EXPECT_TRUE(par->WizardColors[5].active);
  EXPECT_TRUE(main.wModified());

  ASSERT_TRUE(desk.Save());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("<color index=\"5\" r=\"250\" g=\"40\" b=\"0\" a=\"0\" w=\"0\" u=\"0\" "
                                           "colorI=\"0\" colorIFine=\"0\"")))
      << text.mid(text.indexOf(QStringLiteral("wizardColors")) - 20, 300).toStdString();
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

namespace {

// Two RGB pars: Par in wizard group 0 on channels 1..3, Par2 in group 1 on channels 4..6.
const char *const TWO_GROUPS_SHOW =
    "<devices><device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" "
    "MChannel=\"2\" YChannel=\"3\" WizardGroup=\"0\"/>"
    "<device name=\"Par2\" StartChannel=\"4\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" "
    "MChannel=\"2\" YChannel=\"3\" WizardGroup=\"1\"/></devices>";

// The wizard panel's frame of the given parameter (the panel shows the selected row's wizard).
TfrmWizardParameter *FrameOf(TfrmMain &main, const TWizardParameter *parameter) {
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == parameter && f->isVisibleTo(f->window()))
      return f;
  return nullptr;
}

// "Ef" on the frame, and in the colour editor the colours at the given rows of the colour table
// added to the list, then OK.
void AddColoursWithEf(TfrmWizardParameter &frame, std::vector<int> rows, QStringList *listOnOpen = nullptr) {
  bool shown = false;
  whenShown<TfrmWizardConfigParameterColor>([&](TfrmWizardConfigParameterColor *form) {
    shown = true;
    if (listOnOpen) {
      listOnOpen->clear();
      for (int i = 0; i < form->lstParam2->count(); ++i)
        *listOnOpen << form->lstParam2->item(i)->text();
    }
    for (int row : rows) {
      clickListRow(form->lstParam1, row);
      QTest::mouseClick(form->btAdd, Qt::LeftButton);
    }
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame.btParameters, Qt::LeftButton);
  EXPECT_TRUE(shown);
}

void ShowWizardGroup(TfrmMain &main, int id) {
  main.findChild<QAbstractButton *>(QStringLiteral("btWizard"))->click();
  main.WizardArea->Panel()->SetWizardGroup(id);
}

}  // namespace

// A colour list made with "Ef" on group 1's colour row is there when "Ef" opens again, and the
// effect keeps running while another group is chosen in the main window's group list (the
// wizard constructor follows the chosen group; the panel's wizards stay as they are).
TEST(WizardColorEditorDesk, AColourListMadeWithEfStaysAndRunsWhileAnotherGroupIsChosen) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(TWO_GROUPS_SHOW), QStringLiteral("groups.show"));
  TfrmMain &main = desk.Main();
  TWizardParameterColor &colour = *main.WizardController->GetWizard(0)->WizardParameterColor;
  ShowWizardGroup(main, 0);
  TfrmWizardParameter *frame = FrameOf(main, &colour);
  ASSERT_NE(frame, nullptr);
  AddColoursWithEf(*frame, {18});  // "Green"
  ASSERT_FALSE(colour.Off());
  desk.Tick(3);
  EXPECT_EQ(parLevels(desk), (std::vector<int>{0, 255, 0}));

  QStringList shownList;
  AddColoursWithEf(*frame, {}, &shownList);
  EXPECT_EQ(shownList, QStringList{"Green"});
  EXPECT_EQ(colour.ColorList, QStringList{"Green"});

  // Group 2 chosen in the main window's group list (a system group, starting with "*").
  QListWidget *groups = main.lstGroups;
  ASSERT_NE(groups, nullptr);
  int second = -1;
  for (int i = 0; i < groups->count(); ++i)
    if (groups->item(i)->text().startsWith(u'*') && groups->item(i)->text().contains(u'2'))
      second = i;
  ASSERT_GE(second, 0);
  clickListRow(groups, second);
  desk.Tick(5);
  EXPECT_EQ(parLevels(desk), (std::vector<int>{0, 255, 0})) << "group 1's colour still runs";
  EXPECT_FALSE(colour.Off());
}

// "MASTER" drives only the groups whose parameter follows it: the master's colour runs on no
// fixture while group 1's colour row is solo, and on group 1's par once that row is switched
// to master.
TEST(WizardColorEditorDesk, TheMastersColourDrivesOnlyGroupsThatFollowIt) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(TWO_GROUPS_SHOW), QStringLiteral("master.show"));
  TfrmMain &main = desk.Main();
  TWizardParameterColor &master = *main.WizardController->MasterWizard->WizardParameterColor;
  TWizardParameterColor &group = *main.WizardController->GetWizard(0)->WizardParameterColor;
  ShowWizardGroup(main, 99);
  TfrmWizardParameter *masterFrame = FrameOf(main, &master);
  ASSERT_NE(masterFrame, nullptr);
  AddColoursWithEf(*masterFrame, {18});  // "Green"
  ASSERT_FALSE(master.Off());
  ASSERT_TRUE(group.Solo());
  desk.Tick(3);
  EXPECT_EQ(parLevels(desk), (std::vector<int>{0, 0, 0})) << "every group solo: the master drives nothing";

  ShowWizardGroup(main, 0);
  TfrmWizardParameter *groupFrame = FrameOf(main, &group);
  ASSERT_NE(groupFrame, nullptr);
  QTest::mouseClick(groupFrame->btMaster, Qt::LeftButton);
  EXPECT_FALSE(group.Solo());
  desk.Tick(3);
  EXPECT_EQ(parLevels(desk), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(desk.Channel(0, 5), 0) << "group 2 stays solo and dark";
}

// In the wizard constructor: group 1 chosen, a colour list made with its "Ef", and "Ef" opened
// again shows the list; the effect runs on group 1's par.
TEST(WizardColorEditorDesk, TheConstructorsEfKeepsItsColourList) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(TWO_GROUPS_SHOW), QStringLiteral("constructor.show"));
  TfrmMain &main = desk.Main();
  main.findChild<QAbstractButton *>(QStringLiteral("btWizC"))->click();
  QListWidget *groups = main.lstGroups;
  int first = -1;
  for (int i = 0; i < groups->count(); ++i)
    if (groups->item(i)->text().startsWith(u'*') && first < 0)
      first = i;
  ASSERT_GE(first, 0);
  clickListRow(groups, first);
  TfrmWizardSimpleParameter *frame = nullptr;
  for (TfrmWizardSimpleParameter *f : main.fWizardSimple->findChildren<TfrmWizardSimpleParameter *>())
    if (dynamic_cast<TWizardParameterColor *>(f->WizardParameter()) && f->isVisibleTo(&main))
      frame = f;
  ASSERT_NE(frame, nullptr);
  auto *colour = static_cast<TWizardParameterColor *>(frame->WizardParameter());
  const auto ef = [&](std::vector<int> rows, QStringList *shownList) {
    bool shown = false;
    whenShown<TfrmWizardConfigParameterColor>([&](TfrmWizardConfigParameterColor *form) {
      shown = true;
      if (shownList)
        for (int i = 0; i < form->lstParam2->count(); ++i)
          *shownList << form->lstParam2->item(i)->text();
      for (int row : rows) {
        clickListRow(form->lstParam1, row);
        QTest::mouseClick(form->btAdd, Qt::LeftButton);
      }
      QTest::mouseClick(form->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btParameters, Qt::LeftButton);
    EXPECT_TRUE(shown);
  };
  ef({18}, nullptr);
  EXPECT_EQ(colour->ColorList, QStringList{"Green"});
  desk.Tick(3);
  EXPECT_EQ(parLevels(desk), (std::vector<int>{0, 255, 0}));
  QStringList again;
  ef({}, &again);
  EXPECT_EQ(again, QStringList{"Green"});
  EXPECT_EQ(colour->ColorList, QStringList{"Green"});
}
