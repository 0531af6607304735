// Desk-level cases of what the timeline editor does to the tracks of a timeline that plays, and
// to a timeline without scene tracks: the real main window offscreen, the player on a fake clock,
// the operator's clicks at the controls' own places.

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "platform/Clock.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "timelines/frTimelineEditor.h"
#include "scenes/frSceneChoose.h"
#include "ui/sButton.h"
#include "ui/sDialogs.h"
#include "ui/sLabel.h"

#include "MP3Files.h"
#include "common/ChildProcesses.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The timeline audio keeps time on this clock (there is no sound card).
struct TTracksDeskClock {
  TFakeClock clock{1000};
  TTracksDeskClock() { TMP3Player::DefaultClock = &clock; }
  ~TTracksDeskClock() { TMP3Player::DefaultClock = nullptr; }
};

// The sample show (scene 2 of page 0 sets channel 3 to 255, scene 1 channel 4 to 40) with one
// timeline "Edit" of `frames` frames over the audio; each of `scenes` is a track of that scene of
// page 0 at 100 % over the whole timeline.
QString TracksDeskShow(const QString &audio, int frames, const std::vector<int> &scenes) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  QString tracks;
  for (int scene : scenes)
    tracks += QStringLiteral("\t\t\t<track pageIndex=\"0\" sceneIndex=\"%1\" frames=\"%2\" />\n")
                  .arg(scene)
                  .arg(QStringLiteral("64").repeated(frames));
  const QString timeline =
      QStringLiteral("\t<timelines>\n"
                     "\t\t<timeline name=\"Edit\" tag=\"\" audiofile=\"%1\" framecount=\"%2\" forcemasterbpm=\"false\" "
                     "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n%3"
                     "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                     "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                     "\t\t</timeline>\n"
                     "\t</timelines>\n")
          .arg(audio.toHtmlEscaped())
          .arg(frames)
          .arg(tracks);
  show.replace(QStringLiteral("</vandrel>"), timeline + QStringLiteral("</vandrel>"));
  return show;
}

// Opens the timelines window and the editor on its first timeline, as the operator does.
TfrmTimelineEditor *TracksDeskOpenEditor(TDeskHarness &desk) {
  TfrmMain &main = desk.Main();
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  TfrmTimeline &window = *main.frmTimeline;
  QTreeWidgetItem *row = window.lstTimelines->topLevelItem(0);
  if (!row)
    return nullptr;
  QTest::mouseClick(window.lstTimelines->viewport(), Qt::LeftButton, {}, window.lstTimelines->visualItemRect(row).center());
  QTest::mouseClick(window.btTImelineEdit, Qt::LeftButton);
  return window.TimelineEditor();
}

