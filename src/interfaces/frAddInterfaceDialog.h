#pragma once
// TfrmAddInterfaceDialog: asks for the addresses and universes of interfaces to add, for an
// Art-Net or KiNET controller (several at once, from a start universe) or an Art-Net node. OK is
// only enabled while every shown address is a valid IPv4 address.

#include <QDialog>
#include "ui/sBitBtn.h"

class TsCheckBox;
class TsEdit;
class TsLabel;
class TsSpinEdit;

class TfrmAddInterfaceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddInterfaceDialog(QWidget *parent = nullptr);

  // Each shows the dialog modally and, with OK, stores the result fields; true with OK.
  bool ExecuteArtNetServer();
  bool ExecuteKiNETServer();
  bool ExecuteArtNetNode();

  // The controls set up for one kind, without showing the dialog.
  void PrepareServer();
  void PrepareNode();
  // Copies the controls into the result fields.
  void StoreResult();
  // OK follows the addresses.
  void CheckAddresses();

  QString bindIP;
  QString destinationIP;
  int32_t count = 0;
  int32_t startUniverse = 0;
  QString notes;

  TsLabel *lbBindIP;
  TsEdit *edBindIP;
  TsLabel *lbDestinationIP;
  TsEdit *edDestinationIP;
  TsLabel *lbQtd;
  TsSpinEdit *edQtd;
  TsLabel *lbStartUniverse;
  TsSpinEdit *edStartUniverse;
  TsCheckBox *ckFullSpeed;
  TsLabel *lbNote;
  TsEdit *edNote;
  TsLabel *lbBindIPInfo;
  TsLabel *lbDestinationIPInfo;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;

private:
  bool Run();
  bool FNode = false;
};
