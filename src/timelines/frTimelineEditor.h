#pragma once
// The timeline editor: one timeline edited frame by frame against its audio. The grid shows one
// column per frame (or per group of frames when zoomed out) and a row each for the audio's
// loudness, the marks, the scene-control track and every scene track; the operator paints levels
// into selections, fades, inserts and deletes time, sets marks and scene changes, orders, locks
// and hides tracks, plays with a moving cursor, and copies levels as text. Every edit changes the
// timeline in place (no undo). The timelines window owns the editor and opens it with its player
// in editing mode, where hidden tracks are silent.

#include "timelines/TimelineEdit.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSlider;
class TMP3Analyser;
class TState;
class TStates;
class TTimeline;
class TTimelineController;
class TfrmTimelineEditor;
class TsButton;
class TsCheckBox;
class TsEdit;
class TsLabel;
class TsSpinEdit;

// The frame grid: paints only the columns in view, so a ten-hour timeline (900,000 columns at
// zoom 1) costs no more to draw than a short one. Column 0 and row 0 stay in place; the frame
// columns scroll by whole columns and the rows below row 0 by whole rows.
class TTimelineGrid final : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TTimelineGrid(TfrmTimelineEditor &editor);

  int32_t ColCount() const { return FColCount; }
  int32_t RowCount() const { return FRowCount; }
  void SetSize(int32_t cols, int32_t rows);
  // The selection, and the current cell (where the selection was last pressed or moved to).
  const TTimelineGridRect &Selection() const { return FSel; }
  int32_t Col() const { return FCol; }
  int32_t Row() const { return FRow; }
  // Selects one cell, or extends the selection from its anchor to it; limited to the grid's
  // selectable cells (row 0 and column 0 are not).
  void SelectCell(int32_t col, int32_t row, bool extend = false);
  void SetSelection(const TTimelineGridRect &sel);
  // The first frame column shown, and how many fit.
  int32_t LeftCol() const;
  void SetLeftCol(int32_t col);
  int32_t VisibleColCount() const;
  int32_t TopRow() const;
  // Pixel geometry of a cell in the viewport (for the mouse, and for tests that click there).
  QRect CellRect(int32_t col, int32_t row) const;
  // Column and row under a viewport point; -1 outside.
  std::pair<int32_t, int32_t> CellAt(const QPoint &p) const;

  static constexpr int COL_WIDTH = 6, HEADER_WIDTH = 200, ROW_HEIGHT = 25, LEVEL_ROW_HEIGHT = 40;
  static constexpr int LOCK_LEFT = 145, VISIBLE_LEFT = 175;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent *event) override;

private:
  void updateScrollBars();
  void selectionChanged();

  TfrmTimelineEditor &FEditor;
  int32_t FColCount = 1, FRowCount = 3;
  int32_t FCol = 1, FRow = 1, FAnchorCol = 1, FAnchorRow = 1;
  TTimelineGridRect FSel;
};

class TfrmTimelineEditor final : public QWidget {
  Q_OBJECT
public:
  explicit TfrmTimelineEditor(QWidget *owner);
  ~TfrmTimelineEditor() override;

  void Edit(TTimelineController *controller, TStates *states, TTimeline *t);
  void RefreshText();
  void RefreshColors();
  void SetOnCloseEditor(std::function<void()> handler) { FOnCloseEditor = std::move(handler); }
  void SetOnRefreshParent(std::function<void()> handler) { FOnRefreshParent = std::move(handler); }
  // Sets the volume fader and its label without running its handler.
  void SetVolumeFader(int pos);

  // The scene picker (null: cancelled); unset: no scene is chosen.
  std::function<TState *()> ChooseScene;
  // Asks for an audio file (empty: cancelled). Unset: the open dialog.
  std::function<QString(QWidget *parent)> AskAudioFile;
  // The volume fader moved: the owner's fader follows.
  std::function<void(int pos)> OnVolumeChange;
  // The timeline changed (the show has something new to save).
  std::function<void()> OnModified;