void TracksDeskClickCell(TfrmTimelineEditor &editor, int32_t col, int32_t row) {
  TTimelineGrid *grid = editor.grdTrack;
  const QRect cell = grid->CellRect(col, row);
  ASSERT_TRUE(grid->viewport()->rect().contains(cell.center())) << col << "," << row;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Advances the audio, runs the player and two ticks; channels 3 and 4 of universe 0 as sent.
std::pair<int, int> TracksDeskPlayFor(TDeskHarness &desk, TTracksDeskClock &time, int ms) {
  time.clock.Advance(ms);
  desk.Main().frmTimeline->Controller().OnTimerPlayerTimer();
  desk.Tick(2);
  return {desk.Channel(0, 3), desk.Channel(0, 4)};
}

// Picks scene button `position` of page 0 in the scene picker the next click opens.
void TracksDeskPickScene(int position) {
  whenShown<TfrmSceneChoose>([position](TfrmSceneChoose *d) {
    d->ClickPosition(position);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
}

enum class TTracksDeskEdit { RemoveWhilePlaying, RemoveWhilePaused, ChangeToScene1 };

struct TTracksDeskCase {
  const char *name;
  std::vector<int> scenes;  // the timeline's tracks
  int row;                  // the track the operator selects
  TTracksDeskEdit edit;
  std::pair<int, int> after;  // channels 3 and 4 while the timeline plays on
};

TEST(TimelineEditorTracksDesk, ARemovedOrRepointedTrackNoLongerLightsItsOldScene) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("tracks.mp3"), 4.0);
  ASSERT_FALSE(audio.isEmpty());
  const TTracksDeskCase cases[] = {
      {"the only track removed while playing", {2}, 0, TTracksDeskEdit::RemoveWhilePlaying, {0, 0}},
      {"the only track removed while paused, then Play", {2}, 0, TTracksDeskEdit::RemoveWhilePaused, {0, 0}},
      {"one of two tracks that share nothing removed", {2, 1}, 0, TTracksDeskEdit::RemoveWhilePlaying, {0, 40}},
      {"a track removed while another plays the same scene", {2, 2}, 1, TTracksDeskEdit::RemoveWhilePlaying, {255, 0}},
      {"the playing track changed from scene 2 to scene 1", {2}, 0, TTracksDeskEdit::ChangeToScene1, {0, 40}},
  };
  for (const TTracksDeskCase &c : cases) {
    SCOPED_TRACE(c.name);
    TTracksDeskClock time;
    TDeskHarness desk;
    desk.Messages.answer = true;  // "Remove the selected tracks?": Yes
    desk.OpenShowXml(TracksDeskShow(audio, 75, c.scenes));
    TfrmTimelineEditor *editor = TracksDeskOpenEditor(desk);
    ASSERT_NE(editor, nullptr);
    TTimeline *t = editor->Timeline();
    ASSERT_EQ(t->Count(), int(c.scenes.size()));
    TTimelineController &player = desk.Main().frmTimeline->Controller();

    QTest::mouseClick(editor->btPlay, Qt::LeftButton);
    const std::pair<int, int> before = TracksDeskPlayFor(desk, time, 400);
    EXPECT_EQ(before.first, 255);
    if (c.edit == TTracksDeskEdit::RemoveWhilePaused) {
      QTest::mouseClick(editor->btPause, Qt::LeftButton);
      ASSERT_TRUE(player.IsPaused());
    }
    TracksDeskClickCell(*editor, 5, TIMELINE_ROW_FIRST_TRACK + c.row);
    if (c.edit == TTracksDeskEdit::ChangeToScene1) {
      TracksDeskPickScene(1);
      QTest::mouseClick(editor->btChangeScene, Qt::LeftButton);
      ASSERT_EQ(t->Count(), 1);
      EXPECT_EQ(t->Track(0)->SceneIndex(), 1);
    } else {
      QTest::mouseClick(editor->btRemoveScene, Qt::LeftButton);
      EXPECT_EQ(t->Count(), int(c.scenes.size()) - 1);
    }
    // Each edit pauses the player: Play goes on from where it was.
    QTest::mouseClick(editor->btPlay, Qt::LeftButton);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(TracksDeskPlayFor(desk, time, 400), c.after);
    EXPECT_EQ(TracksDeskPlayFor(desk, time, 400), c.after);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
    QTest::mouseClick(editor->btStop, Qt::LeftButton);
    editor->close();
  }
}

TEST(TimelineEditorTracksDesk, ChangingATrackToASceneAnotherTrackUsesIsRefusedAndChangesNothing) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("refused.mp3"), 4.0);
  ASSERT_FALSE(audio.isEmpty());
  TTracksDeskClock time;
  TDeskHarness desk;
  desk.OpenShowXml(TracksDeskShow(audio, 75, {2, 1}));
  TfrmTimelineEditor *editor = TracksDeskOpenEditor(desk);
  ASSERT_NE(editor, nullptr);
  TTimeline *t = editor->Timeline();
  QTest::mouseClick(editor->btPlay, Qt::LeftButton);
  EXPECT_EQ(TracksDeskPlayFor(desk, time, 400), (std::pair{255, 40}));
  TracksDeskClickCell(*editor, 5, TIMELINE_ROW_FIRST_TRACK);
  TracksDeskPickScene(1);
  QTest::mouseClick(editor->btChangeScene, Qt::LeftButton);
  EXPECT_EQ(desk.Messages.errors, QStringList{QStringLiteral("Scene already used in this Timeline.")});
  EXPECT_EQ(t->Track(0)->SceneIndex(), 2);
  EXPECT_EQ(t->Track(1)->SceneIndex(), 1);
  QTest::mouseClick(editor->btPlay, Qt::LeftButton);
  EXPECT_EQ(TracksDeskPlayFor(desk, time, 400), (std::pair{255, 40}));
  QTest::mouseClick(editor->btStop, Qt::LeftButton);
  editor->close();
}

