// The timeline editor offscreen, on a scripted audio player: the keys and the mouse of the grid,
// the clipboard, zoom, marks, track order, lock and the remove question.

#include "timelines/frTimelineEditor.h"

#include "TimelineTestUtil.h"
#include "platform/MessageHooks.h"
#include "scenes/classState.h"
#include "timelines/frTimeline.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The timelines window with one timeline "Cut" of 200 frames and two tracks (scenes 0 and 1 of
// page 0), opened in the editor.
struct TEditorWindowFixture {
  // Kept here because the player moves into the window; through it the tests read which file was
  // loaded and where the position stands.
  std::shared_ptr<TScriptedPlayer::TState> audio = std::make_shared<TScriptedPlayer::TState>();
  // Both the window and its controller receive this address, so it has to be declared before the
  // window and thereby destroyed after it.
  TStates states;
  std::unique_ptr<TfrmTimeline> window;
  TScopedMessageCapture messages{true};
  // This pointer and the editor below are borrowed from the window's side; the fixture deletes
  // neither.
  TTimeline *t = nullptr;
  TfrmTimelineEditor *editor = nullptr;

  TEditorWindowFixture() {
    pSetEnglish();
    TTimelineControllerSettings s;
    s.Pool.Playback.Scenes = &states;
    s.Player = std::make_unique<TScriptedPlayer>(audio);
    window = std::make_unique<TfrmTimeline>(nullptr, std::move(s));
    window->States = &states;
    window->AskAudioFile = [](QWidget *) { return QString(); };
    window->show();
    TTimelines &list = window->Controller().Timelines();
    list.AddTimeline(QStringLiteral("Cut"));
    t = list.FindByName(QStringLiteral("Cut"));
    t->SetAudioFile(QStringLiteral("cut.mp3"));
    t->SetBPM(120);
    for (int i = 0; i < 2; ++i) {
      TTimelineTrack *track = t->AddTrack();
      track->SetScenePage(0);
      track->SetSceneIndex(i);
    }
    t->SetFrameCount(200);
    // The timeline was added straight to the controller, so the list must be refreshed before
    // there is a row to select. Edit then opens the selected row, and the editor pointer is
    // fetched only after that click.
    window->RefreshTimeLinesList();
    window->lstTimelines->setCurrentItem(window->lstTimelines->topLevelItem(0));
    QTest::mouseClick(window->btTImelineEdit, Qt::LeftButton);
    editor = window->TimelineEditor();
  }
  // Clicks the centre of a cell. Column 0 is the header, so at zoom 1 column c shows frame c - 1:
  // column 5 is frame 4.
  void click(int32_t col, int32_t row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(editor->grdTrack->viewport(), Qt::LeftButton, mods, editor->grdTrack->CellRect(col, row).center());
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(editor->grdTrack, k, mods); }
  // Both ends are included, so 0 to 5 gives six values. Nothing checks the range; "to" must stay
  // below the frame count.
  std::vector<int> frames(int track, int from, int to) const {
    std::vector<int> out;
    for (int f = from; f <= to; ++f)
      out.push_back(t->Track(track)->Frames[static_cast<size_t>(f)]);
    return out;
  }
};

// Track i is shown on this row plus i.
constexpr int32_t kEditorTrack0 = TIMELINE_ROW_FIRST_TRACK;