  TTimeline *Timeline() const { return FTimeline; }
  int32_t Zoom() const { return FZoom; }
  int32_t CursorPosition() const { return FCursorPosition; }
  int32_t StartPlayFrame() const { return FStartPlayFrame; }
  const std::vector<uint8_t> &BPMMarks() const { return FBPMMarks; }
  TMP3Analyser *Analyser() const { return FMP3Analyser.get(); }
  TTimelineController *Controller() const { return FTimelineController; }
  TStates *States() const { return FStates; }

  // The operations of the buttons, keys and mouse.
  void btPlayClick();
  void btPauseClick();
  void btStopClick();
  void btStartClick();
  void btAddMarkClick();
  void btClearMarksClick();
  void btChooseSceneClick();
  void btSceneClearClick();
  void btAddSceneClick();
  void btRemoveSceneClick();
  void btChangeSceneClick();
  void btUpClick();
  void btDownClick();
  void btFadeClick();
  void btDeleteTimeClick();
  void btInsertBlankClick();
  void btChooseMP3Click();
  void SetValueForSelection(int32_t v);
  void Toggle();
  void SetZoom(int32_t v);
  void CopyToClipboard();
  void PasteFromClipboard();
  // Space: play, pause, or back to the start frame first.
  void PlayPauseKey();
  // A scene dropped on the grid, or chosen with "Add Scene": a new track for it.
  void AddSceneTrack(int32_t page, int32_t index);
  void SetStartFrame(int32_t frame);
  void MoveCursorTo(int32_t frame);
  void GoToPosition(int32_t frame);
  void ScrollCursorToMiddle();
  void FormatGrid();
  void RefreshBPMMarks();
  void RepaintGrid();
  // The repaint test after a click or a selection: repaints when the sum of the selected rows
  // changed.
  void RepaintTest();
  void GridSelectionChanged();

  TTimelineGrid *grdTrack;
  TsButton *btPlay, *btPause, *btStop, *btStart, *btAddMark, *btClearMarks, *btChooseScene, *btSceneClear,
      *btAddScene, *btRemoveScene, *btChangeScene, *btUp, *btDown, *btMin, *btMax, *btFade, *btDeleteTime,
      *btInsertBlank, *btZoomIn, *btZoomOut, *btChooseMP3;
  QSlider *vlLevel, *vlVolume;
  TsLabel *lbSceneLevel, *lbLevel, *lbAudioVolume, *lbVolume, *pnlZoom, *pnlPlayerTime, *lbTags, *lbAudioFile,
      *lbMIDIId, *sLabel1, *sLabel2, *lbSceneName, *lbBPM;
  TsEdit *edTags, *edMP3;
  TsCheckBox *ckMasterBPM;
  TsSpinEdit *edBPM, *edBPMDiv, *edMIDIId, *edMIDIData1;

  // The drawing colours (the skin's).
  QColor FRuleColor, FCursorColor, FDataColor, FFocusedColor;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  friend class TTimelineGrid;
  void onChangeTime(int32_t frame);
  void changed();
  void hookPlayer();
  bool needsFrameColumn() const;
  bool isPlaying() const;
  void pauseIfPlaying();
  void tempoChanged();
  void midiChanged();
  void analyseAudio(const QString &path);
  bool chooseAudioFile();

  TTimelineController *FTimelineController = nullptr;
  TStates *FStates = nullptr;
  TTimeline *FTimeline = nullptr;
  std::unique_ptr<TMP3Analyser> FMP3Analyser;
  std::vector<uint8_t> FBPMMarks;
  std::function<void()> FOnCloseEditor, FOnRefreshParent;
  int32_t lastRow = 0;
  bool wCanUpdate = true;
  int32_t FStartPlayFrame = 0;
  int32_t FCursorPosition = 0;
  int32_t FZoom = 1;
};
