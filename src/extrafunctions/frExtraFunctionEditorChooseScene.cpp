/*
 * Edits the ordered list of scenes a function plays, with a time per scene and a common fade time,
 * master dimmer and loop switch. Changes to the list itself go through changeSequence, which
 * applies them and reloads the rows, while the boxes store directly. Times are kept in clock ticks
 * and shown in milliseconds, so each is multiplied by chooseSceneClock for display and divided by
 * it for storing. FFilling stops the boxes from storing values that RefreshFrame or
 * selectionChanged is only showing.
 */
#include "extrafunctions/frExtraFunctionEditorChooseScene.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "model/DMXPublic.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/sListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sCheckBox.h"

namespace {
// Milliseconds per tick, never below 1 because the handlers divide by it. With a clock of 40, an
// entered 1000 is stored as 25 ticks; 1010 also gives 25, so it reads 1000 once reloaded.
int chooseSceneClock() { return std::max(1, static_cast<int>(CLOCK_TIME.load())); }
}  // namespace

TfrmExtraFunctionEditorChooseScene::TfrmExtraFunctionEditorChooseScene(QWidget *parent, TStates *scenes)
    : TfrmExtraFunctionEditorFrame(parent), FScenes(scenes) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorChooseScene"));
  auto *root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  lstScenes = new TsListView(this);
  lstScenes->setObjectName(QStringLiteral("lstScenes"));
  lstScenes->setColumnCount(2);
  lstScenes->setHeaderLabels({lScenesName, lScenesTime});
  lstScenes->setSelectionMode(QAbstractItemView::SingleSelection);
  lstScenes->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstScenes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstScenes->setColumnWidth(0, 260);
  root->addWidget(lstScenes, 1);

  auto *side = new QVBoxLayout;
  root->addLayout(side);
  btAdd = NewButton("btAdd", lAdd, side);
  btRemove = NewButton("btRemove", lRemove, side);
  btRemoveAll = NewButton("btRemoveAll", lRemoveAll, side);
  btUp = NewButton("btUp", lUp, side);
  btDown = NewButton("btDown", lDown, side);
  // Takes the member pointers by reference so that it can fill them, then places the label above
  // its box in the side column.
  const auto labelled = [this, side](QLabel *&label, const char *labelName, const QString &text, QSpinBox *&box,
                                     const char *boxName, int low, int high, int step) {
    label = NewLabel(labelName, text);
    box = NewSpin(boxName, low, high, step);
    side->addWidget(label);
    side->addWidget(box);
  };
  labelled(lbSceneTime, "lbSceneTime", lScenesTime, edSceneTime, "edSceneTime", 40, 600000, 40);
  labelled(lbFadeTime, "lbFadeTime", lScenesFade, edFadeTime, "edFadeTime", 0, 300000, 40);
  labelled(lbMasterDimmer, "lbMasterDimmer", lScenesDimmer, edMasterDimmer, "edMasterDimmer", 0, 100, 1);
  ckLoop = new TsCheckBox(lScenesLoop, this);
  ckLoop->setObjectName(QStringLiteral("ckLoop"));
  side->addWidget(ckLoop);
  side->addStretch();
  btRemove->setEnabled(false);
  btUp->setEnabled(false);
  btDown->setEnabled(false);
  edSceneTime->setEnabled(false);

  connect(lstScenes, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(btAdd, &QPushButton::clicked, this, [this] { add(); });
  connect(btRemove, &QPushButton::clicked, this, [this] {
    const int row = selectedRow();
    if (row >= 0)
      changeSequence([this, row] { FExtraFunction->FExtraFunctionExecuteScene.DeleteFromSceneList(row); });
  });
  connect(btRemoveAll, &QPushButton::clicked, this,
          [this] { changeSequence([this] { FExtraFunction->FExtraFunctionExecuteScene.ClearSceneList(); }); });
  // The new position is passed along so that the selection follows the moved scene and repeated
  // clicks keep moving the same one.
  connect(btUp, &QPushButton::clicked, this, [this] {
    const int row = selectedRow();
    if (row > 0)
      changeSequence([this, row] { FExtraFunction->FExtraFunctionExecuteScene.MoveUpSceneList(row); }, row - 1);
  });
  connect(btDown, &QPushButton::clicked, this, [this] {
    const int row = selectedRow();
    if (row >= 0 && row + 1 < lstScenes->topLevelItemCount())
      changeSequence([this, row] { FExtraFunction->FExtraFunctionExecuteScene.MoveDownSceneList(row); }, row + 1);
  });
  // The enabled state is part of the guard: selectionChanged enables the box only for a scene
  // whose time counts.
  connect(edSceneTime, &QSpinBox::valueChanged, this, [this](int ms) {
    const int row = selectedRow();
    if (FFilling || !FExtraFunction || row < 0 || !edSceneTime->isEnabled())
      return;
    Store([&] { FExtraFunction->FExtraFunctionExecuteScene.SetSceneTime(row, ms / chooseSceneClock()); });
    lstScenes->topLevelItem(row)->setText(1, QString::number(ms));
  });
  connect(edFadeTime, &QSpinBox::valueChanged, this, [this](int ms) {
    if (!FFilling && FExtraFunction)
      Store([&] { FExtraFunction->FExtraFunctionExecuteScene.SetSceneFadeTime(ms / chooseSceneClock()); });
  });
  connect(edMasterDimmer, &QSpinBox::valueChanged, this, [this](int percent) {
    if (!FFilling && FExtraFunction)
      Store([&] { FExtraFunction->FExtraFunctionExecuteScene.SetDimmer(percent); });
  });
  connect(ckLoop, &QCheckBox::toggled, this, [this](bool on) {
    if (FFilling || !FExtraFunction)
      return;
    Store([&] { FExtraFunction->FExtraFunctionExecuteScene.SetLoop(on); });
    // The loop switch decides whether the last scene has a time, so the rows are rebuilt.
    RefreshFrame(FOptions);
  });
}

