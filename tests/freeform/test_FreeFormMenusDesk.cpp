// Desk-level cases of the panels' menus: the real main window offscreen, a panel built through
// the set-up and the menus in a show without panels, saved, opened again and played on the wire;
// "Copy Scene" into the edited scene.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/DeskHarness.h"
#include "model/classDevice.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "wizards/ui/frameWizardSimpleParameter.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "common/DeskWizardPresets.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "script/classScriptLibrary.h"
#include "ui/frWizardGroupNamesChoose.h"
#include "ui/sButton.h"
#include "ui/sComboBox.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormSetup.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"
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

QAction *namedAction(QObject &owner, const char *name) {
  auto *a = owner.findChild<QAction *>(QLatin1String(name));
  EXPECT_NE(a, nullptr) << name;
  return a;
}


// Scene "A" dropped on a control and added to its function.
void dropSceneA(TfrmFreeForm &p, QWidget *control) {
  const std::unique_ptr<QMimeData> scene = SceneDragMimeData(0, 0);
  ASSERT_TRUE(p.DropOn(control, scene.get(), QPoint(2, 2), QPoint()));
  namedAction(p, "mnuAddScene")->trigger();
}

// Panel 1, active, with the given functions and one control a function; other sections after.
QString MenusPanelShow(const QString &functions, const QString &controls, const QString &sections) {
  return DeskShowXml(QStringLiteral("<freeForm0 freeFormName=\"Play\" freeFormActive=\"true\" "
                                    "freeFormShowPagePanel=\"true\" freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" "
                                    "top=\"10\" left=\"20\" width=\"600\" height=\"400\" eWidth=\"580\" "
                                    "eHeight=\"360\"><controls><extraFunctions columnCount=\"1\" rowCount=\"2\">"
                                    "<pages><page name=\"One\" onlyOne=\"false\"/></pages>%1</extraFunctions>%2"
                                    "</controls></freeForm0>%3")
                         .arg(functions, controls, sections),
                     QStringLiteral("windowfreeformvisible0=\"true\""));
}

QString Control(const char *cls, int left, int slot) {
  return QStringLiteral("<control left=\"%1\" top=\"10\" width=\"45\" height=\"200\" tag=\"%2\" "
                        "MIDIFeedbackData=\"0\" MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" "
                        "MIDIFeedbackData2On=\"0\" MIDIFeedbackColorTable=\"0\" class=\"%3\" "
                        "extraFunctionIndex=\"%2\" executePage0=\"false\"/>")
      .arg(left)
      .arg(slot)
      .arg(QLatin1String(cls));
}

// Chooses `file` in the panel's next file dialog.
void chooseFile(const QString &file) {
  TfrmFreeForm::RunMenuDialog = [file](QDialog &d) {
    static_cast<QFileDialog &>(d).selectFile(file);
    return int(QDialog::Accepted);
  };
}

}  // namespace

