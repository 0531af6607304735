// The timeline lists window offscreen, opened from the timelines window: lists repaired when
// shown (not while they play), play from an entry, the status line, the name rules, the menus,
// Up and Down, and the drops it takes.

#include "timelines/frTimelineList.h"

#include "TimelineTestUtil.h"
#include "timelines/frTimelineChoose.h"
#include "common/ModalDialogs.h"
#include "platform/MessageHooks.h"
#include "scenes/classState.h"
#include "timelines/frTimeline.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The member order matters: the timelines window is given the address of `states` and audio files
// from `folder`, and because it is declared after both it is destroyed before them. The `AskText`
// handler captures `this`, so the fixture has to stay where it was built and must not be copied.
struct TListsWindowFixture {
  // Shared with the scripted player, so a test can move the playing position from outside after
  // the player itself has been handed over to the controller.
  std::shared_ptr<TScriptedPlayer::TState> audio = std::make_shared<TScriptedPlayer::TState>();
  TStates states;
  TAudioFolder folder;
  std::unique_ptr<TfrmTimeline> timelines;
  // Not owned. It is valid only while the timelines window stays open, because closing that window
  // frees the lists window.
  TfrmTimelineList *window = nullptr;
  QStringList answers;  // typed names, one per question; an empty list cancels
  TScopedMessageCapture messages;

