#pragma once
// The universe and channel of one fixture, asked from the main window (Ctrl + right click on a
// fixture of the map). A start at which the fixture would run past the end of its address space
// (24,576 channels; 262,144 for an LED panel, whose universe goes up to 511) is refused with a
// message and the dialog stays open.

#include <QDialog>
#include <cstdint>
#include <functional>
#include "ui/sBitBtn.h"

class TDevice;
class TsLabel;
class TsSpinEdit;

class TfrmFixtureUniverseChannel : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFixtureUniverseChannel(QWidget *parent = nullptr);

  // Runs the dialog for d and applies the new start on OK. Returns whether it was applied.
  bool Change(TDevice *d);
  // Moves the fixture (inside the engine pause in the program); empty: StartChannel is set.
  std::function<void(TDevice &device, int32_t startChannel)> OnApply;

  TsLabel *lbStartUniverse, *lbStartChannel;
  TsSpinEdit *edStartUniverse, *edStartChannel;
  TsBitBtn *btOk, *btCancel;

  void accept() override;

private:
  TDevice *FDevice = nullptr;
};