TEST(TimelineEditorTracksDesk, ATimelineWithoutSceneTracksKeepsItsSceneChangeAndMarkAndPlaysThem) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("bare.mp3"), 2.0);
  ASSERT_FALSE(audio.isEmpty());
  int32_t error = 0;
  const auto frames = static_cast<int32_t>(TMP3Player::MeasureSeconds(audio, error) * 25);
  ASSERT_GE(frames, 50);
  TTracksDeskClock time;
  TDeskHarness desk;
  // A timeline as "Timeline+" leaves it when the scene picker is cancelled: no audio, no track.
  QString show = TracksDeskShow(QString(), 0, {});
  const QString path = desk.OpenShowXml(show);

  // The editor asks for the audio at once ("Choose file..."), then for the first track's scene:
  // cancelled.
  whenShown<TsOpenDialog>([&audio](TsOpenDialog *d) {
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(audio);
    static_cast<QDialog *>(d)->done(QDialog::Accepted);
  });
  bool cancelled = false;
  whenShown<TfrmSceneChoose>([&cancelled](TfrmSceneChoose *d) {
    cancelled = true;
    d->reject();
  });
  TfrmTimelineEditor *editor = TracksDeskOpenEditor(desk);
  ASSERT_NE(editor, nullptr);
  TTimeline *t = editor->Timeline();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(t->AudioFile(), audio);
  ASSERT_EQ(t->Count(), 0);
  EXPECT_EQ(t->GetFrameCount(), frames);

  // A scene change to scene 2 at column 11 (frame 10) and a mark at column 21 (frame 20).
  editor->grdTrack->horizontalScrollBar()->setValue(0);
  TracksDeskClickCell(*editor, 11, TIMELINE_ROW_SCENES);
  TracksDeskPickScene(2);
  QTest::mouseClick(editor->btChooseScene, Qt::LeftButton);
  TracksDeskClickCell(*editor, 21, TIMELINE_ROW_MARKS);
  QTest::mouseClick(editor->btAddMark, Qt::LeftButton);
  ASSERT_TRUE(t->FSceneControlTrack.Frames[10].InUse);
  ASSERT_TRUE(t->FMarkTrack.Frames[20].InUse);
  editor->close();

  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskSection(DeskReadFile(path), "timelines");
  EXPECT_TRUE(saved.contains(QStringLiteral("framecount=\"%1\"").arg(frames).toUtf8())) << saved.toStdString();
  ASSERT_TRUE(desk.OpenShow(path));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  TfrmTimeline &window = *desk.Main().frmTimeline;
  TTimeline *again = window.Controller().Timelines().FindByName(QStringLiteral("Edit"));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->FSceneControlTrack.GetFramesCount(), frames);
  EXPECT_TRUE(again->FSceneControlTrack.Frames[10].InUse);
  EXPECT_EQ(again->FSceneControlTrack.Frames[10].SceneIndex, 2);
  ASSERT_EQ(again->FMarkTrack.GetFramesCount(), frames);
  EXPECT_TRUE(again->FMarkTrack.Frames[20].InUse);
  EXPECT_FALSE(again->FMarkTrack.Frames[19].InUse);
  // The list shows the audio's length.
  desk.Main().findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  ASSERT_EQ(window.lstTimelines->topLevelItemCount(), 1);
  EXPECT_EQ(window.lstTimelines->topLevelItem(0)->text(1), TimelineTimeText(frames));

  // Played: dark until the scene change recalls scene 2 (channel 3) on the wire.
  desk.Main().PlayTimelineById(0);
  EXPECT_EQ(TracksDeskPlayFor(desk, time, 200).first, 0);
  EXPECT_EQ(TracksDeskPlayFor(desk, time, 300).first, 255);
  desk.Main().OnActionTimelineOff();
}

}  // namespace
