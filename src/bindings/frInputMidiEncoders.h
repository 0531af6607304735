#pragma once
// The encoder window: edits a binding set's encoder table in place (no cancel). Status, data 1
// and the two step values can be learned from the controller through a learn dialog that the
// caller routes MIDI into while it is shown.

#include <QDialog>
#include "ui/sBitBtn.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TMIDIEncoders;
class TfrmInputMidiLearn;

class TfrmInputMidiEncoders final : public QDialog {
  Q_OBJECT
public:
  TfrmInputMidiEncoders(TMIDIEncoders &encoders, TfrmInputMidiLearn &learnDialog, QWidget *parent = nullptr);
  void RefreshList();
  // Appends an encoder from the fields; shows the error when the table refuses it.
  bool Add();

  QSpinBox *edData, *edData1, *edData2Dec, *edData2Inc;
  QLabel *lbData, *lbData1, *lbData2Dec, *lbData2Inc;
  QCheckBox *ckProportional;
  TsBitBtn *btLearnDec, *btLearnInc, *btAdd, *btRemove, *btRemoveAll, *btOk;
  QTreeWidget *lstEncoders;

private:
  void learn(QSpinBox *data2);
  TMIDIEncoders &FEncoders;
  TfrmInputMidiLearn &FLearn;
};
