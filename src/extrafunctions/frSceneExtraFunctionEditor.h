#pragma once
// The list of a scene's extra functions, one line each, in a modal window: add, edit, remove,
// remove all and reorder. The window works on the controller directly (a single column of the
// first page), every change at once; OK only closes it.
//
// Threads: the output cycle keeps running the same controller. Every change goes through the
// controller's own operations: adding, removing and clearing cells inside its structural guard
// (the engine pause), moving under its lock.

#include <QDialog>
#include "ui/sBitBtn.h"

class QListWidget;
class QMenu;
class QPushButton;
class TExtraFunctionController;

class TfrmSceneExtraFunctionEditor : public QDialog {
  Q_OBJECT

public:
  explicit TfrmSceneExtraFunctionEditor(QWidget *parent = nullptr);

  // Shows the controller's functions and runs the window modally.
  void EditSceneExtraFunction(TExtraFunctionController &controller);
  // Drops functions left without a kind, then lists the rest.
  void RefreshExtraFunctionList();
  // Edits the function at position i in the extra-function editor (a normal window, modal).
  void Edit(int i);

  void Add();
  void Remove();
  void RemoveAll();
  void MoveUp();
  void MoveDown();

  QListWidget *lstExtraFunction = nullptr;
  QMenu *popupSceneExtraFunction = nullptr;
  QAction *mnuSceneExtraFunctionRemove = nullptr;
  QAction *mnuSceneExtraFunctionRemoveAll = nullptr;
  QPushButton *btUp = nullptr;
  QPushButton *btDown = nullptr;
  TsBitBtn *btAdd = nullptr;
  TsBitBtn *btEdit = nullptr;
  TsBitBtn *btRemove = nullptr;
  TsBitBtn *btRemoveAll = nullptr;
  TsBitBtn *btOk = nullptr;

private:
  void lstExtraFunctionClick();
  int selected() const;

  TExtraFunctionController *FSceneExtraFunctionController = nullptr;
};
