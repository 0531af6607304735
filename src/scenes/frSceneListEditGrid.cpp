/*
 * Lets the user edit a scene list as a table, one row per scene, with its name, its step's times
 * and, in theater mode, a dimmer column per fixture. Edit fills the grid from the list, runs the
 * dialog and, once accepted, has UpdateScenesAndSceneList read the grid back into the scenes and a
 * newly built list. Between the two the grid is the working copy: scene references, cycle counts
 * and time-code positions travel as item data on the cells. Methods number rows from 1, with row 0
 * as the heading, while the QTableWidget counts from 0. FFilling is set while code writes cells,
 * so that itemChanged is handled only for typing.
 */
#include "scenes/frSceneListEditGrid.h"

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "scenes/SceneListHTMLReport.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/classState.h"
#include "ui/TextOr.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sSpeedButton.h"
#include "ui/DialogButtons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Column 5, the fade-out time, has no constant of its own and is reached as EG_COL_FADE_IN + 1.
// Loops over the three times rely on fade-in, fade-out and stop being neighbours.
constexpr int EG_COL_STEP = 0;
constexpr int EG_COL_PLACE = 1;
constexpr int EG_COL_NAME = 2;
constexpr int EG_COL_NOTES = 3;
constexpr int EG_COL_FADE_IN = 4;
constexpr int EG_COL_STOP = 6;
constexpr int EG_COL_FADE_TYPE = 7;
constexpr int EG_COL_FIXTURES = 8;
constexpr int EG_NOTES_MAX = 200;
// Item data: the row's scene (page, index) on column 1, its time-code position on column 0,
// and the cycle value of a time on its own cell.
constexpr int EG_ROLE_PAGE = Qt::UserRole;
constexpr int EG_ROLE_INDEX = Qt::UserRole + 1;
constexpr int EG_ROLE_VALUE = Qt::UserRole + 2;
// In the fade-in column this text marks a row as a further scene of the step above it; IsStepRow
// tests for exactly this text, so no step row may show it there.
const QString kEditGridContinuation = QStringLiteral("-");
const QString kEditGridOff = QStringLiteral("Off");

// Milliseconds per cycle, kept at 1 or more because typed times are divided by it.
int32_t egClock() { return std::max<int32_t>(1, CLOCK_TIME.load(std::memory_order_relaxed)); }

// The next scene of the pages: index + 1, after 15 index 0 of the next page, after page 99 page 0.
std::pair<int32_t, int32_t> egNextScene(int32_t page, int32_t index) {
  // For example page 3, index 15 gives page 4, index 0, and page 99, index 15 gives page 0, index
  // 0.
  if (++index > 15) {
    index = 0;
    ++page;
  }
  if (page > 99 || page < 0)
    page = 0;
  return {page, index};
}

// A number as the cell editors take it; a text that is no number is refused with the
// conversion message.
bool egNumber(const QString &text, int32_t &value, bool report) {
  // On a refused text value keeps what the caller put in it, and the message appears only when
  // report is set.
  try {
    value = StrToInt(text);
    return true;
  } catch (const EConvertError &) {
    if (report)
      pErr(FillPlaceholders(TextOr(lErrNotAnIntegerValue, "'%1' is not a valid integer value"), text));
    return false;
  }
}

}  // namespace

// The cell editors: none for the fixed columns and for a continuation row's step cells; the
// number columns take as many characters as their values have digits.
class TSceneListEditGridDelegate : public QStyledItemDelegate {
public:
  explicit TSceneListEditGridDelegate(TfrmSceneListEditGrid &editor)
      : QStyledItemDelegate(editor.grid), FEditor(editor) {}
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // The model index counts from 0, while IsStepRow expects rows from 1.
    const int column = index.column(), row = index.row() + 1;
    if (column <= EG_COL_PLACE)
      return nullptr;
    if (column >= EG_COL_NOTES && column <= EG_COL_FADE_TYPE && !FEditor.IsStepRow(row))
      return nullptr;
    // The cast yields null when the default editor is not a line edit; that editor is then
    // returned as null, which means no editing.
    auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
    if (edit) {
      if (column >= EG_COL_FADE_IN && column <= EG_COL_STOP)
        edit->setMaxLength(6);
      else if (column == EG_COL_FADE_TYPE)
        edit->setMaxLength(1);
      else if (column >= EG_COL_FIXTURES)
        edit->setMaxLength(3);
    }
    return edit;
  }

