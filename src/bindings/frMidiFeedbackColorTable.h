#pragma once
// The colour table window: the on and off data 2 of the eight basic colours and the inactive
// entry of one feedback colour table. Edit shows it modally and writes the fields back however it
// closes; a value the fields cannot show (above 127) stays as it was unless its field is changed.

#include <QDialog>
#include <array>

#include "bindings/classMIDIFeedbackColorTable.h"
#include "ui/sBitBtn.h"

class QPushButton;
class QSpinBox;

class TfrmMidiFeedbackColorTable final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMidiFeedbackColorTable(QWidget *parent = nullptr);
  void Edit(TMIDIFeedbackColorTable &table);

  // Fills the fields from the table, and writes changed fields back.
  void Load(const TMIDIFeedbackColorTable &table);
  void Store(TMIDIFeedbackColorTable &table) const;

  std::array<QSpinBox *, MIDI_FEEDBACK_COLOR_COUNT> edOn{}, edOff{};
  TsBitBtn *btOk;

private:
  TMIDIFeedbackColorTable FLoaded;
};
