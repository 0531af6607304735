#pragma once
// The DMX channel map's data: which channels each fixture occupies, the fixtures that claim a
// channel another fixture claims too, and the cells of one displayed universe.
//
// A fixture occupies nothing when it is only for the 3D view, unpatched (first channel below 1)
// or ends past 262,144; a direct-mapped LED panel occupies each pixel's channels from its pixel
// list (pixel channels off 1..262,144 are ignored); any other fixture its channel range.

#include "platform/WinColor.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TDevice;
class TDevices;

inline constexpr int DMX_MAP_CELLS = 512;
inline constexpr int DMX_MAP_COLUMNS = 32;
inline constexpr int DMX_MAP_ROWS = 16;

struct TDMXCellInfo {
  bool Selected = false;
  bool InUse = false;
  bool Conflict = false;
  bool Starting = false;
  bool Ending = false;
  int32_t FixChCount = 0;
  QString FixName;
  QString ChannelDesc;
};
// Cells 1..512 of the displayed universe at index 0..511.
using TDMXCellInfoArray = std::array<TDMXCellInfo, DMX_MAP_CELLS>;

// Calls f(from, to, first, last) for each run of channels the fixture occupies: first..last is
// its range, or one pixel's channels; from..to is that run limited to 1..262,144.
template <class F> void ForEachOccupiedRun(const TDevice &device, F f);

// Clears `conflicts` and fills it with every fixture that shares a channel with another, in
// device-list order, each once.
void FindConflicts(const TDevices &devices, QStringList &conflicts);
// Fills the cells of universe u (0-based); the chosen fixture's channels are Selected. Returns
// the number of channels in use (shared ones counted once).
int RefreshDMXCellInfoArray(const TDevices &devices, int universe, const QString &selectedName,
                            TDMXCellInfoArray &cells);
// The usage text: count x 100 div 512 directly followed by the caption.
QString DMXMapStatText(int channelsInUse);
// White on a dark colour (red + green + blue at most 384), black otherwise.
TColor InvertColor(TColor color);
// The first channel a fixture is listed with in the map's picker: its start channel, or for a
// direct-mapped panel the lowest channel of its pixel list.
int32_t DMXMapFirstChannel(const TDevice &device);
// The knobs of the nine DIP switches for an address (index 0: switch 1, weight 1): on when set.
// An address that nine switches cannot set (a multiple of 512) shows all off.
std::array<bool, 9> DipSwitchKnobs(int32_t value);
bool DipSwitchUnreachable(int32_t value);

// ---- implementation of the template

#include "model/XYChannelList.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"

#include <algorithm>

bool DMXMapIsDirectMapped(const TDevice &device);

template <class F> void ForEachOccupiedRun(const TDevice &device, F f) {
  if (device.OnlyFor3D || device.StartChannel < 1 ||
      int64_t(device.StartChannel) + device.ChannelCount - 1 > CHANNEL_COUNT_EXT_CONST)
    return;
  if (DMXMapIsDirectMapped(device)) {
    const TXYChannelList &pixels = *device.LedFrameXYChannelList;
    const int32_t n = device.DMXChannelCountPerPixel();
    for (int i = 0; i < pixels.Count(); ++i) {
      const int64_t first = pixels.Get(i)->Channel;
      const int64_t last = first + n - 1;
      const int64_t from = std::max<int64_t>(first, 1), to = std::min<int64_t>(last, CHANNEL_COUNT_EXT_CONST);
      if (from <= to)
        f(static_cast<int32_t>(from), static_cast<int32_t>(to), static_cast<int32_t>(first), static_cast<int32_t>(last));
    }
    return;
  }
  if (device.ChannelCount > 0)
    f(device.StartChannel, device.StartChannel + device.ChannelCount - 1, device.StartChannel,
      device.StartChannel + device.ChannelCount - 1);
}