TEST(TimelineEditorWindow, OpensOnTheTimelineInEditingModeWithTheLabels) {
  TEditorWindowFixture f;
  ASSERT_NE(f.editor, nullptr);
  EXPECT_TRUE(f.editor->isVisible());
  EXPECT_TRUE(f.window->Controller().Editing());
  EXPECT_EQ(f.audio->file, "cut.mp3");
  // 200 frames at one per column, plus the header column.
  EXPECT_EQ(f.editor->grdTrack->ColCount(), 201);
  // Two tracks plus the three rows that are not tracks.
  EXPECT_EQ(f.editor->grdTrack->RowCount(), 5);
  // At zoom 1 a column is one frame of 40 ms, which makes 25 frames a second.
  EXPECT_EQ(f.editor->pnlZoom->text(), "40 ms/100%");
  // The ampersand only marks the shortcut letter, so it is removed before the words are compared.
  EXPECT_EQ(f.editor->ckMasterBPM->text().remove(u'&'), "Adjust master BPM");
  EXPECT_EQ(f.editor->btChooseMP3->text().remove(u'&'), "Choose file...");
  EXPECT_TRUE(f.editor->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_GE(f.editor->minimumWidth(), 1000);
  EXPECT_GE(f.editor->minimumHeight(), 300);
  // The zoom buttons show pictures, never their names.
  for (TsButton *b : {f.editor->btZoomIn, f.editor->btZoomOut})
    EXPECT_FALSE(b->text().contains(QStringLiteral("bt"))) << b->objectName().toStdString();
}

TEST(TimelineEditorWindow, KeysPaintFadeAndEditTime) {
  TEditorWindowFixture f;
  f.click(1, kEditorTrack0);
  // Shift extends the selection from the cell clicked before, here to columns 1 to 5.
  f.click(5, kEditorTrack0, Qt::ShiftModifier);
  f.key(Qt::Key_0);  // 100 on frames 0..4
  EXPECT_EQ(f.frames(0, 0, 5), (std::vector<int>{100, 100, 100, 100, 100, 0}));
  f.click(1, kEditorTrack0);
  f.key(Qt::Key_2);  // 20 on frame 0
  f.click(5, kEditorTrack0, Qt::ShiftModifier);
  // F draws a straight line between the first and last selected values: from 20 to 100 in four
  // steps is 20 per frame.
  f.key(Qt::Key_F);
  EXPECT_EQ(f.frames(0, 0, 4), (std::vector<int>{20, 40, 60, 80, 100}));
  // Delete removes the selected columns' time; Insert puts blank time back.
  f.click(1, kEditorTrack0);
  f.click(2, kEditorTrack0, Qt::ShiftModifier);
  // Frames 0 and 1 (20 and 40) are cut out, later frames move two places left, and a 0 follows the
  // 100.
  f.key(Qt::Key_Delete);
  EXPECT_EQ(f.frames(0, 0, 3), (std::vector<int>{60, 80, 100, 0}));
  // Two columns are still selected, so two blank frames go in before the 60.
  f.key(Qt::Key_Insert);
  EXPECT_EQ(f.frames(0, 0, 4), (std::vector<int>{0, 0, 60, 80, 100}));
  // Enter toggles a track cell; a locked track takes nothing.
  f.click(1, kEditorTrack0 + 1);
  f.key(Qt::Key_Return);
  EXPECT_EQ(f.t->Track(1)->Frames[0], 100);
  // The lock is toggled by a click in the track's header cell, so the point takes its height from
  // that cell and its x from the grid's lock position.
  const QRect header = f.editor->grdTrack->CellRect(0, kEditorTrack0 + 1);
  QTest::mouseClick(f.editor->grdTrack->viewport(), Qt::LeftButton, {},
                    QPoint(TTimelineGrid::LOCK_LEFT + 10, header.center().y()));
  EXPECT_TRUE(f.t->Track(1)->Lock());
  f.click(1, kEditorTrack0 + 1);
  // Frame 0 must keep the 100 that Return gave it.
  f.key(Qt::Key_5);
  EXPECT_EQ(f.t->Track(1)->Frames[0], 100);
}

TEST(TimelineEditorWindow, CopyAndPasteGoThroughTheClipboard) {
  TEditorWindowFixture f;
  // Four different values make a shifted or reversed paste visible.
  for (int fr = 0; fr < 4; ++fr)
    f.t->Track(0)->Frames[static_cast<size_t>(fr)] = static_cast<uint8_t>(fr * 10);
  f.click(1, kEditorTrack0);
  f.click(4, kEditorTrack0, Qt::ShiftModifier);
  f.key(Qt::Key_C, Qt::ControlModifier);
  // After the prefix comes the size as tracks x frames, then each value closed by a semicolon.
  EXPECT_EQ(QApplication::clipboard()->text(), "korvane-timeline-data:1x4:0;10;20;30;");
  // One selected cell is enough as the target: the paste starts at frame 100 of the second track
  // and takes its width from the copied data.
  f.click(101, kEditorTrack0 + 1);
  f.key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.frames(1, 100, 103), (std::vector<int>{0, 10, 20, 30}));
  // Text from elsewhere changes nothing.
  QApplication::clipboard()->setText(QStringLiteral("hello:1x1:50;"));
  // This cell has held 0 throughout, so a 50 here would mean the foreign text was accepted.
  f.click(1, kEditorTrack0 + 1);
  f.key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.t->Track(1)->Frames[0], 0);
}

