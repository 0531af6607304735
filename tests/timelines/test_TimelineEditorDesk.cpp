// Desk-level cases of the timeline editor: the real main window offscreen, the player on a fake
// clock, the operator's clicks at the controls' own places. A timeline made with "Timeline+" gets
// its audio and a track in the editor, a painted level plays on the wire, and the show saves the
// edited timeline and opens it again.

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "scenes/classState.h"
#include "timelines/MP3Analyser.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "timelines/frTimelineEditor.h"
#include "ui/frInputDialog.h"
#include "scenes/frSceneChoose.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sDialogs.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"

#include "MP3Files.h"
#include "common/ChildProcesses.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The timeline audio keeps time on this clock (there is no sound card).
struct TEditorDeskClock {
  TFakeClock clock{1000};
  TEditorDeskClock() { TMP3Player::DefaultClock = &clock; }
  ~TEditorDeskClock() { TMP3Player::DefaultClock = nullptr; }
};

// The sample show's scenes (scene 2 of page 0 sets channel 3 to 255, scene 1 channel 4 to 40);
// `timelines` goes before the end of the show.
QString EditorDeskShow(const QString &timelines = {}) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString show = QString::fromUtf8(f.readAll());
  show.replace(QStringLiteral("</vandrel>"), timelines + QStringLiteral("</vandrel>"));
  return show;
}

// One timeline "Edit" of 50 frames over the audio with one silent track of scene 2.
QString EditorDeskTimeline(const QString &audio) {
  return QStringLiteral("\t<timelines>\n"
                        "\t\t<timeline name=\"Edit\" tag=\"\" audiofile=\"%1\" framecount=\"50\" forcemasterbpm=\"false\" "
                        "bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">\n"
                        "\t\t\t<track pageIndex=\"0\" sceneIndex=\"2\" frames=\"%2\" />\n"
                        "\t\t\t<controlMarks>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlMarks>\n"
                        "\t\t\t<controlScenes>\n\t\t\t\t<controlTrack inUseData=\"\" />\n\t\t\t</controlScenes>\n"
                        "\t\t</timeline>\n"
                        "\t</timelines>\n")
      .arg(audio.toHtmlEscaped(), QStringLiteral("00").repeated(50));
}

void EditorDeskChooseFile(QFileDialog *d, const QString &path) {
  auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(path);
  static_cast<QDialog *>(d)->done(QDialog::Accepted);
}

// Clicks a cell of the editor's grid where the operator sees it.
void EditorDeskClickCell(TfrmTimelineEditor &editor, int32_t col, int32_t row, Qt::KeyboardModifiers mods = {}) {
  TTimelineGrid *grid = editor.grdTrack;
  const QRect cell = grid->CellRect(col, row);
  ASSERT_TRUE(grid->viewport()->rect().contains(cell.center())) << col << "," << row;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cell.center());
}

// Advances the audio by `ms`, runs the player and two ticks; channel `channel` as sent then.
int EditorDeskPlayFor(TDeskHarness &desk, TEditorDeskClock &time, int ms, int channel = 3) {
  time.clock.Advance(ms);
  desk.Main().frmTimeline->Controller().OnTimerPlayerTimer();
  desk.Tick(2);
  return desk.Channel(0, channel);
}

TfrmTimeline &EditorDeskTimelines(TDeskHarness &desk) {
  TfrmMain &main = desk.Main();
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  EXPECT_TRUE(main.frmTimeline->isVisible());
  return *main.frmTimeline;
}

