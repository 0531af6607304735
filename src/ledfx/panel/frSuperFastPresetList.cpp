/*
 * Shows the preset lists on the left and the entries of the selected list on the right, and edits
 * both directly in the controller. The widgets hold only text: a row number is the index into the
 * lists or into Items, so each change of number or order is followed by refreshLists or
 * refreshEntries. Selecting a list also makes it the one to play, while the play and stop buttons
 * switch ExecutePresetList on and off. FCanChange keeps a length that code puts into edLength from
 * being written back as if the operator had typed it.
 */
#include "ledfx/panel/frSuperFastPresetList.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/panel/frListOrganizePIXMIXPresetsList.h"
#include "ledfx/panel/frSuperFastPresetListChoosePreset.h"
#include "ui/TextOr.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>
#include "ui/DialogRoutines.h"

namespace {
// Entry times are stored in units of this many milliseconds. The lower bound of 1 is there because
// edLengthChange and btAddPresetClick divide by the result, which a CLOCK_TIME of 0 would break.
int32_t Clock() { return std::max(1, CLOCK_TIME.load(std::memory_order_relaxed)); }
} // namespace

// Widgets are built first, then connected, then filled. FCanChange stays false until nearly the
// end, so edLengthChange writes nothing meanwhile. The controller is held by reference and has to
// outlive the window.
TfrmSuperFastPresetList::TfrmSuperFastPresetList(QWidget *owner, TSuperFastEffectController &controller)
    : QWidget(owner, Qt::Tool), FSuperFastEffectController(controller) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSuperFastPresetList"));
  setMinimumSize(620, 400);
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout();
  lstPresetList = new TsListBox(this);
  lstPresetList->setObjectName(QStringLiteral("lstPresetList"));
  lstPresetList->setContextMenuPolicy(Qt::CustomContextMenu);
  btTimelineAdd = new TsBitBtn(this);
  btTimelineAdd->setText(TextOr(lSuperFastbtTimelineAdd, "Preset List+"));
  left->addWidget(lstPresetList, 1);
  left->addWidget(btTimelineAdd);
  layout->addLayout(left, 1);

  auto *right = new QVBoxLayout();
  lstPresets = new TsListView(this);
  lstPresets->setObjectName(QStringLiteral("lstPresets"));
  lstPresets->setColumnCount(2);
  lstPresets->setRootIsDecorated(false);
  lstPresets->setContextMenuPolicy(Qt::CustomContextMenu);
  right->addWidget(lstPresets, 1);
  auto *buttons = new QGridLayout();
  // Buttons made here start disabled. The selection handlers enable Add preset, Up and Down once
  // there is something to act on, and RefreshPlayButtons looks after Stop.
  const auto button = [this](const QString &caption) {
    auto *b = new TsBitBtn(this);
    b->setText(caption);
    b->setEnabled(false);
    return b;
  };
  btPlay = button(TextOr(lTimelineEditorPlay, "Play"));
  btStop = button(TextOr(lWizardConfigParamStop, "Stop"));
  btAddPreset = button(TextOr(lSuperFastAddPreset, "Add preset"));
  btUp = button(TextOr(lSceneListCapUp, "Up"));
  btDown = button(TextOr(lSceneListCapDown, "Down"));
  lbLength = new TsLabel(this);
  edLength = new TsSpinEdit(this);
  // Milliseconds, up to ten minutes. The value shown here is also the time a newly added entry
  // gets, so without any edit that is 30 s.
  edLength->setRange(40, 600000);
  edLength->setValue(30000);
  ckLoop = new TsCheckBox(this);
  ckLoop->setChecked(true);
  buttons->addWidget(btPlay, 0, 0);
  buttons->addWidget(btStop, 0, 1);
  buttons->addWidget(btAddPreset, 0, 2);
  buttons->addWidget(btUp, 0, 3);
  buttons->addWidget(btDown, 0, 4);
  buttons->addWidget(lbLength, 1, 0);
  buttons->addWidget(edLength, 1, 1);
  buttons->addWidget(ckLoop, 1, 2);
  right->addLayout(buttons);
  layout->addLayout(right, 2);

  // The menu actions are created without text. RefreshText fills them in, so it may run only after
  // both menus exist.
  mnuList = new QMenu(this);
  mnuRemoveItem = mnuList->addAction(QString(), this, [this] { mnuRemoveItemClick(); });
  mnuClearAll = mnuList->addAction(QString(), this, [this] { mnuClearAllClick(); });
  mnuLists = new QMenu(this);
  mnuRemove = mnuLists->addAction(QString(), this, [this] { mnuRemoveClick(); });
  mnuLists->addSeparator();
  mnuOrganizeList = mnuLists->addAction(QString(), this, [this] { mnuOrganizeListClick(); });
  connect(lstPresets, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    mnuRemoveItem->setEnabled(lstPresets->currentItem() != nullptr);
    mnuClearAll->setEnabled(lstPresets->topLevelItemCount() > 0);
    mnuList->popup(lstPresets->viewport()->mapToGlobal(at));
  });
  connect(lstPresetList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    mnuRemove->setEnabled(CurrentList() != nullptr);
    mnuLists->popup(lstPresetList->viewport()->mapToGlobal(at));
  });
  // itemClicked comes from the mouse and not from setCurrentRow, so code that selects a list has
  // to call lstPresetListClick itself.
  connect(lstPresetList, &QListWidget::itemClicked, this, [this] { lstPresetListClick(); });
  connect(lstPresets, &QTreeWidget::itemSelectionChanged, this, [this] { lstPresetsClick(); });
  connect(edLength, &QSpinBox::valueChanged, this, [this] { edLengthChange(); });
  connect(btTimelineAdd, &QPushButton::clicked, this, [this] { btTimelineAddClick(); });
  connect(btAddPreset, &QPushButton::clicked, this, [this] { btAddPresetClick(); });
  connect(btUp, &QPushButton::clicked, this, [this] { btUpClick(); });
  connect(btDown, &QPushButton::clicked, this, [this] { btDownClick(); });
  // clicked is not emitted by setChecked, so showing the loop flag of another list in
  // lstPresetListClick does not write it back.
  connect(ckLoop, &QCheckBox::clicked, this, [this] { ckLoopClick(); });
  connect(btPlay, &QPushButton::clicked, this, [this] { btPlayClick(); });
  connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });

  RefreshText();
  btPlay->setEnabled(true);
  RefreshPlayButtons();
  refreshLists();
  // A list that plays is selected, and so starts again at its first entry.
  const TSuperFastPresetLists &lists = controller.PresetLists();
  for (int32_t i = 0; i < lists.Count(); ++i)
    if (lists.Item(i).FSuperFastPresetListName == controller.ExecutePresetListName()) {
      lstPresetList->setCurrentRow(i);
      lstPresetListClick();
      break;
    }
  FCanChange = true;
  // The place the window had when it was last closed.
  SetFormPosition(this, wpConfigNode);
}

