// The action, scene-list and timeline frames in the real program: a cue or an F-key built in the
// editor as an operator builds it plays on the wire or through the action queue.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "common/DeskHarness.h"
#include "cues/FramesDeskUtil.h"
#include "common/FakeProgramClock.h"
#include "common/ModalDialogs.h"
#include "engine/ActionBuffer.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/classExtraFunctionSceneList.h"
#include "bindings/frCues.h"
#include "common/ChildProcesses.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorAction.h"
#include "extrafunctions/frExtraFunctionEditorSceneList.h"
#include "extrafunctions/frExtraFunctionEditorTimeline.h"
#include "extrafunctions/frExtraFunctionEditorWizard.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "timelines/MP3Files.h"
#include "timelines/MP3Player.h"
#include "timelines/frTimeline.h"
#include "scenes/frSceneListChoose.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/frWizardConfigParameter.h"

namespace {

// Two scenes on the dimmer at channel 1, the list "Intro" that plays them in turn (each step
// waits for Go), a 4 x 4 page of cues whose cell 5 lights channel 5, and the twelve F-keys.
QString KindFramesDeskShow(const QString &more = {}) {
  // Five empty extraFunction elements take cells 0 to 4, so the function filled in for %1 lands in
  // cell 5. The arg call binds to the second literal alone, before `more` is appended, so a
  // percent sign in `more` is left as it is.
  return DeskShowXml(
      DeskDimmerScenes({{"Low", 0, 0, 100}, {"High", 0, 1, 200}}) +
      QStringLiteral(
          R"(<extraFunctionsCues columnCount="4" rowCount="4"><pages><page name="Page 1" onlyOne="false"/></pages>)"
          R"(<extraFunction/><extraFunction/><extraFunction/><extraFunction/><extraFunction/>%1</extraFunctionsCues>)"
          R"(<extraFunctionsMainWindow columnCount="12" rowCount="1"><pages><page name="Page 1" onlyOne="false"/>)"
          R"(</pages></extraFunctionsMainWindow>)"
          R"(<scenesLists><list name="Intro" midiid="0" mididata1="0">)"
          R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="0"/></items></scene>)"
          R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="1"/></items></scene>)"
          R"(</list></scenesLists>)")
          .arg(DeskManualValuesFunction(QStringLiteral("Lit"), 5, 77)) +
      more);
}

// Clicks an entry of a visible menu and waits for its submenu, when it has one.
void KindFramesDeskClickMenu(QMenu *menu, QAction *entry) {
  // The click goes to the entry's rectangle in the menu's own coordinates, so the menu must
  // already be on screen.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  if (entry->menu()) {
    // A submenu that stays hidden for 3 seconds is recorded as a failure, but the function still
    // returns and the caller carries on.
    EXPECT_TRUE(QTest::qWaitFor([entry] { return entry->menu()->isVisible(); }, 3000));
  }
}

// The show is opened by each test through open() and not by a constructor, because one test must
// first make an audio file whose path goes into the show. Tests then edit cells through the
// editor, drive time by hand with desk.Tick and read channels back from the desk.
class ExtraFunctionKindFramesDesk : public ::testing::Test {
protected:
  void open(const QString &more = {}) {
    desk.OpenShowXml(KindFramesDeskShow(more), QStringLiteral("kinds.show"));
    cues().show();
  }
  TfrmMain &main() { return desk.Main(); }
  TfrmCues &cues() { return *main().frmCues; }
  // Looks the cell up on page 0 at each call, so a test holds no pointer across an edit of the
  // cue.
  TExtraFunction *cue(int i) { return main().CuesExtraFunctionController->GetExtraFunction(0, i); }
  // Timeline audio keeps time on a clock of its own (there is no sound card); it outlives the desk.
  struct TAudioClockScope {
    TFakeClock clock{1000};
    // DefaultClock is a static pointer to a member of this fixture. It is set before the desk is
    // built and cleared when the clock dies, or a later test would read a destroyed object.
    TAudioClockScope() { TMP3Player::DefaultClock = &clock; }
    ~TAudioClockScope() { TMP3Player::DefaultClock = nullptr; }
  } audioClock;
  // Members are destroyed in reverse order, so the desk must stay declared after audioClock.
  // Swapped, the desk would be torn down with its audio clock already gone.
  TDeskHarness desk;
};

}  // namespace

