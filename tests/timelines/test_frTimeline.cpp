// The timelines window offscreen: adding and renaming with the name rules, the filter, the
// MIDI track change, removal, ids, and the missing-file and MIDI-id dialogs.

#include "timelines/frTimeline.h"

#include "TimelineTestUtil.h"
#include "common/ModalDialogs.h"
#include "platform/MessageHooks.h"
#include "timelines/frFileNotFound.h"
#include "scenes/frSceneListMidiId.h"
#include "scenes/classState.h"
#include "ui/language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The window tests share this set-up: it shows a real window over a scripted player, swaps the
// window's question callbacks for canned answers so that nothing waits for a person, and lets a
// test call the click handlers directly and then read back the rows, messages and controller.
struct TWindowFixture {
  // A second reference to the state behind the scripted player, since the player itself is moved
  // into the window's settings.
  std::shared_ptr<TScriptedPlayer::TState> audio = std::make_shared<TScriptedPlayer::TState>();
  // The controller is given this object's address. Members are destroyed in reverse order, so
  // declaring it before the window keeps it alive until the window is gone.
  TStates states;
  std::unique_ptr<TfrmTimeline> window;
  QStringList answers;  // typed names, one per question; an empty list cancels
  TScopedMessageCapture messages;

  TWindowFixture() {
    pSetEnglish();
    TTimelineControllerSettings s;
    s.Pool.Playback.Scenes = &states;
    s.Player = std::make_unique<TScriptedPlayer>(audio);
    window = std::make_unique<TfrmTimeline>(nullptr, std::move(s));
    window->AskText = [this](const QString &, const QString &, QString &value) {
      if (answers.isEmpty())
        return false;
      value = answers.takeFirst();
      return true;
    };
    // A new timeline opens in the editor, which asks for its audio: no file here.
    window->AskAudioFile = [](QWidget *) { return QString(); };
    window->show();
  }
  TTimelineController &player() { return window->Controller(); }
  // Reads captions from top to bottom, so one comparison covers order, filter and caption text
  // together.
  QStringList rows() const {
    QStringList r;
    for (int i = 0; i < window->lstTimelines->topLevelItemCount(); ++i)
      r << window->lstTimelines->topLevelItem(i)->text(0);
    return r;
  }
  // The answer must be queued before the click, because the handler asks for the name during the
  // call. Answers are taken from the front, so one left over from an earlier step would be used
  // instead.
  void add(const QString &name) {
    answers << name;
    window->btTimelineAddClick();
  }
  // Needs the whole caption as shown, such as "A [1/7]" rather than "A", and the row must exist:
  // first() may not be called on an empty result.
  void select(const QString &caption) {
    window->lstTimelines->setCurrentItem(window->lstTimelines->findItems(caption, Qt::MatchExactly).first());
  }
};

TEST(TimelinesWindow, AddingCleansNamesAndRefusesRepeats) {
  TWindowFixture f;
  // The cases run in order on one window, so each expected list includes the rows that earlier
  // cases added. In the first one "&" and "-" each become "_", while blanks and digits stay.
  struct {
    const char *typed;
    QStringList rows;
    QStringList errors;
  } cases[] = {
      {"Rock & Roll-2", {"Rock _ Roll_2"}, {}},
      {"", {"Rock _ Roll_2"}, {lErrTimelineNameEmpty}},
      {"Rock _ Roll_2", {"Rock _ Roll_2"}, {lErrTimelineNameAlreadyExists}},
      {"Intro", {"Intro", "Rock _ Roll_2"}, {}},  // rows sorted by caption
  };
  for (const auto &c : cases) {
    f.messages.errors.clear();
    f.add(QString::fromUtf8(c.typed));
    EXPECT_EQ(f.rows(), c.rows) << c.typed;
    EXPECT_EQ(f.messages.errors, c.errors) << c.typed;
  }
  EXPECT_EQ(f.window->SelectedTimeline()->Name(), "Intro");  // the new row is selected
  // Every queued name has been used by now, so AskText returns false.
  f.window->btTimelineAddClick();                           // cancelled: nothing
  EXPECT_EQ(f.rows().size(), 2);
}