TEST(TimelineEditorWindow, ZoomKeysWheelAndLabel) {
  TEditorWindowFixture f;
  f.click(31, kEditorTrack0);
  f.key(Qt::Key_Minus);
  f.key(Qt::Key_Minus);
  EXPECT_EQ(f.editor->Zoom(), 3);
  // Three frames per column: 3 x 40 ms = 120 ms, and 100 / 3 is cut to 33.
  EXPECT_EQ(f.editor->pnlZoom->text(), "120 ms/33%");
  // 200 / 3 gives 66 full columns plus the header; the two frames left over get no column.
  EXPECT_EQ(f.editor->grdTrack->ColCount(), 200 / 3 + 1);
  EXPECT_EQ(f.editor->grdTrack->Col(), 10);  // trunc(31 x 1 / 2) = 15, then trunc(15 x 2 / 3) = 10
  // Values out of range are ignored, not clamped, so the zoom stays at 3 after both calls.
  f.editor->SetZoom(51);
  f.editor->SetZoom(0);
  EXPECT_EQ(f.editor->Zoom(), 3);
  const QPoint at = f.editor->grdTrack->CellRect(5, kEditorTrack0).center();
  // An angle delta of -120 is one wheel notch down; with Ctrl held it zooms out by one step.
  QWheelEvent down(at, f.editor->grdTrack->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.editor->grdTrack->viewport(), &down);
  EXPECT_EQ(f.editor->Zoom(), 4);
  // Plus and Equal both zoom in, so the two presses go from 4 to 2.
  f.key(Qt::Key_Plus);
  f.key(Qt::Key_Equal);
  EXPECT_EQ(f.editor->Zoom(), 2);
  QTest::mouseClick(f.editor->btZoomIn, Qt::LeftButton);
  EXPECT_EQ(f.editor->Zoom(), 1);
  // At 1 the zoom is already at its closest, and a further click leaves it there.
  QTest::mouseClick(f.editor->btZoomIn, Qt::LeftButton);
  EXPECT_EQ(f.editor->Zoom(), 1);
}

