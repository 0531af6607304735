/*
 * Edits one step's scenes in a dialog whose two modes share one list but show different buttons.
 * Edit copies the step's scene references into FEntries, adds one list item for each and waits in
 * exec(). Moves change the list and FEntries together, so a row number means the same entry in
 * both. The step itself is written after the dialog has closed, going by the result code and, for
 * a single removal, the row still selected.
 */
#include "scenes/frSceneListEditList.h"

#include "scenes/classState.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sListBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// What closes the step editor, besides Cancel.
constexpr int EDIT_LIST_REMOVE_ALL = 2;
// Both codes lie above QDialog's Rejected (0) and Accepted (1), so the result of exec() tells the
// ways out apart.
constexpr int EDIT_LIST_REMOVE_ONE = 3;
}  // namespace

TfrmSceneListEditList::TfrmSceneListEditList(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSceneListEditList"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(521, 308);
  auto *layout = new QHBoxLayout(this);
  lstScenes = new TsListBox(this);
  lstScenes->setObjectName(QStringLiteral("lstScenes"));
  layout->addWidget(lstScenes, 1);
  auto *buttons = new QVBoxLayout;
  const auto button = [&](const char *name, const QString &caption) {
    auto *b = new TsBitBtn(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    buttons->addWidget(b);
    return b;
  };
  btUp = button("btUp", lUp);
  btDown = button("btDown", lDown);
  buttons->addStretch(1);
  btRemoveSelected = button("btRemoveSelected", lRemove);
  btRemoveAll = button("btRemoveAll", lRemoveAll);
  btCancel2 = button("btCancel2", lCancel);
  btOk = button("btOk", lOk);
  btCancel = button("btCancel", lCancel);
  layout->addLayout(buttons);
  // Only a scene the operator selected counts (the list's focus alone gives it a current row).
  connect(lstScenes, &QListWidget::itemSelectionChanged, this, [this] { lstScenesClick(); });
  connect(btUp, &QPushButton::clicked, this, [this] { move(-1); });
  connect(btDown, &QPushButton::clicked, this, [this] { move(1); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btCancel2, &QPushButton::clicked, this, &QDialog::reject);
  connect(btRemoveAll, &QPushButton::clicked, this, [this] { done(EDIT_LIST_REMOVE_ALL); });
  connect(btRemoveSelected, &QPushButton::clicked, this, [this] {
    // With nothing selected the dialog stays open instead of closing without a removal.
    if (selectedRow() >= 0)
      done(EDIT_LIST_REMOVE_ONE);
  });
  // Each use shows the buttons of its mode; until then the window is in the sequence's mode, so
  // that its two Cancel buttons never stand side by side on one letter.
  showButtonsOf(true);
  HDPIResizeButtons(this);
}

void TfrmSceneListEditList::showButtonsOf(bool editSequence) {
  for (QWidget *w : {static_cast<QWidget *>(btUp), static_cast<QWidget *>(btDown), static_cast<QWidget *>(btOk),
                     static_cast<QWidget *>(btCancel)})
    w->setVisible(editSequence);
  for (QWidget *w : {static_cast<QWidget *>(btRemoveAll), static_cast<QWidget *>(btRemoveSelected),
                     static_cast<QWidget *>(btCancel2)})
    w->setVisible(!editSequence);
}

int TfrmSceneListEditList::selectedRow() const {
  const QList<QListWidgetItem *> selected = lstScenes->selectedItems();
  return selected.isEmpty() ? -1 : lstScenes->row(selected.first());
}

void TfrmSceneListEditList::lstScenesClick() {
  const int row = selectedRow();
  btRemoveSelected->setEnabled(row >= 0);
  btUp->setEnabled(row > 0);
  // A lone scene can go neither way: row 0 fails row > 0 above, and with a count of 1 it fails 0 <
  // 0 here.
  btDown->setEnabled(row >= 0 && row < lstScenes->count() - 1);
}

void TfrmSceneListEditList::move(int by) {
  const int row = selectedRow();
  const int to = row + by;
  // Without a selection row is -1, and a move down would give to = 0, which passes the range
  // tests; so row is tested too.
  if (row < 0 || to < 0 || to >= lstScenes->count())
    return;
  QListWidgetItem *item = lstScenes->takeItem(row);
  lstScenes->insertItem(to, item);
  std::swap(FEntries[size_t(row)], FEntries[size_t(to)]);
  lstScenes->setCurrentRow(to);
  // Taking the item out and putting it back disturbs the selection and the count, so the buttons
  // are set again from the final state.
  lstScenesClick();
}

bool TfrmSceneListEditList::Edit(TSceneListItem &sli, TStates &scenes, bool editSequence, const TRunPaused &paused) {
  setWindowTitle(editSequence ? lSceneListEditSequence : lSceneListRemoveScene);
  showButtonsOf(editSequence);
  if (editSequence)
    lstScenes->setFixedWidth(369);
  lstScenes->clear();
  FEntries = sli.Scenes;
  for (const TSceneListItemScene &ref : FEntries) {
    const TState *scene = scenes.LocateCreate(ref.FPageIndex, ref.FSceneIndex);
    // A scene that comes back null still gets an item, with empty text, or later rows would no
    // longer match FEntries.
    lstScenes->addItem(scene ? scene->StateName : QString());
  }
  lstScenes->clearSelection();
  // Clearing a selection that is already empty sends no signal, so the buttons are switched off
  // here.
  for (TsBitBtn *b : {btUp, btDown, btRemoveSelected})
    b->setEnabled(false);
  const int result = exec();
  if (editSequence) {
    if (result == QDialog::Accepted)
      RunPausedOrNow(paused, [&] { sli.Scenes = FEntries; });
    return false;
  }
  if (result == EDIT_LIST_REMOVE_ONE) {
    // The row fits the step's own order, since the buttons that move entries are hidden in this
    // mode.
    const int row = selectedRow();
    if (row >= 0 && row < sli.Count())
      RunPausedOrNow(paused, [&] { sli.Scenes.erase(sli.Scenes.begin() + row); });
    return false;
  }
  return result == EDIT_LIST_REMOVE_ALL;
}
