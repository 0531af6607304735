/*
 * Shows the extra functions held by one controller as a list and lets the user add, edit, remove
 * and reorder them. The list box is only a mirror: a row number is the function's index on page 0,
 * each command acts on the controller at once, and the list is then rebuilt from it. That rebuild
 * also sets which buttons and menu entries are enabled, so a command has to end in it. The
 * controller must be set before the dialog runs; until then the commands find a null pointer and
 * change nothing.
 */
#include "extrafunctions/frSceneExtraFunctionEditor.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sListBox.h"

namespace {

constexpr int SCENE_FUNCTION_COLUMNS = 2;

// Draws a list box in columns as the platform's multi-column list box does: the lines run down
// the first column and go on at the top of the next; each column is an equal share of the box's
// width, whatever its size.
class TListColumns : public QObject {
public:
  // The list is the parent, so the helper is deleted with it and the caller keeps no pointer.
  TListColumns(QListWidget *list, int columns)
      : QObject(list), FList(list), FViewport(list->viewport()), FColumns(columns) {
    // Wrapping is what starts a new column when the first is full, and Adjust lays the lines out
    // again on each resize, which the default mode does not do.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    FViewport->installEventFilter(this);
    fit();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The viewport is compared by the address kept at the start: the filter still sees events while
    // the list is being destroyed, when the list can no longer be asked for its viewport.
    if (watched == FViewport && event->type() == QEvent::Resize)
      fit();
    // False lets the viewport handle the resize itself as well.
    return false;
  }

private:
  // The division rounds down so that the columns always fit: a viewport 301 wide gives 150 each,
  // 300 together. The minimum of 1 keeps the grid size from being empty, which would switch the
  // grid off.
  void fit() {
    const int row = FList->fontMetrics().height() + 4;
    FList->setGridSize(QSize(std::max(1, FViewport->width() / FColumns), row));
  }
  QListWidget *FList;
  QWidget *FViewport;
  int FColumns;
};

} // namespace

