// The script and live kinds' frames in the real program: a cue built in the cues window's editor
// runs on the wire, takes the operator's later changes while it runs, and is saved with the show.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorLive.h"
#include "extrafunctions/frExtraFunctionEditorScript.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "script/classScriptLibrary.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "wizards/classWizardController.h"
#include "wizards/ui/frChooseWizardColor.h"

namespace {

// The script registers one value under id 1, which the frame offers as ParameterControl(0), and
// copies it to channel 1 when executed. A typed 99 therefore shows up as 99 on channel 1.
const char *const kScriptDeskLevelSource =
    "procedure OnRegister; begin RegisterUIValue(1, 'Level', 0, 0, 255) end; "
    "procedure OnExecute; begin SetChannel(1, GetUIValue(1)) end;";

// A given `devices` text replaces the dimmer set and is not added to it. LiveColourDesk relies on
// this, as its fixture takes channels 1 to 3 itself.
QString ScriptLiveDeskShow(const QString &devices = {}) {
  return DeskShowXml((devices.isEmpty() ? DeskDimmerScenes({}) : devices) +
                     QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                                    "onlyOne=\"false\"/></pages></extraFunctionsCues>"));
}

// The cell number is split for the four columns of the show's page: cell 5 is column 1, row 1. The
// screen position is mapped back because QTest expects coordinates local to the widget. No tick
// passes between press and release.
void ScriptLiveDeskClickCue(TfrmCues &w, int cell) {
  const QPoint at = w.wButtonContainer->mapFromGlobal(w.wButtonContainer->GetScreenCenterPosition(cell % 4, cell / 4));
  QTest::mousePress(w.wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(w.wButtonContainer, Qt::LeftButton, {}, at);
}

// "Menu", the cell, "Edit...": `edit` runs in the editor opened on the cell. A cue that runs is
// opened with the right button instead (the operator's "right click for menu" option), which
// leaves it running where the menu-mode click would also press it.
void ScriptLiveDeskEditCue(TfrmCues &w, int cell, std::function<void(TfrmExtraFunctionEditor *)> edit,
                           bool running = false) {
  // Registered first, because the editor opens on the last click of this function and `edit` has
  // to be waiting for it.
  whenShown<TfrmExtraFunctionEditor>(std::move(edit));
  const bool rightClickWas = wpRightClickForMenu;
  if (running) {
    wpRightClickForMenu = true;
    const QPoint at = w.wButtonContainer->mapFromGlobal(w.wButtonContainer->GetScreenCenterPosition(cell % 4, cell / 4));
    QTest::mousePress(w.wButtonContainer, Qt::RightButton, {}, at);
    QTest::mouseRelease(w.wButtonContainer, Qt::RightButton, {}, at);
  } else {
    QTest::mouseClick(w.btMenu, Qt::LeftButton);
    // A fatal assertion leaves this helper and not the calling test, so callers also check a flag
    // or the cue's content afterwards.
    ASSERT_TRUE(w.btMenu->isChecked());
    ScriptLiveDeskClickCue(w, cell);
  }
  // Restored before the next assertion, which can return early; otherwise a menu that failed to
  // open would leave the global option switched on for later tests.
  wpRightClickForMenu = rightClickWas;
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.popUpExtraFunction->isVisible(); }, 5000));
  QTest::mouseClick(w.popUpExtraFunction, Qt::LeftButton, {},
                    w.popUpExtraFunction->actionGeometry(w.mnuEditExtraFunction).center());
}

// Goes by the kind at each position, because the order of the entries need not follow the enum. If
// the kind is missing the selection stays, and callers notice by the frame being null or hidden.
void ScriptLiveDeskChooseKind(TfrmExtraFunctionEditor *e, TExtraFunctionType kind) {
  for (int i = 0; i < e->cbFunction->count(); ++i)
    if (e->KindAt(i) == kind)
      e->cbFunction->setCurrentIndex(i);
}

// Clicks the tab of page in tabs where the operator clicks it.
void ScriptLiveDeskClickTab(QTabWidget *tabs, QWidget *page) {
  // tabRect is in the tab bar's coordinates, so the bar is clicked and not the tab widget around
  // it.
  QTabBar *bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

// In the open editor: the script kind, its code page, and a new script typed into "New...";
// the frame, or null when it does not show.
TfrmExtraFunctionEditorScript *ScriptLiveDeskNewScript(TfrmExtraFunctionEditor *e, const QString &name) {
  e->resize(900, 700);
  ScriptLiveDeskChooseKind(e, tefScript);
  auto *frame = dynamic_cast<TfrmExtraFunctionEditorScript *>(e->Frame(tefScript));
  if (!frame || !frame->isVisible())
    return nullptr;
  // The code page is brought to the front before its New button is clicked, as an operator would
  // have to do.
  ScriptLiveDeskClickTab(frame->pg, frame->pgCode);
  // Registered before the click that opens the dialog. The name is captured by value, so the
  // stored handler does not depend on the caller's string.
  whenShown<TfrmInputDialog>([name](TfrmInputDialog *d) {
    d->edValueText->setFocus();
    QTest::keyClicks(d->edValueText, name);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame->btNewScript, Qt::LeftButton);
  return frame;
}

// Selects the old number first so that the typed one replaces it; typing 150 over an unselected 99
// would add digits to it.
void ScriptLiveDeskType(QSpinBox *box, int value) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, QString::number(value));
}

