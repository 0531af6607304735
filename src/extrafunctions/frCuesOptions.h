#pragma once
// The cues options dialog (TfrmCuesOptions): the size of the cue pages, filling the empty cues
// with LED-generator presets, or clearing every cue. It only reports the choice: OK (also Enter
// and Escape) with AlternateButton 0 and the two sizes, 1 for the presets, 2 for clearing; the
// close box applies nothing. The cues window carries the choice out.

#include <QDialog>
#include "ui/sBitBtn.h"

class QLabel;
class QPushButton;
class QSpinBox;

class TfrmCuesOptions : public QDialog {
  Q_OBJECT

public:
  explicit TfrmCuesOptions(QWidget *parent = nullptr);

  TsBitBtn *btOk;
  QSpinBox *edColCount, *edRowCount;
  QLabel *lbRowCount, *lbColCount;
  TsBitBtn *btReset, *btSuperLEDFunctions;
  int AlternateButton = 0;

  // OK is the cancel button too: Escape applies the shown sizes; only the close box cancels.
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  bool FCloseBox = false;
};
