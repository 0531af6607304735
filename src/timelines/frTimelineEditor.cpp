/*
 * Edits one timeline on a grid: each column holds FZoom frames, row 0 shows the audio's loudness,
 * and below it come the marks, the scene changes and one row per track. TTimelineGrid paints and
 * turns mouse and keys into cells, then calls back into TfrmTimelineEditor, which holds zoom,
 * cursor and start frame and changes the timeline. Edit() attaches controller, scenes and
 * timeline; closeEvent() drops the timeline again, so the handlers test FTimeline first. An edit
 * changes the data, reports it through changed() and then refreshes what depends on it. Grid
 * columns count from 1, FCursorPosition from 0.
 */
#include "timelines/frTimelineEditor.h"

#include "engine/BPM.h"
#include "ui/CaptionTable.h"
#include "ui/TextOr.h"
#include "ui/language1.h"
#include "ui/ControlsMath.h"
#include "ui/classButtonContainer.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "platform/WinColor.h"
#include "scenes/classState.h"
#include "timelines/MP3Analyser.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "ui/ButtonLooks.h"
#include "ui/DMXUtils.h"
#include "ui/DialogRoutines.h"
#include "ui/UIGlobalColors.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sDialogs.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int TIMELINE_EDITOR_MIN_WIDTH = 1000, TIMELINE_EDITOR_MIN_HEIGHT = 300;

// The captions of the editor's buttons.
const TCaptionEntry TIMELINE_EDITOR_CAPTIONS[] = {
    {"btPlay", &lTimelineEditorPlay, "Play"},
    {"btPause", &lTimelineEditorPause, "Pause"},
    {"btStop", &lWizardConfigParamStop, "Stop"},
    {"btStart", &lTimelineEditorStart, "Start"},
    {"btAddMark", &lTimelineEditorMark, "Mark"},
    {"btClearMarks", &lTimelineEditorClearMarks, "Clear Marks"},
    {"btChooseScene", &lTimelineEditorChooseScene, "Choose Scene"},
    {"btSceneClear", &lTimelineEditorClearScene, "Clear Scene"},
    {"btAddScene", &lTimelineEditorAddScene, "Add Scene"},
    {"btRemoveScene", &lTimelineEditorRemoveScene, "Remove Scene"},
    {"btChangeScene", &lTimelineEditorChangeScene, "Change Scene"},
    {"btUp", &lSceneListCapUp, "Up"},
    {"btDown", &lSceneListCapDown, "Down"},
    {"btMin", &lTimelineEditorMin, "Min (0%)"},
    {"btMax", &lTimelineEditorMax, "Max (100%)"},
    {"btDeleteTime", &lTimelineEditorDeleteTime, "Delete time"},
    {"btInsertBlank", &lTimelineEditorInsertBlank, "Insert blank"},
};

// The table is keyed by the same names the buttons get as object names, so a button and its entry
// have to be renamed together.
QString timelineEditorCaption(const char *control) { return CaptionOf(TIMELINE_EDITOR_CAPTIONS, control); }

TsButton *timelineEditorButton(QWidget *owner, QBoxLayout *layout, const char *name, const QString &caption) {
  auto *b = new TsButton(owner);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  // The buttons take no focus, so after a click the grid still receives the digits, Space, Delete
  // and the arrow keys.
  b->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(b);
  return b;
}

TsLabel *timelineEditorLabel(QWidget *owner, const char *name, const QString &text = {}) {
  auto *l = new TsLabel(owner);
  l->setObjectName(QString::fromLatin1(name));
  l->setText(text);
  return l;
}