void TfrmSuperFastPresetList::RefreshText() {
  setWindowTitle(lSuperFastPresetList);
  mnuRemoveItem->setText(lmnuSuperFastRemovePreset);
  mnuRemove->setText(lRemove);
  lbLength->setText(lSuperFastPresetTime);
  lstPresets->setHeaderLabels({lSuperFastPresetName, lSuperFastPresetListTime});
  ckLoop->setText(lSuperFastPresetListLoop);
  mnuClearAll->setText(lSuperFastPesetClearAll);
  mnuOrganizeList->setText(lOrganizeList);
}

// The row is checked against the controller's count because the view can be behind it. The pointer
// leads to the controller's own list, so it must not be used after that list is deleted.
TSuperFastPresetList *TfrmSuperFastPresetList::CurrentList() const {
  const int32_t row = lstPresetList->currentRow();
  TSuperFastPresetLists &lists = FSuperFastEffectController.PresetLists();
  return row >= 0 && row < lists.Count() ? &lists.Item(row) : nullptr;
}

// Clearing drops the current row, so it is remembered and set again by number, not by name: with
// row 1 of three lists deleted, the former row 2 becomes current. If the number no longer exists,
// nothing is selected.
void TfrmSuperFastPresetList::refreshLists() {
  const int32_t selected = lstPresetList->currentRow();
  const TSuperFastPresetLists &lists = FSuperFastEffectController.PresetLists();
  lstPresetList->clear();
  for (int32_t i = 0; i < lists.Count(); ++i)
    lstPresetList->addItem(lists.Item(i).FSuperFastPresetListName);
  if (selected >= 0 && selected < lstPresetList->count())
    lstPresetList->setCurrentRow(selected);
}

// Signals are blocked so that emptying the view and selecting the old row again do not run
// lstPresetsClick. Times are turned into milliseconds for display: with a Clock() of 40, a stored
// 750 is shown as 30000 ms.
void TfrmSuperFastPresetList::refreshEntries() {
  const int selected = lstPresets->currentItem() ? lstPresets->indexOfTopLevelItem(lstPresets->currentItem()) : -1;
  const QSignalBlocker block(lstPresets);
  lstPresets->clear();
  if (const TSuperFastPresetList *list = CurrentList())
    for (const TSuperFastPresetListItem &item : list->Items)
      lstPresets->addTopLevelItem(new QTreeWidgetItem({item.Name, formatTime(item.Time * Clock())}));
  if (selected >= 0 && selected < lstPresets->topLevelItemCount())
    lstPresets->setCurrentItem(lstPresets->topLevelItem(selected));
}

