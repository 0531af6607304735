// Desk-level cases of the wizard constructor: the pad column's "WIC" shows the simple wizard
// panel on the constructor's own wizard, which follows the fixture selection and the group
// choice; "Apply" stores it as a scene extra function, the assign button onto an F-key.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "common/DeskHarness.h"
#include "common/DeskWizardPresets.h"
#include "common/ModalDialogs.h"
#include "engine/EditDMXSource.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "mainwindow/frMain.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "wizards/classWizard.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "wizards/ui/frameWizardSimpleParameter.h"

namespace {

QString ConstructorShow() {
  return DeskShowXml(
      QStringLiteral("<devices>"
                     "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                     "DimmerChannel=\"1\" WizardGroup=\"2\"/>"
                     "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                     "DimmerChannel=\"1\" WizardGroup=\"2\"/></devices>"
                     "<devicegroups><group groupname=\"G1\" devices=\"Dim_1\"/>"
                     "<group groupname=\"G2\" devices=\"Dim_2\"/></devicegroups>"
                     "<states><state name=\"A\" stageIndex=\"0\" stateIndex=\"0\"/></states>") +
      DeskDimmerPresets());
}

QAbstractButton *ConstructorButton(TfrmMain &m, const char *name) {
  return m.findChild<QAbstractButton *>(QLatin1String(name));
}

void ClickConstructorControl(TfrmMain &m, const char *name) {
  QAbstractButton *b = ConstructorButton(m, name);
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

QString SelectionLabel(TfrmMain &m) { return m.findChild<QLabel *>(QStringLiteral("lbWizCSelection"))->text(); }

// Clicks a group of the group list where the operator clicks it, with the keys given.
void ClickGroup(TfrmMain &m, const QString &prefix, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QListWidget *list = m.lstGroups;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().startsWith(prefix)) {
      list->scrollToItem(list->item(i));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(i)).center());
      return;
    }
  ADD_FAILURE() << "no group " << prefix.toStdString();
}

struct TConstructorDesk : ::testing::Test {
  TDeskHarness desk;
  TfrmMain *main = nullptr;
  QString path;
  void SetUp() override {
    path = desk.OpenShowXml(ConstructorShow());
    main = &desk.Main();
    main->resize(1400, 900);
    main->show();
    desk.ProcessEvents();
    ClickConstructorControl(*main, "btWizC");
    desk.ProcessEvents();
  }
  TfrmWizardSimpleParameter &DimmerRow() { return *main->fWizardSimple->GetFrameByFixtureResourceFilter(frfDimmer); }
};

// WIC shows the constructor instead of the pad view; the label says what the wizard runs on.
TEST_F(TConstructorDesk, TheGroupChoiceSetsTheConstructorsSelectionAndItsLabel) {
  EXPECT_TRUE(main->FWizardConstructorActive);
  EXPECT_TRUE(main->findChild<QWidget *>(QStringLiteral("pnlWizC"))->isVisible());
  EXPECT_FALSE(main->findChild<QWidget *>(QStringLiteral("pnlPadRight"))->isVisible());
  EXPECT_TRUE(SelectionLabel(*main).isEmpty());
  EXPECT_FALSE(ConstructorButton(*main, "btWizCApply")->isEnabled());

  ClickGroup(*main, QStringLiteral("*3"));
  EXPECT_EQ(SelectionLabel(*main), QStringLiteral("Wizard groups: 1"));
  EXPECT_EQ(main->ConstructorWizard()->GetExecuteFor(), dsWizardGroup);
  EXPECT_EQ(main->EditDMXSource->FTempExtraFunctionEditDMXWizardSelectionCount.load(), 1);
  ClickGroup(*main, QStringLiteral("G1"));
  EXPECT_EQ(SelectionLabel(*main), QStringLiteral("Groups: 1"));
  ClickGroup(*main, QStringLiteral("G2"), Qt::ControlModifier);
  EXPECT_EQ(SelectionLabel(*main), QStringLiteral("Groups: 2"));
  EXPECT_TRUE(ConstructorButton(*main, "btWizCApply")->isEnabled());
  EXPECT_TRUE(ConstructorButton(*main, "btWizCEFDrag")->isEnabled());
}

// The parameter panel's category buttons filter the constructor's rows, from its first page.
TEST_F(TConstructorDesk, TheCategoryButtonsFilterTheConstructorsRows) {
  TfrmWizardSimpleMain &panel = *main->fWizardSimple;
  panel.SetPage(3);
  ClickConstructorControl(*main, "btccColor");
  ASSERT_EQ(panel.ShownRows().size(), 1u);
  EXPECT_EQ(panel.ShownRows()[0], panel.GetFrameByFixtureResourceFilter(frfColor));
  EXPECT_EQ(panel.Page(), 0);
  EXPECT_TRUE(panel.GetFrameByFixtureResourceFilter(frfColor)->isVisible());
  EXPECT_FALSE(panel.GetFrameByFixtureResourceFilter(frfDimmer)->isVisible());
  ClickConstructorControl(*main, "btccAll");
  EXPECT_EQ(panel.ShownRows().size(), 19u);
  EXPECT_EQ(panel.ShownRows()[0], panel.GetFrameByFixtureResourceFilter(frfStrobe));
}