// An RGB fixture on channels 1..3 in wizard group 0.
const char *const kScriptLiveDeskRgbFixture =
    "<devices><device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" "
    "MChannel=\"2\" YChannel=\"3\" WizardGroup=\"0\"/></devices>";

// The show is opened while the members are initialised, in the order they are declared: the desk,
// then the main window from openShow, then its cues window. The constructor body shows that
// window, since the tests click on its cells.
class ScriptLiveDesk : public ::testing::Test {
protected:
  explicit ScriptLiveDesk(const QString &devices = {}) : m(openShow(desk, devices)), cues(*m.frmCues) {
    cues.show();
    cues.resize(900, 700);
  }
  // Static, because it runs in the initialiser list before the fixture is complete; it works on
  // the harness passed in and touches no other member.
  static TfrmMain &openShow(TDeskHarness &harness, const QString &devices) {
    harness.OpenShowXml(ScriptLiveDeskShow(devices), QStringLiteral("scriptlive.show"));
    return harness.Main();
  }
  // Must stay the first member. The references below are bound through it, so it has to be built
  // before them and destroyed after them.
  TDeskHarness desk;
  TfrmMain &m;
  TfrmCues &cues;
};

}  // namespace

// The cue is built at 99, changed to 150 while it runs and then saved, so both the live output and
// the file are checked against the second edit.
TEST_F(ScriptLiveDesk, AScriptCueWrittenInTheEditorPutsItsValueOnTheWireAndIsSaved) {
  bool built = false;
  ScriptLiveDeskEditCue(cues, 1, [&built](TfrmExtraFunctionEditor *e) {
    if (TfrmExtraFunctionEditorScript *frame = ScriptLiveDeskNewScript(e, QStringLiteral("Level"))) {
      frame->code->setFocus();
      QTest::keyClicks(frame->code, QString::fromLatin1(kScriptDeskLevelSource));
      // Compiled before the parameters page is opened, because the control there stands for the
      // value that the script registers.
      QTest::mouseClick(frame->btCompile, Qt::LeftButton);
      ScriptLiveDeskClickTab(frame->pg, frame->pgParameters);
      if (auto *value = qobject_cast<QSpinBox *>(frame->ParameterControl(0))) {
        ScriptLiveDeskType(value, 99);
        // The result becomes true only if the frame showed, a spin box stood for the value and the
        // error list stayed hidden after compiling.
        built = frame->lstErrors->isHidden();
      }
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  ASSERT_TRUE(built);
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 1);
  ASSERT_EQ(cue->FFunctionType, tefScript);
  EXPECT_EQ(cue->FExtraFunctionScript.ScriptName(), QStringLiteral("Level"));
  // The cue refers to its script by name, so the library must hold one under that name as well.
  ASSERT_NE(m.ExtraFunctionScripts->GetByName(QStringLiteral("Level")), nullptr);

  ScriptLiveDeskClickCue(cues, 1);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 99);

  // Changed while the cue runs: the next ticks carry the new value.
  ScriptLiveDeskEditCue(cues, 1, [](TfrmExtraFunctionEditor *e) {
    if (auto *frame = dynamic_cast<TfrmExtraFunctionEditorScript *>(e->Frame(tefScript)))
      if (auto *value = qobject_cast<QSpinBox *>(frame->ParameterControl(0)))
        ScriptLiveDeskType(value, 150);
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  }, true);
  // The cue is not pressed again after the edit, so the 150 comes from the run that was already
  // going.
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 150);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(QLatin1Char('|')).toStdString();

  ASSERT_TRUE(desk.Save());
  const QByteArray file = DeskReadFile(desk.Path(QStringLiteral("shows/scriptlive.show")));
  // The search is limited to one section of the file, so the same text elsewhere cannot satisfy
  // the check.
  const QByteArray scripts = DeskSection(file, "dmxscripts");
  EXPECT_TRUE(scripts.contains("scriptName=\"Level\"")) << scripts.toStdString();
  // An apostrophe may be written as it is or as an entity inside an attribute in double quotes;
  // both spellings read back the same.
  EXPECT_TRUE(scripts.contains("RegisterUIValue(1, &apos;Level&apos;") || scripts.contains("RegisterUIValue(1, 'Level'"))
      << scripts.toStdString();
  const QByteArray cuesSection = DeskSection(file, "extraFunctionsCues");
  EXPECT_TRUE(cuesSection.contains("userParametersValues=\"150\"")) << cuesSection.toStdString();
}