// A panel exported from one show and imported into another takes along the scripts its script
// functions run and maps its wizard groups onto the other show's by their names.
TEST(FreeFormMenusDesk, AnExportedPanelPlaysInAnotherShowWithItsScriptsAndWizardGroups) {
  const QString functions = QStringLiteral(
      "<extraFunction functionType=\"12\" name=\"Seed\"><extraFunctionScript userParametersValues=\"123\" "
      "scriptName=\"Seed\"/></extraFunction>"
      "<extraFunction functionType=\"4\" name=\"Wash\"><extraFunctionWizard><wizards><wizard executeFor=\"0\" "
      "selected=\"0\" liveIndex=\"0\"/></wizards></extraFunctionWizard></extraFunction>");
  const QString controls = Control("TFreeFormButtonEF", 10, 0) + Control("TFreeFormButtonEF", 80, 1);
  const QString script = QStringLiteral(
      "<dmxscripts><script scriptName=\"Seed\" sourceCode=\"procedure OnRegister; begin RegisterUIValue(1, 'L', 1, "
      "0, 255) end;&#10;procedure OnExecute; begin SetChannel(1, GetUIValue(1)) end;\"/></dmxscripts>");
  TDeskHarness desk;
  desk.OpenShowXml(MenusPanelShow(functions, controls, script + QStringLiteral("<wizardgroupnames wizardgroup0=\"Front\"/>")),
                   QStringLiteral("a.show"));
  QTemporaryDir dir;
  const QString form = dir.filePath(QStringLiteral("look.form"));
  chooseFile(dir.filePath(QStringLiteral("look")));
  namedAction(DeskFreeForm(desk, 0), "mnuExport")->trigger();
  TfrmFreeForm::RunMenuDialog = nullptr;
  const QByteArray written = DeskReadFile(form);
  ASSERT_FALSE(written.isEmpty());
  EXPECT_TRUE(written.contains("<dmxscripts>")) << written.constData();
  EXPECT_TRUE(written.contains("scriptName=\"Seed\" sourceCode=")) << written.constData();
  EXPECT_TRUE(written.contains("<wizardGroupNames w0=\"1 - Front\" w1=\"2\"")) << written.constData();

  // Another show: no scripts, and its group 2 is the one named "Front".
  const QString other = desk.OpenShowXml(
      MenusPanelShow(QString(), QString(), QStringLiteral("<wizardgroupnames wizardgroup0=\"Back\" wizardgroup1=\"Front\"/>")),
      QStringLiteral("b.show"));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.ExtraFunctionScripts->GetByName(QStringLiteral("Seed")), nullptr);
  QStringList fileGroups;
  whenShown<TfrmWizardGroupNamesChoose>([&](TfrmWizardGroupNamesChoose *d) {
    fileGroups << d->lbWiz[0]->text() << d->lbWiz[1]->text();
    d->cbWizName[0]->setCurrentIndex(1);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  desk.Messages.questions.clear();
  desk.Messages.answer = true;  // the operator takes the file's scripts
  chooseFile(form);
  namedAction(DeskFreeForm(desk, 0), "mnuImport")->trigger();
  desk.Messages.answer = false;
  TfrmFreeForm::RunMenuDialog = nullptr;
  ASSERT_EQ(desk.Messages.questions.size(), 1);
  EXPECT_TRUE(desk.Messages.questions.front().contains(QStringLiteral("Seed"))) << desk.Messages.questions.front().toStdString();
  EXPECT_EQ(fileGroups.size(), 2) << "the names differ: the operator maps the groups";
  ASSERT_NE(main.ExtraFunctionScripts->GetByName(QStringLiteral("Seed")), nullptr);

  // The same file with its controls' tags gone is refused with the reason before any question,
  // and the panel keeps what it holds.
  const QString broken = dir.filePath(QStringLiteral("broken.form"));
  {
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(written).replace(" tag=\"", " gat=\""));
  }
  const size_t held = DeskFreeForm(desk, 0).Components().size();
  desk.Messages.questions.clear();
  desk.Messages.errors.clear();
  chooseFile(broken);
  namedAction(DeskFreeForm(desk, 0), "mnuImport")->trigger();
  TfrmFreeForm::RunMenuDialog = nullptr;
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_TRUE(desk.Messages.errors.front().contains(QLatin1String("missing attribute \"tag\"")))
      << desk.Messages.errors.front().toStdString();
  EXPECT_TRUE(desk.Messages.questions.isEmpty());
  EXPECT_EQ(DeskFreeForm(desk, 0).Components().size(), held);

  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  auto *seed = FirstFreeFormControl<TFreeFormButtonEF>(p);
  ASSERT_NE(seed, nullptr);
  seed->ClickBUtton();
  desk.Tick(10);
  EXPECT_EQ(desk.Channel(0, 1), 123) << "the script came along";
  main.ShowFile->Modified = true;
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskSection(DeskReadFile(other), "freeForm0");
  EXPECT_TRUE(saved.contains("executeFor=\"0\" selected=\"1\"")) << saved.constData();
}

