/*
 * Derives the table of used universes and the channel counts from the patch. The refresh collects
 * marks in a local array and publishes them entry by entry, so a concurrent reader may see old and
 * new entries mixed but never a table cleared for rebuilding. A later ForceNewChannelCount can
 * raise the ordinary count until the next refresh recomputes it.
 */
#include "interfaces/DMXUniverses.h"

#include <algorithm>

#include "model/DMXPublic.h"

std::array<std::atomic<bool>, DMX_UNIVERSE_COUNT> DMXUniversesInUse{};
std::atomic<int32_t> MaxDMXUniverseInUseExt{0};
std::atomic<int32_t> MaxDMXUniverseInUse{0};

namespace {
// Universe of an absolute channel from 1, kept inside the extended output.
int32_t UniverseOf(int64_t channel) {
  const int64_t u = (channel - 1) / 512;  // truncates toward zero
  return static_cast<int32_t>(std::clamp<int64_t>(u, 0, DMX_UNIVERSE_COUNT - 1));
}
}  // namespace

void RefreshDMXUniversesInUseArray(const IUniverseDeviceList &devices) {
  std::array<bool, DMX_UNIVERSE_COUNT> inUse{};
  int32_t maxExt = 0, maxOrdinary = 0;
  const int count = devices.UniverseDeviceCount();
  for (int i = 0; i < count; ++i) {
    const TUniverseFixture f = devices.UniverseFixture(i);
    if (f.OnlyFor3D || f.IsForSuperColor)
      continue;
    if (f.StartChannel < 1)
      continue;  // not patched (the LED generator's pseudo-fixture among others)
    // A fixture at channel 510 with 6 channels ends at 515, which marks universes 0 and 1. The
    // 64-bit sum cannot overflow.
    const int64_t lastChannel = int64_t(f.StartChannel) + std::max(f.ChannelCount, 0) - 1;
    int32_t first, last;
    // The start channel plays no part here: a list reaching channel 1025 marks universes 1 to 2.
    if (f.IsLEDPanel && f.LedFrameFillMode == 5) {
      first = 1;
      last = std::max(UniverseOf(std::max(f.LedFrameXYMaxChannel, 1)), 1);
    } else {
      first = UniverseOf(f.StartChannel);
      last = UniverseOf(lastChannel);
    }
    for (int32_t u = first; u <= last; ++u)
      inUse[u] = true;
    maxExt = std::max(maxExt, last);
    if (!f.IsLEDPanel)
      maxOrdinary = std::max(maxOrdinary, UniverseOf(lastChannel));
  }
  for (int u = 0; u < DMX_UNIVERSE_COUNT; ++u)
    DMXUniversesInUse[u].store(inUse[u], std::memory_order_relaxed);
  MaxDMXUniverseInUseExt = maxExt;
  MaxDMXUniverseInUse = maxOrdinary;
  ChannelCountExt = std::clamp((maxExt + 1) * 512, 512, CHANNEL_COUNT_EXT_CONST);
  ChannelCount = std::clamp((maxOrdinary + 1) * 512, 512, CHANNEL_COUNT_CONST);
}

void ForceNewChannelCount(int32_t universe) {
  if (universe < 0)
    return;
  const int64_t n = (int64_t(universe) + 1) * 512;
  if (n <= CHANNEL_COUNT_CONST && ChannelCount < n)
    ChannelCount = static_cast<int32_t>(n);
}