// The current item can be one that is not selected, so both are checked; -1 means no selection.
int TfrmExtraFunctionEditorChooseScene::selectedRow() const {
  QTreeWidgetItem *row = lstScenes->currentItem();
  return row && row->isSelected() ? lstScenes->indexOfTopLevelItem(row) : -1;
}

void TfrmExtraFunctionEditorChooseScene::selectRow(int row) {
  if (row >= 0 && row < lstScenes->topLevelItemCount())
    lstScenes->setCurrentItem(lstScenes->topLevelItem(row));
}

// Rebuilds the rows and boxes from the function. The selected row number is read before the list
// is cleared and reapplied afterwards: after deleting a middle row the next scene is selected,
// after deleting the last one nothing is.
void TfrmExtraFunctionEditorChooseScene::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  const int was = selectedRow();
  FFilling = true;
  lstScenes->clear();
  // Adding depends on the scene picker being set, so the button follows it at each refresh.
  btAdd->setEnabled(static_cast<bool>(ExtraFunctionEditorChooseScene));
  if (!FExtraFunction) {
    FFilling = false;
    selectionChanged();
    return;
  }
  const TExtraFunctionExecuteScene &kind = FExtraFunction->FExtraFunctionExecuteScene;
  const int n = kind.GetSceneCount();
  const int clock = chooseSceneClock();
  QList<QTreeWidgetItem *> rows;
  for (int i = 0; i < n; ++i) {
    const TExecuteSceneListItem &entry = kind.GetSceneListItem(i);
    const TState *scene = FScenes ? FScenes->Locate(entry.pageIndex, entry.sceneIndex) : nullptr;
    auto *row = new QTreeWidgetItem;
    if (!scene) {
      // A scene that is gone stays in the sequence, untimed.
      row->setText(0, lNone);
    } else {
      row->setText(0, GetStateDescriptionForExtraFunction(scene));
      // A scene's time matters only if another follows it. Of three scenes the first two are timed
      // and the last shows a dash, unless the loop is on, which times all three; a single scene is
      // never timed.
      const bool timed = n >= 2 && (i < n - 1 || kind.FLoop);
      // Multiplied in 64 bits and limited before the cast, so a very long time cannot overflow.
      row->setText(1, timed ? formatTime(static_cast<int32_t>(std::min<int64_t>(
                                  static_cast<int64_t>(entry.time) * clock, INT32_MAX)))
                            : QStringLiteral("-"));
      // A colour of 0 leaves the row in the list's own colours.
      const TColor color = static_cast<TColor>(scene->FUIColor) & 0xFFFFFF;
      if (color != 0)
        for (int col = 0; col < 2; ++col) {
          row->setBackground(col, ColorToQColor(color));
          row->setForeground(col, ExtraFunctionRowTextColor(color));
        }
    }
    rows << row;
  }
  lstScenes->addTopLevelItems(rows);
  selectRow(was);
  // Shown as stored: a level or a fade beyond the box's range stays stored until it is edited.
  edMasterDimmer->setValue(kind.FDimmer);
  edFadeTime->setValue(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(kind.FSceneFadeTime) * clock, 300000)));
  ckLoop->setChecked(kind.FLoop);
  FFilling = false;
  // Called directly because the list may have emitted no selection signal, and the buttons must
  // match the new row count either way.
  selectionChanged();
}

