#pragma once
// The routines of the extra-function script API that several groups share (internal to the
// script host).

#include "script/scriptHelper.h"

namespace sc {

// The context of a call (a call without one acts on an empty context of the calling thread).
TSCRunContext &Ctx(void *context);
// The fixture table of the call (never null).
const TSCFixtureTable &Table(TSCRunContext &c);

// Stores the low eight bits of value into channel 1..24576 of the running function's buffer.
void SetChannel(TSCRunContext &c, int32_t channel, int32_t value);
// Every channel of the fixture whose channel type is channelType.
void SetFixParam(TSCRunContext &c, const TSCFixtureTable &t, int32_t fixId, int32_t channelType, int32_t value);
int32_t PairIndex(const TSCFixtureTable &t, int32_t fixId);

// Pan/tilt and colour routines.
void SetFixPT(TSCRunContext &c, int32_t fixId, int32_t positionId, int32_t pan, int32_t tilt, bool setPair);
void SetGroupPT(TSCRunContext &c, int32_t groupId, int32_t positionId, int32_t pan, int32_t tilt, bool setPair);
void SetGroupPTLens(TSCRunContext &c, int32_t groupId, int32_t positionId, int32_t pan, int32_t tilt, int32_t lens);
void SetFixPTProportional(TSCRunContext &c, int32_t fixId, int32_t startId, int32_t endId, int32_t step,
                          int32_t total, int32_t pan, int32_t tilt, bool setPair);
void SetGroupPTProportional(TSCRunContext &c, int32_t groupId, int32_t startId, int32_t endId, int32_t step,
                            int32_t total, int32_t pan, int32_t tilt, bool setPair);
void SetGroupPTLensProportional(TSCRunContext &c, int32_t groupId, int32_t startId, int32_t endId, int32_t step,
                                int32_t total, int32_t pan, int32_t tilt, int32_t lens);
struct TColorSwitches {
  bool rgb = true, ambar = true, white = true, uv = true;
};
void ColorFader(TSCRunContext &c, int32_t fixId, int32_t fromId, int32_t toId, int32_t step, int32_t total,
                TColorSwitches on);
void GroupColorFader(TSCRunContext &c, int32_t groupId, int32_t fromId, int32_t toId, int32_t step, int32_t total,
                     TColorSwitches on);

// The group ids the group-wide routines serve.
inline bool ServedGroup(int32_t groupId) { return groupId >= 1 && groupId <= SC_GROUP_MAX; }

// ---- what the routines pay (see scriptHelper.h)

// Channels or fixture ids read per unit, as eight cells are in the engine.
inline constexpr int64_t SC_ITEMS_PER_UNIT = 8;
// The most fixtures or channels a walk scans per payment.
inline constexpr int32_t SC_SCAN_BLOCK = 512;
// The channels of a fixture that its channel walks visit (within 1..24576).
int32_t WalkedChannels(const TSCFixture &f);
// Channel walks of the pan/tilt routines over one fixture.
inline int32_t PTWalks(const TSCFixture &f) { return f.HasSecondHead ? 8 : 4; }
// Pays for `fixtures` fixture records and `items` channels or ids; false when the budget cannot
// (the routine then returns at once, see ScriptHostCall::Charge).
[[nodiscard]] inline bool Pay(ScriptHostCall &h, int64_t fixtures, int64_t items) {
  return h.Charge(fixtures + (items + SC_ITEMS_PER_UNIT - 1) / SC_ITEMS_PER_UNIT);
}

} // namespace sc
