// The scene-list window's editing of lists and steps: lists made, renamed, duplicated, removed
// and given their MIDI identification; steps added, inserted by a drop, moved and removed; the
// edit bar's fade, stop and time-code fields; and which of these controls are enabled.
//
// Every structural change of a list goes through the list's own operations, which run inside
// the engine pause; the decks hold their steps by shared pointer, so a step taken out of a list
// while a deck stands on it stays valid until the deck lets go.
#include "scenes/frSceneList.h"

#include "ui/classButtonContainer.h"
#include "engine/ShowDefinition.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "scenes/SceneListHTMLReport.h"
#include "scenes/classHTMLExport.h"
#include "scenes/classState.h"
#include "scenes/frSceneListEditGrid.h"
#include "scenes/frSceneListEditList.h"
#include "scenes/frSceneListMidiId.h"
#include "ui/DMXUtils.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sDialogs.h"
#include "ui/sSpeedButton.h"
#include "ui/sSpinEdit.h"

#include <QAction>
#include <QCursor>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <limits>

namespace {

// Scene pages run 0..99 with 16 scenes each; the scene after the last one is the first of page 0.
constexpr int32_t SCENE_LIST_LAST_PAGE = 99;
constexpr int32_t SCENE_LIST_LAST_INDEX = 15;

// The grid columns the edit bar writes.
constexpr int SL_COLUMN_FADE_IN = 5;
constexpr int SL_COLUMN_FADE_OUT = 6;
constexpr int SL_COLUMN_STOP = 7;
constexpr int SL_COLUMN_FADE_TYPE = 8;
constexpr int SL_COLUMN_TIME_CODE = 9;

// Milliseconds typed into the edit bar, as output cycles (rounded down).
int32_t sceneListMsToCycles(int32_t ms) {
  // A clock below 1 counts as 1 ms, so the division is defined. With a 40 ms cycle, 150 ms becomes
  // 3 cycles, which RefreshEditButtons later shows as 120 ms.
  const int32_t clock = std::max<int32_t>(1, CLOCK_TIME.load(std::memory_order_relaxed));
  return ms / clock;
}

// Rows are counted from 1 in this code and from 0 in QTableWidget, hence the row - 1. A cell
// without an item is left alone.
void setSceneListCell(QTableWidget *grid, int row, int column, const QString &text) {
  if (QTableWidgetItem *item = grid->item(row - 1, column))
    item->setText(text);
}

}  // namespace

