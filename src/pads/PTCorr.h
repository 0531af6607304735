#pragma once
// The show-wide pan/tilt correction tables (wpPTCorrChange, wpPTCorrValue, indexed by channel)
// derived from the fixtures' stored corrections, which the output cycle applies to what it sends.
//
// User-interface thread. The output cycle reads the tables every tick without a lock: the new
// tables are built aside while it runs on (PreparePTCorr) and installed inside an engine pause
// (InstallPTCorr), which writes only the entries whose value changes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/DMXPublic.h"

class TDevice;
class TDevices;

// The eight channel roles a correction applies to, in the order the tables are filled: pan,
// fine pan, tilt, fine tilt, then the second set.
inline constexpr int PT_CORR_ROLE_COUNT = 8;
extern const int PTCorrRoles[PT_CORR_ROLE_COUNT];

// The stored correction of a fixture for one of the roles (127: none).
uint8_t PTCorrValueOfRole(const TDevice &device, int role);

// The absolute channel of a fixture's role, or 0 when the fixture has no such channel or it
// lies outside 1..CHANNEL_COUNT_CONST (a fixture patched past the last channel).
int32_t PTCorrChannel(const TDevice &device, int role);

// The tables as the fixtures give them: nothing corrected when wpPTCorrActive is off; otherwise
// each role whose correction is not 127 marks its channel with it (a later fixture on the same
// channel wins).
struct TPTCorrTables {
  std::array<bool, CHANNEL_COUNT_CONST + 1> Change;
  std::array<uint8_t, CHANNEL_COUNT_CONST + 1> Value;
};
std::unique_ptr<TPTCorrTables> PreparePTCorr(const TDevices &devices);
// Writes prepared tables into the live ones (only the entries that differ); inside an engine
// pause while the output runs.
void InstallPTCorr(const TPTCorrTables &tables);
// Both at once: for a caller that holds the pause, or where no output runs.
void RefreshPTCorr(const TDevices &devices);
// Built aside, then installed through runPaused (the engine pause; empty: at once).
void RefreshPTCorr(const TDevices &devices, const std::function<void(const std::function<void()> &)> &runPaused);