// Sets the buttons and the time box for the selected row. The time box starts disabled and is
// enabled again only under the same rule that gives a row its time; a missing scene has an empty
// time cell and stays locked.
void TfrmExtraFunctionEditorChooseScene::selectionChanged() {
  const int row = selectedRow();
  const int count = lstScenes->topLevelItemCount();
  edSceneTime->setEnabled(false);
  btUp->setEnabled(row > 0);
  btDown->setEnabled(count > 0 && row >= 0 && row < count - 1);
  btRemove->setEnabled(row >= 0);
  if (row < 0 || !FExtraFunction)
    return;
  const TExtraFunctionExecuteScene &kind = FExtraFunction->FExtraFunctionExecuteScene;
  const bool hasTimeCell = !lstScenes->topLevelItem(row)->text(1).isEmpty();
  if (hasTimeCell && count >= 2 && (row < count - 1 || kind.FLoop)) {
    // This also runs from within RefreshFrame, when it reselects the row. Clearing the flag
    // instead of restoring it would let the dimmer and fade boxes, filled next, store their values
    // back.
    const bool filling = FFilling;
    FFilling = true;
    edSceneTime->setValue(static_cast<int>(
        std::min<int64_t>(static_cast<int64_t>(kind.GetSceneTime(row)) * chooseSceneClock(), 600000)));
    FFilling = filling;
    edSceneTime->setEnabled(true);
  }
}

// A cancelled picker returns false and leaves the sequence as it was.
void TfrmExtraFunctionEditorChooseScene::add() {
  if (!FExtraFunction || !ExtraFunctionEditorChooseScene)
    return;
  int32_t page = 0, index = 0;
  if (!ExtraFunctionEditorChooseScene(page, index))
    return;
  changeSequence([this, page, index] { FExtraFunction->FExtraFunctionExecuteScene.AddToSceneList(page, index); });
}

// Common path for adding, deleting, clearing and moving scenes. RefreshFrame keeps the old row
// number selected; select, when not negative, overrides it afterwards, once the new rows exist.
void TfrmExtraFunctionEditorChooseScene::changeSequence(const std::function<void()> &change, int select) {
  if (!FExtraFunction)
    return;
  Structural(change);
  RefreshFrame(FOptions);
  if (select >= 0)
    selectRow(select);
}