// Builds the three menus and connects the controls to their handlers. The buttons, spin boxes and
// grid must exist by then, and it may run only once: a second call would connect everything twice,
// so one click would run its handler two times.
void TfrmSceneList::createEditing() {
  connect(btAddList, &QToolButton::clicked, this, [this] { btAddListClick(); });
  connect(btMIDIID, &QToolButton::clicked, this, [this] { btMIDIIDClick(); });
  connect(btAddScene, &QToolButton::clicked, this, [this] { btAddSceneClick(); });
  connect(btAddNextScene, &QToolButton::clicked, this, [this] { btAddNextSceneClick(); });
  connect(btRemoveScene, &QToolButton::clicked, this, [this] { btRemoveSceneClick(); });
  connect(btUp, &QToolButton::clicked, this, [this] { btUpClick(); });
  connect(btDown, &QToolButton::clicked, this, [this] { btDownClick(); });
  connect(btSeq, &QToolButton::clicked, this, [this] { btSeqClick(); });
  connect(btExportHTML, &QToolButton::clicked, this, [this] { btExportHTMLClick(); });
  connect(btEditGrid, &QToolButton::clicked, this, [this] { btEditGridClick(); });

  // The report menu.
  mnuExportHTML = new QMenu(this);
  mnuExportHTML->setObjectName(QStringLiteral("mnuExportHTML"));
  mnuHTMLAll = mnuExportHTML->addAction(lSceneListExportHTMLAll);
  mnuHTMLAll->setObjectName(QStringLiteral("mnuHTMLAll"));
  mnuHTMLSelected = mnuExportHTML->addAction(lSceneListExportHTMLSelected);
  mnuHTMLSelected->setObjectName(QStringLiteral("mnuHTMLSelected"));
  connect(mnuExportHTML, &QMenu::aboutToShow, this,
          [this] { mnuHTMLSelected->setEnabled(SelectedList() != nullptr); });
  // TheaterMode is read when the item is clicked, not when it is connected, so a mode switched
  // later still counts.
  connect(mnuHTMLAll, &QAction::triggered, this, [this] { ExportHTMLAll(FSceneListConfig.TheaterMode); });
  connect(mnuHTMLSelected, &QAction::triggered, this, [this] { ExportHTMLSelected(FSceneListConfig.TheaterMode); });

  // The lists box's menu.
  popupLists = new QMenu(this);
  popupLists->setObjectName(QStringLiteral("popupLists"));
  mnuRenameList = popupLists->addAction(lSceneListmnuRenameList);
  mnuRenameList->setObjectName(QStringLiteral("mnuRenameList"));
  mnuRemoveList = popupLists->addAction(lSceneListmnuRemoveList);
  mnuRemoveList->setObjectName(QStringLiteral("mnuRemoveList"));
  popupLists->addSeparator();
  mnuDuplicate = popupLists->addAction(lSceneListmnuDuplicate);
  mnuDuplicate->setObjectName(QStringLiteral("mnuDuplicate"));
  popupLists->addSeparator();
  mnuMIDIID = popupLists->addAction(lMIDIId);
  mnuMIDIID->setObjectName(QStringLiteral("mnuMIDIID"));
  connect(mnuRenameList, &QAction::triggered, this, [this] { mnuRenameListClick(); });
  connect(mnuRemoveList, &QAction::triggered, this, [this] { mnuRemoveListClick(); });
  connect(mnuDuplicate, &QAction::triggered, this, [this] { mnuDuplicateClick(); });
  connect(mnuMIDIID, &QAction::triggered, this, [this] { btMIDIIDClick(); });
  connect(popupLists, &QMenu::aboutToShow, this, [this] {
    // The items act on the selected list only.
    const bool selected = SelectedList() != nullptr;
    for (QAction *a : {mnuRenameList, mnuRemoveList, mnuDuplicate, mnuMIDIID})
      a->setEnabled(selected);
  });
  lstLists->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstLists, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // A right click selects the list under the mouse first, as a left click does.
    if (SelectedList() != FShownList)
      lstListsClick();
    // The position arrives in the coordinates of the box's viewport, so the viewport maps it to
    // the screen.
    popupLists->popup(lstLists->viewport()->mapToGlobal(at));
  });

  // Where a scene dropped on a step goes.
  popupAddScene = new QMenu(this);
  popupAddScene->setObjectName(QStringLiteral("popupAddScene"));
  // The three texts stay empty until gridDragDrop writes the row number of the target step into
  // them.
  mnuAddSceneBefore = popupAddScene->addAction(QString());
  mnuAddSceneBefore->setObjectName(QStringLiteral("mnuAddSceneBefore"));
  mnuAddSceneInside = popupAddScene->addAction(QString());
  mnuAddSceneInside->setObjectName(QStringLiteral("mnuAddSceneInside"));
  mnuAddSceneAfter = popupAddScene->addAction(QString());
  mnuAddSceneAfter->setObjectName(QStringLiteral("mnuAddSceneAfter"));
  // The numbers are the same order codes that btAddSceneClick uses: 0 before the step, 1 inside
  // it, 2 after it.
  connect(mnuAddSceneBefore, &QAction::triggered, this, [this] { addDroppedScene(0); });
  connect(mnuAddSceneInside, &QAction::triggered, this, [this] { addDroppedScene(1); });
  connect(mnuAddSceneAfter, &QAction::triggered, this, [this] { addDroppedScene(2); });
  // In a scroll area the drag events reach the viewport and not the grid itself, so the viewport
  // accepts the drops and carries the filter.
  grid->viewport()->setAcceptDrops(true);
  grid->viewport()->installEventFilter(this);

  // The edit bar.
  connect(edFadeIn, &QSpinBox::valueChanged, this, [this] { editTimeChanged(SL_COLUMN_FADE_IN); });
  connect(edFadeOut, &QSpinBox::valueChanged, this, [this] { editTimeChanged(SL_COLUMN_FADE_OUT); });
  connect(edStopTime, &QSpinBox::valueChanged, this, [this] { editTimeChanged(SL_COLUMN_STOP); });
  // The parts count up from the smallest unit: 1 milliseconds, 2 seconds, 3 minutes, 4 hours.
  // editTimeCodeChanged picks its field by this number and passes it on to ChangeTimeCode.
  connect(edTCHour, &QSpinBox::valueChanged, this, [this] { editTimeCodeChanged(4); });
  connect(edTCMinute, &QSpinBox::valueChanged, this, [this] { editTimeCodeChanged(3); });
  connect(edTCSecond, &QSpinBox::valueChanged, this, [this] { editTimeCodeChanged(2); });
  connect(edTCMilisecond, &QSpinBox::valueChanged, this, [this] { editTimeCodeChanged(1); });
  // clicked comes from the operator only; the setChecked call in RefreshEditButtons does not emit
  // it.
  for (TsSpeedButton *b : {btFade1, btFade2, btFade3})
    connect(b, &QToolButton::clicked, this, [this] { editFadeTypeClicked(); });
  connect(btRemoveTC, &QToolButton::clicked, this, [this] { btRemoveTCClick(); });

  // A click in the grid (a new current row or selection) loads the edit bar.
  connect(grid, &QTableWidget::itemSelectionChanged, this, [this] { RefreshEditButtons(); });
  connect(grid, &QTableWidget::currentCellChanged, this, [this] { RefreshEditButtons(); });
}

