#pragma once
// An item of the fix-reset menu: which output channels a reset forces and, for a fixture's reset
// macro, to which values. Clicking the item hands it to the main window (FOnFixReset), which
// copies it into the output cycle's reset arrays and runs the reset timer.

#include "model/DMXPublic.h"

#include <QAction>
#include <functional>
#include <memory>

enum TFixResetMenuType {
  frtDefault = 0,  // the channels to full, then to zero
  frtFixture = 1   // the channels to the fixture's reset macro values
};

class TFixResetMenuItem : public QAction {
public:
  explicit TFixResetMenuItem(QObject *owner);

  // Non-zero for each output channel (1..24,576) the reset affects; the values the fixture's
  // macro kind forces. Held apart from the item (two arrays of 24,577 integers).
  TDMXArray &ChannelMask() { return *FChannelMask; }
  TDMXArray &ChannelValues() { return *FChannelValues; }
  TFixResetMenuType FixResetMenuType = frtDefault;
  void SetOnFixReset(std::function<void(TFixResetMenuItem &)> handler) { FOnFixReset = std::move(handler); }

private:
  std::unique_ptr<TDMXArray> FChannelMask;
  std::unique_ptr<TDMXArray> FChannelValues;
  std::function<void(TFixResetMenuItem &)> FOnFixReset;
};
