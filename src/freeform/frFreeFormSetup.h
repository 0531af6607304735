#pragma once
// "Custom windows": turns the eight free-form panels on and off, names them and picks the one
// panel that opens in kiosk mode. Modal; Cancel changes nothing. User-interface thread.

#include <QDialog>
#include <array>
#include <functional>
#include "ui/sBitBtn.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TFreeFormManager;

class TfrmFreeFormSetup final : public QDialog {
public:
  explicit TfrmFreeFormSetup(QWidget *owner);
  // Fills the rows from the manager's panels, runs the dialog and, on OK, writes back the active
  // flags, the names and the show's kiosk panel.
  void Setup(TFreeFormManager &manager);

  // Runs the dialog modally; tests replace it (a modal loop blocks).
  static std::function<int(TfrmFreeFormSetup &)> RunModal;

  std::array<QCheckBox *, 8> ck{};
  std::array<QLineEdit *, 8> edName{};
  std::array<QCheckBox *, 8> ckKiosk{};
  TsBitBtn *btOk = nullptr, *btCancel = nullptr;

  void ActiveClicked(int row);
  void KioskClicked(int row);

private:
  void attachKiosk(bool on);
  std::array<bool, 8> Checked{};
};