TEST(TimelineEditorWindow, MarksBeatLinesAndStartFrame) {
  TEditorWindowFixture f;
  // A double click on the marks row marks the column's first frame; the beats start there.
  QTest::mouseDClick(f.editor->grdTrack->viewport(), Qt::LeftButton, {},
                     f.editor->grdTrack->CellRect(11, TIMELINE_ROW_MARKS).center());
  EXPECT_EQ(f.t->FMarkTrack.Frames[10].InUse, 1);
  ASSERT_EQ(f.editor->BPMMarks().size(), 200u);
  EXPECT_EQ(f.editor->BPMMarks()[10], 1);
  // A beat lasts 0.5 s, or 12.5 frames of 40 ms. From the mark at frame 10 the next one falls at
  // 22.5, which is cut to 22.
  EXPECT_EQ(f.editor->BPMMarks()[22], 1);  // 120 BPM: 12.5 frames
  EXPECT_EQ(f.editor->BPMMarks()[0], 0);
  f.editor->edBPM->setValue(60);
  EXPECT_EQ(f.t->BPM(), 60);
  // At 60 BPM a beat is 25 frames, so the next line moves to 10 + 25 = 35 and the one at 22
  // disappears.
  EXPECT_EQ(f.editor->BPMMarks()[35], 1);
  EXPECT_EQ(f.editor->BPMMarks()[22], 0);
  // The last frame takes no mark (the column of frame 199).
  f.click(1, TIMELINE_ROW_MARKS);
  f.key(Qt::Key_End);
  ASSERT_EQ(f.editor->grdTrack->Col(), 200);
  f.key(Qt::Key_M);
  // End can scroll the grid; column 1 goes back to the left edge so that the later click on column
  // 41 meets a visible cell.
  f.editor->grdTrack->SetLeftCol(1);
  EXPECT_EQ(f.t->FMarkTrack.Frames[199].InUse, 0);
  QTest::mouseClick(f.editor->btClearMarks, Qt::LeftButton);
  EXPECT_EQ(f.t->FMarkTrack.Frames[10].InUse, 0);
  // A right click on the level row sets the start frame; Stop goes there.
  QTest::mouseClick(f.editor->grdTrack->viewport(), Qt::RightButton, {}, f.editor->grdTrack->CellRect(41, 0).center());
  EXPECT_EQ(f.editor->StartPlayFrame(), 40);
  // Stop moves both the player's position and the drawn cursor to the start frame.
  QTest::mouseClick(f.editor->btStop, Qt::LeftButton);
  EXPECT_EQ(f.audio->position, 40);
  EXPECT_EQ(f.editor->CursorPosition(), 40);
  // "Start" on the start frame's column goes back to frame 0.
  QTest::mouseClick(f.editor->btStart, Qt::LeftButton);
  EXPECT_EQ(f.editor->StartPlayFrame(), 0);
  EXPECT_EQ(f.audio->position, 0);
}

TEST(TimelineEditorWindow, TracksMoveUpAndDownAndAreRemovedAfterTheQuestion) {
  TEditorWindowFixture f;
  f.click(1, kEditorTrack0 + 1);
  QTest::mouseClick(f.editor->btUp, Qt::LeftButton);
  EXPECT_EQ(f.t->Track(0)->SceneIndex(), 1);
  // The current row follows the moved track, which is why Down right after it moves the same track
  // back.
  EXPECT_EQ(f.editor->grdTrack->Row(), kEditorTrack0);
  QTest::mouseClick(f.editor->btDown, Qt::LeftButton);
  EXPECT_EQ(f.t->Track(0)->SceneIndex(), 0);
  EXPECT_EQ(f.editor->grdTrack->Row(), kEditorTrack0 + 1);

  // The captured question is now answered with no: it is recorded, but both tracks stay.
  f.messages.answer = false;
  QTest::mouseClick(f.editor->btRemoveScene, Qt::LeftButton);
  ASSERT_EQ(f.messages.questions.size(), 1);
  EXPECT_TRUE(f.messages.questions[0].startsWith("Remove the selected tracks?\r"));
  EXPECT_EQ(f.t->Count(), 2);
  f.messages.answer = true;
  // The second row is still current, so the track with scene 1 goes and the one with scene 0
  // remains.
  QTest::mouseClick(f.editor->btRemoveScene, Qt::LeftButton);
  ASSERT_EQ(f.t->Count(), 1);
  EXPECT_EQ(f.t->Track(0)->SceneIndex(), 0);
  EXPECT_EQ(f.editor->grdTrack->RowCount(), 4);
}

TEST(TimelineEditorWindow, ClosingLeavesEditingModeAndTheEditorStaysForReuse) {
  TEditorWindowFixture f;
  f.editor->close();
  EXPECT_FALSE(f.window->Controller().Editing());
  // Closing must hide the editor without deleting it, since the same object is used again below.
  EXPECT_EQ(f.window->TimelineEditor(), f.editor);
  // The volume faders follow each other.
  f.window->vlVolume->setValue(30);
  EXPECT_EQ(f.editor->vlVolume->value(), 30);
  f.editor->vlVolume->setValue(70);
  EXPECT_EQ(f.window->vlVolume->value(), 70);
  EXPECT_EQ(f.window->lbAudioVolume->text(), "70");
  // The static volume would otherwise carry 70 into later tests.
  IAudioPlayer::SetVolume0to100(100);
}

}  // namespace
