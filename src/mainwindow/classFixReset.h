#pragma once
// An item of the fix-reset menu: which output channels a reset forces and, for a fixture's reset
// macro, to which values. Clicking the item hands it to the main window (FOnFixReset), which
// copies it into the output cycle's reset tables and runs the reset timer.

#include <QAction>
#include <cstdint>
#include <functional>
#include <vector>

enum TFixResetMenuType {
  frtDefault = 0,  // the channels to full, then to zero
  frtFixture = 1   // the channels to the fixture's reset macro values
};

// One output channel a reset forces, with the value a fixture's reset macro gives it (unused by
// the full-then-zero kind).
struct TFixResetChannel {
  int32_t Channel = 0;
  int32_t Value = 0;
};

class TFixResetMenuItem : public QAction {
public:
  explicit TFixResetMenuItem(QObject *owner);

  // Only the channels the item resets: an item of one fixture costs what the fixture has, not
  // the whole output range, so a rig of many fixtures keeps its menu small.
  const std::vector<TFixResetChannel> &Channels() const { return FChannels; }
  // Adds an output channel; channels outside 1..24,576 are never reset and are left out.
  void AddChannel(int32_t channel, int32_t value = 0);
  void ReserveChannels(int count) { FChannels.reserve(FChannels.size() + static_cast<size_t>(count)); }
  TFixResetMenuType FixResetMenuType = frtDefault;
  void SetOnFixReset(std::function<void(TFixResetMenuItem &)> handler) { FOnFixReset = std::move(handler); }

private:
  std::vector<TFixResetChannel> FChannels;
  std::function<void(TFixResetMenuItem &)> FOnFixReset;
};