  TListsWindowFixture() {
    // Applied before any window is made, since the tests compare captions such as "Playing: A
    // [Night]" letter by letter.
    pSetEnglish();
    TTimelineControllerSettings s;
    s.Pool.Playback.Scenes = &states;
    s.Player = std::make_unique<TScriptedPlayer>(audio);
    timelines = std::make_unique<TfrmTimeline>(nullptr, std::move(s));
    // Stands in for the name question, so that no test waits for typing. Each question takes the
    // front answer, and a name left unused would be given to the next question.
    timelines->AskText = [this](const QString &, const QString &, QString &value) {
      if (answers.isEmpty())
        return false;
      value = answers.takeFirst();
      return true;
    };
    timelines->show();
    EXPECT_TRUE(timelines->btTimelineList->isEnabled());
    // The lists window is opened through its button, as the operator does it, and the pointer is
    // fetched only afterwards.
    QTest::mouseClick(timelines->btTimelineList, Qt::LeftButton);
    window = timelines->TimelineListWindow();
  }
  TTimelineController &player() { return timelines->Controller(); }
  // A timeline of `frames` frames (an audio file of the scripted player).
  void timeline(const QString &name, int frames) {
    // The model adds by name and the object is then looked up to be filled in. The frame count is
    // set by hand, so totals and end positions in the tests follow from `frames`.
    player().Timelines().AddTimeline(name);
    TTimeline *t = player().Timelines().FindByName(name);
    t->SetAudioFile(folder.Make(name + ".mp3"));
    t->AddTrack();
    t->SetFrameCount(frames);
  }
  // Fills the list directly in the model, past the window's own checks, which is how a test gets
  // entries without a timeline. The window has to be refreshed by hand to show the new row.
  TTimelineList *list(const QString &name, const QStringList &items) {
    TTimelineList *l = player().TimelineLists().Add(name);
    l->Items = items;
    window->RefreshTimeLineLists();
    return l;
  }
  static QStringList rows(const QTreeWidget *tree, int column = 0) {
    QStringList r;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      r << tree->topLevelItem(i)->text(column);
    return r;
  }
  // Clicks a row where the operator clicks it.
  static void click(QTreeWidget *tree, int row) {
    QTreeWidgetItem *item = tree->topLevelItem(row);
    // The row's rectangle is in viewport coordinates, so a row that is scrolled out of sight, such
    // as row 9999 of a long list, has to be brought into view before its centre can be clicked.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
  void selectList(const QString &name) {
    const auto found = window->lstTimeLineLists->findItems(name, Qt::MatchExactly);
    // A fatal assertion leaves only this helper, not the calling test, which goes on without the
    // selection.
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    click(window->lstTimeLineLists, window->lstTimeLineLists->indexOfTopLevelItem(found.first()));
  }
  // The audio at the timeline's end, then one player tick.
  void endOfTimeline() {
    TTimeline *t = player().CurrentTimeline();
    ASSERT_NE(t, nullptr);
    // Frames count from 0, so a timeline of 20 frames ends at position 19. The player notices the
    // end only on its timer, hence the explicit tick.
    audio->position = t->GetFrameCount() - 1;
    player().OnTimerPlayerTimer();
  }
  // A hidden label reads as an empty string, so one comparison covers both the text and the
  // visibility. `isVisibleTo` asks about the label within the window, whatever the state of the
  // window itself.
  QString current() const { return window->lbCurrent->isVisibleTo(window) ? window->lbCurrent->text() : QString(); }
  QString next() const { return window->lbNext->isVisibleTo(window) ? window->lbNext->text() : QString(); }
};

TEST(TimelineListsWindow, RemovedTimelinesShowAZeroTotalAndAreDroppedWhenShownNotWhilePlaying) {
  TListsWindowFixture f;
  f.timeline("A", 50);
  f.timeline("B", 25);
  TTimelineList *old = f.list("Old", {"gone", "also gone"});
  TTimelineList *mixed = f.list("Mixed", {"A", "gone", "B"});
  EXPECT_EQ(f.rows(f.window->lstTimeLineLists), (QStringList{"Old", "Mixed"}));
  // The total is the sum of the entries that have a timeline: "Mixed" gives 50 + 0 + 25 = 75
  // frames, and "Old" gives 0.
  EXPECT_EQ(f.rows(f.window->lstTimeLineLists, 1), (QStringList{TimelineTimeText(0), TimelineTimeText(75)}));
  EXPECT_EQ(TimelineTimeText(0), QStringLiteral("00:00:00:000"));
  EXPECT_EQ(old->Count(), 2);  // kept until shown
  f.selectList("Old");
  EXPECT_EQ(old->Count(), 0);
  EXPECT_TRUE(f.rows(f.window->lstTimelineList).isEmpty());

  // While the list plays, the player walks it by index: showing it keeps the missing entry.
  f.window->PlayList("MIXED");
  // The list is stored as "Mixed" and was asked for as "MIXED": starting by name ignores letter
  // case.
  ASSERT_TRUE(f.player().IsPlayingList());
  f.selectList("Mixed");
  EXPECT_EQ(mixed->Items, (QStringList{"A", "gone", "B"}));
  // The missing entry stays in `Items` but gets no row, so row numbers and entry indexes differ
  // from here on.
  EXPECT_EQ(f.rows(f.window->lstTimelineList), (QStringList{"A", "B"}));
  // The second row stands for the third entry: playing from it plays B.
  f.click(f.window->lstTimelineList, 1);
  // `SelectedEntry` is an index into `Items`, not a row: B is in row 1 but is entry 2. Using the
  // row number would start "gone" instead.
  EXPECT_EQ(f.window->SelectedEntry(), 2);
  QTest::mouseClick(f.window->btPlay, Qt::LeftButton);
  EXPECT_EQ(f.player().CurrentTimeline()->Name(), "B");
  // Stopped, it is repaired.
  QTest::mouseClick(f.window->btStop, Qt::LeftButton);
  EXPECT_FALSE(f.player().IsPlayingList());
  // Stopping repairs the list that is still selected, without another click on it. Only now is the
  // index no longer needed by the player.
  EXPECT_EQ(mixed->Items, (QStringList{"A", "B"}));
  EXPECT_EQ(f.timelines->pnlPlayerTime->text(), "STOPPED");
  EXPECT_EQ(f.window->pnlPlayerStatus->text(), "STOPPED");
}

TEST(TimelineListsWindow, PlayingFromTheThirdEntryAndTheStatusLine) {
  TListsWindowFixture f;
  for (const char *name : {"A", "B", "C", "D"})
    f.timeline(QString::fromLatin1(name), 20);
  // "gone" stands between C and D, so the test can tell the name announced as next from the
  // timeline that really follows.
  TTimelineList *night = f.list("Night", {"A", "B", "C", "gone", "D"});
  EXPECT_EQ(f.window->pnlPlayerStatus->text(), "STOPPED");
  // No list is selected yet, so there is nothing for Play to start.
  EXPECT_FALSE(f.window->btPlay->isEnabled());
  // Started by name first, so that showing it keeps the missing entry.
  f.window->PlayList("Night");
  EXPECT_EQ(f.current(), "Playing: A [Night]");
  EXPECT_EQ(f.next(), "Next: B");
  f.selectList("Night");
  EXPECT_EQ(night->Count(), 5);
  ASSERT_TRUE(f.window->btPlay->isEnabled());
  // Here row 2 is also entry 2, because the missing entry comes after it. Play then restarts the
  // running list from C.
  f.click(f.window->lstTimelineList, 2);
  QTest::mouseClick(f.window->btPlay, Qt::LeftButton);
  ASSERT_TRUE(f.player().IsPlayingList());
  EXPECT_TRUE(f.window->btStop->isEnabled());
  EXPECT_EQ(f.player().CurrentTimeline()->Name(), "C");
  // The status panel is empty during playback, when the two labels carry the text, and reads
  // "STOPPED" otherwise.
  EXPECT_EQ(f.window->pnlPlayerStatus->text(), QString());
  EXPECT_EQ(f.current(), "Playing: C [Night]");
  EXPECT_EQ(f.next(), "Next: gone");  // named although its timeline is missing
  EXPECT_EQ(f.timelines->lbTimelineName->text(), "C [Night]");
  // C is entry 2. Entry 3 has no timeline, so the same tick moves on to entry 4, which is D.
  f.endOfTimeline();
  EXPECT_EQ(f.player().CurrentTimeline()->Name(), "D");  // the missing one skipped
  EXPECT_EQ(f.current(), "Playing: D [Night]");
  EXPECT_EQ(f.next(), "Next: End of the list.");
  // After the last entry the list stops and does not start over: there is no current timeline and
  // both labels are hidden.
  f.endOfTimeline();
  EXPECT_EQ(f.player().CurrentTimeline(), nullptr);
  EXPECT_EQ(f.window->pnlPlayerStatus->text(), "STOPPED");
  EXPECT_EQ(f.current(), QString());
  EXPECT_EQ(f.next(), QString());
  EXPECT_FALSE(f.window->btStop->isEnabled());
  EXPECT_EQ(night->Items, (QStringList{"A", "B", "C", "D"})) << "repaired once stopped";
}

TEST(TimelineListsWindow, NamesThroughClearRefusedEmptyOrInUseInAnyLetterCase) {
  TListsWindowFixture f;
  f.timeline("A", 20);
  // The rows run in order on one fixture, so `lists` is the state left after each row. The typed
  // "Rock & Roll-2" is stored with underscores for '&' and '-', and the third row then clashes
  // with it in spite of its different letter case.
  struct {
    const char *typed;
    const char *picked;  // the timeline picker's choice after a new list; empty: cancelled
    QStringList lists;
    QStringList errors;
  } cases[] = {
      {"Rock & Roll-2", "A", {"Rock _ Roll_2"}, {}},
      {"", "", {"Rock _ Roll_2"}, {lErrTimelineListNameEmpty}},
      {"rock _ roll_2", "", {"Rock _ Roll_2"}, {lErrTimelineListAlreadyExists}},
      {"Late", "", {"Rock _ Roll_2", "Late"}, {}},
  };
  for (const auto &c : cases) {
    f.messages.errors.clear();
    f.answers << QString::fromUtf8(c.typed);
    const QString picked = QString::fromLatin1(c.picked);
    // Registered before the click, because the picker opens and must be answered during it: the
    // results are checked straight after the click returns.
    whenShown<TfrmTimelineChoose>([picked](TfrmTimelineChoose *d) {
      if (!picked.isEmpty()) {
        d->lstTimelines->setCurrentItem(d->lstTimelines->findItems(picked, Qt::MatchExactly).first());
        d->btOk->click();
      } else {
        d->btCancel->click();
      }
    });
    // One click runs the whole chain: the name question, the check of the name, the new list, and
    // then the picker for its first entry.
    QTest::mouseClick(f.window->btTimelineAdd, Qt::LeftButton);
    EXPECT_EQ(f.rows(f.window->lstTimeLineLists), c.lists) << c.typed;
    EXPECT_EQ(f.messages.errors, c.errors) << c.typed;
    if (c.errors.isEmpty()) {
      // The new list is selected and "Timeline+" was pressed on it.
      ASSERT_NE(f.window->SelectedList(), nullptr) << c.typed;
      // Cancelling the picker does not undo the new list. "Late" stays, selected and empty.
      EXPECT_EQ(f.window->SelectedList()->Items, picked.isEmpty() ? QStringList{} : QStringList{picked}) << c.typed;
    } else {
      // A refused name opens no picker, so the watcher of this row would still be pending when the
      // next row registers its own.
      QApplication::processEvents();  // the picker's watcher gives up unused
    }
  }
}

TEST(TimelineListsWindow, RenameAndRemoveAreRefusedWhileAListPlays) {
  TListsWindowFixture f;
  f.timeline("A", 20);
  TTimelineList *friday = f.list("Friday", {"A"});
  f.list("Gala", {"A"});
  f.selectList("Friday");
  QTest::mouseClick(f.window->btPlay, Qt::LeftButton);
  ASSERT_TRUE(f.player().IsPlayingList());
  // Called by hand because the menu is never opened here; it sets which actions are enabled for
  // the current state.
  f.window->UpdateListsMenu();
  EXPECT_FALSE(f.window->mnuRename->isEnabled());
  EXPECT_FALSE(f.window->mnuRemove->isEnabled());
  f.answers << "Saturday";
  // Triggering a disabled `QAction` does nothing, so the name is not asked for and "Saturday"
  // stays in `answers`.
  f.window->mnuRename->trigger();
  f.window->mnuRemove->trigger();
  EXPECT_EQ(friday->TimelineListName(), "Friday");
  EXPECT_EQ(f.player().TimelineLists().Count(), 2);
  EXPECT_TRUE(f.player().IsPlayingList());

  QTest::mouseClick(f.window->btStop, Qt::LeftButton);
  f.window->UpdateListsMenu();
  ASSERT_TRUE(f.window->mnuRename->isEnabled());
  // Assigned, not appended: the unused "Saturday" would otherwise be taken first.
  f.answers = QStringList{"FRIDAY"};  // its own name counts as in use
  f.window->mnuRename->trigger();
  EXPECT_EQ(f.messages.errors, QStringList{lErrTimelineListAlreadyExists});
  // A new name goes through the same replacement as at creation, so '-' becomes '_'.
  f.answers = QStringList{"Sat-urday"};
  f.window->mnuRename->trigger();
  EXPECT_EQ(friday->TimelineListName(), "Sat_urday");
  EXPECT_EQ(f.window->SelectedList(), friday);
  // From here on `friday` must not be used, since its list is removed. The selection becomes empty
  // and does not pass to "Gala".
  f.window->mnuRemove->trigger();
  EXPECT_EQ(f.rows(f.window->lstTimeLineLists), QStringList{"Gala"});
  EXPECT_EQ(f.window->SelectedList(), nullptr);
}

TEST(TimelineListsWindow, EntryMenuUpDownAndClear) {
  TListsWindowFixture f;
  for (const char *name : {"A", "B", "C"})
    f.timeline(QString::fromLatin1(name), 20);
  TTimelineList *l = f.list("L", {"A", "B", "C"});
  f.selectList("L");
  // With a list selected but no entry, there is nothing to move or remove.
  EXPECT_FALSE(f.window->btTimelineUp->isEnabled());
  EXPECT_FALSE(f.window->btTimelineDown->isEnabled());
  f.window->UpdateListMenu();
  EXPECT_FALSE(f.window->mnuRemoveItem->isEnabled());
  // This action depends on the selected list alone, unlike "remove item", which also needs an
  // entry.
  EXPECT_TRUE(f.window->mnuClearAll->isEnabled());
  // "Clear list" without a selected entry does nothing.
  f.window->mnuClearAll->trigger();
  EXPECT_EQ(l->Items, (QStringList{"A", "B", "C"}));

  // The rows build on each other and follow A through the list: ABC becomes BAC, then BCA, then
  // BAC again. The selection goes with the moved entry, so the operator can press the same button
  // repeatedly.
  struct {
    int row;
    QPushButton *button;
    QStringList items;
    int selectedAfter;
  } moves[] = {
      {0, f.window->btTimelineDown, {"B", "A", "C"}, 1},
      {1, f.window->btTimelineDown, {"B", "C", "A"}, 2},
      {2, f.window->btTimelineUp, {"B", "A", "C"}, 1},
  };
  for (const auto &m : moves) {
    f.click(f.window->lstTimelineList, m.row);
    QTest::mouseClick(m.button, Qt::LeftButton);
    EXPECT_EQ(l->Items, m.items) << m.row;
    EXPECT_EQ(f.window->SelectedEntry(), m.selectedAfter) << m.row;
  }
  // Up disabled on the first entry, Down on the last.
  for (const auto &[row, up, down] : {std::tuple{0, false, true}, {1, true, true}, {2, true, false}}) {
    f.click(f.window->lstTimelineList, row);
    EXPECT_EQ(f.window->btTimelineUp->isEnabled(), up) << row;
    EXPECT_EQ(f.window->btTimelineDown->isEnabled(), down) << row;
  }
  f.click(f.window->lstTimelineList, 0);
  f.window->UpdateListMenu();
  ASSERT_TRUE(f.window->mnuRemoveItem->isEnabled());
  f.window->mnuRemoveItem->trigger();
  // The moves left B, A, C, so removing row 0 takes out B.
  EXPECT_EQ(l->Items, (QStringList{"A", "C"}));
  // Selects an entry again, because clearing acts only with one selected.
  f.click(f.window->lstTimelineList, 0);
  f.window->mnuClearAll->trigger();
  EXPECT_TRUE(l->Items.isEmpty());
  // Clearing empties the list but keeps the list itself, still selected.
  EXPECT_EQ(f.window->SelectedList(), l);
}

// Sends a drag with that payload onto the lower list and drops it: whether it was accepted.
bool DropOnTheTimelineList(TfrmTimelineList &window, const QMimeData &data) {
  // Drag events for an item view arrive at its viewport, not at the view widget.
  QWidget *target = window.lstTimelineList->viewport();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  // A target that refuses the enter event gets no drop in a real drag, so the refusal is the
  // result.
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

TEST(TimelineListsWindow, TakesOnlyTheTimelinesWindowsOwnDragsOntoASelectedList) {
  TListsWindowFixture f;
  f.timeline("A", 20);
  TTimelineList *l = f.list("L", {});
  // Puts raw bytes under the real drag type, so that malformed payloads can be built. A valid one
  // is the process id, a comma and the timeline name.
  const auto payload = [](const QByteArray &bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(TIMELINE_MIME_TYPE), bytes);
    return data;
  };
  const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
  // No list selected: refused.
  EXPECT_FALSE(DropOnTheTimelineList(*f.window, *TimelineDragMimeData("A")));
  f.selectList("L");
  // The refused payloads each break one rule: the process id must be this program's own, followed
  // by a comma and the name of an existing timeline, under the right type. The id plus one stands
  // for another running program.
  struct {
    std::unique_ptr<QMimeData> data;
    bool taken;
    const char *what;
  } drags[] = {
      {payload(QByteArray::number(QCoreApplication::applicationPid() + 1) + ",A"), false, "another program"},
      {payload("A"), false, "no process id"},
      {payload("x,A"), false, "malformed process id"},
      {payload(pid + ","), false, "no name"},
      {payload(pid + ",gone"), false, "a timeline that does not exist"},
      {std::make_unique<QMimeData>(), false, "another type"},
      {TimelineDragMimeData("A"), true, "the timelines window's own"},
  };
  for (auto &d : drags)
    EXPECT_EQ(DropOnTheTimelineList(*f.window, *d.data), d.taken) << d.what;
  // Exactly one entry after seven drops shows that the refused ones left the list untouched.
  EXPECT_EQ(l->Items, QStringList{"A"});
  EXPECT_EQ(f.rows(f.window->lstTimelineList), QStringList{"A"});
  // The timelines window's rows carry that payload.
  f.timelines->RefreshTimeLinesList();
  EXPECT_EQ(TimelineDragFromMime(TimelineDragMimeData("A").get()), std::optional<QString>("A"));
  EXPECT_TRUE(f.timelines->lstTimelines->dragEnabled());
}

TEST(TimelineListsWindow, TenThousandEntriesAreListedAndClosingTheTimelinesWindowFreesIt) {
  TListsWindowFixture f;
  // With one frame per timeline the expected total equals the number of entries, 10000.
  f.timeline("A", 1);
  QStringList many;
  for (int i = 0; i < 10000; ++i)
    many << QStringLiteral("A");
  f.list("Long", many);
  EXPECT_EQ(f.rows(f.window->lstTimeLineLists, 1), QStringList{TimelineTimeText(10000)});
  f.selectList("Long");
  EXPECT_EQ(f.window->lstTimelineList->topLevelItemCount(), 10000);
  f.click(f.window->lstTimelineList, 9999);
  EXPECT_EQ(f.window->SelectedEntry(), 9999);
  EXPECT_TRUE(f.window->btTimelineUp->isEnabled());
  EXPECT_FALSE(f.window->btTimelineDown->isEnabled());

  // `f.window` dangles after this call, so the rest of the test asks the timelines window for the
  // pointer again. The timelines window object itself is owned by the fixture and outlives its
  // closing.
  f.timelines->close();
  EXPECT_EQ(f.timelines->TimelineListWindow(), nullptr);
  EXPECT_FALSE(f.timelines->lstTimelines->dragEnabled());
  // Started by name, the window is made again and plays.
  f.timelines->StartTimelineList("long");
  ASSERT_NE(f.timelines->TimelineListWindow(), nullptr);
  EXPECT_TRUE(f.timelines->TimelineListWindow()->isVisible());
  EXPECT_TRUE(f.player().IsPlayingList());
}

}  // namespace
