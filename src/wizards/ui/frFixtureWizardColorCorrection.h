#pragma once
// "Apply Wizard color correction": the operator brings the chosen fixtures to the look wanted for
// one colour of the colour table, picks that colour here, and on OK each fixture keeps its
// current colour channel levels (colour wheel and its fine byte, red, green, blue, amber, white,
// UV) as its own wizard colour for that entry; the colour wizards then send those levels for it.
// LED-generator pixel fixtures are neither listed nor changed.
//
// User-interface thread only; the levels are read from the output buffer inside an engine pause,
// so that a running tick never shows a half-built buffer.

#include <QDialog>

#include "model/classDevices.h"
#include "ui/sBitBtn.h"

class QLabel;
class QListWidget;
class TProcessOutput;

class TfrmFixtureWizardColorCorrection : public QDialog {
  Q_OBJECT
public:
  // Colours 0..27 of the colour table: the fixed colours and "Custom 1" to "Custom 4".
  static constexpr int CORRECTION_COLOR_COUNT = 28;

  explicit TfrmFixtureWizardColorCorrection(QWidget *owner = nullptr);
  ~TfrmFixtureWizardColorCorrection() override;

  // Runs the dialog modally for the fixtures (empty entries allowed) and, on OK, stores the
  // chosen colour's slot of each; whether anything was stored.
  bool ApplyColors(const TDeviceRefList &fixtures, TDevices &devices, const TProcessOutput &output);
  // What ApplyColors does before and after the modal loop.
  void Prepare(const TDeviceRefList &fixtures);
  bool Apply(int row, const TProcessOutput &output);
  // The colour the operator chose in lstColor; -1 while none is.
  int ChosenRow() const;

  // Slot `slot` of the fixture from the fixture's colour channels in the buffer: a channel the
  // fixture lacks, or one no source set (-1), gives 0; otherwise the level's low byte.
  static void StoreWizardColor(TDevice &device, const TProcessOutput &output, int slot);

  QLabel *lbFixtures;
  QListWidget *lstColor;
  TsBitBtn *btOk, *btCancel;

private:
  TDeviceRefList FFixtures;
};