TsSpinEdit *timelineEditorSpin(QWidget *owner, const char *name, int min, int max, int value) {
  auto *s = new TsSpinEdit(owner);
  s->setObjectName(QString::fromLatin1(name));
  // The range has to come before the value: a spin box starts with 0 to 99, so the tempo's 120
  // would be cut to 99 if it were set first.
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

QSlider *timelineEditorFader(QWidget *owner, const char *name) {
  auto *s = new QSlider(Qt::Vertical, owner);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(0, 100);
  s->setTickInterval(25);
  s->setTickPosition(QSlider::TicksBothSides);
  // As with the buttons, moving a fader leaves the keyboard with the grid.
  s->setFocusPolicy(Qt::NoFocus);
  return s;
}

// The 16 x 16 pictures of a track's header: a padlock (closed when locked) and an eye (struck
// through when hidden).
void drawTimelineLock(QPainter &p, const QRect &r, bool locked, const QColor &c) {
  p.save();
  p.setPen(QPen(c, 1.5));
  p.setBrush(locked ? c : Qt::transparent);
  p.drawRect(QRectF(r.left() + 3, r.top() + 8, 10, 7));
  QPainterPath shackle;
  shackle.moveTo(r.left() + 5, r.top() + 8);
  // Angles start at three o'clock and grow counterclockwise, so 180 with a sweep of -180 runs from
  // the left end over the top to the right. arcTo first joins the current point to the arc's
  // start, which gives the shackle its short straight leg from y + 8 up to y + 6.
  shackle.arcTo(QRectF(r.left() + 5, r.top() + 2, 6, 8), 180, -180);
  // The open lock is the same shackle moved 2 pixels right and 2 up, off the body.
  if (!locked)
    shackle.translate(2, -2);
  p.setBrush(Qt::NoBrush);
  p.drawPath(shackle);
  p.restore();
}

void drawTimelineEye(QPainter &p, const QRect &r, bool visible, const QColor &c) {
  p.save();
  p.setPen(QPen(c, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(r.left() + 1, r.top() + 4, 14, 8));
  p.setBrush(c);
  p.drawEllipse(QRectF(r.left() + 6, r.top() + 6, 4, 4));
  if (!visible)
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.top() + 1);
  p.restore();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The grid

TTimelineGrid::TTimelineGrid(TfrmTimelineEditor &editor) : QAbstractScrollArea(&editor), FEditor(editor) {
  setObjectName(QStringLiteral("grdTrack"));
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A scroll bar value is a whole column or row, not a pixel, hence the step of 1.
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
}

// Sets the grid's size, header column and level row included, and pulls selection, current cell
// and anchor back inside. At least one column and three rows remain, so the fixed rows are there
// even without a timeline.
void TTimelineGrid::SetSize(int32_t cols, int32_t rows) {
  FColCount = std::max(cols, 1);
  FRowCount = std::max(rows, 3);
  updateScrollBars();
  // The selection stays inside the grid.
  const auto inside = [this](TTimelineGridRect r) {
    // With no frame column (FColCount 1) the last column still counts as 1, so selection and
    // current cell then name a column that does not exist. Code that needs a real frame therefore
    // tests the column count as well.
    const int32_t lastCol = std::max(FColCount - 1, 1), lastRow = FRowCount - 1;
    r.Left = std::clamp(r.Left, 1, lastCol);
    // Left is clamped before Right because it is the lower bound for Right, and std::clamp needs
    // its lower bound not to exceed the upper one. Top and Bottom follow the same order.
    r.Right = std::clamp(r.Right, r.Left, lastCol);
    r.Top = std::clamp(r.Top, 1, lastRow);
    r.Bottom = std::clamp(r.Bottom, r.Top, lastRow);
    return r;
  };
  FSel = inside(FSel);
  FCol = std::clamp(FCol, 1, std::max(FColCount - 1, 1));
  FRow = std::clamp(FRow, 1, FRowCount - 1);
  FAnchorCol = std::clamp(FAnchorCol, 1, std::max(FColCount - 1, 1));
  FAnchorRow = std::clamp(FAnchorRow, 1, FRowCount - 1);
  viewport()->update();
}

int32_t TTimelineGrid::VisibleColCount() const {
  // Whole columns only; a column cut off at the right edge is not counted. The result is at least
  // 1, so a very narrow window still gives usable scroll ranges.
  return std::max((viewport()->width() - HEADER_WIDTH) / COL_WIDTH, 1);
}

// Column 0 is the fixed header and does not scroll, so scroll value 0 means that column 1 stands
// first. TopRow does the same for the rows below the level row.
int32_t TTimelineGrid::LeftCol() const { return horizontalScrollBar()->value() + 1; }

void TTimelineGrid::SetLeftCol(int32_t col) { horizontalScrollBar()->setValue(std::max(col, 1) - 1); }

int32_t TTimelineGrid::TopRow() const { return verticalScrollBar()->value() + 1; }

void TTimelineGrid::updateScrollBars() {
  const int32_t frameCols = std::max(FColCount - 1, 0);
  // The last scroll position puts the last column at the right edge. With 100 frame columns and 40
  // visible the range is 0 to 60, so LeftCol is at most 61 and columns 61 to 100 are shown.
  horizontalScrollBar()->setRange(0, std::max(frameCols - VisibleColCount(), 0));
  horizontalScrollBar()->setPageStep(VisibleColCount());
  const int visibleRows = std::max((viewport()->height() - LEVEL_ROW_HEIGHT) / ROW_HEIGHT, 1);
  verticalScrollBar()->setRange(0, std::max(FRowCount - 1 - visibleRows, 0));
  verticalScrollBar()->setPageStep(visibleRows);
}

QRect TTimelineGrid::CellRect(int32_t col, int32_t row) const {
  // Column 0 and row 0 stay in place, the others are placed relative to the first one shown. A
  // cell scrolled out to the left or the top gets a position before the grid's area, so callers
  // clip or start at LeftCol and TopRow.
  const int x = col == 0 ? 0 : HEADER_WIDTH + (col - LeftCol()) * COL_WIDTH;
  const int w = col == 0 ? HEADER_WIDTH : COL_WIDTH;
  const int y = row == 0 ? 0 : LEVEL_ROW_HEIGHT + (row - TopRow()) * ROW_HEIGHT;
  const int h = row == 0 ? LEVEL_ROW_HEIGHT : ROW_HEIGHT;
  return {x, y, w, h};
}

// The inverse of CellRect: the cell under a viewport point, with -1 for a column or row outside
// the grid. With LeftCol 5, a point two and a half column widths right of the header lies in
// column 7.
std::pair<int32_t, int32_t> TTimelineGrid::CellAt(const QPoint &p) const {
  int32_t col = -1, row = -1;
  if (p.x() >= 0 && p.x() < HEADER_WIDTH)
    col = 0;
  else if (p.x() >= HEADER_WIDTH) {
    col = LeftCol() + (p.x() - HEADER_WIDTH) / COL_WIDTH;
    if (col >= FColCount)
      col = -1;
  }
  if (p.y() >= 0 && p.y() < LEVEL_ROW_HEIGHT)
    row = 0;
  else if (p.y() >= LEVEL_ROW_HEIGHT) {
    row = TopRow() + (p.y() - LEVEL_ROW_HEIGHT) / ROW_HEIGHT;
    if (row >= FRowCount)
      row = -1;
  }
  return {col, row};
}

// Sets a finished rectangle: its top left corner becomes the anchor for a later extension, its
// bottom right corner the current cell. SetSize with the unchanged size is called for its
// clamping, so a rectangle reaching outside the grid is cut to fit.
void TTimelineGrid::SetSelection(const TTimelineGridRect &sel) {
  FAnchorCol = sel.Left;
  FAnchorRow = sel.Top;
  FCol = sel.Right;
  FRow = sel.Bottom;
  FSel = sel;
  SetSize(FColCount, FRowCount);
  selectionChanged();
}

// Moves the current cell, either alone or, with extend, stretching the selection from the anchor.
// Cells outside the grid are clamped to the nearest one, so the arrow keys can simply add or
// subtract 1; without a frame column nothing happens.
void TTimelineGrid::SelectCell(int32_t col, int32_t row, bool extend) {
  if (FColCount < 2)
    return;
  col = std::clamp(col, 1, FColCount - 1);
  row = std::clamp(row, 1, FRowCount - 1);
  if (!extend) {
    FAnchorCol = col;
    FAnchorRow = row;
  }
  FCol = col;
  FRow = row;
  // The anchor may lie on either side of the current cell: anchor column 5 and current column 3
  // give Left 3 and Right 5. Scrolling then goes just far enough: with columns 1 to 40 shown,
  // selecting 41 makes 2 the first column.
  FSel = {std::min(FAnchorCol, col), std::min(FAnchorRow, row), std::max(FAnchorCol, col), std::max(FAnchorRow, row)};
  // The current cell stays in view.
  if (col < LeftCol())
    SetLeftCol(col);
  else if (col >= LeftCol() + VisibleColCount())
    SetLeftCol(col - VisibleColCount() + 1);
  selectionChanged();
}

void TTimelineGrid::selectionChanged() {
  viewport()->update();
  FEditor.GridSelectionChanged();
}

void TTimelineGrid::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  // The scroll ranges depend on how many columns and rows fit, so they are worked out again for
  // the new size.
  updateScrollBars();
}

// The whole viewport is redrawn instead of shifted, because the header column and the level row
// stay put while the cells move.
void TTimelineGrid::scrollContentsBy(int, int) { viewport()->update(); }

bool TTimelineGrid::viewportEvent(QEvent *event) {
  // Scenes can be dropped on the grid. The first function tells whether the drag carries a scene
  // at all, the second takes the drop and adds a track for its page and index; it refuses while no
  // timeline is being edited.
  const bool drag = HandleDropTargetEvent(
      event, [](const QMimeData *data) { return SceneDragFromMime(data).has_value(); },
      [this](const QMimeData *data, const QPoint &) {
        const auto scene = SceneDragFromMime(data);
        if (!scene || !FEditor.FTimeline)
          return false;
        FEditor.AddSceneTrack(scene->first, scene->second);
        return true;
      });
  return drag || QAbstractScrollArea::viewportEvent(event);
}

// Paints in layers, later ones over earlier ones: selection, cursor column, start and beat lines,
// loudness, cells, then row lines and headers, and last the frame of the focused cell. It only
// reads the editor's state, so whoever changes zoom, cursor, colours or timeline has to ask for a
// repaint.
void TTimelineGrid::paintEvent(QPaintEvent *) {
  QPainter p(viewport());
  const TfrmTimelineEditor &e = FEditor;
  const QColor back = ResolveColor(UIBackColor);
  p.fillRect(viewport()->rect(), back);
  const TTimeline *t = e.FTimeline;
  if (!t || !e.isVisible())
    return;
  const int32_t zoom = e.FZoom;
  const int32_t first = LeftCol();
  // One column more than fits in full, so that the one cut off at the right edge is painted too.
  const int32_t last = std::min(FColCount - 1, first + VisibleColCount());
  const int32_t topRow = TopRow();
  const int lastRowY = viewport()->height();
  // Calls f for the fixed level row and then for the rows from the first one scrolled to down to
  // the viewport's lower edge.
  const auto rowsShown = [&](auto f) {
    f(0);
    for (int32_t r = topRow; r < FRowCount; ++r) {
      if (CellRect(0, r).top() >= lastRowY)
        break;
      f(r);
    }
  };
  // Selection.
  if (FColCount > 1) {
    const QRect a = CellRect(std::max(FSel.Left, first), FSel.Top), b = CellRect(std::min(FSel.Right, last), FSel.Bottom);
    // Without this test a selection scrolled out of view would give corners in the wrong order,
    // since a and b are limited to the columns shown.
    if (FSel.Right >= first && FSel.Left <= last) {
      QColor sel = e.FFocusedColor;
      sel.setAlpha(70);
      p.fillRect(QRect(a.topLeft(), b.bottomRight()).intersected(QRect(HEADER_WIDTH, LEVEL_ROW_HEIGHT, viewport()->width(),
                                                                         viewport()->height())),
                 sel);
    }
  }
  // Cursor column.
  if (e.FCursorPosition + 1 >= first && e.FCursorPosition + 1 <= last) {
    // FCursorPosition counts from 0 and the grid's frame columns from 1, hence the + 1. A position
    // of -1 maps to the header column, which is below first, so no cursor is drawn.
    const QRect c = CellRect(e.FCursorPosition + 1, 0);
    p.fillRect(QRect(c.left(), 0, COL_WIDTH, viewport()->height()), e.FCursorColor);
  }
  const auto &marks = t->FMarkTrack.Frames;
  const auto &control = t->FSceneControlTrack.Frames;
  const std::vector<int32_t> *levels = e.FMP3Analyser ? &e.FMP3Analyser->AudioData : nullptr;
  const int32_t start = e.FStartPlayFrame;
  for (int32_t col = first; col <= last; ++col) {
    // Column 3 at zoom 4 covers frames 8 to 11; f1 is the first frame after the column. The data
    // vectors may be shorter than the grid, so each loop below also stops at the end of its own
    // vector.
    const int64_t f0 = int64_t(col - 1) * zoom, f1 = f0 + zoom;  // frames of the column
    const int x = CellRect(col, 0).left();
    // Start frame and beat lines over the whole height.
    if (start >= f0 && start < f1)
      p.fillRect(QRect(x, 0, 3, viewport()->height()), e.FRuleColor);
    else if (zoom < 6) {
      // One line per column is enough, so the first beat found ends the search. From 6 frames a
      // column on, beat lines are left out.
      for (int64_t f = f0; f < f1 && f < int64_t(e.FBPMMarks.size()); ++f)
        if (e.FBPMMarks[static_cast<size_t>(f)]) {
          p.fillRect(QRect(x, LEVEL_ROW_HEIGHT, 1, viewport()->height()), e.FRuleColor);
          break;
        }
    }
    // The audio's loudness: the first and second 20 ms of the frames.
    if (levels && !levels->empty()) {
      int32_t left = 0, right = 0;
      // AudioData has two values per frame: frame 10 uses entries 20 and 21. Beyond the end of the
      // audio the level reads as 0.
      const auto level = [&](int64_t i) { return i < int64_t(levels->size()) ? (*levels)[static_cast<size_t>(i)] : 0; };
      if (zoom == 1) {
        left = level(2 * f0);
        right = level(2 * f0 + 1);
      } else {
        const int64_t half = f0 + zoom / 2;
        for (int64_t f = f0; f < half; ++f)
          left = std::max(left, level(2 * f));
        for (int64_t f = half; f < f1; ++f)
          right = std::max(right, level(2 * f + 1));
      }
      // Scales a loudness of 0 to 32768 to the height of the level row: 16384 fills half of it.
      // The clamp keeps a larger value from drawing a bar taller than the row.
      const int hl = int(int64_t(std::clamp(left, 0, 32768)) * LEVEL_ROW_HEIGHT / 32768);
      const int hr = int(int64_t(std::clamp(right, 0, 32768)) * LEVEL_ROW_HEIGHT / 32768);
      p.fillRect(QRect(x, LEVEL_ROW_HEIGHT - hl, 3, hl), e.FDataColor);
      p.fillRect(QRect(x + 3, LEVEL_ROW_HEIGHT - hr, 3, hr), e.FDataColor);
    }
    rowsShown([&](int32_t row) {
      if (row == 0)
        return;
      const QRect cell = CellRect(col, row);
      if (row == TIMELINE_ROW_MARKS) {
        // A mark on any frame of the column fills the cell, so marks stay visible when zoomed out.
        for (int64_t f = f0; f < f1 && f < int64_t(marks.size()); ++f)
          if (marks[static_cast<size_t>(f)].InUse) {
            p.fillRect(cell, e.FDataColor);
            break;
          }
      } else if (row == TIMELINE_ROW_SCENES) {
        const TState *scene = nullptr;
        bool used = false;
        // The first scene change in the column decides the cell's colour; later ones in the same
        // column show only at a finer zoom. A scene without a colour of its own takes the data
        // colour, and a cell without a scene gets a thin line at its lower edge.
        for (int64_t f = f0; f < f1 && f < int64_t(control.size()); ++f)
          if (const auto &r = control[static_cast<size_t>(f)]; r.InUse) {
            used = true;
            scene = e.FStates ? e.FStates->Locate(r.ScenePage, r.SceneIndex) : nullptr;
            break;
          }
        if (used && scene)
          p.fillRect(cell, scene->FUIColor ? ResolveColor(TColor(scene->FUIColor)) : e.FDataColor);
        else
          p.fillRect(QRect(cell.left(), cell.bottom() - 1, cell.width(), 2), e.FDataColor);
      } else {
        const int i = row - TIMELINE_ROW_FIRST_TRACK;
        if (i >= t->Count())
          return;
        const TTimelineTrack &track = *t->Track(i);
        int level = 0;
        // The column shows the highest level of its frames, so a short flash does not vanish when
        // zoomed out. Levels 0, 80 and 20 in one column draw a bar of 80 percent.
        for (int64_t f = f0; f < f1 && f < track.GetFrameCount(); ++f)
          level = std::max<int>(level, track.Frames[static_cast<size_t>(f)]);
        // Levels are percentages, so 50 gives half the row's height. The + 1 in the bar's top is
        // needed because QRect's bottom() is the last pixel inside the rectangle.
        const int h = level * ROW_HEIGHT / 100;
        if (h > 0)
          p.fillRect(QRect(cell.left(), cell.bottom() + 1 - h, COL_WIDTH, h), e.FDataColor);
      }
    });
  }
  // Row lines and the header column.
  p.setPen(QPen(e.FRuleColor, 1));
  rowsShown([&](int32_t row) {
    const QRect h = CellRect(0, row);
    p.fillRect(h, back);
    // The pen is set again for each row, because the caption and the selection frame of the row
    // before leave their own pens behind.
    p.setPen(QPen(e.FRuleColor, 1));
    p.drawLine(0, h.bottom(), viewport()->width(), h.bottom());
    QColor text = e.FDataColor;
    QString caption;
    if (row == TIMELINE_ROW_MARKS)
      caption = lTimelineEditorMarks;
    else if (row == TIMELINE_ROW_SCENES)
      caption = lTimelineEditorScenesTrack;
    else if (row >= TIMELINE_ROW_FIRST_TRACK && row - TIMELINE_ROW_FIRST_TRACK < t->Count()) {
      const TTimelineTrack &track = *t->Track(row - TIMELINE_ROW_FIRST_TRACK);
      const TState *scene = e.FStates ? e.FStates->Locate(track.ScenePage(), track.SceneIndex()) : nullptr;
      caption = GetStateDescriptionForExtraFunction(scene);
      if (scene && scene->FUIColor) {
        p.fillRect(h, ResolveColor(TColor(scene->FUIColor)));
        // On a header filled with the scene's colour, the caption, the padlock and the eye use a
        // text colour worked out from that fill instead of the data colour.
        text = ResolveColor(DrawnTextColor(TColor(scene->FUIColor)));
      }
      drawTimelineLock(p, QRect(LOCK_LEFT, h.top() + (h.height() - 16) / 2, 16, 16), track.Lock(), text);
      drawTimelineEye(p, QRect(VISIBLE_LEFT, h.top() + (h.height() - 16) / 2, 16, 16), track.Visible(), text);
    }
    if (!caption.isEmpty()) {
      p.setPen(text);
      p.drawText(QRect(2, h.top() + 5, LOCK_LEFT - 4, h.height() - 5), Qt::AlignLeft | Qt::AlignTop,
                 p.fontMetrics().elidedText(caption, Qt::ElideRight, LOCK_LEFT - 4));
    }
    // The header cells of the selected rows.
    if (row >= FSel.Top && row <= FSel.Bottom && row > 0) {
      p.setPen(QPen(e.FFocusedColor, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(h.adjusted(1, 1, -1, -1));
    }
  });
  // The focused cell.
  if (hasFocus() && FColCount > 1) {
    p.setPen(QPen(e.FFocusedColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(CellRect(FCol, FRow).adjusted(0, 0, -1, -1));
  }
}

// What a press does depends on where it lands. On the level row the left button moves the player
// there and the right button sets the start frame. In a track's header it switches the lock or the
// eye, or selects the whole row; on a cell it selects, and with Shift extends from the anchor.
void TTimelineGrid::mousePressEvent(QMouseEvent *event) {
  const auto [col, row] = CellAt(event->position().toPoint());
  if (col < 0 || row < 0 || !FEditor.FTimeline)
    return;
  setFocus();
  if (event->button() == Qt::LeftButton) {
    if (row == 0 && col >= 1) {
      FEditor.GoToPosition(TimelineColumnFirstFrame(col, FEditor.FZoom));
    } else if (col == 0 && row >= TIMELINE_ROW_FIRST_TRACK) {
      const int x = int(event->position().x());
      TTimelineTrack *track = FEditor.FTimeline->Track(row - TIMELINE_ROW_FIRST_TRACK);
      if (x > LOCK_LEFT && x < VISIBLE_LEFT)
        track->SetLock(!track->Lock());
      else if (x >= VISIBLE_LEFT)
        track->SetVisible(!track->Visible());
      else {
        // The anchor goes to column 1 and the selection is extended to the last column, which
        // selects the track's whole length. SelectCell scrolls to that last column, so the view is
        // brought back to the start afterwards.
        FAnchorCol = 1;
        FAnchorRow = row;
        SelectCell(FColCount - 1, row, true);
        SetLeftCol(1);
      }
      viewport()->update();
    } else if (col >= 1 && row >= 1) {
      SelectCell(col, row, event->modifiers() == Qt::ShiftModifier);
    }
  } else if (event->button() == Qt::RightButton && row == 0 && col >= 1) {
    FEditor.SetStartFrame(TimelineColumnFirstFrame(col, FEditor.FZoom));
  }
  FEditor.RepaintTest();
}

void TTimelineGrid::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton))
    return;
  // Dragging extends the selection from the anchor the press has set. Header, level row and points
  // outside the grid are passed over, so the selection keeps its last extent there.
  const auto [col, row] = CellAt(event->position().toPoint());
  if (col >= 1 && row >= 1)
    SelectCell(col, row, true);
}

void TTimelineGrid::mouseDoubleClickEvent(QMouseEvent *event) {
  const auto [col, row] = CellAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || col < 1 || row < 1 || !FEditor.FTimeline)
    return;
  // The double-clicked cell is the one acted on, whatever the press before it selected.
  if (col != FCol || row != FRow)
    SelectCell(col, row);
  // The marks row toggles a mark and the scenes row asks for a scene; a track row toggles its
  // levels. When the press before has extended a selection to this very cell, it is still in place
  // and Toggle acts on all of it.
  if (row == TIMELINE_ROW_MARKS)
    FEditor.btAddMarkClick();
  else if (row == TIMELINE_ROW_SCENES)
    FEditor.btChooseSceneClick();
  else
    FEditor.Toggle();
}

void TTimelineGrid::wheelEvent(QWheelEvent *event) {
  // Ctrl with the wheel zooms: turning down puts one frame more into a column, turning up one
  // less. The event is consumed so that the grid does not scroll as well; SetZoom ignores steps
  // beyond the valid range.
  if (event->modifiers() == Qt::ControlModifier) {
    const int delta = event->angleDelta().y();
    if (delta < 0)
      FEditor.SetZoom(FEditor.FZoom + 1);
    else if (delta > 0)
      FEditor.SetZoom(FEditor.FZoom - 1);
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
  viewport()->update();
}

void TTimelineGrid::keyPressEvent(QKeyEvent *event) {
  TfrmTimelineEditor &e = FEditor;
  // The keypad flag is dropped, so that the keypad's digits, plus and minus count as plain keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool shift = mods == Qt::ShiftModifier;
  const QString text = event->text();
  if (mods == Qt::ControlModifier && event->key() == Qt::Key_C) {
    e.CopyToClipboard();
  } else if (mods == Qt::ControlModifier && event->key() == Qt::Key_V) {
    e.PasteFromClipboard();
  } else if (event->key() == Qt::Key_Delete) {
    e.btDeleteTimeClick();
  } else if (event->key() == Qt::Key_Insert) {
    e.btInsertBlankClick();
  } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ||
             event->key() == Qt::Key_Down || event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
    // The target may lie one step outside the grid; SelectCell clamps it, so Left in column 1
    // stays there. With Shift the anchor is kept and the selection grows.
    int32_t col = FCol, row = FRow;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Home: col = 1; break;
    default: col = FColCount - 1; break;
    }
    SelectCell(col, row, shift);
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // On the marks and scenes rows Enter makes the current column the start frame for playing; on
    // a track it toggles the levels of the selection.
    if ((FRow == TIMELINE_ROW_MARKS || FRow == TIMELINE_ROW_SCENES) && FCol >= 1)
      e.SetStartFrame(TimelineColumnFirstFrame(FCol, e.FZoom));
    else if (FRow >= TIMELINE_ROW_FIRST_TRACK)
      e.Toggle();
  } else if (text.size() == 1 && (mods == Qt::NoModifier || shift)) {
    // Digits set the level in tens: 3 gives 30 percent, and 0 stands for 100. Shift is let through
    // because plus needs it on many keyboards. Minus zooms out, which means more frames per
    // column, so FZoom goes up.
    const QChar c = text.front();
    if (c >= u'1' && c <= u'9')
      e.SetValueForSelection((c.unicode() - u'0') * 10);
    else if (c == u'0')
      e.SetValueForSelection(100);
    else if (c == u'f' || c == u'F')
      e.btFadeClick();
    else if (c == u'm' || c == u'M')
      e.btAddMarkClick();
    else if (c == u' ')
      e.PlayPauseKey();
    else if (c == u'-')
      e.SetZoom(e.FZoom + 1);
    else if (c == u'+' || c == u'=')
      e.SetZoom(e.FZoom - 1);
    else {
      // A key without a meaning here goes on to the base class, and the repaint check at the end
      // is skipped.
      QAbstractScrollArea::keyPressEvent(event);
      return;
    }
  } else {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  e.RepaintTest();
}

// ---------------------------------------------------------------------------------------------
// The window

TfrmTimelineEditor::TfrmTimelineEditor(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmTimelineEditor"));
  setMinimumSize(TIMELINE_EDITOR_MIN_WIDTH, TIMELINE_EDITOR_MIN_HEIGHT);
  resize(1100, 520);
  auto *layout = new QVBoxLayout(this);
  auto *transport = new QHBoxLayout;
  layout->addLayout(transport);
  btPlay = timelineEditorButton(this, transport, "btPlay", timelineEditorCaption("btPlay"));
  btPause = timelineEditorButton(this, transport, "btPause", timelineEditorCaption("btPause"));
  btStop = timelineEditorButton(this, transport, "btStop", timelineEditorCaption("btStop"));
  btStart = timelineEditorButton(this, transport, "btStart", timelineEditorCaption("btStart"));
  pnlPlayerTime = timelineEditorLabel(this, "pnlPlayerTime", TextOr(lPlayerStopped, "STOPPED"));
  pnlPlayerTime->setFrameShape(QFrame::Panel);
  pnlPlayerTime->setMinimumWidth(110);
  pnlPlayerTime->setAlignment(Qt::AlignCenter);
  transport->addWidget(pnlPlayerTime);
  // The marks and the scene-control track on a row of their own: on one row with the transport
  // and the zoom they need more than the window's smallest width, and would cover each other.
  auto *controlTracks = new QHBoxLayout;
  layout->addLayout(controlTracks);
  btAddMark = timelineEditorButton(this, controlTracks, "btAddMark", timelineEditorCaption("btAddMark"));
  btClearMarks = timelineEditorButton(this, controlTracks, "btClearMarks", timelineEditorCaption("btClearMarks"));
  btChooseScene = timelineEditorButton(this, controlTracks, "btChooseScene", timelineEditorCaption("btChooseScene"));
  btSceneClear = timelineEditorButton(this, controlTracks, "btSceneClear", timelineEditorCaption("btSceneClear"));
  lbSceneName = timelineEditorLabel(this, "lbSceneName");
  lbSceneName->setMinimumWidth(120);
  controlTracks->addWidget(lbSceneName, 1);
  // The stretch is added after the time display and before the zoom controls, which pushes those
  // to the right edge.
  transport->addStretch(1);
  btZoomOut = timelineEditorButton(this, transport, "btZoomOut", QString());
  pnlZoom = timelineEditorLabel(this, "pnlZoom");
  pnlZoom->setFrameShape(QFrame::Panel);
  pnlZoom->setMinimumWidth(90);
  pnlZoom->setAlignment(Qt::AlignCenter);
  transport->addWidget(pnlZoom);
  btZoomIn = timelineEditorButton(this, transport, "btZoomIn", QString());

  auto *edits = new QHBoxLayout;
  layout->addLayout(edits);
  btAddScene = timelineEditorButton(this, edits, "btAddScene", timelineEditorCaption("btAddScene"));
  btRemoveScene = timelineEditorButton(this, edits, "btRemoveScene", timelineEditorCaption("btRemoveScene"));
  btChangeScene = timelineEditorButton(this, edits, "btChangeScene", timelineEditorCaption("btChangeScene"));
  btUp = timelineEditorButton(this, edits, "btUp", timelineEditorCaption("btUp"));
  btDown = timelineEditorButton(this, edits, "btDown", timelineEditorCaption("btDown"));
  btMin = timelineEditorButton(this, edits, "btMin", timelineEditorCaption("btMin"));
  btMax = timelineEditorButton(this, edits, "btMax", timelineEditorCaption("btMax"));
  btFade = timelineEditorButton(this, edits, "btFade", TextOr(lDoFade, "Fade"));
  btDeleteTime = timelineEditorButton(this, edits, "btDeleteTime", timelineEditorCaption("btDeleteTime"));
  btInsertBlank = timelineEditorButton(this, edits, "btInsertBlank", timelineEditorCaption("btInsertBlank"));
  edits->addStretch(1);

  auto *fields = new QHBoxLayout;
  layout->addLayout(fields);
  lbAudioFile = timelineEditorLabel(this, "lbAudioFile");
  edMP3 = new TsEdit(this);
  edMP3->setObjectName(QStringLiteral("edMP3"));
  edMP3->setReadOnly(true);
  btChooseMP3 = timelineEditorButton(this, fields, "btChooseMP3", QString());
  // The file button is already in the row, as its helper adds it at once; inserting at 0 and 1
  // puts the label and the path in front of it.
  fields->insertWidget(0, lbAudioFile);
  fields->insertWidget(1, edMP3, 2);
  lbTags = timelineEditorLabel(this, "lbTags");
  edTags = new TsEdit(this);
  edTags->setObjectName(QStringLiteral("edTags"));
  fields->addWidget(lbTags);
  fields->addWidget(edTags, 1);
  ckMasterBPM = new TsCheckBox(this);
  ckMasterBPM->setObjectName(QStringLiteral("ckMasterBPM"));
  fields->addWidget(ckMasterBPM);
  lbBPM = timelineEditorLabel(this, "lbBPM", QStringLiteral("BPM"));
  fields->addWidget(lbBPM);
  edBPM = timelineEditorSpin(this, "edBPM", 30, 200, 120);
  fields->addWidget(edBPM);
  edBPMDiv = timelineEditorSpin(this, "edBPMDiv", 0, 32, 1);
  fields->addWidget(edBPMDiv);
  lbMIDIId = timelineEditorLabel(this, "lbMIDIId");
  fields->addWidget(lbMIDIId);
  edMIDIId = timelineEditorSpin(this, "edMIDIId", 0, 127, 0);
  sLabel2 = timelineEditorLabel(this, "sLabel2", QStringLiteral("(1-127)"));
  edMIDIData1 = timelineEditorSpin(this, "edMIDIData1", 0, 127, 0);
  sLabel1 = timelineEditorLabel(this, "sLabel1", QStringLiteral("(0-127)"));
  for (QWidget *w : std::initializer_list<QWidget *>{edMIDIId, sLabel2, edMIDIData1, sLabel1})
    fields->addWidget(w);

  auto *body = new QHBoxLayout;
  layout->addLayout(body, 1);
  grdTrack = new TTimelineGrid(*this);
  body->addWidget(grdTrack, 1);
  auto *faders = new QGridLayout;
  body->addLayout(faders);
  lbLevel = timelineEditorLabel(this, "lbLevel", QStringLiteral("Level"));
  lbSceneLevel = timelineEditorLabel(this, "lbSceneLevel", QStringLiteral("0"));
  vlLevel = timelineEditorFader(this, "vlLevel");
  lbVolume = timelineEditorLabel(this, "lbVolume");
  lbAudioVolume = timelineEditorLabel(this, "lbAudioVolume");
  vlVolume = timelineEditorFader(this, "vlVolume");
  faders->addWidget(lbLevel, 0, 0, Qt::AlignHCenter);
  faders->addWidget(vlLevel, 1, 0, Qt::AlignHCenter);
  faders->addWidget(lbSceneLevel, 2, 0, Qt::AlignHCenter);
  faders->addWidget(lbVolume, 0, 1, Qt::AlignHCenter);
  faders->addWidget(vlVolume, 1, 1, Qt::AlignHCenter);
  faders->addWidget(lbAudioVolume, 2, 1, Qt::AlignHCenter);

  connect(btPlay, &QPushButton::clicked, this, &TfrmTimelineEditor::btPlayClick);
  connect(btPause, &QPushButton::clicked, this, &TfrmTimelineEditor::btPauseClick);
  connect(btStop, &QPushButton::clicked, this, &TfrmTimelineEditor::btStopClick);
  connect(btStart, &QPushButton::clicked, this, &TfrmTimelineEditor::btStartClick);
  connect(btAddMark, &QPushButton::clicked, this, &TfrmTimelineEditor::btAddMarkClick);
  connect(btClearMarks, &QPushButton::clicked, this, &TfrmTimelineEditor::btClearMarksClick);
  connect(btChooseScene, &QPushButton::clicked, this, &TfrmTimelineEditor::btChooseSceneClick);
  connect(btSceneClear, &QPushButton::clicked, this, &TfrmTimelineEditor::btSceneClearClick);
  connect(btAddScene, &QPushButton::clicked, this, &TfrmTimelineEditor::btAddSceneClick);
  connect(btRemoveScene, &QPushButton::clicked, this, &TfrmTimelineEditor::btRemoveSceneClick);
  connect(btChangeScene, &QPushButton::clicked, this, &TfrmTimelineEditor::btChangeSceneClick);
  connect(btUp, &QPushButton::clicked, this, &TfrmTimelineEditor::btUpClick);
  connect(btDown, &QPushButton::clicked, this, &TfrmTimelineEditor::btDownClick);
  // Min and Max go the same way as the fader and the digit keys, with fixed levels of 0 and 100.
  connect(btMin, &QPushButton::clicked, this, [this] { SetValueForSelection(0); });
  connect(btMax, &QPushButton::clicked, this, [this] { SetValueForSelection(100); });
  connect(btFade, &QPushButton::clicked, this, &TfrmTimelineEditor::btFadeClick);
  connect(btDeleteTime, &QPushButton::clicked, this, &TfrmTimelineEditor::btDeleteTimeClick);
  connect(btInsertBlank, &QPushButton::clicked, this, &TfrmTimelineEditor::btInsertBlankClick);
  connect(btZoomIn, &QPushButton::clicked, this, [this] { SetZoom(FZoom - 1); });
  connect(btZoomOut, &QPushButton::clicked, this, [this] { SetZoom(FZoom + 1); });
  connect(btChooseMP3, &QPushButton::clicked, this, &TfrmTimelineEditor::btChooseMP3Click);
  // The level fader shows its value and sets it on the selection (the fader's scale grows upward).
  connect(vlLevel, &QSlider::valueChanged, this, [this](int v) {
    lbSceneLevel->setText(QString::number(v));
    SetValueForSelection(v);
  });
  connect(vlVolume, &QSlider::valueChanged, this, [this](int v) {
    // Only a move of the fader itself arrives here. SetVolumeFader blocks the signal, so a volume
    // set from outside is not sent back through OnVolumeChange.
    IAudioPlayer::SetVolume0to100(v);
    lbAudioVolume->setText(QString::number(v));
    if (OnVolumeChange)
      OnVolumeChange(v);
  });
  connect(edTags, &QLineEdit::textChanged, this, [this](const QString &text) {
    // Edit() also fills this field; wCanUpdate is false then, so loading a timeline does not count
    // as a change to it.
    if (FTimeline && wCanUpdate) {
      FTimeline->SetTags(text);
      changed();
    }
  });
  connect(edBPM, &QSpinBox::valueChanged, this, [this] { tempoChanged(); });
  connect(edBPMDiv, &QSpinBox::valueChanged, this, [this] { tempoChanged(); });
  // clicked comes only from the operator, not from the setChecked in Edit(). Turning the box on
  // passes the current tempo to RecalcBPM at once, turning it off only stores the choice.
  connect(ckMasterBPM, &QCheckBox::clicked, this, [this] {
    if (!wCanUpdate || !FTimeline)
      return;
    FTimeline->SetForceMasterBPM(ckMasterBPM->isChecked());
    changed();
    if (ckMasterBPM->isChecked())
      RecalcBPM(edBPM->value(), edBPMDiv->value());
  });
  connect(edMIDIId, &QSpinBox::valueChanged, this, [this] { midiChanged(); });
  connect(edMIDIData1, &QSpinBox::valueChanged, this, [this] { midiChanged(); });

  // These calls reach the labels, buttons and the grid, so they come after all of them have been
  // created.
  RefreshColors();
  RefreshText();
  RegisterDialogRoutines(this);
  FormatGrid();
}

TfrmTimelineEditor::~TfrmTimelineEditor() {
  // An editor freed while open still holds the player's events; a closed one gave them back.
  if (FTimelineController && isVisible()) {
    // Both handlers capture this editor, so the player must not keep them once it is gone.
    FTimelineController->OnChangeTime = nullptr;
    FTimelineController->OnAutoStop = nullptr;
  }
}

void TfrmTimelineEditor::RefreshText() {
  // The caption text is joined directly to the timeline's name; without a timeline its outer
  // spaces are trimmed off.
  if (FTimeline)
    setWindowTitle(lTimelineEditor + FTimeline->Name());
  else
    setWindowTitle(lTimelineEditor.trimmed());
  lbTags->setText(lTimelineEditorTags);
  lbAudioFile->setText(lTimelineEditorAudioFile);
  btChooseMP3->setText(lTimelineEditorChooseAudioFile);
  ckMasterBPM->setText(lTimelineForceMasterBPM);
  lbMIDIId->setText(lMIDIId);
  lbVolume->setText(lVolume);
  ApplyCaptions(*this, TIMELINE_EDITOR_CAPTIONS);
  btZoomIn->setToolTip(lhintZoomIn);
  btZoomOut->setToolTip(lhintZoomOut);
  ApplyButtonLook(btZoomIn);
  ApplyButtonLook(btZoomOut);
  grdTrack->viewport()->update();
}

void TfrmTimelineEditor::RefreshColors() {
  // The colours are resolved once and kept, because paintEvent uses them for every cell. A change
  // of the colour scheme therefore shows only after this has run.
  FDataColor = ResolveColor(UITextColor);
  FRuleColor = ResolveColor(UITextColor);
  FCursorColor = ResolveColor(UIHighlightColor);
  FFocusedColor = ResolveColor(UIFocusColor);
  grdTrack->viewport()->update();
}

void TfrmTimelineEditor::SetVolumeFader(int pos) {
  // The blocked signal would also have updated the label, so the label is set by hand here.
  const QSignalBlocker block(vlVolume);
  vlVolume->setValue(pos);
  lbAudioVolume->setText(QString::number(pos));
}

void TfrmTimelineEditor::hookPlayer() {
  // The player offers its frame by reference, but onChangeTime takes a copy, so the editor follows
  // the player without altering its position. Assigning replaces any handler set before.
  FTimelineController->OnChangeTime = [this](int32_t &frame) { onChangeTime(frame); };
  FTimelineController->OnAutoStop = [this] { pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED")); };
}

// Attaches the editor to a timeline and opens the window. The timeline's data, zoom and audio are
// in place before the grid is sized, and the input fields are filled while their handlers are held
// back. Controller, states and timeline are kept as plain pointers and have to stay valid while
// the editor is open.
void TfrmTimelineEditor::Edit(TTimelineController *controller, TStates *states, TTimeline *t) {
  FTimelineController = controller;
  FStartPlayFrame = 0;
  t->ShowAllTracks();
  hookPlayer();
  FStates = states;
  FTimeline = t;
  FZoom = 1;
  FCursorPosition = 0;
  controller->Player().SetFilename(t->AudioFile());
  analyseAudio(t->AudioFile());
  edMP3->setText(t->AudioFile());
  // The size has to be set before a cell is selected, since SelectCell clamps to the current
  // columns and does nothing when there are none.
  FormatGrid();
  grdTrack->SetLeftCol(1);
  grdTrack->SelectCell(1, 1);
  // tempoChanged stores both tempo fields at once. If it ran while edBPM is being filled, the
  // divisor still showing from the previous timeline would overwrite this one's before it is read
  // two lines further on.
  wCanUpdate = false;
  {
    // midiChanged does not look at wCanUpdate, so its two fields need their signals blocked:
    // filling edMIDIId would otherwise store the old edMIDIData1 in the new timeline.
    const QSignalBlocker b1(edMIDIId), b2(edMIDIData1);
    edMIDIId->setValue(t->MIDIId());
    edMIDIData1->setValue(t->MIDIData1());
  }
  edTags->setText(t->Tags());
  ckMasterBPM->setChecked(t->ForceMasterBPM());
  edBPM->setValue(t->BPM());
  edBPMDiv->setValue(t->BPMDiv());
  if (wpConfigNode)
    SetFormPosition(this, wpConfigNode);
  wCanUpdate = true;
  // Uses the tempo shown in edBPM, so it follows the filling of the fields.
  RefreshBPMMarks();
  SetVolumeFader(IAudioPlayer::GetVolume0to100());
  pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
  RefreshText();
  show();
  raise();
  activateWindow();
  grdTrack->setFocus();
  // A timeline without audio asks for a file straight away, once the window is on screen.
  if (t->AudioFile().isEmpty())
    btChooseMP3Click();
}

void TfrmTimelineEditor::closeEvent(QCloseEvent *event) {
  // Frees the loudness data; the next Edit() makes a new analyser. paintEvent draws no loudness
  // while there is none.
  FMP3Analyser.reset();
  if (wpConfigNode)
    GetFormPosition(this, wpConfigNode);
  if (FTimelineController)
    btStopClick();
  QWidget::closeEvent(event);
  // A closed editor waits for its next timeline: the show may replace this one meanwhile.
  FTimeline = nullptr;
  if (FOnCloseEditor)
    FOnCloseEditor();
}

// Analyses a file's loudness behind a modal progress window, which exists only between the
// analyser's Start and Finish calls. The analyser is kept from one file to the next until the
// editor closes.
void TfrmTimelineEditor::analyseAudio(const QString &path) {
  if (!FMP3Analyser)
    FMP3Analyser = std::make_unique<TMP3Analyser>();
  std::unique_ptr<TfrmProgress> progress;
  FMP3Analyser->Progress.Start = [this, &progress](int steps) {
    progress = std::make_unique<TfrmProgress>(this);
    progress->setWindowTitle(lTimelineEditorAnalyseAudio);
    // At least one step, because a progress bar with the range 0 to 0 turns into a busy indicator
    // without a value.
    progress->progress->setRange(0, std::max(steps, 1));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->show();
  };
  FMP3Analyser->Progress.Step = [&progress] {
    if (progress)
      progress->MoveNext(lTimelineEditorAnalyseAudio);
  };
  FMP3Analyser->Progress.Finish = [&progress] { progress.reset(); };
  FMP3Analyser->SetFilename(path);
  // The callbacks refer to the local progress pointer, so they are removed before it goes out of
  // scope.
  FMP3Analyser->Progress = {};
}

// Fits the grid to the timeline's length, its number of tracks and the zoom. Whatever changes one
// of these has to call it; for changed cell contents RepaintGrid is enough.
void TfrmTimelineEditor::FormatGrid() {
  const int32_t frames = FTimeline ? TimelineEditFrameCount(*FTimeline) : 0;
  const int32_t tracks = FTimeline ? FTimeline->Count() : 0;
  grdTrack->SetSize(TimelineColumnCount(frames, FZoom), tracks + TIMELINE_ROW_FIRST_TRACK);
  pnlZoom->setText(TimelineZoomText(FZoom));
  RepaintGrid();
}

void TfrmTimelineEditor::RepaintGrid() { grdTrack->viewport()->update(); }

void TfrmTimelineEditor::changed() {
  if (OnModified)
    OnModified();
}

void TfrmTimelineEditor::RepaintTest() {
  const TTimelineGridRect &s = grdTrack->Selection();
  // lastRow holds the sum of the selected row numbers, not a row. Rows 3 to 5 give 12 and one row
  // further down gives 15, which repaints the header frames; moving only between columns leaves
  // the sum as it is.
  int32_t sum = 0;
  for (int32_t r = s.Top; r <= s.Bottom; ++r)
    sum += r;
  if (sum != lastRow) {
    lastRow = sum;
    RepaintGrid();
  }
}

void TfrmTimelineEditor::GridSelectionChanged() {
  // A scene-control cell names the scene set in its column.
  if (!FTimeline || grdTrack->Row() != TIMELINE_ROW_SCENES) {
    RepaintTest();
    return;
  }
  const auto &control = FTimeline->FSceneControlTrack.Frames;
  // Looks through all frames of the current column and names the first scene change found, the
  // same one that colours the cell. A column without one clears the label.
  const int64_t f0 = int64_t(grdTrack->Col() - 1) * FZoom;
  QString name;
  for (int64_t f = f0; f < f0 + FZoom && f < int64_t(control.size()); ++f)
    if (const auto &r = control[static_cast<size_t>(f)]; r.InUse) {
      const TState *scene = FStates ? FStates->Locate(r.ScenePage, r.SceneIndex) : nullptr;
      name = scene ? GetStateDescriptionForExtraFunction(scene) : QString();
      break;
    }
  lbSceneName->setText(name);
  RepaintTest();
}

void TfrmTimelineEditor::RefreshBPMMarks() {
  // FBPMMarks is a table by frame worked out from the timeline and the tempo field. It does not
  // follow edits by itself, so changes to marks, tempo or time call this before they repaint.
  if (FTimeline)
    TimelineBeatLines(*FTimeline, edBPM->value(), FBPMMarks);
}

// Col() is 1 even when the grid has no frame column, so the column count is what tells whether
// there is a frame to act on.
bool TfrmTimelineEditor::needsFrameColumn() const { return FTimeline && grdTrack->ColCount() > 1 && grdTrack->Col() >= 1; }

bool TfrmTimelineEditor::isPlaying() const { return FTimelineController && FTimelineController->GetIsReadyForPlay(); }

void TfrmTimelineEditor::pauseIfPlaying() {
  if (isPlaying())
    btPauseClick();
}

void TfrmTimelineEditor::onChangeTime(int32_t frame) {
  // Runs on the player's time changes. The cursor moves first, since ScrollCursorToMiddle centres
  // on its new position.
  pnlPlayerTime->setText(FTimelineController->PlayerTimeAsString());
  MoveCursorTo(frame);
  ScrollCursorToMiddle();
}

void TfrmTimelineEditor::MoveCursorTo(int32_t frame) {
  // Frame 50 at zoom 4 is index 12, drawn in grid column 13. Frames within the same column cause
  // no repaint, and an index beyond the last column leaves the cursor where it was.
  const int32_t index = frame / FZoom;
  if (index < grdTrack->ColCount() - 1 && index != FCursorPosition) {
    FCursorPosition = index;
    RepaintGrid();
  }
}

void TfrmTimelineEditor::ScrollCursorToMiddle() {
  // With 40 columns visible and the cursor at 100, column 80 becomes the first one. Near the start
  // the view rests at column 1 and the cursor moves instead.
  grdTrack->SetLeftCol(std::max(FCursorPosition - grdTrack->VisibleColCount() / 2, 1));
}

void TfrmTimelineEditor::GoToPosition(int32_t frame) {
  if (!FTimelineController)
    return;
  FTimelineController->Player().GoToPosition(frame);
  MoveCursorTo(frame);
}

void TfrmTimelineEditor::SetStartFrame(int32_t frame) {
  FStartPlayFrame = std::max(frame, 0);
  RepaintGrid();
}

void TfrmTimelineEditor::btPlayClick() {
  if (FTimelineController && FTimeline)
    FTimelineController->PlayTimeline(FTimeline);
}

void TfrmTimelineEditor::btPauseClick() {
  if (FTimelineController)
    FTimelineController->PauseTimeline();
}

// Stops and returns player and cursor to the start frame rather than to 0. Closing the window,
// choosing audio, clearing a scene and cutting or inserting time go through here before they do
// their work.
void TfrmTimelineEditor::btStopClick() {
  if (!FTimelineController)
    return;
  pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
  FTimelineController->StopTimeline();
  FTimelineController->Player().GoToPosition(FStartPlayFrame);
  // No column has the index -1, so MoveCursorTo sees a change and repaints even if the cursor
  // already stood at the start frame.
  FCursorPosition = -1;
  MoveCursorTo(FStartPlayFrame);
  ScrollCursorToMiddle();
}

void TfrmTimelineEditor::btStartClick() {
  if (!FTimelineController)
    return;
  // Pressed while the cursor is already in the start frame's column, it drops the start frame and
  // goes to the beginning. With start frame 120 at zoom 4 that column is index 30.
  if (FCursorPosition == FStartPlayFrame / FZoom)
    SetStartFrame(0);
  FTimelineController->Player().GoToPosition(FStartPlayFrame);
  MoveCursorTo(FStartPlayFrame);
  ScrollCursorToMiddle();
}

void TfrmTimelineEditor::PlayPauseKey() {
  if (!FTimelineController)
    return;
  // The pause is tested first, so a paused timeline goes on playing. While it plays, a start frame
  // other than 0 makes the key jump back there before pausing; with 0 it pauses on the spot.
  if (FTimelineController->IsPaused()) {
    btPlayClick();
  } else if (isPlaying()) {
    if (FStartPlayFrame != 0)
      btStartClick();
    btPauseClick();
  } else {
    btPlayClick();
  }
}

void TfrmTimelineEditor::btAddMarkClick() {
  if (!FTimeline)
    return;
  // While playing, the mark goes to the playing position whatever cell is selected, so marks can
  // be tapped along with the music. Otherwise the current cell has to be on the marks row, and the
  // first frame of its column is used. In all other cases the frame stays -1.
  int32_t frame = -1;
  if (isPlaying() && FTimelineController->IsPlaying())
    frame = TimelineMarkFrameWhilePlaying(FTimelineController->PlayingPosition());
  else if (grdTrack->Row() == TIMELINE_ROW_MARKS && needsFrameColumn())
    frame = TimelineColumnFirstFrame(grdTrack->Col(), FZoom);
  if (TimelineToggleMark(*FTimeline, frame)) {
    changed();
    RefreshBPMMarks();
    RepaintGrid();
  }
}

void TfrmTimelineEditor::btClearMarksClick() {
  if (!FTimeline)
    return;
  FTimeline->FMarkTrack.Clear();
  changed();
  RefreshBPMMarks();
  RepaintGrid();
}

void TfrmTimelineEditor::btChooseSceneClick() {
  if (!needsFrameColumn())
    return;
  // Playback is paused before the picker opens, so the timeline does not run on while the operator
  // chooses.
  pauseIfPlaying();
  const TState *scene = ChooseScene ? ChooseScene() : nullptr;
  if (!scene)
    return;
  // The scene change is put on the first frame of the column: column 3 at zoom 4 sets frame 8.
  // Page and index are stored as single bytes, so both have to lie within 0 to 255.
  const int64_t f = int64_t(grdTrack->Col() - 1) * FZoom;
  auto &control = FTimeline->FSceneControlTrack.Frames;
  if (f < int64_t(control.size()))
    control[static_cast<size_t>(f)] = {1, static_cast<uint8_t>(scene->pageIndex), static_cast<uint8_t>(scene->stateIndex)};
  changed();
  // The selection is the same, but the cell's content is new, so the scene's name beside the
  // buttons has to be read again.
  GridSelectionChanged();
  RepaintGrid();
}

void TfrmTimelineEditor::btSceneClearClick() {
  if (!needsFrameColumn())
    return;
  btStopClick();
  const int64_t f = int64_t(grdTrack->Col() - 1) * FZoom;
  auto &control = FTimeline->FSceneControlTrack.Frames;
  // A cleared entry is marked as not in use, with page and index at 255.
  if (f < int64_t(control.size()))
    control[static_cast<size_t>(f)] = {0, 255, 255};
  changed();
  lbSceneName->clear();
  RepaintGrid();
}

// Adds a track for a scene, for the Add Scene button as well as for a scene dropped on the grid. A
// scene can have one track per timeline, so a second one is refused with a message.
void TfrmTimelineEditor::AddSceneTrack(int32_t page, int32_t index) {
  if (!FTimeline)
    return;
  if (FTimeline->Find(page, index)) {
    pErr(lTimeLineErrSceneAllreadyInTimeline);
    return;
  }
  TTimelineTrack *track = FTimeline->AddTrack();
  track->SetScenePage(page);
  track->SetSceneIndex(index);
  // A timeline's tracks are as long as its audio; one without audio as long as the others.
  const int32_t audio = FTimelineController ? FTimelineController->Player().FrameCount() : 0;
  // The mark track's length stands for that of the other tracks; only when it has no frames does
  // the player's frame count decide.
  track->SetFrameCount(FTimeline->FMarkTrack.GetFramesCount() > 0 ? FTimeline->FMarkTrack.GetFramesCount() : audio);
  changed();
  // There is one row more, so the grid is sized again instead of only repainted.
  FormatGrid();
}

void TfrmTimelineEditor::btAddSceneClick() {
  if (!FTimeline)
    return;
  pauseIfPlaying();
  const TState *scene = ChooseScene ? ChooseScene() : nullptr;
  if (scene)
    AddSceneTrack(scene->pageIndex, scene->stateIndex);
}

void TfrmTimelineEditor::btRemoveSceneClick() {
  if (!FTimeline)
    return;
  pauseIfPlaying();
  const TTimelineGridRect sel = grdTrack->Selection();
  // Cuts the selected rows down to track rows and turns them into track indexes. A selection from
  // the marks row to the second track gives 0 to 1; one without any track gives first > last and
  // ends here, before the question.
  const int first = std::max(sel.Top, TIMELINE_ROW_FIRST_TRACK) - TIMELINE_ROW_FIRST_TRACK;
  const int last = std::min(sel.Bottom - TIMELINE_ROW_FIRST_TRACK, FTimeline->Count() - 1);
  if (first > last)
    return;
  QString question = lTimeLineRemoveTracks + u'\r';
  for (int i = first; i <= last; ++i) {
    const TTimelineTrack &track = *FTimeline->Track(i);
    if (const TState *scene = FStates ? FStates->Locate(track.ScenePage(), track.SceneIndex()) : nullptr)
      question += GetStateDescriptionForExtraFunction(scene) + u'\r';
  }
  if (!fQuestion(question))
    return;
  std::vector<std::pair<int32_t, int32_t>> removed;
  // From the last to the first, because removing a track moves the later ones down. Going upward
  // over 1 to 3 would remove the tracks that first stood at 1, 3 and 5. Page and index are noted
  // before the track is gone, as ReleaseTrackScene needs them afterwards.
  for (int i = last; i >= first; --i) {
    removed.emplace_back(FTimeline->Track(i)->ScenePage(), FTimeline->Track(i)->SceneIndex());
    FTimeline->RemoveTrack(i);
  }
  if (FTimelineController)
    for (const auto &[page, index] : removed)
      FTimelineController->ReleaseTrackScene(FTimeline, page, index);
  changed();
  FormatGrid();
}

void TfrmTimelineEditor::btChangeSceneClick() {
  if (!FTimeline)
    return;
  pauseIfPlaying();
  const TTimelineGridRect sel = grdTrack->Selection();
  const int i = sel.Top - TIMELINE_ROW_FIRST_TRACK;
  // Works on exactly one track row. The track keeps its levels and its place; only the scene it
  // drives is replaced.
  if (sel.Top != sel.Bottom || i < 0 || i >= FTimeline->Count())
    return;
  const TState *scene = ChooseScene ? ChooseScene() : nullptr;
  if (!scene)
    return;
  if (FTimeline->Find(scene->pageIndex, scene->stateIndex)) {
    pErr(lTimeLineErrSceneAllreadyInTimeline);
    return;
  }
  // The old scene is noted before it is overwritten and released only when the track already
  // points to the new one.
  const int32_t oldPage = FTimeline->Track(i)->ScenePage();
  const int32_t oldIndex = FTimeline->Track(i)->SceneIndex();
  FTimeline->Track(i)->SetScenePage(scene->pageIndex);
  FTimeline->Track(i)->SetSceneIndex(scene->stateIndex);
  if (FTimelineController)
    FTimelineController->ReleaseTrackScene(FTimeline, oldPage, oldIndex);
  changed();
  RepaintGrid();
}

void TfrmTimelineEditor::btUpClick() {
  if (!FTimeline)
    return;
  pauseIfPlaying();
  // A copy of the selection goes to the move and is then set on the grid, so the selection can
  // stay with the tracks that moved.
  TTimelineGridRect sel = grdTrack->Selection();
  if (TimelineMoveTracksUp(*FTimeline, sel)) {
    grdTrack->SetSelection(sel);
    changed();
  }
  RepaintGrid();
}

void TfrmTimelineEditor::btDownClick() {
  if (!FTimeline)
    return;
  pauseIfPlaying();
  TTimelineGridRect sel = grdTrack->Selection();
  if (TimelineMoveTracksDown(*FTimeline, sel))
    changed();
  grdTrack->SetSelection(sel);
  RepaintGrid();
}

// Sets one level, in percent, on the selection. The digit keys, Min, Max and the level fader all
// end here.
void TfrmTimelineEditor::SetValueForSelection(int32_t v) {
  if (!FTimeline)
    return;
  TimelineSetLevel(*FTimeline, grdTrack->Selection(), FZoom, v);
  changed();
  RepaintGrid();
}

void TfrmTimelineEditor::Toggle() {
  if (!FTimeline)
    return;
  TimelineToggleLevel(*FTimeline, grdTrack->Selection(), FZoom);
  changed();
  RepaintGrid();
}

void TfrmTimelineEditor::btFadeClick() {
  if (!FTimeline)
    return;
  TimelineFade(*FTimeline, grdTrack->Selection(), FZoom);
  changed();
  RepaintGrid();
}

void TfrmTimelineEditor::btDeleteTimeClick() {
  if (!FTimeline)
    return;
  // Playing is stopped before the frames are changed, so the player is not running through them
  // meanwhile.
  btStopClick();
  TimelineDeleteTime(*FTimeline, grdTrack->Selection(), FZoom);
  changed();
  RefreshBPMMarks();
  RepaintGrid();
}

void TfrmTimelineEditor::btInsertBlankClick() {
  if (!FTimeline)
    return;
  btStopClick();
  TimelineInsertBlank(*FTimeline, grdTrack->Selection(), FZoom);
  changed();
  RefreshBPMMarks();
  RepaintGrid();
}

// Changes the number of frames per column. While playing, the cursor is kept in the middle of the
// view, otherwise the current column is. An invalid zoom or the present one changes nothing.
void TfrmTimelineEditor::SetZoom(int32_t v) {
  if (!TimelineZoomValid(v) || v == FZoom)
    return;
  const int32_t old = FZoom;
  if (isPlaying()) {
    FCursorPosition = TimelineZoomColumn(FCursorPosition, old, v);
    FZoom = v;
    FormatGrid();
    ScrollCursorToMiddle();
  } else {
    const int32_t column = std::max(TimelineZoomColumn(grdTrack->Col(), old, v), 1);
    // The cursor is held as a column index, not as a frame, so it has to be converted with the old
    // zoom before FZoom changes.
    FCursorPosition = TimelineZoomColumn(FCursorPosition, old, v);
    FZoom = v;
    // The grid gets its new column count before the cell is selected. Zooming in makes more
    // columns, and with the old count SelectCell would clamp the column too early.
    FormatGrid();
    grdTrack->SelectCell(column, grdTrack->Row());
    // SelectCell scrolls only as far as needed to show the column, so centring it comes after.
    grdTrack->SetLeftCol(std::max(column - grdTrack->VisibleColCount() / 2, 1));
  }
}

void TfrmTimelineEditor::CopyToClipboard() {
  if (FTimeline)
    QApplication::clipboard()->setText(TimelineCopyText(*FTimeline, grdTrack->Selection(), FZoom));
}

void TfrmTimelineEditor::PasteFromClipboard() {
  if (!FTimeline)
    return;
  // The current cell is passed as the target, not the corner of the selection: after a drag from
  // column 3 to column 8 that is column 8.
  TimelinePaste(*FTimeline, QApplication::clipboard()->text(), grdTrack->Row(), grdTrack->Col(), FZoom);
  changed();
  RepaintGrid();
}

void TfrmTimelineEditor::tempoChanged() {
  if (!wCanUpdate || !FTimeline)
    return;
  // Both values are stored whichever field was changed, which is why Edit() holds this handler
  // back while it fills them.
  FTimeline->SetBPM(edBPM->value());
  FTimeline->SetBPMDiv(edBPMDiv->value());
  changed();
  if (ckMasterBPM->isChecked())
    RecalcBPM(edBPM->value(), edBPMDiv->value());
  RefreshBPMMarks();
  RepaintGrid();
}

void TfrmTimelineEditor::midiChanged() {
  if (!FTimeline)
    return;
  FTimeline->SetMIDIId(edMIDIId->value());
  FTimeline->SetMIDIData1(edMIDIData1->value());
  changed();
  // Tells the owner of the editor, so that it can show the new id.
  if (FOnRefreshParent)
    FOnRefreshParent();
}

// Asks until a usable file is chosen or the question is cancelled. The caller has made sure that
// both the timeline and the controller are set, as neither is tested here.
bool TfrmTimelineEditor::chooseAudioFile() {
  for (;;) {
    QString path;
    if (AskAudioFile) {
      path = AskAudioFile(this);
    } else {
      TsOpenDialog dialog(this);
      dialog.setNameFilter(QtDialogFilter(QStringLiteral("MP3|*.mp3")));
      dialog.setFileMode(QFileDialog::ExistingFile);
      if (!FTimeline->AudioFile().isEmpty())
        dialog.setDirectory(QFileInfo(FTimeline->AudioFile()).absolutePath());
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
      return false;
    int32_t error = 0, frames = 0;
    // The file is measured and checked before anything is changed, so an unusable or too long one
    // leaves the timeline with its old audio. A file that passes also yields the frame count used
    // below.
    const double seconds = TMP3Player::MeasureSeconds(path, error);
    const TTimelineAudioCheck check = TimelineCheckAudio(seconds, error, frames);
    if (check != tacOk) {
      pErr(check == tacTooLong ? lErrAudioFileTooBig : lErrInvalidAudioFile);
      continue;
    }
    analyseAudio(path);
    edMP3->setText(path);
    FTimeline->SetAudioFile(path);
    // The controller is given the timeline, not the path, so the new file name has to be stored in
    // it first.
    FTimelineController->ReloadAudio(FTimeline);
    FTimeline->SetFrameCount(frames);
    changed();
    return true;
  }
}

void TfrmTimelineEditor::btChooseMP3Click() {
  if (!FTimeline || !FTimelineController)
    return;
  btStopClick();
  if (!chooseAudioFile())
    return;
  // The new audio may have changed the timeline's length, and with it the number of columns.
  FormatGrid();
  if (FOnRefreshParent)
    FOnRefreshParent();
  // A timeline that has no tracks yet goes straight on to choosing a scene for its first one. The
  // owner is refreshed before that, so it is up to date while the picker is open, and once more
  // afterwards.
  if (FTimeline->Count() == 0)
    btAddSceneClick();
  if (FOnRefreshParent)
    FOnRefreshParent();
}