TEST_F(ScriptLiveDesk, APresetFromTheProgramFoldersScriptFolderLoadsAndCompilesIntoTheChosenScript) {
  // Folder and file are made before the editor is opened, so that the preset menu has something to
  // list.
  QDir().mkpath(desk.Path(QStringLiteral("scriptdmx")));
  QFile preset(desk.Path(QStringLiteral("scriptdmx/Seven.korvscript")));
  ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
  preset.write("procedure OnExecute; begin SetChannel(1, 7) end;");
  // Closing writes the buffered text to disk, where the program reads it.
  preset.close();
  QStringList entries;
  ScriptLiveDeskEditCue(cues, 3, [&entries](TfrmExtraFunctionEditor *e) {
    // A new script is made first, so that the preset has a chosen script to go into.
    if (TfrmExtraFunctionEditorScript *frame = ScriptLiveDeskNewScript(e, QStringLiteral("From preset"))) {
      QTest::mouseClick(frame->btPresets, Qt::LeftButton);
      if (QTest::qWaitFor([frame] { return frame->mnuPresets->isVisible(); }, 5000)) {
        for (QAction *a : frame->mnuPresets->actions())
          entries << a->text();
        QAction *seven = frame->mnuPresets->actions().value(0);
        QTest::mouseClick(frame->mnuPresets, Qt::LeftButton, {}, frame->mnuPresets->actionGeometry(seven).center());
      }
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  // The menu shows the file name without its folder and extension.
  EXPECT_EQ(entries, QStringList{QStringLiteral("Seven")});
  ScriptLiveDeskClickCue(cues, 3);
  desk.Tick(3);
  // Compile was never clicked in this test, so a 7 on the channel shows that choosing the preset
  // also compiled it.
  EXPECT_EQ(desk.Channel(0, 1), 7);
}

class LiveColourDesk : public ScriptLiveDesk {
protected:
  LiveColourDesk() : ScriptLiveDesk(QString::fromLatin1(kScriptLiveDeskRgbFixture)) {}
};

// The wizard runs first and its idle colour is measured. The cue is then built, held and released,
// and the three channels are compared at each stage.
TEST_F(LiveColourDesk, AHeldLiveCueGivesLiveColourOneItsColourInARunningColourWizard) {
  // The colour wizard of group 0 plays live colour 1.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterColor = QStringLiteral("\"List=Live 1\",Solo=1,Off=0,Speed=1");
  m.WizardController->LoadConfigurations(scene, TWizardConfig());
  desk.Tick(2);
  // Measured and not assumed, as the test makes no claim about what an unset live colour looks
  // like.
  const std::vector<int> unset{desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)};

  bool built = false;
  ScriptLiveDeskEditCue(cues, 2, [&built](TfrmExtraFunctionEditor *e) {
    e->resize(900, 700);
    ScriptLiveDeskChooseKind(e, tefLive);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorLive *>(e->Frame(tefLive));
    if (frame && frame->isVisible()) {
      QTest::mouseClick(frame->ckActiveWhilePressed, Qt::LeftButton);
      ScriptLiveDeskClickTab(frame->tabs, frame->pgLiveColors);
      // Frames count from 0 and live colours from 1: frameColor[0] is live colour 1, and its
      // swatch 6 is what LiveColor(1) returns below.
      QWidget *red = frame->frameColor[0]->colors[6];
      QTest::mouseClick(red, Qt::LeftButton, {}, red->rect().center());
      // The test ticks neither box itself; the click on the swatch must have switched on both.
      built = frame->ckLiveColors->isChecked() && frame->ckLiveColor[0]->isChecked();
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  ASSERT_TRUE(built);
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 2);
  ASSERT_EQ(cue->FFunctionType, tefLive);
  EXPECT_EQ(cue->FExtraFunctionLive.LiveColor(1), 6);

  // Held: the wizard shows red; let go: back to what it showed before.
  const QPoint at = cues.wButtonContainer->mapFromGlobal(cues.wButtonContainer->GetScreenCenterPosition(2, 0));
  // Press and release are sent separately here, since ScriptLiveDeskClickCue lets go at once and a
  // cue active while pressed would not be held over the ticks.
  QTest::mousePress(cues.wButtonContainer, Qt::LeftButton, {}, at);
  desk.Tick(3);
  EXPECT_EQ((std::vector<int>{desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)}), (std::vector<int>{255, 0, 0}));
  QTest::mouseRelease(cues.wButtonContainer, Qt::LeftButton, {}, at);
  desk.Tick(3);
  EXPECT_EQ((std::vector<int>{desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)}), unset);
  // Guards the checks above: had the wizard already shown red before the press, they would pass
  // without the cue doing anything.
  EXPECT_NE(unset, (std::vector<int>{255, 0, 0}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(QLatin1Char('|')).toStdString();
}
