#pragma once
// "Change DMX start channel": a list of fixtures re-addressed in one go from a new start, each
// after the one before it (by its channel count or by a fixed interval), with the new addresses
// previewed on every change; fixtures that would not fit show "Err" and keep their address.
// Cancel changes nothing.

#include <QDialog>
#include <vector>
#include "ui/sBitBtn.h"

class TDevice;
class TPatchEditor;
class TsLabel;
class TsListView;
class TsRadioButton;
class TsSpinEdit;

class TfrmShowSetupChangeChannel : public QDialog {
  Q_OBJECT
public:
  TfrmShowSetupChangeChannel(QWidget *parent, TPatchEditor &editor);

  // l in the order in which the fixtures are to be addressed. Returns whether addresses were
  // applied (OK).
  bool Setup(const std::vector<TDevice *> &l);
  // The preview of the new addresses, and with doAdressing their assignment.
  void RecalcChannels(bool doAdressing);

  TsSpinEdit *edUniverse, *edChannel, *edInterval;
  TsRadioButton *rbChannels, *rbInterval;
  TsLabel *lbUniverse, *lbChannel, *lbInterval;
  TsListView *lst;
  TsBitBtn *btOk, *btCancel;

private:
  TPatchEditor &FEditor;
  std::vector<TDevice *> FDevices;
  bool FCanRecalc = false;
};