TfrmSceneExtraFunctionEditor::TfrmSceneExtraFunctionEditor(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSceneExtraFunctionEditor"));
  setWindowTitle(lExtraFunction);
  auto *root = new QHBoxLayout(this);
  lstExtraFunction = new TsListBox(this);
  lstExtraFunction->setObjectName(QStringLiteral("lstExtraFunction"));
  lstExtraFunction->setMinimumSize(320, 240);
  lstExtraFunction->setContextMenuPolicy(Qt::CustomContextMenu);
  new TListColumns(lstExtraFunction, SCENE_FUNCTION_COLUMNS);
  root->addWidget(lstExtraFunction, 1);

  popupSceneExtraFunction = new QMenu(this);
  popupSceneExtraFunction->setObjectName(QStringLiteral("popupSceneExtraFunction"));
  mnuSceneExtraFunctionRemove = popupSceneExtraFunction->addAction(lmnuSceneExtraFunctionRemove);
  mnuSceneExtraFunctionRemove->setObjectName(QStringLiteral("mnuSceneExtraFunctionRemove"));
  mnuSceneExtraFunctionRemoveAll = popupSceneExtraFunction->addAction(lmnuSceneExtraFunctionRemoveAll);
  mnuSceneExtraFunctionRemoveAll->setObjectName(QStringLiteral("mnuSceneExtraFunctionRemoveAll"));

  auto *side = new QVBoxLayout;
  // The arrows are pictures (their hint names them) and stay plain; the commands are bitmap
  // buttons, each with a letter of its own.
  const auto button = [&]<class T>(T *&b, const char *name, const QString &text) {
    b = new T(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    side->addWidget(b);
  };
  button(btUp, "btUp", QStringLiteral("▲"));
  button(btDown, "btDown", QStringLiteral("▼"));
  btUp->setToolTip(lUp);
  btDown->setToolTip(lDown);
  button(btAdd, "btAdd", lAdd);
  button(btEdit, "btEdit", lEdit);
  button(btRemove, "btRemove", lRemove);
  button(btRemoveAll, "btRemoveAll", lRemoveAll);
  side->addStretch(1);
  button(btOk, "btOk", lOk);
  btOk->setDefault(true);
  root->addLayout(side);
  btUp->setEnabled(false);
  btDown->setEnabled(false);

  connect(lstExtraFunction, &QListWidget::itemSelectionChanged, this, [this] { lstExtraFunctionClick(); });
  connect(lstExtraFunction, &QListWidget::itemDoubleClicked, this, [this] {
    if (selected() >= 0)
      Edit(selected());
  });
  connect(lstExtraFunction, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // The entries are enabled or disabled for the current selection before the menu appears.
    lstExtraFunctionClick();
    popupSceneExtraFunction->popup(lstExtraFunction->viewport()->mapToGlobal(at));
  });
  connect(mnuSceneExtraFunctionRemove, &QAction::triggered, this, [this] { Remove(); });
  connect(mnuSceneExtraFunctionRemoveAll, &QAction::triggered, this, [this] { RemoveAll(); });
  connect(btUp, &QPushButton::clicked, this, [this] { MoveUp(); });
  connect(btDown, &QPushButton::clicked, this, [this] { MoveDown(); });
  connect(btAdd, &QPushButton::clicked, this, [this] { Add(); });
  connect(btEdit, &QPushButton::clicked, this, [this] {
    if (selected() >= 0)
      Edit(selected());
  });
  connect(btRemove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(btRemoveAll, &QPushButton::clicked, this, [this] { RemoveAll(); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The controller is kept by address, not owned, and must outlive the modal run. Nothing is
// returned, since changes are already in the controller when the dialog closes.
void TfrmSceneExtraFunctionEditor::EditSceneExtraFunction(TExtraFunctionController &controller) {
  FSceneExtraFunctionController = &controller;
  RefreshExtraFunctionList();
  exec();
}

int TfrmSceneExtraFunctionEditor::selected() const {
  const QList<QListWidgetItem *> items = lstExtraFunction->selectedItems();
  return items.isEmpty() ? -1 : lstExtraFunction->row(items.first());
}

// Keeps the selection by row number, not by function. With three rows, removing row 1 leaves row 1
// selected, now the following function; removing row 2 leaves nothing selected, as 2 is no longer
// below the count.
void TfrmSceneExtraFunctionEditor::RefreshExtraFunctionList() {
  TExtraFunctionController *c = FSceneExtraFunctionController;
  const int keep = selected();
  {
    // Signals are blocked so that clearing and reselecting do not run the selection handler on a
    // half-filled list; it is called once by hand at the end instead.
    const QSignalBlocker block(lstExtraFunction);
    lstExtraFunction->setUpdatesEnabled(false);
    lstExtraFunction->clear();
    if (c) {
      // Must come before the count is read, so that rows and controller indexes agree.
      c->RemoveOff();
      for (int i = 0; i < c->Count(); ++i)
        lstExtraFunction->addItem(c->GetName(0, i));
    }
    if (keep >= 0 && keep < lstExtraFunction->count())
      lstExtraFunction->setCurrentRow(keep);
    lstExtraFunction->setUpdatesEnabled(true);
  }
  lstExtraFunctionClick();
}

void TfrmSceneExtraFunctionEditor::lstExtraFunctionClick() {
  const int row = selected();
  const int count = lstExtraFunction->count();
  // The test for row 0 or above is needed because no selection is -1, and -1 + 1 would pass as
  // below the count. With three rows, row 2 fails here since 3 is not below 3.
  btDown->setEnabled(row >= 0 && row + 1 < count);
  btUp->setEnabled(row > 0);
  btEdit->setEnabled(row >= 0);
  btRemove->setEnabled(row >= 0);
  btRemoveAll->setEnabled(count > 0);
  mnuSceneExtraFunctionRemove->setEnabled(row >= 0);
  mnuSceneExtraFunctionRemoveAll->setEnabled(count > 0);
}

void TfrmSceneExtraFunctionEditor::Edit(int i) {
  TExtraFunctionController *c = FSceneExtraFunctionController;
  if (TExtraFunction *f = c ? c->GetExtraFunction(0, i) : nullptr)
    ::EditExtraFunction(this, f, c, EF_EDITOR_SCENE, false);
  // Rebuilt even when there was no function to edit, because the editor may have changed the name
  // shown.
  RefreshExtraFunctionList();
}

void TfrmSceneExtraFunctionEditor::Add() {
  TExtraFunctionController *c = FSceneExtraFunctionController;
  if (!c)
    return;
  // A single column makes the cell index the same as the list row.
  c->SetColCount(1);
  c->SetRowCount(c->RowCount() + 1);
  if (!c->UpdateSize()) {
    RefreshExtraFunctionList();
    return;
  }
  // The new row is the last one: going from three rows to four, index 3 is edited.
  Edit(c->Count() - 1);
}

void TfrmSceneExtraFunctionEditor::Remove() {
  TExtraFunctionController *c = FSceneExtraFunctionController;
  const int row = selected();
  if (!c || row < 0)
    return;
  c->RemoveExtraFunctionByIndexAndReoganize(row);
  c->ForceRowCount(c->RowCount() - 1);
  c->UpdateSize();
  RefreshExtraFunctionList();
}

void TfrmSceneExtraFunctionEditor::RemoveAll() {
  TExtraFunctionController *c = FSceneExtraFunctionController;
  if (!c)
    return;
  c->Clear();
  // The list and the editor read page 0, so a page has to exist again after clearing.
  c->PageAdd(QStringLiteral("Page 1"), false);
  RefreshExtraFunctionList();
}

void TfrmSceneExtraFunctionEditor::MoveUp() {
  const int row = selected();
  if (!FSceneExtraFunctionController || row <= 0)
    return;
  FSceneExtraFunctionController->MoveUp(row);
  // The selection moves before the rebuild, which keeps the row number; from row 2 it goes to 1
  // and so stays on the moved function.
  lstExtraFunction->setCurrentRow(row - 1);
  RefreshExtraFunctionList();
}

void TfrmSceneExtraFunctionEditor::MoveDown() {
  const int row = selected();
  // The last row cannot go down: with three rows, row 2 stops here.
  if (!FSceneExtraFunctionController || row < 0 || row + 1 >= lstExtraFunction->count())
    return;
  FSceneExtraFunctionController->MoveDown(row);
  lstExtraFunction->setCurrentRow(row + 1);
  RefreshExtraFunctionList();
}
