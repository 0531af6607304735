// The pan/tilt and colour routines of the extra-function script API: saved positions with each
// fixture's zoom window, proportional moves between two positions, fans across a group, and the
// colour fader over each fixture's own wizard colour table.
#include "script/scriptHelperRoutines.h"

#include "platform/Rtl.h"
#include "engine/classLiveColors.h"

#include <algorithm>

namespace sc {

namespace {

// A saved value moved by an offset of -10000..10000 toward the low or high edge of its window.
int32_t moved(int32_t base, int32_t offset, int32_t below, int32_t above) {
  // 32-bit arithmetic as stored shows expect: a huge offset wraps rather than saturates.
  const int64_t span = offset < 0 ? below : above;
  // The product is formed in 64 bits, cut to its low 32 and only then divided, so the wrap happens
  // before the division. Offset -5000 with 20000 below gives -100000000 / 10000 = -10000, which
  // takes a base of 32768 to 22768.
  const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(offset) * span)) / 10000;
  // The sum is taken unsigned because signed overflow would be undefined. Only the low end is
  // limited here; a result above 65535 is cut later, in write16 or between.
  const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(delta));
  return std::max(v, 0);
}

// Splits a 16-bit value over a coarse and a fine channel type: 22768 becomes 88 and 240. The value
// must not be negative, which moved and between both ensure.
void write16(TSCRunContext &c, const TSCFixtureTable &t, int32_t fixId, int coarseType, int fineType, int32_t v) {
  v = std::min(v, 65535);
  SetFixParam(c, t, fixId, coarseType, v / 256);
  SetFixParam(c, t, fixId, fineType, v % 256);
}

// The caller must have checked the fixture id and a PositionCount above 0, since the fallback to
// position 0 needs at least one record per fixture.
const TSCPositionRecord *record(const TSCFixtureTable &t, int32_t fixId, int32_t positionId) {
  // A position the show does not have (also a negative id) takes the first one.
  if (positionId < 0 || positionId >= t.PositionCount)
    positionId = 0;
  // Records lie fixture by fixture: with 10 positions, position 3 of fixture 2 is at index 23.
  return &t.PanTilt[static_cast<size_t>(fixId) * static_cast<size_t>(t.PositionCount) + static_cast<size_t>(positionId)];
}

struct TMovedPT {
  int32_t pan, tilt, pan2, tilt2;
};

// Both heads start from the same saved position. Negating the offset for an inverted second head
// also switches the edge it is scaled by: pan 5000 moves the first head by half of panAbove, the
// inverted one by half of panBelow.
TMovedPT movedAt(const TSCFixture &f, const TSCPositionRecord &r, int32_t pan, int32_t tilt) {
  TMovedPT m;
  m.pan2 = moved(r.pan, f.Pan2Wizard ? -pan : pan, r.panBelow, r.panAbove);
  m.tilt2 = moved(r.tilt, f.Tilt2Wizard ? -tilt : tilt, r.tiltBelow, r.tiltAbove);
  m.pan = moved(r.pan, pan, r.panBelow, r.panAbove);
  m.tilt = moved(r.tilt, tilt, r.tiltBelow, r.tiltAbove);
  return m;
}

// The second head's values are computed for every fixture but written only where HasSecondHead is
// set.
void writePT(TSCRunContext &c, const TSCFixtureTable &t, int32_t fixId, const TMovedPT &m) {
  if (t.Fixtures[static_cast<size_t>(fixId)].HasSecondHead) {
    write16(c, t, fixId, CHANNEL_PAN2, CHANNEL_PAN2FINE, m.pan2);
    write16(c, t, fixId, CHANNEL_TILT2, CHANNEL_TILT2FINE, m.tilt2);
  }
  write16(c, t, fixId, CHANNEL_PAN, CHANNEL_PANFINE, m.pan);
  write16(c, t, fixId, CHANNEL_TILT, CHANNEL_TILTFINE, m.tilt);
}

// a + (b - a) * step / total, as 32-bit integers; the start value when total is 0.
int32_t between(int32_t a, int32_t b, int32_t step, int32_t total) {
  // Ends above 65535 are cut before mixing, so the move runs between values the channels can hold.
  // Cutting only the result would let an end of 80000 reach 65535 before the last step.
  a = std::min(a, 65535);
  b = std::min(b, 65535);
  if (total == 0)
    return a;
  // step may exceed total: from 10000 to 20000, step 3 of 4 gives 17500 and step 6 of 4 gives
  // 25000. The clamp below stops such an overshoot at the range's ends.
  const int64_t v = a + (static_cast<int64_t>(b - a) * step) / total;
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 65535));
}