// ---------------------------------------------------------------------------------------------
// Selection

TSceneListItemPtr TfrmSceneList::GetCurrentSceneListItem() const { return RowStep(grid->currentRow() + 1); }

// Joins the selected ranges into one span, counted from 1 with both ends included; {0, 0} means
// that nothing is selected. Ranges 2..3 and 6..6 give {2, 6}, so callers also treat rows 4 and 5
// as selected.
std::pair<int, int> TfrmSceneList::SelectedRowRange() const {
  int top = 0, bottom = 0;
  for (const QTableWidgetSelectionRange &range : grid->selectedRanges()) {
    const int first = range.topRow() + 1, last = range.bottomRow() + 1;
    // Zero stands for no range seen yet; a plain minimum would stay at zero.
    top = top == 0 ? first : std::min(top, first);
    bottom = std::max(bottom, last);
  }
  return {top, bottom};
}

std::vector<TSceneListItemPtr> TfrmSceneList::SelectedSteps() const {
  std::vector<TSceneListItemPtr> steps;
  const auto [top, bottom] = SelectedRowRange();
  // An empty selection gives no pass through the loop. Rows without a step are skipped, so the
  // result can be shorter than the span.
  for (int row = std::max(1, top); top > 0 && row <= bottom; ++row)
    if (TSceneListItemPtr step = RowStep(row))
      steps.push_back(std::move(step));
  return steps;
}