// The lists come first, because refreshEntries asks CurrentList, which depends on the row
// refreshLists has just restored.
void TfrmSuperFastPresetList::RefreshAll() {
  refreshLists();
  refreshEntries();
  RefreshPlayButtons();
}

void TfrmSuperFastPresetList::RefreshPlayButtons() {
  btStop->setEnabled(FSuperFastEffectController.ExecutePresetList());
}

void TfrmSuperFastPresetList::lstPresetListClick() {
  TSuperFastPresetList *list = CurrentList();
  refreshEntries();
  TSuperFastEffectController &c = FSuperFastEffectController;
  // Without a selected list the controller keeps the name it has.
  if (list)
    c.Paused([&] { c.SetExecutePresetListName(list->FSuperFastPresetListName); });
  btAddPreset->setEnabled(list != nullptr);
  ckLoop->setEnabled(list != nullptr);
  // Both stay off until a selection change runs lstPresetsClick, which knows the row and so the
  // possible directions.
  btUp->setEnabled(false);
  btDown->setEnabled(false);
  // With no list the box shows the looping state, but it is disabled above.
  ckLoop->setChecked(!list || list->FLoop);
  RefreshPlayButtons();
}

void TfrmSuperFastPresetList::lstPresetsClick() {
  const TSuperFastPresetList *list = CurrentList();
  const int row = lstPresets->currentItem() ? lstPresets->indexOfTopLevelItem(lstPresets->currentItem()) : -1;
  if (!list || row < 0 || row >= list->Count())
    return;
  // setValue emits valueChanged, which would run edLengthChange. As the spin box limits the value
  // to its range, an entry of 700000 ms would be written back as 600000 just by being selected.
  // The old flag is restored rather than set to true, so a call made while changes are blocked
  // leaves them blocked.
  const bool canChange = FCanChange;
  FCanChange = false;
  edLength->setValue(list->Items[static_cast<size_t>(row)].Time * Clock());
  FCanChange = canChange;
  btUp->setEnabled(row > 0);
  btDown->setEnabled(row < list->Count() - 1);
}

void TfrmSuperFastPresetList::edLengthChange() {
  TSuperFastPresetList *list = CurrentList();
  QTreeWidgetItem *item = lstPresets->currentItem();
  const int row = item ? lstPresets->indexOfTopLevelItem(item) : -1;
  if (!FCanChange || !list || row < 0 || row >= list->Count())
    return;
  // The division drops the remainder: 30010 ms with a Clock() of 25 is stored as 1200, which reads
  // back as 30000 ms. Only this one cell is rewritten, so the selection and the typing in edLength
  // are not disturbed.
  const int32_t ms = edLength->value();
  FSuperFastEffectController.Paused([&] { list->Items[static_cast<size_t>(row)].Time = ms / Clock(); });
  item->setText(1, formatTime(ms));
}

void TfrmSuperFastPresetList::btTimelineAddClick() {
  QString value;
  if (!LedAskText(Ask, this, lSuperFastPresetList, lSuperFastPresetListAdd, value))
    return;
  if (value.isEmpty()) {
    pErr(lErrSuperFastPresetListNameEmpty);
    return;
  }
  // The duplicate check and the new list use the same cleaned name, so two spellings that clear
  // makes equal count as one.
  const QString name = clear(value);
  TSuperFastEffectController &c = FSuperFastEffectController;
  if (c.PresetLists().GetByName(name)) {
    pErr(lErrSuperFastPresetListAlreadyExists);
    return;
  }
  c.Paused([&] { c.PresetLists().AddPresetList(name); });
  refreshLists();
  // Selecting the last row relies on AddPresetList adding at the end. The click handler then fills
  // the empty entry view and makes the new list the one to play.
  lstPresetList->setCurrentRow(lstPresetList->count() - 1);
  lstPresetListClick();
}

void TfrmSuperFastPresetList::btAddPresetClick() {
  TSuperFastPresetList *list = CurrentList();
  if (!list)
    return;
  const QStringList presets = FSuperFastEffectController.LEDPresetsNames();
  QString chosen;
  // A Preset hook in Ask takes the place of the dialog. Either way, a refusal or an empty name
  // adds nothing.
  const bool ok = Ask.Preset ? Ask.Preset(presets, chosen) : ChooseLEDPreset(this, presets, chosen);
  if (!ok || chosen.isEmpty())
    return;
  const int32_t time = edLength->value() / Clock();
  FSuperFastEffectController.Paused([&] { list->AddSuperFastPreset(chosen, time); });
  refreshEntries();
}