// Calls f(table, id) for each member in stored order. The group id is checked first because it
// indexes GroupMembers directly.
template <typename F> void forGroup(TSCRunContext &c, int32_t groupId, F f) {
  if (!ServedGroup(groupId))
    return;
  const TSCFixtureTable &t = Table(c);
  for (int32_t id : t.GroupMembers[static_cast<size_t>(groupId)])
    f(t, id);
}

} // namespace

// The partner gets the negated pan and the same tilt, so the pair moves mirrored. Its call passes
// setPair as false, which ends the recursion after one level even if two fixtures name each other
// as partners.
void SetFixPT(TSCRunContext &c, int32_t fixId, int32_t positionId, int32_t pan, int32_t tilt, bool setPair) {
  const TSCFixtureTable &t = Table(c);
  if (!t.Valid(fixId) || t.PositionCount == 0)
    return;
  const TSCFixture &f = t.Fixtures[static_cast<size_t>(fixId)];
  writePT(c, t, fixId, movedAt(f, *record(t, fixId, positionId), pan, tilt));
  if (setPair && f.PairId >= 0)
    SetFixPT(c, f.PairId, positionId, -pan, tilt, false);
}

void SetFixPTProportional(TSCRunContext &c, int32_t fixId, int32_t startId, int32_t endId, int32_t step,
                          int32_t total, int32_t pan, int32_t tilt, bool setPair) {
  const TSCFixtureTable &t = Table(c);
  if (!t.Valid(fixId) || t.PositionCount == 0)
    return;
  const TSCFixture &f = t.Fixtures[static_cast<size_t>(fixId)];
  // The offset is applied to each end within that end's own window, and the results are mixed
  // afterwards. With pan 5000, a start of 20000 with 10000 above becomes 25000, an end of 40000
  // with 20000 above becomes 50000, and halfway is 37500.
  const TMovedPT a = movedAt(f, *record(t, fixId, startId), pan, tilt);
  const TMovedPT b = movedAt(f, *record(t, fixId, endId), pan, tilt);
  writePT(c, t, fixId,
          {between(a.pan, b.pan, step, total), between(a.tilt, b.tilt, step, total),
           between(a.pan2, b.pan2, step, total), between(a.tilt2, b.tilt2, step, total)});
  // The partner repeats the whole calculation from its own records; it does not mirror the values
  // just written.
  if (setPair && f.PairId >= 0)
    SetFixPTProportional(c, f.PairId, startId, endId, step, total, -pan, tilt, false);
}

void SetGroupPT(TSCRunContext &c, int32_t groupId, int32_t positionId, int32_t pan, int32_t tilt, bool setPair) {
  forGroup(c, groupId, [&](const TSCFixtureTable &t, int32_t id) {
    // Without setPair each member takes the same pan, unmirrored. With it only members of pair
    // index 0 are driven and they carry their partners along; driving the partners as well would
    // write both fixtures again with the mirroring reversed.
    if (!setPair)
      SetFixPT(c, id, positionId, pan, tilt, false);
    else if (PairIndex(t, id) == 0)
      SetFixPT(c, id, positionId, pan, tilt, true);
  });
}

void SetGroupPTProportional(TSCRunContext &c, int32_t groupId, int32_t startId, int32_t endId, int32_t step,
                            int32_t total, int32_t pan, int32_t tilt, bool setPair) {
  forGroup(c, groupId, [&](const TSCFixtureTable &t, int32_t id) {
    // The same pair rule as in SetGroupPT: a partner is reached through its first head, not
    // through its own membership.
    if (!setPair)
      SetFixPTProportional(c, id, startId, endId, step, total, pan, tilt, false);
    else if (PairIndex(t, id) == 0)
      SetFixPTProportional(c, id, startId, endId, step, total, pan, tilt, true);
  });
}

namespace {

// A fan across the group: the first heads of their pairs, in ascending id order, step by step.
template <typename F> void lens(TSCRunContext &c, int32_t groupId, int32_t lensWidth, F place) {
  if (!ServedGroup(groupId))
    return;
  const TSCFixtureTable &t = Table(c);
  const std::vector<int32_t> &members = t.GroupMembers[static_cast<size_t>(groupId)];
  int32_t n = 0;
  // Counts the heads that will be placed, with the same test as the loop below, so that k runs
  // exactly from n down to 1.
  for (int32_t id : members)
    n += PairIndex(t, id) == 0;
  // The max keeps a group without first heads from dividing by zero. The division drops the
  // remainder of the width.
  const int32_t step = lensWidth / std::max(n, 1);
  // The first head gets the largest shift and the last still gets one step, never 0: four heads
  // and a width of 8000 give 8000, 6000, 4000 and 2000.
  int32_t k = n;
  for (int32_t id : members)
    if (PairIndex(t, id) == 0)
      place(id, static_cast<int32_t>(static_cast<uint32_t>(step) * static_cast<uint32_t>(k--)));
}

} // namespace

