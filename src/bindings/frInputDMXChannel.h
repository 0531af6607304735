#pragma once
// The DMX channel dialog: a DMX input universe (0..15) and channel (1..512); the input channel is
// universe x 512 + channel (1..8192).

#include <QDialog>
#include <cstdint>
#include "ui/sBitBtn.h"

class QPushButton;
class QSpinBox;

class TfrmInputDMXChannel final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputDMXChannel(QWidget *parent = nullptr);
  // Shows an input channel 1..8192 (others leave the fields as they are).
  void SetInputChannel(int32_t channel);
  int32_t InputChannel() const;

  QSpinBox *edUniverse, *edChannel;
  TsBitBtn *btOk, *btCancel;
};
