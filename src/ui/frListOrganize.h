#pragma once
// TfrmListOrganize: reorders the entries of a list with up and down buttons and offers a rename
// button. A base class: derived organisers implement MoveUp, MoveDown and RefreshList over their
// own model and give btEdit its action.

#include <QDialog>
#include "ui/sBitBtn.h"

class TsListBox;

class TfrmListOrganize : public QDialog {
  Q_OBJECT
public:
  explicit TfrmListOrganize(QWidget *parent = nullptr);

  TsListBox *lst;
  TsBitBtn *btUp;
  TsBitBtn *btDown;
  TsBitBtn *btEdit;
  TsBitBtn *btOk;

  // Move the selected entry one place in the model, move the selection with it, RefreshList.
  virtual void MoveUp() {}
  virtual void MoveDown() {}
  // Refills lst from the model.
  virtual void RefreshList() {}

  void UpdateButtons();
  void btUpClick();
  void btDownClick();
  void reject() override;
};