private:
  TfrmSceneListEditGrid &FEditor;
};

TfrmSceneListEditGrid::TfrmSceneListEditGrid(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSceneListEditGrid"));
  setWindowTitle(lSceneListEditGrid);
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  const auto button = [&](const char *name, const QString &caption, const QString &hint) {
    auto *b = new TsSpeedButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    // A click on a button leaves the keyboard focus where it was, so the grid stays ready for
    // keys.
    b->setFocusPolicy(Qt::NoFocus);
    top->addWidget(b);
    return b;
  };
  btAddScene = button("btAddScene", TextOr(lTimelineEditorAddScene, "Add Scene"), lSceneListbtAddScene);
  btAddNextScene = button("btAddNextScene", TextOr(lSceneListCapAddNextScene, "Add Next Scene"), lSceneListbtAddNextScene);
  btRemoveScene = button("btRemoveScene", TextOr(lSceneListCapRemoveScene, "Remove Scene"), lSceneListbtRemoveScene);
  btUp = button("btUp", TextOr(lSceneListCapUp, "Up"), lSceneListbtUp);
  btDown = button("btDown", TextOr(lSceneListCapDown, "Down"), lSceneListbtDown);
  btFade1 = button("btFade1", QStringLiteral("FT1"), QString());
  btFade2 = button("btFade2", QStringLiteral("FT2"), QString());
  btFade3 = button("btFade3", QStringLiteral("FT3"), QString());
  for (TsSpeedButton *b : {btFade1, btFade2, btFade3}) {
    // The glyph number matches the fade type that the button later passes to btFadeTypeClick.
    b->setIcon(QIcon(SceneListFadeTypeGlyph(b == btFade1 ? 1 : b == btFade2 ? 2 : 3)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  top->addStretch(1);
  btUsePercent = button("btUsePercent", QStringLiteral("Use %"), QString());
  btUsePercent->setCheckable(true);
  layout->addLayout(top);

  grid = new QTableWidget(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  QFont font = grid->font();
  font.setPointSize(12);
  grid->setFont(font);
  grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  grid->setItemDelegate(new TSceneListEditGridDelegate(*this));
  layout->addWidget(grid, 1);

  layout->addLayout(NewDialogOkCancel(this, btOk, btCancel, TOkCancelOrder::CancelFirst));

  connect(btAddScene, &QToolButton::clicked, this, [this] { btAddSceneClick(); });
  connect(btAddNextScene, &QToolButton::clicked, this, [this] { btAddNextSceneClick(); });
  connect(btRemoveScene, &QToolButton::clicked, this, [this] { btRemoveSceneClick(); });
  connect(btUp, &QToolButton::clicked, this, [this] { btUpClick(); });
  connect(btDown, &QToolButton::clicked, this, [this] { btDownClick(); });
  connect(btFade1, &QToolButton::clicked, this, [this] { btFadeTypeClick(1); });
  connect(btFade2, &QToolButton::clicked, this, [this] { btFadeTypeClick(2); });
  connect(btFade3, &QToolButton::clicked, this, [this] { btFadeTypeClick(3); });
  connect(btUsePercent, &QToolButton::clicked, this, [this] { btUsePercentClick(); });
  // QTableWidget emits itemChanged for changes made by code as well as by the user, hence the
  // check of FFilling. The row is raised by one to the class's own numbering.
  connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!FFilling)
      gridSetEditText(item->row() + 1, item->column());
  });
  connect(grid, &QTableWidget::cellClicked, this, [this] { RefreshOnClick(); });
}

// ---------------------------------------------------------------------------------------------
// Cells

QString TfrmSceneListEditGrid::Cell(int column, int row) const {
  // Row 0 reads the column heading. A cell without an item reads as empty text, so callers need no
  // null check.
  if (row == 0) {
    const QTableWidgetItem *h = grid->horizontalHeaderItem(column);
    return h ? h->text() : QString();
  }
  const QTableWidgetItem *item = grid->item(row - 1, column);
  return item ? item->text() : QString();
}

// Counts the heading row too: three scene rows give 4, so loops run from 1 while row < RowCount().
int TfrmSceneListEditGrid::RowCount() const { return grid->rowCount() + 1; }

// Anything but the continuation mark counts as a step row, even an empty cell or a row past the
// end. Callers that look at the next row must therefore check it against RowCount() first.
bool TfrmSceneListEditGrid::IsStepRow(int row) const { return row >= 1 && Cell(EG_COL_FADE_IN, row) != kEditGridContinuation; }

// Makes the item on first use, so item data can be set on the cell right after this call. Callers
// set FFilling beforehand, because a new or altered item emits itemChanged.
void TfrmSceneListEditGrid::setCell(int row, int column, const QString &text) {
  QTableWidgetItem *item = grid->item(row - 1, column);
  if (!item) {
    item = new QTableWidgetItem(text);
    grid->setItem(row - 1, column, item);
  } else if (item->text() != text) {
    item->setText(text);
  }
}

bool TfrmSceneListEditGrid::usePercent() const { return btUsePercent->isChecked(); }

// Gives null outside theater mode, for a column before the fixtures and for a name GetDevice finds
// no device for; such a column stays blank and is not stored.
const TDevice *TfrmSceneListEditGrid::fixtureOfColumn(int column) const {
  const int i = column - EG_COL_FIXTURES;
  if (!FTheater || !FDevices || i < 0 || i >= FFixtureList.size())
    return nullptr;
  return FDevices->GetDevice(FFixtureList[i]);
}

// ---------------------------------------------------------------------------------------------
// Filling

void TfrmSceneListEditGrid::Fill(TStates &Scenes, const TDevices &Devices, TSceneList &SceneList,
                                 const TSceneListConfig &SceneListConfig) {
  // Only pointers are kept, so the objects passed in must outlive the use of the dialog.
  FScenes = &Scenes;
  FDevices = &Devices;
  FSceneList = &SceneList;
  FSceneListConfig = &SceneListConfig;
  FTheater = SceneListConfig.TheaterMode;
  FFixtureList = FTheater ? SceneListConfig.FixtureList : QStringList();
  {
    // The unit has to be set before the rows are filled, since RefreshRow asks usePercent() how to
    // show each dimmer value.
    const QSignalBlocker block(btUsePercent);
    btUsePercent->setChecked(wpShowDMXasPercent);
  }
  FFilling = true;
  grid->setUpdatesEnabled(false);
  grid->clearContents();
  grid->setColumnCount(EG_COL_FIXTURES + int(FFixtureList.size()));
  grid->setRowCount(SceneList.GetTotalScenes());
  QStringList headings{QStringLiteral("#"), QString(), lScene, lNote, QStringLiteral("F. In"), QStringLiteral("F. Out"),
                       QStringLiteral("Stop"), QStringLiteral("Fade")};
  // A listed fixture without a device keeps its column, with an empty heading, so column positions
  // still match FFixtureList.
  for (int c = EG_COL_FIXTURES; c < grid->columnCount(); ++c)
    headings << (fixtureOfColumn(c) ? FFixtureList[c - EG_COL_FIXTURES] : QString());
  grid->setHorizontalHeaderLabels(headings);
  grid->setColumnWidth(EG_COL_NAME, ScaleToScreen(200));
  grid->setColumnWidth(EG_COL_NOTES, ScaleToScreen(200));
  const int32_t clock = egClock();
  int row = 1;
  // The row counter runs on across steps: a step of two scenes followed by a step of one gives
  // rows numbered 1, 1, 2.
  for (int k = 0; k < SceneList.Count(); ++k) {
    const TSceneListItem &step = *SceneList.Get(k);
    for (int i = 0; i < step.Count(); ++i, ++row) {
      const TSceneListItemScene &ref = step.Scenes[size_t(i)];
      setCell(row, EG_COL_STEP, QString::number(k + 1));
      // Each row of the step carries the time-code position, so it survives when the step's first
      // row is removed and the next row takes its place.
      grid->item(row - 1, EG_COL_STEP)->setData(EG_ROLE_VALUE, step.FTimeForTC);
      setCell(row, EG_COL_PLACE, GetStateDescription(ref.FPageIndex, ref.FSceneIndex));
      QTableWidgetItem *place = grid->item(row - 1, EG_COL_PLACE);
      place->setData(EG_ROLE_PAGE, ref.FPageIndex);
      place->setData(EG_ROLE_INDEX, ref.FSceneIndex);
      // Notes, times and fade type belong to the step, so only its first row shows them and the
      // others get the continuation mark.
      if (i == 0) {
        setCell(row, EG_COL_NOTES, step.FNotes);
        const int32_t times[3] = {step.FFadeIn, step.FFadeOut, step.FStopTime};
        for (int c = 0; c < 3; ++c) {
          setCell(row, EG_COL_FADE_IN + c, formatTime(times[c] * clock));
          // The cell shows a formatted time, but the cycle count stored here is what
          // UpdateScenesAndSceneList reads back. Code that changes a time must set both.
          grid->item(row - 1, EG_COL_FADE_IN + c)->setData(EG_ROLE_VALUE, times[c]);
        }
        setCell(row, EG_COL_FADE_TYPE, QString::number(std::clamp(step.FFadeType, 1, 3)));
      } else {
        for (int c = EG_COL_NOTES; c <= EG_COL_FADE_TYPE; ++c)
          setCell(row, c, kEditGridContinuation);
      }
      RefreshRow(row);
    }
  }
  grid->setUpdatesEnabled(true);
  FFilling = false;
}

void TfrmSceneListEditGrid::RefreshRow(int row) {
  // Rebuilds the name and dimmer cells from the stored scene, found through the references on the
  // place cell; these must be set before the call. Edits in those cells not yet applied are
  // overwritten.
  const QTableWidgetItem *place = grid->item(row - 1, EG_COL_PLACE);
  const TState *scene = place && FScenes ? FScenes->Locate(place->data(EG_ROLE_PAGE).toInt(),
                                                           place->data(EG_ROLE_INDEX).toInt())
                                         : nullptr;
  // The former state is restored at the end, because Fill calls this with the flag already set and
  // needs it to stay set.
  const bool filling = FFilling;
  FFilling = true;
  setCell(row, EG_COL_NAME, scene ? scene->StateName : QString());
  if (grid->columnCount() > EG_COL_FIXTURES) {
    // The scene's values by fixture name, as channels; every channel unset for a missing scene.
    static thread_local std::unique_ptr<TProcessOutput> values;
    // One buffer per thread is kept and reused, rather than made anew for each row.
    if (!values)
      values = std::make_unique<TProcessOutput>();
    // Without the reset, values of the previously shown scene would remain in channels this scene
    // leaves unset.
    values->ResetChannelsFull();
    if (scene && FDevices)
      GetDeviceKeyValueList(*values, *FDevices, &scene->valuesManualDeviceKeyValueList);
    for (int c = EG_COL_FIXTURES; c < grid->columnCount(); ++c) {
      const TDevice *d = fixtureOfColumn(c);
      QString text;
      // A fixture without a usable dimmer shows 0, which is display only: UpdateScenesAndSceneList
      // skips the fixture by the same test.
      if (d && (!d->GetDimmerAvailable() || d->GetDimmerChannel() <= 0)) {
        text = QStringLiteral("0");
      } else if (d) {
        // Both numbers count from 1, hence the subtraction: start channel 10 with dimmer channel 3
        // gives absolute channel 12. A channel outside the buffer counts as unset.
        const int channel = d->StartChannel + d->GetDimmerChannel() - 1;
        const int32_t v = channel >= 1 && channel < int(values->channels.size()) ? values->channels[size_t(channel)] : -1;
        // A negative value is an unset channel and shows as Off, which differs from 0. In percent,
        // 128 becomes 50.
        text = v < 0 ? kEditGridOff : QString::number(usePercent() ? int(Round(v * 100.0 / 255.0)) : v);
      }
      setCell(row, c, text);
    }
  }
  FFilling = filling;
}

// Derives the step numbers from the continuation marks alone, so it must run after rows are added,
// removed or moved. UpdateScenesAndSceneList groups rows by these numbers. The first row gets
// number 1 whatever its mark.
void TfrmSceneListEditGrid::RefreshRowId() {
  int step = 0;
  const bool filling = FFilling;
  FFilling = true;
  for (int row = 1; row < RowCount(); ++row) {
    if (IsStepRow(row) || step == 0)
      ++step;
    setCell(row, EG_COL_STEP, QString::number(step));
  }
  FFilling = filling;
}

// ---------------------------------------------------------------------------------------------
// Typing

void TfrmSceneListEditGrid::gridSetEditText(int row, int column) {
  const QString text = Cell(column, row);
  // The corrected text written below emits itemChanged again; the flag keeps that from calling
  // this method a second time.
  FFilling = true;
  if (column == EG_COL_NAME) {
    setCell(row, column, clear(text));
  } else if (column == EG_COL_NOTES && IsStepRow(row)) {
    setCell(row, column, text.left(EG_NOTES_MAX));
  } else if (column >= EG_COL_FADE_IN && column <= EG_COL_STOP && IsStepRow(row)) {
    // Typed times are milliseconds, rounded down to whole cycles: with a clock of 40, 1010 gives
    // 25 cycles and shows as 1000 ms formatted. Negative input or text that is no number becomes
    // 0.
    int32_t ms = 0;
    if (!TryStrToInt(text, ms))
      ms = 0;
    const int32_t cycles = std::max(0, ms) / egClock();
    setCell(row, column, formatTime(cycles * egClock()));
    grid->item(row - 1, column)->setData(EG_ROLE_VALUE, cycles);
  } else if (column == EG_COL_FADE_TYPE && IsStepRow(row)) {
    int32_t type = 0;
    // Refused text stays in the cell after the message, until RefreshOnClick replaces it with 1.
    if (egNumber(text, type, true))
      setCell(row, column, QString::number(std::clamp(type, 1, 3)));
  } else if (column >= EG_COL_FIXTURES && text != kEditGridOff) {
    int32_t value = 0;
    if (egNumber(text, value, true)) {
      // Negative input becomes 0, but a value above the limit of the current unit turns into Off:
      // 101 in percent, or 256 otherwise.
      value = std::max(0, value);
      setCell(row, column, (usePercent() ? value > 100 : value > 255) ? kEditGridOff : QString::number(value));
    }
  }
  FFilling = false;
}

// Tidies every row on a cell click, without messages. Times are left alone, since gridSetEditText
// has already brought them to whole cycles.
void TfrmSceneListEditGrid::RefreshOnClick() {
  FFilling = true;
  for (int row = 1; row < RowCount(); ++row) {
    setCell(row, EG_COL_NAME, clear(Cell(EG_COL_NAME, row)));
    if (!IsStepRow(row))
      continue;
    setCell(row, EG_COL_NOTES, Cell(EG_COL_NOTES, row).left(EG_NOTES_MAX));
    int32_t type = 1;
    if (!egNumber(Cell(EG_COL_FADE_TYPE, row), type, false))
      type = 1;
    setCell(row, EG_COL_FADE_TYPE, QString::number(std::clamp(type, 1, 3)));
  }
  for (int row = 1; row < RowCount(); ++row)
    for (int c = EG_COL_FIXTURES; c < grid->columnCount(); ++c) {
      if (!fixtureOfColumn(c))
        continue;
      int32_t value = 0;
      // Off is no number either, so it passes through this branch and stays as it is.
      if (!egNumber(Cell(c, row), value, false))
        setCell(row, c, kEditGridOff);
      else
        setCell(row, c, QString::number(std::clamp(value, 0, usePercent() ? 100 : 255)));
    }
  FFilling = false;
}

// Converts the shown numbers in place rather than reloading the scenes, so edits not yet applied
// are kept.
void TfrmSceneListEditGrid::btUsePercentClick() {
  const bool percent = usePercent();
  FFilling = true;
  for (int row = 1; row < RowCount(); ++row)
    for (int c = EG_COL_FIXTURES; c < grid->columnCount(); ++c) {
      int32_t value = 0;
      // Off cells fail the conversion to a number and are left unchanged.
      if (!fixtureOfColumn(c) || !TryStrToInt(Cell(c, row), value))
        continue;
      // Rounding can shift a value on the way there and back: 100 becomes 39 percent, which
      // becomes 99.
      const int64_t converted = percent ? Round(value * 100.0 / 255.0) : Round(value * 255.0 / 100.0);
      setCell(row, c, QString::number(std::min<int64_t>(converted, percent ? 100 : 255)));
    }
  FFilling = false;
  // The shared setting changes at once, so cancelling the dialog does not restore it; the next
  // Fill starts from it.
  wpShowDMXasPercent = percent;
}

// ---------------------------------------------------------------------------------------------
// Rows

void TfrmSceneListEditGrid::appendStep(int32_t page, int32_t index) {
  // Taken before the insertion, RowCount() is already the number of the new last row.
  const int row = RowCount();
  FFilling = true;
  grid->insertRow(row - 1);
  setCell(row, EG_COL_STEP, QString());
  // -1 stands for no time-code position, the same value used on applying when a row has none.
  grid->item(row - 1, EG_COL_STEP)->setData(EG_ROLE_VALUE, -1);
  setCell(row, EG_COL_PLACE, GetStateDescription(page, index));
  grid->item(row - 1, EG_COL_PLACE)->setData(EG_ROLE_PAGE, page);
  grid->item(row - 1, EG_COL_PLACE)->setData(EG_ROLE_INDEX, index);
  setCell(row, EG_COL_NOTES, QString());
  for (int c = EG_COL_FADE_IN; c <= EG_COL_STOP; ++c) {
    setCell(row, c, QStringLiteral("0"));
    grid->item(row - 1, c)->setData(EG_ROLE_VALUE, 0);
  }
  setCell(row, EG_COL_FADE_TYPE, QStringLiteral("1"));
  FFilling = false;
  // Needs the page and index stored above to find the scene for the name and dimmer cells.
  RefreshRow(row);
  RefreshRowId();
  grid->setCurrentCell(row - 1, EG_COL_NAME);
}

void TfrmSceneListEditGrid::btAddSceneClick() {
  // ChooseScene is a callback set from outside; without one, or when it returns null, nothing is
  // added.
  if (!ChooseScene)
    return;
  if (const TState *scene = ChooseScene())
    appendStep(scene->pageIndex, scene->stateIndex);
}

void TfrmSceneListEditGrid::btAddNextSceneClick() {
  if (!FScenes)
    return;
  // With no current row the grid returns no place item, and the next scene is then page 0, index
  // 0.
  std::pair<int32_t, int32_t> next{0, 0};
  if (const QTableWidgetItem *place = grid->item(grid->currentRow(), EG_COL_PLACE))
    next = egNextScene(place->data(EG_ROLE_PAGE).toInt(), place->data(EG_ROLE_INDEX).toInt());
  // The scene is made at once, as the window's "Add Next Scene" does.
  FScenes->LocateCreate(next.first, next.second);
  appendStep(next.first, next.second);
}

std::pair<int, int> TfrmSceneListEditGrid::stepRows(int row) const {
  // Walks up to the row that starts the step, then down over its continuation rows; both ends are
  // inclusive. With a step on rows 1 and 2, either row gives {1, 2}.
  int first = row;
  while (first > 1 && !IsStepRow(first))
    --first;
  int last = first;
  while (last + 1 < RowCount() && !IsStepRow(last + 1))
    ++last;
  return {first, last};
}

void TfrmSceneListEditGrid::btRemoveSceneClick() {
  const int row = grid->currentRow() + 1;
  // A RowCount() of 2 means a single scene row, which is kept. With no current row, row is 0 here.
  if (RowCount() <= 2 || row < 1)
    return;
  FFilling = true;
  if (IsStepRow(row) && row + 1 < RowCount() && !IsStepRow(row + 1)) {
    // The continuation row becomes the step row and takes over the step's values.
    for (int c = EG_COL_NOTES; c <= EG_COL_FADE_TYPE; ++c) {
      // takeItem hands over ownership, so the replaced continuation cell has to be deleted, while
      // the moved item goes to the grid again. Moving whole items keeps the cycle counts, and the
      // fade-in text makes the lower row a step row.
      QTableWidgetItem *from = grid->takeItem(row - 1, c);
      delete grid->takeItem(row, c);
      grid->setItem(row, c, from);
    }
  }
  grid->removeRow(row - 1);
  FFilling = false;
  RefreshRowId();
}

void TfrmSceneListEditGrid::moveRows(int first, int last, int to) {
  // Every item of the rows concerned is taken out and put back in the new order.
  const int lo = std::min(first, to), hi = std::max(last, to + (last - first));
  std::vector<int> order;
  for (int r = lo; r <= hi; ++r)
    order.push_back(r);
  std::vector<int> moved(order.begin() + (first - lo), order.begin() + (last - lo) + 1);
  order.erase(order.begin() + (first - lo), order.begin() + (last - lo) + 1);
  // The position counts in the list without the block. Moving rows 2 and 3 to 3 leaves only 4, and
  // inserting at 1 gives 4, 2, 3.
  order.insert(order.begin() + (to - lo), moved.begin(), moved.end());
  const int columns = grid->columnCount();
  // All items are taken out before any is put back, because setItem deletes an item still in the
  // target cell. Their data moves with them.
  std::vector<std::vector<QTableWidgetItem *>> items(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    for (int c = 0; c < columns; ++c)
      items[i].push_back(grid->takeItem(lo + int(i) - 1, c));
  std::vector<std::vector<QTableWidgetItem *>> sorted(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    sorted[i] = std::move(items[size_t(order[i] - lo)]);
  FFilling = true;
  for (size_t i = 0; i < sorted.size(); ++i)
    for (int c = 0; c < columns; ++c)
      grid->setItem(lo + int(i) - 1, c, sorted[i][size_t(c)]);
  FFilling = false;
}

void TfrmSceneListEditGrid::btUpClick() {
  const int row = grid->currentRow() + 1;
  // Only a step row can be moved, and it takes its continuation rows along. Row 1 has nothing
  // above it.
  if (row <= 1 || !IsStepRow(row))
    return;
  const auto [first, last] = stepRows(row);
  moveRows(first, last, first - 1);
  RefreshRowId();
  // The block now starts at row first - 1, which is first - 2 in the grid's own count, so repeated
  // clicks keep moving the same step.
  grid->setCurrentCell(first - 2, std::max(0, grid->currentColumn()));
}

void TfrmSceneListEditGrid::btDownClick() {
  const int row = grid->currentRow() + 1;
  if (row < 1 || !IsStepRow(row))
    return;
  const auto [first, last] = stepRows(row);
  // The step already ends at the last row.
  if (last + 1 >= RowCount())
    return;
  moveRows(first, last, first + 1);
  RefreshRowId();
  // The block now starts at row first + 1, which the grid counts as first.
  grid->setCurrentCell(first, std::max(0, grid->currentColumn()));
}

void TfrmSceneListEditGrid::btFadeTypeClick(int type) {
  const int row = grid->currentRow() + 1;
  // IsStepRow also rejects row 0, which is what no current row gives.
  if (!IsStepRow(row))
    return;
  FFilling = true;
  setCell(row, EG_COL_FADE_TYPE, QString::number(type));
  FFilling = false;
}

// ---------------------------------------------------------------------------------------------
// Applying

int32_t TfrmSceneListEditGrid::dimmerValueText(const QString &text) const {
  int32_t value = 0;
  // Off and other text that is no number, as well as negative numbers, give -1, the value of an
  // unset channel.
  if (!TryStrToInt(text, value) || value < 0)
    return -1;
  // In percent, 20 gives 51 and 100 gives 255; the limit below catches larger entries.
  if (usePercent())
    value = int32_t(Round(value * 2.55));
  return std::min(value, 255);
}

void TfrmSceneListEditGrid::UpdateScenesAndSceneList() {
  if (!FScenes || !FSceneList)
    return;
  // The list is built anew from the rows instead of changing the old steps, so added, removed and
  // moved rows need no separate handling.
  std::vector<TSceneListItemPtr> steps;
  struct TSceneChange {
    int32_t page, index;
    QString name;
    std::vector<std::pair<int, int32_t>> dimmers;  // absolute channel, value (-1 unset)
  };
  // The grid is read completely into this list first, so the paused section below works only on
  // the scenes.
  std::vector<TSceneChange> changes;
  for (int row = 1; row < RowCount(); ++row) {
    const QTableWidgetItem *place = grid->item(row - 1, EG_COL_PLACE);
    if (!place || !place->data(EG_ROLE_PAGE).isValid())
      continue;
    const int n = Cell(EG_COL_STEP, row).toInt();
    // A number above the count of steps so far starts a new step, an equal one adds to the latest:
    // rows 1, 1, 2 give two steps. This needs ascending numbers from 1, and then steps.back()
    // below is valid from the first row on.
    if (n > int(steps.size())) {
      auto step = std::make_shared<TSceneListItem>();
      step->SetNotes(Cell(EG_COL_NOTES, row));
      // Reads the stored cycle count, since the cell text is a formatted time.
      const auto cycles = [&](int c) {
        const QTableWidgetItem *item = grid->item(row - 1, c);
        return item ? item->data(EG_ROLE_VALUE).toInt() : 0;
      };
      step->SetFadeIn(cycles(EG_COL_FADE_IN));
      step->SetFadeOut(cycles(EG_COL_FADE_IN + 1));
      step->SetStopTime(cycles(EG_COL_STOP));
      int32_t type = 1;
      if (!TryStrToInt(Cell(EG_COL_FADE_TYPE, row), type))
        type = 1;
      step->SetFadeType(type);
      const QTableWidgetItem *stepItem = grid->item(row - 1, EG_COL_STEP);
      step->SetTimeForTC(stepItem && stepItem->data(EG_ROLE_VALUE).isValid() ? stepItem->data(EG_ROLE_VALUE).toInt()
                                                                              : -1);
      steps.push_back(std::move(step));
    }
    TSceneChange change{place->data(EG_ROLE_PAGE).toInt(), place->data(EG_ROLE_INDEX).toInt(),
                        Cell(EG_COL_NAME, row), {}};
    steps.back()->AddOneScene(change.page, change.index);
    for (int c = EG_COL_FIXTURES; c < grid->columnCount(); ++c) {
      const TDevice *d = fixtureOfColumn(c);
      if (d && d->GetDimmerAvailable() && d->GetDimmerChannel() > 0)
        change.dimmers.emplace_back(d->StartChannel + d->GetDimmerChannel() - 1, dimmerValueText(Cell(c, row)));
    }
    changes.push_back(std::move(change));
  }

  // The scenes: a name or a dimmer value that differs is stored; a missing scene is made only
  // when something is stored for it. A scene in two rows takes the later row's.
  auto values = std::make_unique<TProcessOutput>();
  RunPausedOrNow(FScenes->RunPaused, [&] {
    for (const TSceneChange &change : changes) {
      // Looked up anew for each change, so a second row of the same scene compares against what
      // the first one stored.
      TState *scene = FScenes->Locate(change.page, change.index);
      // The buffer starts with the scene's own values and only dimmer channels are altered, so its
      // other channels are written back as they were.
      values->ResetChannelsFull();
      if (scene && FDevices)
        GetDeviceKeyValueList(*values, *FDevices, &scene->valuesManualDeviceKeyValueList);
      bool dimmersChange = false;
      for (const auto &[channel, value] : change.dimmers)
        if (channel >= 1 && channel < int(values->channels.size()) && values->channels[size_t(channel)] != value) {
          values->channels[size_t(channel)] = value;
          dimmersChange = true;
        }
      // For a missing scene an empty name is no change, so a row left empty and Off does not
      // create it.
      const bool nameChange = scene ? scene->StateName != change.name : !change.name.isEmpty();
      if (!dimmersChange && !nameChange)
        continue;
      if (!scene)
        scene = FScenes->LocateCreate(change.page, change.index);
      if (!scene)
        continue;
      scene->StateName = change.name;
      if (dimmersChange && FDevices)
        SetDeviceKeyValueList(*values, *FDevices, scene->valuesManualDeviceKeyValueList);
    }
  });
  // Runs even if no scene changed, as the order, times or notes of the steps may differ.
  FSceneList->ReplaceItems(std::move(steps));
}

bool TfrmSceneListEditGrid::Edit(TStates &Scenes, const TDevices &Devices, TSceneList &SceneList,
                                 const TSceneListConfig &SceneListConfig) {
  // The grid is refilled on every call, so nothing remains from an earlier, cancelled edit.
  Fill(Scenes, Devices, SceneList, SceneListConfig);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  // On cancel the scene list stays untouched; a scene made by btAddNextSceneClick remains, since
  // it was created at once.
  if (exec() != QDialog::Accepted)
    return false;
  UpdateScenesAndSceneList();
  return true;
}