// While the wizard constructor waits for a target, a press on a panel fader takes the wizard
// instead of moving the fader, and the function's editor opens on it.
TEST(FreeFormMenusDesk, AFaderPressedInAssignModeTakesTheWizard) {
  TDeskHarness desk;
  desk.OpenShowXml(MenusPanelShow(QStringLiteral("<extraFunction functionType=\"0\"/>") +
                                      DeskManualValuesFunction(QStringLiteral("Dim"), 6, 255),
                                  Control("TFreeFormFaderEF", 80, 1),
                                  QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" "
                                                 "ChannelCount=\"1\" DimmerAvailable=\"True\" "
                                                 "DimmerChannel=\"1\"/></devices>") +
                                      DeskDimmerPresets()));
  TfrmMain &main = desk.Main();
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  auto *fader = FirstFreeFormControl<TFreeFormFaderEF>(p);
  ASSERT_NE(fader, nullptr);
  // The constructor runs a dimmer preset on the selected fixture.
  main.DeviceSelector->SetSelectedAsCommaText(QStringLiteral("Dim_1"));
  main.fWizardSimple->GetFrameByFixtureResourceFilter(frfDimmer)->ButtonContainerLeftClick(0);
  main.findChild<QAbstractButton *>(QStringLiteral("btWizCEFDrag"))->click();
  ASSERT_TRUE(WizardConstructorCanAssingTo);
  int editors = 0;
  whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *d) {
    ++editors;
    d->reject();
  });
  QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, fader->height() / 4));
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  EXPECT_EQ(editors, 1);
  TExtraFunction *f = p.Controller().GetExtraFunction(0, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FName, QStringLiteral("Wizard"));
  EXPECT_EQ(f->FFunctionType, tefWizard);
  EXPECT_EQ(fader->GetLevel(), 0) << "the fader did not move";
  desk.Tick(5);
  EXPECT_EQ(desk.Channel(0, 6), 0);
}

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
  namedAction(desk.Main(), "mnuFreeFormEditor")->trigger();
  TfrmFreeFormSetup::RunModal = nullptr;
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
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
  namedAction(p, "mnuAddButtonEF")->trigger();
  auto *button = FirstFreeFormControl<TFreeFormButtonEF>(p);
  ASSERT_NE(button, nullptr);
  dropSceneA(p, button);
  EXPECT_EQ(button->Caption(), QStringLiteral("A"));
  p.lastX = 100, p.lastY = 16;
  namedAction(p, "mnuAddFaderEF")->trigger();
  auto *fader = FirstFreeFormControl<TFreeFormFaderEF>(p);
  ASSERT_NE(fader, nullptr);
  dropSceneA(p, fader);
  p.btEdit->click();
  ASSERT_TRUE(desk.Save());

  // Opened again: the panel plays the scene from its button and, at half level, from its fader.
  ASSERT_TRUE(desk.OpenShow(path));
  TfrmFreeForm &again = DeskFreeForm(desk, 0);
  ASSERT_TRUE(again.FreeFormActive());
  EXPECT_EQ(again.Controller().GetPageCount(), 2);
  button = FirstFreeFormControl<TFreeFormButtonEF>(again);
  fader = FirstFreeFormControl<TFreeFormFaderEF>(again);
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
  TfrmFreeForm &p = DeskFreeForm(desk, 2);
  p.SetFreeFormActive(true);
  p.show();
  // Nothing runs: the operator is told and the scene keeps no function.
  desk.Messages.errors.clear();
  p.btCopyScene->click();
  EXPECT_EQ(desk.Main().wSceneExtraFunction->Count(), 0);
  EXPECT_FALSE(desk.Messages.errors.isEmpty());
  p.btEdit->click();
  p.lastX = 10, p.lastY = 10;
  namedAction(p, "mnuAddFaderEF")->trigger();
  auto *fader = FirstFreeFormControl<TFreeFormFaderEF>(p);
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