TEST(TimelinesWindow, RenameRulesAndPlayLists) {
  TWindowFixture f;
  f.add("Main");
  TTimelineList *list = f.player().TimelineLists().Add("Friday");
  // "Main" appears twice so that a rename which stops at the first match is caught.
  list->Items = {"Main", "Other", "Main"};
  f.select("Main");
  // Keeping the same name counts as a repeat, yet "MAIN" below is accepted, so names that differ
  // only in case are different.
  f.answers << "Main";
  f.window->mnuRenameClick();
  EXPECT_EQ(f.messages.errors, QStringList{lErrTimelineNameAlreadyExists});
  f.answers << "MAIN";
  f.window->mnuRenameClick();
  EXPECT_EQ(f.rows(), QStringList{"MAIN"});
  EXPECT_EQ(list->Items, (QStringList{"MAIN", "Other", "MAIN"}));

  // Removing leaves the play-list entries (the lists window drops them when it shows the list).
  f.select("MAIN");
  f.window->mnuRemoveClick();
  EXPECT_TRUE(f.rows().isEmpty());
  EXPECT_EQ(list->Items.size(), 3);
}

TEST(TimelinesWindow, FilterKeepsTheSelectedRow) {
  TWindowFixture f;
  for (const char *name : {"Alpha", "Beta", "Alphabet"})
    f.add(name);
  f.player().Timelines().FindByName("Beta")->SetTags("alpine");
  f.select("Alpha");
  // Outer blanks and letter case are ignored. "alp" finds two rows by name and Beta by its tag
  // "alpine".
  f.window->edFilter->setText(" alp ");
  EXPECT_EQ(f.rows(), (QStringList{"Alpha", "Alphabet", "Beta"}));
  ASSERT_NE(f.window->SelectedTimeline(), nullptr);
  EXPECT_EQ(f.window->SelectedTimeline()->Name(), "Alpha");
  // The text may match inside a name, as in "Alphabet". Alpha drops out, and the selection becomes
  // empty instead of moving to another row.
  f.window->edFilter->setText("bet");
  EXPECT_EQ(f.rows(), (QStringList{"Alphabet", "Beta"}));
  EXPECT_EQ(f.window->SelectedTimeline(), nullptr);
}

TEST(TimelinesWindow, PlayStopPauseAndTrackChanges) {
  TWindowFixture f;
  f.add("A");
  f.add("B");
  TTimeline *a = f.player().Timelines().FindByName("A");
  a->AddTrack();
  a->SetFrameCount(100);
  a->SetMIDIData1(1);
  a->SetMIDIId(7);
  // The MIDI values were set on the timeline itself, so the list is rebuilt before its captions
  // are read.
  f.window->RefreshTimeLinesList();
  EXPECT_EQ(f.rows(), (QStringList{"A [1/7]", "B"}));

  // The timeline is found by its pair of MIDI values: 1 and 7 belong to A.
  f.player().OnMTCTimelineChangeTrack(1, 7);
  EXPECT_EQ(f.player().CurrentTimeline(), a);
  EXPECT_EQ(f.window->lbTimelineName->text(), "A");
  // Playing: the player's timer runs (the editor that "B" opened holds the player's time events,
  // so the window's buttons are not what this case reads).
  EXPECT_TRUE(f.player().GetIsReadyForPlay());
  EXPECT_TRUE(f.player().IsPlaying());
  f.player().OnMTCTimelineChangeTrack(1, 0);  // identity 0 stops
  EXPECT_EQ(f.player().CurrentTimeline(), nullptr);
  EXPECT_EQ(f.window->pnlPlayerTime->text(), "STOPPED");

  // With two timelines the valid indexes are 0 and 1, so 2 is the first one outside.
  f.window->PlayById(2);  // beyond the list: nothing
  EXPECT_EQ(f.player().CurrentTimeline(), nullptr);
  f.window->PlayById(0);  // creation order
  EXPECT_EQ(f.player().CurrentTimeline(), a);
  f.window->btPauseClick();
  EXPECT_TRUE(f.player().IsPaused());
  f.select("A [1/7]");
  f.window->btPlayClick();
  EXPECT_TRUE(f.player().IsPlaying());
  // The fixture still owns the closed window, so its controller can be queried afterwards.
  f.window->close();  // closing the window stops play
  EXPECT_EQ(f.player().CurrentTimeline(), nullptr);
}