// Selects whole rows first..last, counted from 1, and makes the first one current. An invalid span
// changes nothing. After an edit it has to run on the refilled grid, since the span is checked
// against the rows there now.
void TfrmSceneList::selectRows(int first, int last) {
  if (first < 1 || last < first || last > grid->rowCount())
    return;
  QItemSelectionModel *model = grid->selectionModel();
  const QModelIndex current = grid->model()->index(first - 1, std::max(0, grid->currentColumn()));
  // NoUpdate moves the current cell without touching the selection, which the select call below
  // then replaces in one go.
  model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  const QItemSelection rows(grid->model()->index(first - 1, 0), grid->model()->index(last - 1, grid->columnCount() - 1));
  model->select(rows, QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------------------------------------
// Enabling and loading the edit controls

void TfrmSceneList::RefreshEditButtons() {
  // Loads the edit bar from the current step, even when several are selected. Editing a fade or
  // stop value then writes to the whole selected span, while a time-code edit goes to the current
  // step alone.
  const bool list = SelectedList() != nullptr;
  const int n = int(SelectedSteps().size());
  pnlEdit->setVisible(list && n >= 1);
  btAddList->setEnabled(true);
  btMIDIID->setEnabled(list);
  btAddScene->setEnabled(list);
  btAddNextScene->setEnabled(list);
  for (TsSpeedButton *b : {btRemoveScene, btUp, btDown})
    b->setEnabled(list && n >= 1);
  // Loading the values below is no edit.
  FLoadingEditValues = true;
  const TSceneListItemPtr current = GetCurrentSceneListItem();
  // A current cell can remain when nothing is selected, so the fields need both a current step and
  // a selection.
  const bool editable = current && n >= 1;
  for (QWidget *w : std::initializer_list<QWidget *>{edFadeIn, edFadeOut, edStopTime, edTCHour, edTCMinute, edTCSecond,
                                                      edTCMilisecond, btFade1, btFade2, btFade3, btRemoveTC})
    w->setEnabled(editable);
  if (current) {
    const int32_t clock = CLOCK_TIME.load(std::memory_order_relaxed);
    edStopTime->setValue(current->FStopTime * clock);
    edFadeIn->setValue(current->FFadeIn * clock);
    edFadeOut->setValue(current->FFadeOut * clock);
    // A negative position means no time code and is shown as zero. The split into fields works on
    // the total: 3725250 ms gives 1 hour, 2 minutes, 5 seconds and 250 milliseconds.
    const int64_t ms = int64_t(std::max(0, current->FTimeForTC)) * clock;
    edTCMilisecond->setValue(int(ms % 1000));
    edTCSecond->setValue(int((ms / 1000) % 60));
    edTCHour->setValue(int(ms / 3600000));
    edTCMinute->setValue(int((ms / 60000) % 60));
    (current->FFadeType == 2 ? btFade2 : current->FFadeType == 3 ? btFade3 : btFade1)->setChecked(true);
    // The sequence editor needs exactly one selected step holding at least two scenes; btSeqClick
    // tests the same again.
    btSeq->setEnabled(n == 1 && current->Count() > 1);
  } else {
    btSeq->setEnabled(false);
  }
  // Changes count as edits again from here. An early return added above would leave the flag set
  // and make the edit bar ignore all typing.
  FLoadingEditValues = false;
  // In theater mode a scene being edited there keeps the grid editor away ("Save Scene" is
  // enabled exactly while one is).
  const bool theater = FSceneListConfig.TheaterMode && !FSceneListConfig.FixtureList.isEmpty();
  btEditGrid->setEnabled(list && (!theater || !btSaveScene->isEnabled()));
}

// ---------------------------------------------------------------------------------------------
// Lists

void TfrmSceneList::listsChanged() {
  // The edits in this code report here that the show was modified; the callback is optional.
  if (FOnModified)
    FOnModified();
}

// Returns an empty string for a cancelled dialog, a blank name and a name already in use alike.
// Callers simply stop, since the last two have already shown their message.
QString TfrmSceneList::askListName(const QString &caption, const QString &prompt) {
  TfrmInputDialog dialog(this);
  dialog.setWindowTitle(caption);
  dialog.PromptText = prompt;
  if (dialog.exec() != mrOk)
    return QString();
  if (dialog.ValueText.trimmed().isEmpty()) {
    pErr(lErrSceneListNameEmpty);
    return QString();
  }
  // The search for an existing list uses the name as clear() leaves it, because that is the
  // spelling the caller will store.
  const QString name = clear(dialog.ValueText);
  if (FSceneLists->GetByName(name)) {
    pErr(lErrSceneListAlreadyExists);
    return QString();
  }
  return name;
}

void TfrmSceneList::btAddListClick() {
  if (!FSceneLists)
    return;
  const QString name = askListName(lSceneListAdd, lSceneListName);
  if (name.isEmpty())
    return;
  auto list = std::make_shared<TSceneList>();
  list->SetName(name);
  FSceneLists->Add(std::move(list));
  RefreshSceneLists(name);
  // btAddSceneClick below works on SelectedList(), so the new list has to be the selected one
  // before it runs.
  lstListsClick();
  listsChanged();
  // The first scene of the new list is chosen at once.
  btAddSceneClick();
}

void TfrmSceneList::mnuRenameListClick() {
  const TSceneListPtr list = SelectedList();
  if (!list || !FSceneLists)
    return;
  const QString name = askListName(lSceneListName, lSceneListNameNew);
  if (name.isEmpty())
    return;
  // Whatever starts the list by name follows it first.
  if (FOnRenameSceneList)
    FOnRenameSceneList(list->FName, name);
  dropPendingMTCLoad();
  // Set only after the rename callback, which reads the old name from list->FName.
  list->SetName(name);
  RefreshSceneLists();
  listsChanged();
  btStopClick();
}

void TfrmSceneList::mnuRemoveListClick() {
  const TSceneListPtr list = SelectedList();
  if (!list || !FSceneLists)
    return;
  // The player lets go first; a deck still holding the list keeps it alive until then.
  btStopClick();
  dropPendingMTCLoad();
  // The local shared pointer keeps the list valid during its own removal.
  FSceneLists->Remove(list.get());
  RefreshSceneLists();
  lstListsClick();
  listsChanged();
}

void TfrmSceneList::mnuDuplicateClick() {
  const TSceneListPtr list = SelectedList();
  if (!list || !FSceneLists)
    return;
  const QString suffix = QStringLiteral("_dup");
  FSceneLists->Duplicate(*list, suffix);
  // The same suffix goes to Duplicate and into the name asked for here: a copy of "Act" is looked
  // for as "Act_dup".
  RefreshSceneLists(list->FName + suffix);
  lstListsClick();
  listsChanged();
}

void TfrmSceneList::btMIDIIDClick() {
  const TSceneListPtr list = SelectedList();
  if (!list)
    return;
  TfrmSceneListMidiId dialog(this);
  // MIDI data bytes hold 7 bits, so the dialog starts within 0..127; a stored -1 is offered as 0.
  dialog.SetValues(std::clamp(list->FMidiData1, 0, 127), std::clamp(list->FMidiId, 0, 127));
  dialog.exec();
  // However the dialog was closed, the list takes its values.
  int32_t data1 = 0, id = 0;
  dialog.GetValues(data1, id);
  list->SetMidiData1(data1);
  list->SetMidiId(id);
  RefreshSceneLists();
  listsChanged();
}

// ---------------------------------------------------------------------------------------------
// Steps

void TfrmSceneList::stepsChanged(TSceneList &list) {
  // A step the time code asked for may be gone or moved: that load is not run.
  dropPendingMTCLoad();
  // Shared ending of the edits that add, move or remove steps. The time-code array is rebuilt
  // before the grid is refreshed, and callers that want a selection set it after this call, on the
  // refreshed rows.
  list.RefreshTCArray();
  RefreshSceneList();
  listsChanged();
}

void TfrmSceneList::btAddSceneClick() {
  const TSceneListPtr list = SelectedList();
  if (!list || !ChooseSceneAndOrder)
    return;
  const int row = grid->currentRow() + 1;
  // Preset to "after the current step"; the chooser can change it through the reference.
  int32_t order = 2;
  const TState *scene = ChooseSceneAndOrder(row, order);
  if (!scene)
    return;
  const TSceneListItemPtr current = RowStep(row);
  // Without a current step this is null, so AddScene gets three nulls whatever the order and adds
  // a new step at the end, as in gridDragDrop.
  TSceneListItem *at = current.get();
  // The first three arguments of AddScene are the step to insert before, the step to add into and
  // the step to insert after; at most one of them is set.
  switch (order) {
  case 0:
    list->AddScene(at, nullptr, nullptr, scene->pageIndex, scene->stateIndex, -1);
    break;
  case 1:
    list->AddScene(nullptr, at, nullptr, scene->pageIndex, scene->stateIndex, -1);
    break;
  default:
    list->AddScene(nullptr, nullptr, at, scene->pageIndex, scene->stateIndex, -1);
    break;
  }
  stepsChanged(*list);
  // With row 3 current, a step inserted after it is row 4. One inserted before takes over row 3,
  // and a scene added inside stays in row 3.
  const int target = order == 2 ? row + 1 : row;
  if (target >= 1 && target < RowCount())
    selectRows(target, target);
  RefreshEditButtons();
}

void TfrmSceneList::btAddNextSceneClick() {
  const TSceneListPtr list = SelectedList();
  const TSceneListItemPtr current = GetCurrentSceneListItem();
  if (!list || !current || !FScenes)
    return;
  int32_t page = 0, index = 0;
  // Stays 0 for a step without scenes. Scene 0 of page 0 is added then, and the grid ends with no
  // current cell.
  int target = 0;
  if (current->Count() > 0) {
    page = current->Scenes.front().FPageIndex;
    // Only the first scene of the step counts, even when it holds a sequence. Page 4, scene 15 is
    // followed by page 5, scene 0, and page 99, scene 15 by page 0, scene 0.
    index = current->Scenes.front().FSceneIndex + 1;
    if (index > SCENE_LIST_LAST_INDEX) {
      index = 0;
      ++page;
    }
    if (page > SCENE_LIST_LAST_PAGE || page < 0)
      page = 0;
    // currentRow() counts from 0, so adding 2 gives the following row counted from 1. It is read
    // here because stepsChanged refreshes the grid.
    target = grid->currentRow() + 2;
  }
  // Has to be asked before LocateCreate, after which the scene is there in either case.
  const bool existed = FScenes->Locate(page, index) != nullptr;
  FScenes->LocateCreate(page, index);
  list->AddScene(nullptr, nullptr, current.get(), page, index, -1);
  stepsChanged(*list);
  if (target >= 1 && target < RowCount())
    selectRows(target, target);
  else
    grid->setCurrentCell(-1, -1);
  RefreshEditButtons();
  // A scene made here shows on the main window's scene buttons.
  if (!existed && FOnChangedSceneNames)
    FOnChangedSceneNames(this);
}

void TfrmSceneList::btRemoveSceneClick() {
  const TSceneListPtr list = SelectedList();
  if (!list)
    return;
  // Collected before anything is removed, since row numbers would no longer fit once the first
  // step is gone. The shared pointers also keep the steps alive meanwhile.
  const std::vector<TSceneListItemPtr> steps = SelectedSteps();
  if (steps.empty())
    return;
  if (steps.size() >= 2) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
      list->RemoveItem(it->get());
  } else if (steps.front()->Count() < 2) {
    list->RemoveItem(steps.front().get());
  } else if (FScenes) {
    // A single step with several scenes is not removed outright: the editor opens on it, and the
    // step goes only when Edit returns true. Otherwise stepsChanged still runs, because the editor
    // was given the step itself.
    TfrmSceneListEditList editor(this);
    if (editor.Edit(*steps.front(), *FScenes, false, list->RunPaused))
      list->RemoveItem(steps.front().get());
  }
  stepsChanged(*list);
}

void TfrmSceneList::btUpClick() {
  const TSceneListPtr list = SelectedList();
  const auto [top, bottom] = SelectedRowRange();
  // A span starting at row 1 cannot go up, and 0 means no selection.
  if (!list || top < 2)
    return;
  // From the top down, each step moves into the place the one before it has left. For rows 3 and
  // 4, index 2 goes to 1 and then index 3 to 2, so the block keeps its order.
  for (int row = top; row <= bottom; ++row)
    if (const int i = list->IndexOf(RowStep(row).get()); i > 0)
      list->MoveItem(i, i - 1);
  stepsChanged(*list);
  selectRows(top - 1, bottom - 1);
  RefreshEditButtons();
}

void TfrmSceneList::btDownClick() {
  const TSceneListPtr list = SelectedList();
  const auto [top, bottom] = SelectedRowRange();
  if (!list || top < 1 || bottom >= grid->rowCount())
    return;
  // From the bottom up, for the mirrored reason. Rows 3 and 4 go from index 3 to 4 and then from 2
  // to 3; starting at the top, the second move would undo the first or push the same step again.
  for (int row = bottom; row >= top; --row)
    if (const int i = list->IndexOf(RowStep(row).get()); i >= 0 && i + 1 < list->Count())
      list->MoveItem(i, i + 1);
  stepsChanged(*list);
  // The selection follows the moved steps, so repeated clicks carry the same block further down.
  selectRows(top + 1, bottom + 1);
  RefreshEditButtons();
}

void TfrmSceneList::btSeqClick() {
  const TSceneListPtr list = SelectedList();
  const std::vector<TSceneListItemPtr> steps = SelectedSteps();
  if (!list || steps.size() != 1 || steps.front()->Count() < 2 || !FScenes)
    return;
  TfrmSceneListEditList editor(this);
  // The result is not used here: unlike in btRemoveSceneClick, the step stays in the list whatever
  // the editor returns.
  editor.Edit(*steps.front(), *FScenes, true, list->RunPaused);
  stepsChanged(*list);
}

// ---------------------------------------------------------------------------------------------
// The edit bar

void TfrmSceneList::editTimeChanged(int column) {
  // RefreshEditButtons is filling the fields. Without this return, loading one step's values would
  // write them to every selected step and mark the show as modified.
  if (FLoadingEditValues)
    return;
  TsSpinEdit *field = column == SL_COLUMN_FADE_IN ? edFadeIn : column == SL_COLUMN_FADE_OUT ? edFadeOut : edStopTime;
  const int32_t ms = field->value();
  const int32_t cycles = sceneListMsToCycles(ms);
  const auto [top, bottom] = SelectedRowRange();
  // The whole span gets the same value, not the same difference: typing 2000 ms with rows 2 to 4
  // selected sets all three steps to 2000 ms, rounded down to cycles.
  for (int row = std::max(1, top); top > 0 && row <= bottom; ++row) {
    const TSceneListItemPtr step = RowStep(row);
    if (!step)
      continue;
    if (column == SL_COLUMN_FADE_IN)
      step->SetFadeIn(cycles);
    else if (column == SL_COLUMN_FADE_OUT)
      step->SetFadeOut(cycles);
    else
      step->SetStopTime(cycles);
    // The cell shows what was typed until the grid is filled again.
    setSceneListCell(grid, row, column, formatTime(ms));
  }
  // Neither the order of the steps nor their time codes changed, so stepsChanged is not needed and
  // the grid keeps its rows and selection.
  listsChanged();
}

void TfrmSceneList::editFadeTypeClicked() {
  if (FLoadingEditValues)
    return;
  // Type 1 is the fallback here, as in RefreshEditButtons, which checks btFade1 for any type other
  // than 2 and 3.
  const int32_t type = btFade2->isChecked() ? 2 : btFade3->isChecked() ? 3 : 1;
  const auto [top, bottom] = SelectedRowRange();
  for (int row = std::max(1, top); top > 0 && row <= bottom; ++row)
    if (const TSceneListItemPtr step = RowStep(row)) {
      step->SetFadeType(type);
      setSceneListCell(grid, row, SL_COLUMN_FADE_TYPE, QString::number(type));
    }
  grid->viewport()->update();
  listsChanged();
}

void TfrmSceneList::editTimeCodeChanged(int part) {
  if (FLoadingEditValues)
    return;
  const TSceneListPtr list = SelectedList();
  const TSceneListItemPtr step = GetCurrentSceneListItem();
  if (!list || !step)
    return;
  TsSpinEdit *field = part == 4 ? edTCHour : part == 3 ? edTCMinute : part == 2 ? edTCSecond : edTCMilisecond;
  const int32_t clock = std::max<int32_t>(1, CLOCK_TIME.load(std::memory_order_relaxed));
  // The edit starts from the stored position, so the parts not being typed come from the step. A
  // step without a time code starts from zero and gets one by this edit.
  const int64_t old = int64_t(std::max(0, step->FTimeForTC)) * clock;
  const int64_t ms = std::max<int64_t>(0, ChangeTimeCode(old, field->value(), part));
  // Rounded down to whole cycles and held to the largest int32_t, so the cast below cannot
  // overflow.
  const int64_t position = std::min<int64_t>(ms / clock, std::numeric_limits<int32_t>::max());
  step->SetTimeForTC(int32_t(position));
  // Unlike the fade cells, this one shows the rounded position: with a 40 ms cycle, 1010 ms is
  // stored as 25 cycles and shown as 1000 ms.
  setSceneListCell(grid, grid->currentRow() + 1, SL_COLUMN_TIME_CODE, formatTimeCode(position * clock));
  // The list's time-code array depends on the steps' positions, so it is refreshed after each
  // change of one.
  list->RefreshTCArray();
  listsChanged();
}

void TfrmSceneList::btRemoveTCClick() {
  const TSceneListPtr list = SelectedList();
  const TSceneListItemPtr step = GetCurrentSceneListItem();
  if (!list || !step)
    return;
  // -1 marks a step without a time code; 0 would be a real position at the very start.
  step->SetTimeForTC(-1);
  setSceneListCell(grid, grid->currentRow() + 1, SL_COLUMN_TIME_CODE, QString());
  list->RefreshTCArray();
  listsChanged();
}

// ---------------------------------------------------------------------------------------------
// Scenes dropped from the main window's scene buttons

bool TfrmSceneList::gridDragAccepted(const QMimeData *data) const {
  // Only our own scene drags (same process), and only while a list is there to take them.
  return SelectedList() != nullptr && SceneDragFromMime(data).has_value();
}

bool TfrmSceneList::eventFilter(QObject *watched, QEvent *event) {
  // The resize is only observed and goes on to the panel, while handled keys and drops below
  // return true and stop there.
  if (watched == pnlFaders && event->type() == QEvent::Resize)
    RefreshDimmers();
  if ((watched == grid || watched == lstLists) && event->type() == QEvent::KeyPress &&
      sceneListKey(static_cast<QKeyEvent *>(event)))
    return true;
  // HandleDropTargetEvent gets two callbacks: the first decides whether dragged data is
  // acceptable, the second carries out the drop.
  if (watched == grid->viewport() &&
      HandleDropTargetEvent(
          event, [this](const QMimeData *data) { return gridDragAccepted(data); },
          [this](const QMimeData *data, const QPoint &at) {
            gridDragDrop(data, at);
            return true;
          }))
    return true;
  return QWidget::eventFilter(watched, event);
}

void TfrmSceneList::gridDragDrop(const QMimeData *data, const QPoint &at) {
  const TSceneListPtr list = SelectedList();
  const auto scene = SceneDragFromMime(data);
  RefreshEditButtons();
  if (!list || !scene)
    return;
  // rowAt() gives -1 below the last row, which becomes row 0 here, a row without a step.
  const int row = grid->rowAt(at.y()) + 1;
  const TSceneListItemPtr step = RowStep(row);
  if (!step) {
    // Below every step (or on the empty row of an empty list): a new step at the end.
    list->AddScene(nullptr, nullptr, nullptr, scene->first, scene->second, -1);
    stepsChanged(*list);
    return;
  }
  // popup() returns at once and the choice comes later through addDroppedScene, so the target and
  // the scene are kept in members. The shared pointers keep list and step alive until then.
  FAddSceneLastIndex = row;
  FAddSceneLastSceneListItem = step;
  FAddSceneLastSceneList = list;
  FAddSceneLastPageIndex = scene->first;
  FAddSceneLastSceneIndex = scene->second;
  const QString number = QString::number(row);
  mnuAddSceneBefore->setText(lSceneListAddBefore + number);
  mnuAddSceneInside->setText(lSceneListAddInside + number);
  mnuAddSceneAfter->setText(lSceneListAddAfter + number);
  popupAddScene->popup(grid->viewport()->mapToGlobal(at));
}

// Empties both members whatever the outcome, so a remembered drop is used at most once. The pair
// comes back empty if either was missing or the step is no longer in that list.
std::pair<TSceneListPtr, TSceneListItemPtr> TfrmSceneList::takeListedStep(TSceneListPtr &list,
                                                                          TSceneListItemPtr &step) {
  TSceneListPtr takenList = std::move(list);
  TSceneListItemPtr takenStep = std::move(step);
  list.reset();
  step.reset();
  if (!takenList || !takenStep || takenList->IndexOf(takenStep.get()) < 0)
    return {};
  return {std::move(takenList), std::move(takenStep)};
}

void TfrmSceneList::addDroppedScene(int order) {
  // The step may have left its list meanwhile: then the drop goes nowhere.
  const auto [list, step] = takeListedStep(FAddSceneLastSceneList, FAddSceneLastSceneListItem);
  if (!list)
    return;
  // Set together with the list and step in gridDragDrop, so they belong to the same drop.
  const int32_t page = FAddSceneLastPageIndex, index = FAddSceneLastSceneIndex;
  if (order == 0)
    list->AddScene(step.get(), nullptr, nullptr, page, index, -1);
  else if (order == 1)
    list->AddScene(nullptr, step.get(), nullptr, page, index, -1);
  else
    list->AddScene(nullptr, nullptr, step.get(), page, index, -1);
  stepsChanged(*list);
}

// ---------------------------------------------------------------------------------------------
// The grid editor

void TfrmSceneList::btEditGridClick() {
  const TSceneListPtr list = SelectedList();
  if (!list || !FScenes || !FDevices)
    return;
  TfrmSceneListEditGrid editor(this);
  // The editor gets this window's own scene chooser, so both pick scenes through the same
  // callback.
  editor.ChooseScene = ChooseScene;
  // A false result ends here, with no refresh and no report of a modification.
  if (!editor.Edit(*FScenes, *FDevices, *list, FSceneListConfig))
    return;
  RefreshSceneList();
  listsChanged();
  if (FOnChangedSceneNames)
    FOnChangedSceneNames(this);
}

// ---------------------------------------------------------------------------------------------
// The report

void TfrmSceneList::btExportHTMLClick() { mnuExportHTML->popup(QCursor::pos()); }

void TfrmSceneList::ExportHTMLAll(bool fixtureDetailed) {
  std::vector<TSceneListPtr> lists;
  // FSceneLists is tested in the loop condition, so without it the vector stays empty and
  // exportHTML is still called.
  for (int i = 0; FSceneLists && i < FSceneLists->Count(); ++i)
    lists.push_back(FSceneLists->Get(i));
  exportHTML(lists, fixtureDetailed);
}

void TfrmSceneList::ExportHTMLSelected(bool fixtureDetailed) {
  if (const TSceneListPtr list = SelectedList())
    exportHTML({list}, fixtureDetailed);
}

// Both exports end here. The target file is chosen first, and a cancelled dialog leaves before
// StartFile, so nothing is written.
void TfrmSceneList::exportHTML(const std::vector<TSceneListPtr> &lists, bool fixtureDetailed) {
  if (!FScenes || !FDevices)
    return;
  THTMLExport e;
  const bool chosen = e.DialogExecute([this](const QString &filter) { return ChooseSaveFileName(this, filter); });
  if (!chosen)
    return;
  TSceneListReportOptions options;
  // The detail level comes from the menu handler, while the fixture list and the percent display
  // follow the current settings.
  options.FixtureDetailed = fixtureDetailed;
  options.FixtureList = FSceneListConfig.FixtureList;
  options.AsPercent = wpShowDMXasPercent;
  e.StartFile(wpFileName);
  for (const TSceneListPtr &list : lists)
    ExportHTMLSceneList(e, *list, *FScenes, *FDevices, options);
  // The result is checked once, after the last list, and a failure is shown to the operator.
  if (!e.EndFile())
    pErr(lErrSaveFile);
}