// A panel made active in "Custom windows setup...", put in edit mode with its Edit button and
// given a fader through its own menu ("Menu", then a click on the design surface) as an operator
// does it, each click at the control's own place: the surface shows and the menu opens on it.
TEST(FreeFormMenusDesk, TheMenuOnTheDesignSurfaceAddsAFader) {
  TDeskHarness desk;
  desk.OpenShowXml(DimmerShow(), QStringLiteral("surface.show"));
  TfrmFreeFormSetup::RunModal = [](TfrmFreeFormSetup &d) {
    d.ck[0]->click();
    return int(QDialog::Accepted);
  };
  namedAction(desk.Main(), "mnuFreeFormEditor")->trigger();
  TfrmFreeFormSetup::RunModal = nullptr;
  TfrmFreeForm &p = DeskFreeForm(desk, 0);
  ASSERT_TRUE(p.isVisible());
  desk.ProcessEvents(50);
  QWidget *surface = p.Area();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->isVisible());
  EXPECT_GE(surface->height(), 100) << "a surface to place controls on";
  const QPoint at(surface->width() / 2, std::min(60, surface->height() / 2));
  ASSERT_TRUE(surface->visibleRegion().contains(at)) << "the surface shows where it is clicked";

  QTest::mouseClick(p.btEdit, Qt::LeftButton, {}, p.btEdit->rect().center());
  ASSERT_TRUE(p.Editing());
  QTest::mouseClick(p.btMenu, Qt::LeftButton, {}, p.btMenu->rect().center());
  QTest::mouseClick(surface, Qt::LeftButton, {}, at);
  auto *menu = p.findChild<QMenu *>(QStringLiteral("popupMain"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
  QAction *addFader = namedAction(p, "mnuAddFaderEF");
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(addFader).center());
  desk.ProcessEvents(20);
  auto *fader = FirstFreeFormControl<TFreeFormFaderEF>(p);
  ASSERT_NE(fader, nullptr);

  // Bound to channel 5 through the menu its right click opens: "Manual values", channel 5 at 255.
  bool bound = false;
  whenShown<TfrmExtraFunctionEditor>([&bound](TfrmExtraFunctionEditor *e) {
    for (int i = 0; i < e->cbFunction->count(); ++i)
      if (e->KindAt(i) == tefManualValues)
        e->cbFunction->setCurrentIndex(i);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorManualValues *>(e->Frame(tefManualValues));
    if (frame && frame->isVisible()) {
      frame->edChannel->setValue(5);
      frame->edValue->setValue(255);
      QTest::mouseClick(frame->btAdd, Qt::LeftButton);
      bound = frame->lstMacro->topLevelItemCount() == 1;
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  const QPoint onFader = fader->rect().center();
  QTest::mousePress(fader, Qt::RightButton, {}, onFader);
  QContextMenuEvent context(QContextMenuEvent::Mouse, onFader, fader->mapToGlobal(onFader));
  QApplication::sendEvent(fader, &context);
  QTest::mouseRelease(fader, Qt::RightButton, {}, onFader);
  auto *controlMenu = p.findChild<QMenu *>(QStringLiteral("popUpExtraFunction"));
  ASSERT_NE(controlMenu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([controlMenu] { return controlMenu->isVisible(); }, 2000));
  QTest::mouseClick(controlMenu, Qt::LeftButton, {},
                    controlMenu->actionGeometry(namedAction(p, "mnuEditExtraFunction")).center());
  ASSERT_TRUE(bound);

  // Run mode: the fader pressed near its top end puts channel 5 on the wire.
  QTest::mouseClick(p.btEdit, Qt::LeftButton, {}, p.btEdit->rect().center());
  ASSERT_FALSE(p.Editing());
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, 1));
  QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, 1));
  desk.Tick(5);
  EXPECT_GE(desk.Channel(0, 5), 200);
}
