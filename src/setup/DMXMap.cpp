/*
 * Works out who occupies which DMX channel, for the conflict list and for the cells of one
 * universe. Both go through ForEachOccupiedRun, so they agree on what a fixture occupies, and both
 * visit fixtures in device-list order. The remaining functions turn numbers into display values:
 * usage text, contrast colour and DIP switch settings.
 */
#include "setup/DMXMap.h"

#include "model/classDevices.h"
#include "ui/language.h"

#include <vector>

namespace {
constexpr int32_t DMX_MAP_DIRECT_FILL_MODE = 5;
constexpr int32_t DMX_MAP_DESCRIBED_CHANNELS = 24576;
} // namespace

// The list pointer is part of the test, so a true result lets callers use LedFrameXYChannelList
// without checking it again.
bool DMXMapIsDirectMapped(const TDevice &device) {
  return device.FixType == ftLEDPanel && device.GetLedFrameFillMode() == DMX_MAP_DIRECT_FILL_MODE &&
         device.LedFrameXYChannelList;
}

void FindConflicts(const TDevices &devices, QStringList &conflicts) {
  conflicts.clear();
  // One entry more than there are channels, so that a channel number, counted from 1, is the index
  // itself.
  std::vector<uint8_t> used(CHANNEL_COUNT_EXT_CONST + 1, 0), conflict(CHANNEL_COUNT_EXT_CONST + 1, 0);
  bool any = false;
  for (int i = 0; i < devices.Count(); ++i)
    ForEachOccupiedRun(*devices.Get(i), [&](int32_t from, int32_t to, int32_t, int32_t) {
      for (int32_t c = from; c <= to; ++c) {
        if (used[static_cast<size_t>(c)]) {
          conflict[static_cast<size_t>(c)] = 1;
          any = true;
        } else {
          used[static_cast<size_t>(c)] = 1;
        }
      }
    });
  if (!any)
    return;
  // A second pass is needed because the first notices a clash only at the later claim; the fixture
  // that took the channel earlier is found here.
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    bool involved = false;
    ForEachOccupiedRun(d, [&](int32_t from, int32_t to, int32_t, int32_t) {
      for (int32_t c = from; c <= to && !involved; ++c)
        involved = conflict[static_cast<size_t>(c)] != 0;
    });
    // Compared by name, so fixtures sharing a name appear once.
    if (involved && !conflicts.contains(d.DeviceName))
      conflicts << d.DeviceName;
  }
}

int RefreshDMXCellInfoArray(const TDevices &devices, int universe, const QString &selectedName,
                            TDMXCellInfoArray &cells) {
  cells.fill(TDMXCellInfo{});
  const int32_t base = universe * DMX_MAP_CELLS;
  int count = 0;
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    const bool pixels = DMXMapIsDirectMapped(d);
    ForEachOccupiedRun(d, [&](int32_t from, int32_t to, int32_t first, int32_t last) {
      // Only the part of the run inside this universe is drawn. For universe 1 (channels 513 to
      // 1024) a run of 510 to 520 fills cells 0 to 7, and the first of them has FixChCount 4 and
      // is not Starting.
      for (int32_t c = std::max(from, base + 1); c <= std::min(to, base + DMX_MAP_CELLS); ++c) {
        TDMXCellInfo &cell = cells[static_cast<size_t>(c - base - 1)];
        cell.FixName = d.DeviceName;
        cell.Selected = d.DeviceName == selectedName;
        cell.Starting = c == first;
        cell.Ending = c == last;
        cell.FixChCount = c - first + 1;
        cell.ChannelDesc = !pixels && c <= DMX_MAP_DESCRIBED_CHANNELS
                               ? devices.GetChannelDescription(static_cast<uint16_t>(c)).left(3)
                               : QString();
        // InUse still tells whether an earlier run took the cell. On a shared channel the later
        // run's name and marks stay, and the count does not rise.
        if (cell.InUse) {
          cell.Conflict = true;
        } else {
          cell.InUse = true;
          ++count;
        }
      }
    });
  }
  return count;
}

// Whole percent, rounded down: 300 channels give 30000 / 512 = 58.
QString DMXMapStatText(int channelsInUse) { return QString::number(channelsInUse * 100 / DMX_MAP_CELLS) + lChannelMapStat; }

TColor InvertColor(TColor color) {
  return GetRValue(color) + GetGValue(color) + GetBValue(color) <= 384 ? TColor(0xFFFFFF) : TColor(0);
}

int32_t DMXMapFirstChannel(const TDevice &device) {
  return DMXMapIsDirectMapped(device) ? device.LedFrameXYChannelList->GetMinChannelValue() : device.StartChannel;
}

std::array<bool, 9> DipSwitchKnobs(int32_t value) {
  // The second modulo brings negative values into 0..511: -1 becomes 511.
  int32_t v = ((value % 512) + 512) % 512;
  std::array<bool, 9> knobs{};
  // Takes the largest weight that still fits, from 256 down: 300 is 256 + 32 + 8 + 4, so switches
  // 9, 6, 4 and 3 are on.
  for (int n = 9; n >= 1; --n) {
    const int32_t weight = 1 << (n - 1);
    if (v >= weight) {
      knobs[static_cast<size_t>(n - 1)] = true;
      v -= weight;
    }
  }
  return knobs;
}

bool DipSwitchUnreachable(int32_t value) { return ((value % 512) + 512) % 512 == 0; }