// A dimmer preset on the selected fixture runs live; Apply stores it in the selected scene as a
// function named "Wizard" and switches the constructor off; the show keeps it.
TEST_F(TConstructorDesk, ApplyStoresAWizardFunctionInTheSceneThatTheShowKeeps) {
  DeskClickScene(*main, 0);
  ASSERT_NE(main->wSelectedState, nullptr);
  main->DeviceSelector->SetSelectedAsCommaText(QStringLiteral("Dim_1"));
  EXPECT_EQ(SelectionLabel(*main), QStringLiteral("Fixtures: 1"));
  // Without an active parameter Apply says what is missing.
  ClickConstructorControl(*main, "btWizCApply");
  EXPECT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_EQ(main->wSceneExtraFunction->Count(), 0);

  DimmerRow().ButtonContainerLeftClick(0);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 255);
  EXPECT_NE(desk.Channel(0, 2), 255);

  const int before = main->wSceneExtraFunction->Count();
  ClickConstructorControl(*main, "btWizCApply");
  ASSERT_EQ(main->wSceneExtraFunction->Count(), before + 1);
  const TExtraFunction *stored = main->wSceneExtraFunction->GetExtraFunction(0, before);
  EXPECT_EQ(stored->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(stored->FFunctionType, tefWizard);
  EXPECT_EQ(main->ConstructorWizard()->GetActiveCount(), 0);
  EXPECT_TRUE(DimmerRow().WizardParameter()->Off());
  // The scene's function now runs the dimmer.
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 255);

  main->pSaveState(*main->wSelectedState);
  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.OpenShow(path));
  const TState *scene = main->wStates->Locate(0, 0);
  ASSERT_NE(scene, nullptr);
  const TExtraFunctionController *functions = SceneExtraFunctions(*scene);
  ASSERT_NE(functions, nullptr);
  ASSERT_EQ(functions->Count(), 1);
  EXPECT_EQ(functions->GetExtraFunction(0, 0)->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(functions->GetExtraFunction(0, 0)->FFunctionType, tefWizard);
}

// The assign button enters the assign mode only with an active parameter; a press that moves no
// more than 5 px is its click; F3 then takes the wizard (its editor opens and is closed here).
TEST_F(TConstructorDesk, TheAssignButtonPutsTheWizardOnF3) {
  main->DeviceSelector->SetSelectedAsCommaText(QStringLiteral("Dim_1"));
  ClickConstructorControl(*main, "btWizCEFDrag");
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  EXPECT_EQ(desk.Messages.errors.size(), 1);

  DimmerRow().ButtonContainerLeftClick(1);
  QAbstractButton *assign = ConstructorButton(*main, "btWizCEFDrag");
  const QPoint at = assign->rect().center();
  {
    // A move of 6 px starts a drag (onto F1..F12, the cues or a panel): its end is no click. A
    // drag that waits for its drop is ended by a release (the timer only acts if one waits).
    QTimer endDrag;
    endDrag.setSingleShot(true);
    QObject::connect(&endDrag, &QTimer::timeout, [&] {
      QTest::mouseRelease(assign, Qt::LeftButton, Qt::NoModifier, at + QPoint(6, 0));
    });
    endDrag.start(500);
    QTest::mousePress(assign, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(assign, at + QPoint(6, 0));
    QTest::mouseRelease(assign, Qt::LeftButton, Qt::NoModifier, at + QPoint(6, 0));
    EXPECT_FALSE(WizardConstructorCanAssingTo);
    EXPECT_FALSE(assign->isChecked());
  }
  QTest::mousePress(assign, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(assign, at + QPoint(5, 0));
  QTest::mouseRelease(assign, Qt::LeftButton, Qt::NoModifier, at + QPoint(5, 0));
  ASSERT_TRUE(WizardConstructorCanAssingTo);

  bool editorShown = false;
  whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *editor) {
    editorShown = true;
    editor->reject();
  });
  TButtonContainer *keys = main->wButtonContainerExtraFunction.get();
  QTest::mouseClick(keys, Qt::LeftButton, {}, keys->mapFromGlobal(keys->GetScreenCenterPosition(2, 0)));
  EXPECT_TRUE(editorShown);
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  const TExtraFunction *f3 = main->wExtraFunctionMainWindowController->GetExtraFunction(0, 2);
  EXPECT_EQ(f3->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(f3->FFunctionType, tefWizard);
}

}  // namespace
