#pragma once
// The MIDI-id dialog: the data 1 byte and the identity (data 2) of the MIDI command that starts a
// timeline; identity 0 means none.

#include <QDialog>
#include "ui/sBitBtn.h"

class QSpinBox;
class QPushButton;

class TfrmSceneListMidiId : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSceneListMidiId(QWidget *parent = nullptr);
  void SetValues(int32_t data1, int32_t id);
  void GetValues(int32_t &data1, int32_t &id) const;

  QSpinBox *edMIDIData1;
  QSpinBox *edMIDIId;
  TsBitBtn *btOk;
};
