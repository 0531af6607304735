// Desk-level cases of the panels' menus: the real main window offscreen, a panel built through
// the set-up and the menus in a show without panels, saved, opened again and played on the wire;
// "Copy Scene" into the edited scene.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

#include "common/DeskHarness.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormSetup.h"
#include "mainwindow/controls/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "ui/frInputDialog.h"

#include <QCheckBox>

namespace {

// One dimmer on channel 1 and scene "A" that sets it to 200; no panel.
QString DimmerShow() {
  return QStringLiteral(
      R"(<vandrel version="2021" activeState="15"><devices><device name="Dim_1" StartChannel="1" ChannelCount="1" )"
      R"(DimmerAvailable="True" DimmerChannel="1"/></devices><states><state uicolor="0" image="" name="A" )"
      R"(stageIndex="0" stateIndex="0" timerDelay="0" superfastLEDMode="-1" triggered="False" )"
      R"(superfastLEDConfig=""><valuesManualDeviceKeyValueList><values><item deviceName="Dim_1" paramId="11" )"
      R"(active="1" value="200"/></values></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/>)"
      R"(</state></states></vandrel>)");
}

TfrmFreeForm &panel(TDeskHarness &desk, int i) { return *desk.Main().freeForms[static_cast<size_t>(i)]; }

QAction *item(QObject &owner, const char *name) {
  auto *a = owner.findChild<QAction *>(QLatin1String(name));
  EXPECT_NE(a, nullptr) << name;
  return a;
}

template <class T>
T *first(TfrmFreeForm &p) {
  for (QWidget *w : p.Components())
    if (auto *c = dynamic_cast<T *>(w))
      return c;
  return nullptr;
}

// Scene "A" dropped on a control and added to its function.
void dropSceneA(TfrmFreeForm &p, QWidget *control) {
  const std::unique_ptr<QMimeData> scene = SceneDragMimeData(0, 0);
  ASSERT_TRUE(p.DropOn(control, scene.get(), QPoint(2, 2), QPoint()));
  item(p, "mnuAddScene")->trigger();
}

}  // namespace

TEST(FreeFormMenusDesk, APanelBuiltThroughTheMenusIsSavedReopenedAndPlayed) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(DimmerShow(), QStringLiteral("built.show"));
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 0);

  // "Custom windows setup...": panel 1 made active, which shows it and lists it in the menu.
  TfrmFreeFormSetup::RunModal = [](TfrmFreeFormSetup &d) {
    d.ck[0]->click();
    return int(QDialog::Accepted);
  };
  item(desk.Main(), "mnuFreeFormEditor")->trigger();
  TfrmFreeFormSetup::RunModal = nullptr;
  TfrmFreeForm &p = panel(desk, 0);
  ASSERT_TRUE(p.FreeFormActive());
  p.show();
  EXPECT_TRUE(desk.Main().ShowFile->Modified);

  // A page through "Page+", then a button with the scene dropped on it and a fader.
  TfrmFreeForm::RunMenuDialog = [](QDialog &d) {
    static_cast<TfrmInputDialog &>(d).ValueText = QStringLiteral("Main");
    return int(QDialog::Accepted);
  };
  p.btAddPage->click();
  TfrmFreeForm::RunMenuDialog = nullptr;
  ASSERT_EQ(p.Controller().GetPageCount(), 2);
  EXPECT_EQ(p.Controller().PageGetName(1), QStringLiteral("Main"));
  p.GotoPage(0);
  p.btEdit->click();
  ASSERT_TRUE(p.Editing());
  p.lastX = 16, p.lastY = 16;
  item(p, "mnuAddButtonEF")->trigger();
  auto *button = first<TFreeFormButtonEF>(p);
  ASSERT_NE(button, nullptr);
  dropSceneA(p, button);
  EXPECT_EQ(button->Caption(), QStringLiteral("A"));
  p.lastX = 100, p.lastY = 16;
  item(p, "mnuAddFaderEF")->trigger();
  auto *fader = first<TFreeFormFaderEF>(p);
  ASSERT_NE(fader, nullptr);
  dropSceneA(p, fader);
  p.btEdit->click();
  ASSERT_TRUE(desk.Save());

  // Opened again: the panel plays the scene from its button and, at half level, from its fader.
  ASSERT_TRUE(desk.OpenShow(path));
  TfrmFreeForm &again = panel(desk, 0);
  ASSERT_TRUE(again.FreeFormActive());
  EXPECT_EQ(again.Controller().GetPageCount(), 2);
  button = first<TFreeFormButtonEF>(again);
  fader = first<TFreeFormFaderEF>(again);
  ASSERT_TRUE(button && fader);
  EXPECT_EQ(button->oLeft(), 16);
  button->ClickBUtton();
  desk.Tick(60);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  again.btReleaseAll->click();
  desk.Tick(60);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  fader->SetLevel(128);
  desk.Tick(60);
  EXPECT_NEAR(desk.Channel(0, 1), 100, 1);
}

TEST(FreeFormMenusDesk, CopySceneTakesThePanelsRunningFunctionsIntoTheEditedScene) {
  TDeskHarness desk;
  desk.OpenShowXml(DimmerShow());
  TfrmFreeForm &p = panel(desk, 2);
  p.SetFreeFormActive(true);
  p.show();
  // Nothing runs: the operator is told and the scene keeps no function.
  desk.Messages.errors.clear();
  p.btCopyScene->click();
  EXPECT_EQ(desk.Main().wSceneExtraFunction->Count(), 0);
  EXPECT_FALSE(desk.Messages.errors.isEmpty());
  p.btEdit->click();
  p.lastX = 10, p.lastY = 10;
  item(p, "mnuAddFaderEF")->trigger();
  auto *fader = first<TFreeFormFaderEF>(p);
  ASSERT_NE(fader, nullptr);
  dropSceneA(p, fader);
  p.btEdit->click();
  fader->SetLevel(128);
  p.btCopyScene->click();
  ASSERT_EQ(desk.Main().wSceneExtraFunction->Count(), 1);
  TExtraFunction *copied = desk.Main().wSceneExtraFunction->Item(0);
  EXPECT_EQ(copied->FName, QStringLiteral("A-50"));
  EXPECT_EQ(copied->FDimmerLevel, 128);
  EXPECT_TRUE(desk.Main().ShowFile->Modified);
}