void SetGroupPTLens(TSCRunContext &c, int32_t groupId, int32_t positionId, int32_t pan, int32_t tilt, int32_t lensWidth) {
  // The shift is taken off the pan offset, and setPair mirrors it for the partner: with pan 0 and
  // shift 8000 the first head gets -8000 and its partner 8000.
  lens(c, groupId, lensWidth, [&](int32_t id, int32_t shift) { SetFixPT(c, id, positionId, pan - shift, tilt, true); });
}

void SetGroupPTLensProportional(TSCRunContext &c, int32_t groupId, int32_t startId, int32_t endId, int32_t step,
                                int32_t total, int32_t pan, int32_t tilt, int32_t lensWidth) {
  // A head keeps the same shift at both ends of the move, so the fan is part of the offset and is
  // scaled by each position's own window.
  lens(c, groupId, lensWidth, [&](int32_t id, int32_t shift) {
    SetFixPTProportional(c, id, startId, endId, step, total, pan - shift, tilt, true);
  });
}

// ---- colours

namespace {

// A colour id as a code of the fixture's table: live colours stand for the code assigned to them.
bool colorCode(int32_t id, int32_t &code) {
  if (id < 0 || id > 35)
    return false;
  // Ids 28 to 35 read live slots 1 to 8, so id 30 reads slot 3; lower ids are codes already.
  code = id >= 28 ? wpLiveColor[static_cast<size_t>(id - 27)].load(std::memory_order_relaxed) : id;
  // The code is checked after the look-up too, because a live slot may hold a value outside the
  // table and the result indexes Colors.
  return code >= 0 && code < WIZARD_COLOR_COUNT;
}

void setRole(TSCRunContext &c, const TSCFixture &f, int type, int32_t value) {
  // A role channel of 0 means the fixture has no such channel, and nothing is written.
  if (const int32_t ch = f.RoleChannel[static_cast<size_t>(type)])
    SetChannel(c, ch, value);
}

} // namespace

// Both ids are resolved before anything is written, so one unusable id leaves the fixture's
// channels untouched.
void ColorFader(TSCRunContext &c, int32_t fixId, int32_t fromId, int32_t toId, int32_t step, int32_t total,
                TColorSwitches on) {
  const TSCFixtureTable &t = Table(c);
  int32_t fromCode = 0, toCode = 0;
  if (!t.Valid(fixId) || !colorCode(fromId, fromCode) || !colorCode(toId, toCode))
    return;
  const TSCFixture &f = t.Fixtures[static_cast<size_t>(fixId)];
  const TDeviceWizardColor &a = f.Colors[static_cast<size_t>(fromCode)];
  const TDeviceWizardColor &b = f.Colors[static_cast<size_t>(toCode)];
  // A step past total holds the target colour instead of running beyond it.
  step = std::min(step, total);
  // With a total of 0 or less the start colour stands, which also avoids the division by zero.
  // Fading 200 to 100 at step 1 of 4 gives 175.
  const auto mix = [&](uint8_t from, uint8_t to) -> int32_t {
    if (total <= 0)
      return from;
    return from + static_cast<int32_t>((static_cast<int64_t>(step) * (to - from)) / total);
  };
  const int32_t red = mix(a.r, b.r), green = mix(a.g, b.g), blue = mix(a.b, b.b);
  if (on.rgb) {
    if (f.Type != ftLED1Round && f.Type != ftLED1Rect) {
      // The first colour channel decides for all three: without it green and blue are not written
      // either.
      if (f.RoleChannel[CHANNEL_CYANRED]) {
        setRole(c, f, CHANNEL_CYANRED, red);
        setRole(c, f, CHANNEL_MAGENTAGREEN, green);
        setRole(c, f, CHANNEL_YELLOWBLUE, blue);
      }
      // This channel takes the start colour's colorI unmixed at every step.
      setRole(c, f, CHANNEL_COLOR1, a.colorI);
    } else {
      setRole(c, f, CHANNEL_DIMMER, static_cast<int32_t>(Round(0.114 * red + 0.587 * green + 0.299 * blue)));
    }
  }
  // Each switch guards only its own channel; a channel switched off is not written at all, rather
  // than set to 0.
  if (on.ambar)
    setRole(c, f, CHANNEL_AMBAR, mix(a.a, b.a));
  if (on.white)
    setRole(c, f, CHANNEL_WHITE, mix(a.w, b.w));
  if (on.uv)
    setRole(c, f, CHANNEL_UV, mix(a.u, b.u));
}

void GroupColorFader(TSCRunContext &c, int32_t groupId, int32_t fromId, int32_t toId, int32_t step, int32_t total,
                     TColorSwitches on) {
  // Each member mixes from its own colour table, so the same ids may give different levels within
  // a group. Pairs play no part here.
  forGroup(c, groupId, [&](const TSCFixtureTable &, int32_t id) { ColorFader(c, id, fromId, toId, step, total, on); });
}

} // namespace sc