TEST(TimelinesWindow, VolumeFaderIsTheSharedVolume) {
  TWindowFixture f;
  f.window->vlVolume->setValue(30);
  EXPECT_EQ(IAudioPlayer::GetVolume0to100(), 30);
  f.window->SetVolumeFader(80);
  EXPECT_EQ(IAudioPlayer::GetVolume0to100(), 30);  // the editor's echo does not set it again
  EXPECT_EQ(f.window->lbAudioVolume->text(), "80");
  // The volume is static and outlives this window, so it is set to 100 for whatever test runs
  // next.
  IAudioPlayer::SetVolume0to100(100);
}

TEST(TimelinesWindow, MIDIIdDialogStoresBothValues) {
  TWindowFixture f;
  // With no callback set, the click opens the real dialog.
  f.window->AskMIDIId = nullptr;
  f.add("A");
  f.select("A");
  // Must be registered before the click, which does not return until the modal dialog is closed.
  whenShown<TfrmSceneListMidiId>([](TfrmSceneListMidiId *d) {
    d->edMIDIData1->setValue(3);
    d->edMIDIId->setValue(200);  // the spin edit keeps 0..127
    d->btOk->click();
  });
  f.window->btMIDIIDClick();
  TTimeline *a = f.player().Timelines().FindByName("A");
  EXPECT_EQ(a->MIDIData1(), 3);
  EXPECT_EQ(a->MIDIId(), 127);
  EXPECT_EQ(f.rows(), QStringList{"A [3/127]"});
}

TEST(FileNotFoundDialog, CancellingTheFileDialogAsksAgain) {
  pSetEnglish();
  TfrmFileNotFound dialog;
  QStringList filters;
  // The empty first pick stands for a cancelled file dialog.
  QStringList picks{"", "/music/song.mp3"};
  dialog.ChooseFile = [&](const QString &filter) {
    filters << filter;
    return picks.takeFirst();
  };
  int shown = 0;
  // Each whenShown call serves one showing, so the handler registers itself again after the first.
  // Showing 1 gets the empty pick and the dialog returns; showing 2 gets the path and ends the
  // loop. A std::function is used because the lambda refers to itself by name.
  std::function<void(TfrmFileNotFound *)> locate = [&](TfrmFileNotFound *d) {
    ++shown;
    EXPECT_EQ(d->lbFilename->text(), "song.mp3");
    d->btLocate->click();
    if (shown < 2)
      whenShown<TfrmFileNotFound>(locate);
  };
  whenShown<TfrmFileNotFound>(locate);
  QString name = "song.mp3";
  // The name is passed by reference: success replaces it with the chosen path, and cancelling
  // leaves it as it was.
  EXPECT_TRUE(dialog.LocateFile(name));
  EXPECT_EQ(name, "/music/song.mp3");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(filters, (QStringList{"song.mp3 (song.mp3)", "song.mp3 (song.mp3)"}));

  // Both picks are used up, so this showing has to end without asking for a file.
  whenShown<TfrmFileNotFound>([](TfrmFileNotFound *d) { d->btCancel->click(); });
  name = "other.mp3";
  EXPECT_FALSE(dialog.LocateFile(name));
  EXPECT_EQ(name, "other.mp3");
}

}  // namespace
