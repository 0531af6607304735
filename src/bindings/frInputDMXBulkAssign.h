#pragma once
// TfrmInputDMXSpecial: the bulk assignment of the DMX input window. The operator picks actions
// of the catalogue in order and assigns them to consecutive channels of an input universe from a
// start channel, optionally removing every action but the channel copies first.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include "ui/sBitBtn.h"

class TActionsList;
class TsCheckBox;
class TsEdit;
class TsLabel;
class TsListBox;
class TsSpinEdit;

class TfrmInputDMXSpecial final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputDMXSpecial(QWidget *parent = nullptr);

  // Opens the window on the input universe with start channel 1, modally; on OK applies the
  // picks. True when they were applied.
  bool SpecialSetup(TActionsList &ActionsList, int32_t universe);
  // The same without showing the window (the caller runs it and then calls Apply on OK).
  void Prepare(TActionsList &ActionsList, int32_t universe);
  // Applies the picks to the set; false (with a message) when they cannot be applied.
  bool Apply();

  // Handlers of the controls, callable as the clicks call them.
  void RefreshAll();
  void RefreshSelected();
  void btAddClick();
  void btRemoveClick();
  void btRemoveAllClick();
  void btUpClick();
  void btDownClick();

  // Fields in the order the window declares them.
  TsLabel *lbFilter;
  TsEdit *edFilter;
  TsListBox *lstAll, *lstSelected;
  TsBitBtn *btDown, *btUp, *btAdd, *btRemoveAll, *btRemove, *btOk, *btCancel;
  TsCheckBox *ckRemoveOldActions;
  TsLabel *lbStartChannel;
  TsSpinEdit *edStartChannel, *edInputUniverse;
  TsLabel *lbInputUniverse;
  TActionsList *wActionsList = nullptr;
  QStringList SelectedActionList;

private:
  void swapPick(int step);
};
