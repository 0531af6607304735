#pragma once
// The show-wide pan/tilt correction tables (wpPTCorrChange, wpPTCorrValue, indexed by channel)
// derived from the fixtures' stored corrections, which the output cycle applies to what it sends.
//
// User-interface thread. The output cycle reads the tables every tick without a lock, so a
// rebuild writes only the entries whose value changes: a tick never sees a channel uncorrected
// for a moment while the tables are rebuilt.

#include <cstdint>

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

// Rebuilds the tables: nothing corrected when wpPTCorrActive is off; otherwise each role whose
// correction is not 127 marks its channel with it (a later fixture on the same channel wins).
void RefreshPTCorr(const TDevices &devices);
