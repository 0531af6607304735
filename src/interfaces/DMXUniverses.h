#pragma once
// Which universes of the extended output hold a channel of a patched fixture, and the
// program-wide channel counts that follow from them. Recomputed on the user-interface thread
// whenever the patch changes; read without a lock by the output cycle (a cycle that runs during
// a refresh may send one universe too many or too few, once).

#include <array>
#include <atomic>
#include <cstdint>

inline constexpr int DMX_UNIVERSE_COUNT = 512;

extern std::array<std::atomic<bool>, DMX_UNIVERSE_COUNT> DMXUniversesInUse;
// Highest universe marked (0 when none).
extern std::atomic<int32_t> MaxDMXUniverseInUseExt;
// Highest universe holding a channel of a fixture that is not an LED panel (0 when none).
extern std::atomic<int32_t> MaxDMXUniverseInUse;

// What the universes in use need to know of one fixture of the device list.
struct TUniverseFixture {
  int32_t StartChannel = 0;  // absolute channel from 1; below 1 means not patched
  int32_t ChannelCount = 0;
  bool OnlyFor3D = false;
  bool IsForSuperColor = false;
  bool IsLEDPanel = false;
  int32_t LedFrameFillMode = 0;       // 5: pixels placed through an XY channel list
  int32_t LedFrameXYMaxChannel = 0;   // highest channel of that list
};

// The narrow view of the device list this unit reads; the device list provides it.
class IUniverseDeviceList {
public:
  virtual ~IUniverseDeviceList() = default;
  virtual int UniverseDeviceCount() const = 0;
  virtual TUniverseFixture UniverseFixture(int index) const = 0;
};

// The device list of a desk without fixtures (before the show's list exists): nothing in use.
class TNoUniverseDevices : public IUniverseDeviceList {
public:
  int UniverseDeviceCount() const override { return 0; }
  TUniverseFixture UniverseFixture(int) const override { return {}; }
};

// Marks the universes in use and sets ChannelCount and ChannelCountExt (whole universes, never
// below 512, never above the size of their space).
void RefreshDMXUniversesInUseArray(const IUniverseDeviceList &devices);

// Raises ChannelCount to cover `universe` when that stays within the 24,576 ordinary channels.
void ForceNewChannelCount(int32_t universe);