// Swaps the selected entry with its neighbour: by is -1 for up and 1 for down. The test of row is
// needed beside that of target, since with nothing selected row is -1 and moving down would give a
// target of 0, which looks valid.
void TfrmSuperFastPresetList::moveEntry(int by) {
  TSuperFastPresetList *list = CurrentList();
  const int row = lstPresets->currentItem() ? lstPresets->indexOfTopLevelItem(lstPresets->currentItem()) : -1;
  const int target = row + by;
  if (!list || row < 0 || target < 0 || target >= list->Count())
    return;
  FSuperFastEffectController.Paused(
      [&] { std::swap(list->Items[static_cast<size_t>(row)], list->Items[static_cast<size_t>(target)]); });
  refreshEntries();
  // refreshEntries has selected the old row again with signals blocked. This selection follows the
  // moved entry and does emit, so Up and Down are set for its new place.
  lstPresets->setCurrentItem(lstPresets->topLevelItem(target));
}

void TfrmSuperFastPresetList::btUpClick() { moveEntry(-1); }
void TfrmSuperFastPresetList::btDownClick() { moveEntry(1); }

void TfrmSuperFastPresetList::mnuRemoveItemClick() {
  TSuperFastPresetList *list = CurrentList();
  const int row = lstPresets->currentItem() ? lstPresets->indexOfTopLevelItem(lstPresets->currentItem()) : -1;
  if (!list || row < 0 || row >= list->Count())
    return;
  FSuperFastEffectController.Paused([&] { list->Items.erase(list->Items.begin() + row); });
  refreshEntries();
}

void TfrmSuperFastPresetList::mnuClearAllClick() {
  if (TSuperFastPresetList *list = CurrentList()) {
    FSuperFastEffectController.Paused([&] { list->Items.clear(); });
    refreshEntries();
  }
}

void TfrmSuperFastPresetList::mnuRemoveClick() {
  TSuperFastPresetList *list = CurrentList();
  if (!list)
    return;
  TSuperFastEffectController &c = FSuperFastEffectController;
  // Playback of this list is stopped in the same pause as the deletion, so the output cycle cannot
  // run in between with playback on and the list gone. The list pointer is not used afterwards.
  c.Paused([&] {
    if (list->FSuperFastPresetListName == c.ExecutePresetListName())
      c.SetExecutePresetList(false);
    c.PresetLists().Delete(c.PresetLists().IndexOf(list));
  });
  RefreshAll();
}

void TfrmSuperFastPresetList::mnuOrganizeListClick() {
  TfrmListOrganizePIXMIXPresetsList organizer(this);
  organizer.Ask = Ask;
  organizer.Organize(FSuperFastEffectController);
  // The organizer works on the controller itself, so rows and entries are read again once it
  // returns.
  RefreshAll();
}

void TfrmSuperFastPresetList::ckLoopClick() {
  if (TSuperFastPresetList *list = CurrentList())
    list->SetLoop(ckLoop->isChecked());
}

// The click handler runs first so that the selected list is named in the controller before
// playback is switched on.
void TfrmSuperFastPresetList::btPlayClick() {
  lstPresetListClick();
  TSuperFastEffectController &c = FSuperFastEffectController;
  c.Paused([&] { c.SetExecutePresetList(true); });
  RefreshPlayButtons();
}

void TfrmSuperFastPresetList::btStopClick() {
  TSuperFastEffectController &c = FSuperFastEffectController;
  c.Paused([&] { c.SetExecutePresetList(false); });
  RefreshPlayButtons();
}

void TfrmSuperFastPresetList::showEvent(QShowEvent *event) {
  // The lists can have changed while the window was hidden, so both views are filled before it
  // appears.
  RefreshAll();
  QWidget::showEvent(event);
}

void TfrmSuperFastPresetList::closeEvent(QCloseEvent *event) {
  // Closing hides the window; the panel keeps it until a new show.
  event->accept();
}

void TfrmSuperFastPresetList::hideEvent(QHideEvent *event) {
  // A spontaneous hide comes from the window system, such as minimising, and does not store the
  // place. Without a configuration node there is nowhere to store it.
  if (wpConfigNode && !event->spontaneous())
    GetFormPosition(this, wpConfigNode);
  QWidget::hideEvent(event);
}