TEST(TimelineEditorDesk, ANewTimelineGetsItsAudioAndATrackAndThePaintedLevelPlaysAndSaves) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("song.mp3"), 4.0);
  ASSERT_FALSE(audio.isEmpty());
  int32_t error = 0;
  const double seconds = TMP3Player::MeasureSeconds(audio, error);
  const auto frames = static_cast<int32_t>(seconds * 25);  // 4 s and the padding of the last MP3 frame
  ASSERT_GE(frames, 100);
  TEditorDeskClock time;
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(EditorDeskShow());
  TfrmMain &main = desk.Main();
  TfrmTimeline &window = EditorDeskTimelines(desk);
  ASSERT_TRUE(window.btTimelineAdd->isEnabled());

  // "Timeline+": the name, then the editor asks for the audio at once, then for the first scene.
  whenShown<TfrmInputDialog>([](TfrmInputDialog *d) {
    d->edValueText->setText(QStringLiteral("Song"));
    d->btOk->click();
  });
  whenShown<TsOpenDialog>([&audio](TsOpenDialog *d) { EditorDeskChooseFile(d, audio); });
  bool picked = false;
  whenShown<TfrmSceneChoose>([&picked](TfrmSceneChoose *d) {
    d->ClickPosition(2);
    picked = true;
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(window.btTimelineAdd, Qt::LeftButton);
  TfrmTimelineEditor *editor = window.TimelineEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_TRUE(picked);
  EXPECT_TRUE(window.Controller().Editing());
  TTimeline *t = window.Controller().Timelines().FindByName(QStringLiteral("Song"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(editor->Timeline(), t);
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Timeline editor: Song"));
  EXPECT_EQ(t->AudioFile(), audio);
  EXPECT_EQ(editor->edMP3->text(), audio);
  EXPECT_EQ(t->GetFrameCount(), frames);
  ASSERT_EQ(t->Count(), 1);
  EXPECT_EQ(t->Track(0)->ScenePage(), 0);
  EXPECT_EQ(t->Track(0)->SceneIndex(), 2);
  EXPECT_EQ(t->Track(0)->GetFrameCount(), frames);
  // The loudness under the grid, and its cache beside the file.
  ASSERT_NE(editor->Analyser(), nullptr);
  EXPECT_EQ(editor->Analyser()->AudioData.size(), size_t(TMP3Analyser::ReadingCount(seconds)));
  EXPECT_GE(editor->Analyser()->AudioData.size(), 201u);
  EXPECT_TRUE(QFileInfo::exists(TMP3Analyser::CacheFileName(audio)));
  // The list shows the new timeline with its length.
  ASSERT_EQ(window.lstTimelines->topLevelItemCount(), 1);
  EXPECT_EQ(window.lstTimelines->topLevelItem(0)->text(1), TimelineTimeText(frames));
  EXPECT_TRUE(main.ShowFile->Modified);

  // Frames 25..49 (one to two seconds) of the track to full.
  editor->grdTrack->horizontalScrollBar()->setValue(0);
  EditorDeskClickCell(*editor, 26, TIMELINE_ROW_FIRST_TRACK);
  EditorDeskClickCell(*editor, 50, TIMELINE_ROW_FIRST_TRACK, Qt::ShiftModifier);
  EXPECT_EQ(editor->grdTrack->Selection(), (TTimelineGridRect{26, TIMELINE_ROW_FIRST_TRACK, 50, TIMELINE_ROW_FIRST_TRACK}));
  QTest::mouseClick(editor->btMax, Qt::LeftButton);
  EXPECT_EQ(t->Track(0)->Frames[24], 0);
  EXPECT_EQ(t->Track(0)->Frames[25], 100);
  EXPECT_EQ(t->Track(0)->Frames[49], 100);
  EXPECT_EQ(t->Track(0)->Frames[50], 0);

  // Played from the editor: dark, then the scene at full from one second, dark again after two.
  QTest::mouseClick(editor->btPlay, Qt::LeftButton);
  EXPECT_EQ(EditorDeskPlayFor(desk, time, 600), 0);
  EXPECT_EQ(EditorDeskPlayFor(desk, time, 600), 255);
  EXPECT_EQ(editor->CursorPosition(), 30);
  EXPECT_EQ(editor->pnlPlayerTime->text(), QStringLiteral("00:00:01:200"));
  EXPECT_EQ(EditorDeskPlayFor(desk, time, 1000), 0);
  QTest::mouseClick(editor->btStop, Qt::LeftButton);
  EXPECT_EQ(editor->pnlPlayerTime->text(), QStringLiteral("STOPPED"));
  EXPECT_EQ(editor->CursorPosition(), 0);

  // Closing gives the player back to the timelines window and keeps the window's place.
  editor->close();
  EXPECT_FALSE(window.Controller().Editing());
  EXPECT_TRUE(wpConfigNode.child("Form_frmTimelineEditor"));

  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.OpenShow(path));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  EXPECT_TRUE(desk.Messages.questions.isEmpty()) << desk.Messages.questions.join('\n').toStdString();
  TTimeline *again = main.frmTimeline->Controller().Timelines().FindByName(QStringLiteral("Song"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->AudioFile(), audio);
  EXPECT_EQ(again->GetFrameCount(), frames);
  ASSERT_EQ(again->Count(), 1);
  EXPECT_EQ(again->Track(0)->Frames[25], 100);
  EXPECT_EQ(again->Track(0)->Frames[50], 0);
  // And it plays the same way from the list.
  main.PlayTimelineById(0);
  EXPECT_EQ(EditorDeskPlayFor(desk, time, 1400), 255);
  main.OnActionTimelineOff();
}

TEST(TimelineEditorDesk, DroppedScenesAddTracksOnceAndPlayMovesTheCursorAndSpacePauses) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("edit.mp3"), 2.0);
  ASSERT_FALSE(audio.isEmpty());
  TEditorDeskClock time;
  TDeskHarness desk;
  desk.OpenShowXml(EditorDeskShow(EditorDeskTimeline(audio)));
  TfrmTimeline &window = EditorDeskTimelines(desk);
  ASSERT_EQ(window.lstTimelines->topLevelItemCount(), 1);
  EXPECT_FALSE(window.btTImelineEdit->isEnabled());
  QTreeWidgetItem *row = window.lstTimelines->topLevelItem(0);
  QTest::mouseClick(window.lstTimelines->viewport(), Qt::LeftButton, {}, window.lstTimelines->visualItemRect(row).center());
  ASSERT_TRUE(window.btTImelineEdit->isEnabled());
  QTest::mouseClick(window.btTImelineEdit, Qt::LeftButton);
  TfrmTimelineEditor *editor = window.TimelineEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  TTimeline *t = editor->Timeline();
  ASSERT_EQ(t->Count(), 1);
  EXPECT_GE(editor->width(), 1000);
  EXPECT_GE(editor->height(), 300);
  EXPECT_EQ(editor->pnlZoom->text(), QStringLiteral("40 ms/100%"));

  // Scene 1 dragged from the scene grid: a track; the same scene again: refused.
  const auto drop = [&](int page, int index) {
    const std::unique_ptr<QMimeData> data = SceneDragMimeData(page, index);
    QWidget *target = editor->grdTrack->viewport();
    const QPoint at = editor->grdTrack->CellRect(10, TIMELINE_ROW_FIRST_TRACK).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
  };
  drop(0, 1);
  ASSERT_EQ(t->Count(), 2);
  EXPECT_EQ(t->Track(1)->SceneIndex(), 1);
  EXPECT_EQ(t->Track(1)->GetFrameCount(), 50);
  EXPECT_EQ(editor->grdTrack->RowCount(), 5);
  drop(0, 1);
  EXPECT_EQ(t->Count(), 2);
  EXPECT_EQ(desk.Messages.errors, QStringList{QStringLiteral("Scene already used in this Timeline.")});

  // The second track's first second at 40 %: typed with the digit key.
  EditorDeskClickCell(*editor, 1, TIMELINE_ROW_FIRST_TRACK + 1);
  EditorDeskClickCell(*editor, 25, TIMELINE_ROW_FIRST_TRACK + 1, Qt::ShiftModifier);
  QTest::keyClick(editor->grdTrack, Qt::Key_4);
  EXPECT_EQ(t->Track(1)->Frames[24], 40);
  EXPECT_EQ(t->Track(1)->Frames[25], 0);

  // Play moves the cursor; Space pauses and plays on.
  QTest::mouseClick(editor->btPlay, Qt::LeftButton);
  // Scene 1 (channel 4 at 40) played at 40 %.
  const int partly = EditorDeskPlayFor(desk, time, 400, 4);
  EXPECT_GT(partly, 0);
  EXPECT_LT(partly, 40);
  EXPECT_EQ(editor->CursorPosition(), 10);
  QTest::keyClick(editor->grdTrack, Qt::Key_Space);
  EXPECT_TRUE(window.Controller().IsPaused());
  time.clock.Advance(1000);
  window.Controller().OnTimerPlayerTimer();
  EXPECT_EQ(editor->CursorPosition(), 10);
  QTest::keyClick(editor->grdTrack, Qt::Key_Space);
  EXPECT_FALSE(window.Controller().IsPaused());
  EditorDeskPlayFor(desk, time, 400, 4);
  EXPECT_EQ(editor->CursorPosition(), 20);

  // A level played on a hidden track is silent while editing.
  QTest::mouseClick(editor->btStop, Qt::LeftButton);
  const QRect header = editor->grdTrack->CellRect(0, TIMELINE_ROW_FIRST_TRACK + 1);
  QTest::mouseClick(editor->grdTrack->viewport(), Qt::LeftButton, {},
                    QPoint(TTimelineGrid::VISIBLE_LEFT + 8, header.center().y()));
  EXPECT_FALSE(t->Track(1)->Visible());
  QTest::mouseClick(editor->btPlay, Qt::LeftButton);
  EXPECT_EQ(EditorDeskPlayFor(desk, time, 400, 4), 0);
  QTest::mouseClick(editor->btStop, Qt::LeftButton);

  // Play in the timelines window closes the editor and leaves editing mode.
  QTest::mouseClick(window.btPlay, Qt::LeftButton);
  EXPECT_EQ(window.TimelineEditor(), nullptr);
  EXPECT_FALSE(window.Controller().Editing());
  window.btStopClick();
}

TEST(TimelineEditorDesk, AFileThatIsNotAudioIsRefusedAndTheChooserOpensAgain) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString audio = files.Make(QStringLiteral("fine.mp3"), 2.0);
  ASSERT_FALSE(audio.isEmpty());
  const QString text = files.dir.filePath(QStringLiteral("notes.mp3"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("these are no sounds\n").repeated(50));
  }
  TDeskHarness desk;
  desk.OpenShowXml(EditorDeskShow(EditorDeskTimeline(audio)));
  TfrmTimeline &window = EditorDeskTimelines(desk);
  window.lstTimelines->setCurrentItem(window.lstTimelines->topLevelItem(0));
  QTest::mouseClick(window.btTImelineEdit, Qt::LeftButton);
  TfrmTimelineEditor *editor = window.TimelineEditor();
  ASSERT_NE(editor, nullptr);
  int shown = 0;
  whenShown<TsOpenDialog>([&](TsOpenDialog *d) {
    ++shown;
    // The refused file brings the chooser back: cancelled there, nothing changes.
    whenShown<TsOpenDialog>([&shown](TsOpenDialog *again) {
      ++shown;
      again->reject();
    });
    EditorDeskChooseFile(d, text);
  });
  QTest::mouseClick(editor->btChooseMP3, Qt::LeftButton);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(desk.Messages.errors, QStringList{QStringLiteral("Unrecognized file format, try again.")});
  EXPECT_EQ(editor->Timeline()->AudioFile(), audio);
  EXPECT_EQ(editor->Timeline()->GetFrameCount(), 50);
  editor->close();
}

}  // namespace
