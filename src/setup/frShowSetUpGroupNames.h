#pragma once
// "Wizard group parameters": the name of each of the 20 wizard groups (20 characters at most)
// and its pan and tilt zoom adjustments (10..200 %), applied on OK. The fixtures' zooms follow
// the groups' afterwards, confirmed or not.

#include <QDialog>
#include <array>
#include "ui/sBitBtn.h"

class QLineEdit;
class TWizardController;
class TsLabel;
class TsSpinEdit;

inline constexpr int GROUP_NAMES_ROWS = 20;
inline constexpr int GROUP_NAME_MAX_LENGTH = 20;

class TfrmShowSetUpGroupNames : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetUpGroupNames(QWidget *parent = nullptr);

  // Builds the rows from the wizards, runs the dialog, applies on OK. Returns whether applied.
  bool ChangeNames(TWizardController *wc);
  // The rows from the wizards (the step before the modal run) and what closing does.
  void Load(TWizardController *wc);
  void Finish(bool confirmed);

  TsLabel *lbName, *lbZoomX, *lbZoomY;
  std::array<TsLabel *, GROUP_NAMES_ROWS> lbIds{};
  std::array<QLineEdit *, GROUP_NAMES_ROWS> edNames{};
  std::array<TsSpinEdit *, GROUP_NAMES_ROWS> edZoomX{}, edZoomY{};
  TsBitBtn *btOk, *btCancel;

private:
  TWizardController *FWizards = nullptr;
};