// Cell 5 is lit first so that the action has something to release: the press of cell 0 must log
// UB97 a single time, take channel 5 from 77 to 0 and leave the execution list empty.
TEST_F(ExtraFunctionKindFramesDesk, AnActionCueChosenFromTheMenuQueuesItsCodeOncePerPressAndReleasesTheCues) {
  open();
  bool chosen = false;
  // The lambda runs while the editor is open. A fatal assertion inside it would leave the lambda
  // alone and not the test, so it records its result in `chosen`, which is asserted after the
  // editor has closed.
  FramesDeskEditCue(cues(), 0, [&chosen](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefAction);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorAction *>(e->Frame(tefAction));
    if (frame && frame->isVisible()) {
      QTest::mouseClick(frame->btChooseAction, Qt::LeftButton);
      // The menu has two levels, groups and then their items. The `chosen` test in the loops stops
      // further clicks after the first match, since another item with the same code would
      // otherwise be clicked in a menu that has already closed.
      if (QTest::qWaitFor([frame] { return frame->mnuActions->isVisible(); }, 3000))
        for (QAction *group : frame->mnuActions->actions())
          for (QAction *item : group->menu()->actions())
            if (!chosen && ActionGetCode(item->text()) == QLatin1String("UB97")) {
              // The group is opened first, because the item can be clicked at its place only once
              // its submenu is visible.
              KindFramesDeskClickMenu(frame->mnuActions, group);
              KindFramesDeskClickMenu(group->menu(), item);
              chosen = true;
            }
      // Joined with the old value, so the flag stays false when no entry was clicked. The edit box
      // shows the description of the code, not the code itself.
      chosen = chosen && frame->edAction->text() == ActionGetDescription(QStringLiteral("UB97"));
      frame->edValue->setFocus();
      // Selecting the old text makes the typed digits replace it. Without this, 255 would be added
      // to the number already there.
      QTest::keyClick(frame->edValue, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(frame->edValue, QStringLiteral("255"));
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  ASSERT_TRUE(chosen);
  ASSERT_EQ(cue(0)->FFunctionType, tefAction);
  EXPECT_EQ(cue(0)->FExtraFunctionAction.FAction, QStringLiteral("UB97"));
  EXPECT_EQ(cue(0)->FExtraFunctionAction.FValue, 255);

  FramesDeskClickCue(cues(), 5);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 5), 77);
  // Emptied after cell 5 was pressed, so that nothing queued earlier is mixed with what the action
  // cue queues.
  wpActionBuffer.clear();
  FramesDeskClickCue(cues(), 0);
  // Tick and key timer handler are both called by hand, in turn. Four rounds give a cue that
  // queued its action on each tick the chance to show up as a count above 1.
  for (int t = 0; t < 4; ++t) {
    desk.Tick(1);
    main().tmrKeyTimerTimer();
  }
  EXPECT_EQ(main().ExternalCommandLog.count(QStringLiteral("UB97:255:0:99")), 1);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  // The action cue must have left the list too, not just the cue on cell 5 that it released.
  EXPECT_TRUE(main().CuesExtraFunctionController->ExecutionListSnapshot().empty());
}

// Cell 0 becomes the cue that plays the list and cell 1 a Go cue that points at it. The order
// matters: cell 1 can offer cell 0 as a target only after cell 0 has been saved as a scene list.
TEST_F(ExtraFunctionKindFramesDesk, ASceneListCuePlaysItsFirstStepAndAGoCueOnAnotherCellMovesIt) {
  open();
  QString label;
  FramesDeskEditCue(cues(), 0, [&label](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefSceneList);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorSceneList *>(e->Frame(tefSceneList));
    if (frame && frame->isVisible() && frame->btChoose->isVisible()) {
      // Set up before the button is clicked, because the dialog is answered during that click; the
      // label is read on the line straight after it.
      whenShown<TfrmSceneListChoose>([](TfrmSceneListChoose *d) {
        d->Select(QStringLiteral("Intro"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
      });
      // The window grew to the frame: the button is whole where the operator clicks it.
      EXPECT_GE(frame->btChoose->height(), frame->btChoose->sizeHint().height());
      QTest::mouseClick(frame->btChoose, Qt::LeftButton);
      label = frame->lbSceneListName->text();
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(label, lExtraFunctionSceneListSceneListName + QStringLiteral(": Intro"));
  ASSERT_EQ(cue(0)->FFunctionType, tefSceneList);

  QStringList targets;
  FramesDeskEditCue(cues(), 1, [&targets](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefSceneList);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorSceneList *>(e->Frame(tefSceneList));
    if (frame && frame->isVisible()) {
      // The entry is found by the enum value stored with it, not by its position. If it were
      // missing, findData would give -1, which selects nothing, and the check of FOnActivate below
      // would fail.
      frame->cbOnActivate->setCurrentIndex(frame->cbOnActivate->findData(static_cast<int>(efsloaGoF)));
      if (frame->cbExtraFunction->isVisible())
        for (int i = 0; i < frame->cbExtraFunction->count(); ++i)
          targets << frame->cbExtraFunction->itemText(i);
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  // One name is expected: cell 5 holds manual values and is not offered, and neither is cell 1,
  // the cue being edited.
  EXPECT_EQ(targets, QStringList{cue(0)->FName});
  ASSERT_EQ(cue(1)->FExtraFunctionSceneList->FOnActivate, efsloaGoF);
  // The test never picks an entry in cbExtraFunction, so index 0, the cell of the playing cue, is
  // what the frame stores by itself.
  EXPECT_EQ(cue(1)->FExtraFunctionSceneList->FExtraFunctionIndex, 0);

  FramesDeskClickCue(cues(), 0);
  desk.Tick(4);
  // The first step plays "Low" at 100 and holds there. The second press, on cell 1, moves the list
  // to "High", which gives 200 on the same channel.
  EXPECT_EQ(desk.Channel(0, 1), 100);
  FramesDeskClickCue(cues(), 1);
  desk.Tick(6);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST_F(ExtraFunctionKindFramesDesk, AnFKeyEditedToStartANamedTimelineStartsItThroughTheActionQueue) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  // Made before open(), as the path is written into the show's XML. It is escaped there because a
  // character such as an ampersand in a path would break the attribute.
  const QString audio = files.Make(QStringLiteral("show.mp3"), 2.0);
  open(QStringLiteral(R"(<timelines><timeline name="Opening" tag="" audiofile="%1" framecount="50" )"
                      R"(forcemasterbpm="false" bpm="120" bpmdiv="1" midiid="0" mididata1="0"><controlMarks>)"
                      R"(<controlTrack inUseData=""/></controlMarks><controlScenes><controlTrack inUseData=""/>)"
                      R"(</controlScenes></timeline></timelines>)")
           .arg(audio.toHtmlEscaped()));
  TButtonContainer &keys = *main().wButtonContainerExtraFunction;
  const QPoint f1 = keys.Geometry().CellRect(0, 0).center();
  // The option is a global, so its old value is put back right after the click. The left press
  // later in this test, and other tests, then see the setting they started with.
  const bool rightClick = wpRightClickForMenu;
  wpRightClickForMenu = true;
  QTest::mousePress(&keys, Qt::RightButton, {}, f1);
  QTest::mouseRelease(&keys, Qt::RightButton, {}, f1);
  wpRightClickForMenu = rightClick;
  auto *keyMenu = main().findChild<QMenu *>(QStringLiteral("pmExtraFunctions"));
  ASSERT_TRUE(keyMenu && keyMenu->isVisible());
  QStringList offered;
  whenShown<TfrmExtraFunctionEditor>([&offered](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefTimeline);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorTimeline *>(e->Frame(tefTimeline));
    if (frame && frame->isVisible()) {
      // The function is chosen before the list of timelines is read, and a timeline is picked only
      // if its box is visible, as an operator could not reach a hidden one.
      frame->cbTimelineFunction->setCurrentIndex(TfrmExtraFunctionEditorTimeline::START_TIMELINE);
      for (int i = 0; i < frame->cbTimeline->count(); ++i)
        offered << frame->cbTimeline->itemText(i);
      if (frame->cbTimeline->isVisible())
        frame->cbTimeline->setCurrentIndex(0);
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  QAction *edit = nullptr;
  // Searching direct children alone keeps out an action with the same object name deeper in the
  // tree, for example in a child window.
  for (QAction *a : main().findChildren<QAction *>(QStringLiteral("mnuEditExtraFunction"), Qt::FindDirectChildrenOnly))
    edit = a;
  ASSERT_NE(edit, nullptr);
  // This click opens the editor, so the handler registered above runs during it and `offered` is
  // filled by the next line.
  QTest::mouseClick(keyMenu, Qt::LeftButton, {}, keyMenu->actionGeometry(edit).center());
  EXPECT_EQ(offered, QStringList{QStringLiteral("Opening")});
  TExtraFunction *key = main().wExtraFunctionMainWindowController->GetExtraFunction(0, 0);
  ASSERT_EQ(key->FFunctionType, tefTimeline);
  EXPECT_EQ(key->FExtraFunctionTimeline.FTimelineName, QStringLiteral("Opening"));

  TTimelineController &player = main().frmTimeline->Controller();
  // Checked before the press, so a timeline found afterwards must have been started by the key.
  ASSERT_EQ(player.CurrentTimeline(), nullptr);
  // The key stays down through the ticks and the timer handler and is released only then, so the
  // start does not depend on the release.
  QTest::mousePress(&keys, Qt::LeftButton, {}, f1);
  desk.Tick(2);
  main().tmrKeyTimerTimer();
  QTest::mouseRelease(&keys, Qt::LeftButton, {}, f1);
  ASSERT_NE(player.CurrentTimeline(), nullptr);
  EXPECT_EQ(player.CurrentTimeline()->Name(), QStringLiteral("Opening"));
  EXPECT_TRUE(main().frmTimeline->isVisible());
  // Switches the timeline off so that teardown does not begin with one still running.
  main().OnActionTimelineOff();
}

// The lambda takes its results out by reference in `offered` and `editorPresets`, then the test
// reads the stored wizard and at last plays the cue.
TEST_F(ExtraFunctionKindFramesDesk, AWizardCueRunsOnTheFixtureChosenInItsFrameAndItsEditorHasTheShowsPresets) {
  open();
  QStringList offered;
  QString editorPresets;
  FramesDeskEditCue(cues(), 2, [&](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefWizard);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorWizard *>(e->Frame(tefWizard));
    if (frame && frame->isVisible()) {
      frame->tabs->setCurrentWidget(frame->pgFixture);
      // The click lands 6 pixels from the left edge, on the round indicator. A radio button can be
      // wider than its label, and a click in the middle of the empty part would not toggle it.
      QTest::mouseClick(frame->rdFixtures, Qt::LeftButton, {}, QPoint(6, frame->rdFixtures->height() / 2));
      for (int r = 0; r < frame->lst->count(); ++r)
        offered << frame->lst->item(r)->text();
      // value(0) gives a null pointer for an empty result, so a missing fixture skips the clicks
      // and is reported by the check of `offered` below.
      if (QListWidgetItem *dimmer = frame->lst->findItems(QStringLiteral("Dim_1"), Qt::MatchExactly).value(0)) {
        // visualItemRect is in viewport coordinates, so the click must go to the viewport and not
        // to the list widget.
        QTest::mouseClick(frame->lst->viewport(), Qt::LeftButton, {}, frame->lst->visualItemRect(dimmer).center());
        QTest::mouseClick(frame->btAdd, Qt::LeftButton);
      }
      frame->tabs->setCurrentWidget(frame->pgWizard);
      // The dimmer's preset editor: the show's dimmer presets, and the parameter switched on.
      whenShown<TfrmWizardConfigParameter>([&editorPresets](TfrmWizardConfigParameter *w) {
        // Without a parameter list the text stays empty, which can never equal the number it is
        // compared with.
        editorPresets = w->WizardParameterList ? QStringLiteral("%1").arg(w->WizardParameterList->Count()) : QString();
        w->close();
      });
      QTest::mouseClick(frame->ParameterButton(1), Qt::LeftButton);
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  EXPECT_TRUE(offered.contains(QStringLiteral("Dim_1"))) << offered.join(',').toStdString();
  EXPECT_EQ(editorPresets, QString::number(main().WizardParameterListController->WizarParameterListDimmer.Count()));
  ASSERT_EQ(cue(2)->FFunctionType, tefWizard);
  TWizard *wizard = cue(2)->FExtraFunctionWizard.Item(0);
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetExecuteFor(), dsDevice);
  EXPECT_EQ(wizard->GetSelectedFixturesCommaList(), QStringLiteral("Dim_1"));
  // The test only opened and closed the preset editor, and that is enough to leave the dimmer
  // parameter on.
  EXPECT_FALSE(wizard->ParameterOf(frfDimmer)->Off());
  FramesDeskClickCue(cues(), 2);
  // A wizard's level moves with time and may be 0 on a given tick, so the highest value over 50
  // ticks is checked.
  int highest = 0;
  for (int t = 0; t < 50; ++t) {
    desk.Tick(1);
    highest = std::max(highest, desk.Channel(0, 1));
  }
  EXPECT_GT(highest, 0);
}

// The first round checks the desk with its opened show and the second the same desk after NewShow.
TEST_F(ExtraFunctionKindFramesDesk, TheEditorReachesTheDesksPanelWizardsAndTimelinesAlsoAfterANewShow) {
  open();
  for (int round = 0; round < 2; ++round) {
    const TExtraFunctionEditorRefs &refs = ExtraFunctionEditorRefs;
    EXPECT_NE(refs.LedPanel, nullptr);
    // The main window's pointers are read afresh in each round, so a reference left on an object
    // that NewShow had replaced would no longer match.
    EXPECT_EQ(refs.MainWizardController, main().WizardController.get());
    EXPECT_EQ(refs.MainWizardParameterListController, main().WizardParameterListController.get());
    EXPECT_EQ(refs.TimelineController, &main().frmTimeline->Controller());
    EXPECT_TRUE(static_cast<bool>(refs.OnUpdateWizardParameterItem));
    EXPECT_EQ(refs.SceneLists, main().SceneLists.get());
    ASSERT_TRUE(desk.NewShow());
  }
}
