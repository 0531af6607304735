/*
 * Supplies what a script can see and call: constants, entry points and host routines, plus the
 * fixture table those routines read. SCUpdateFixtures builds a fresh table from the devices and
 * publishes it by swapping a shared pointer, while a run works on the table its context took.
 * SCScriptOnUses gives the compiler the same rows that SCRegisterRoutines gives the runtime, so
 * both sides agree on names and declarations. Routines whose cost grows with the data pay from the
 * script's budget before doing the work, and requests to the main window are posted as messages.
 */
#include "script/scriptHelper.h"

#include "engine/ActionBuffer.h"
#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "interfaces/ArtNetInput.h"
#include "model/classDevices.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/LogRateLimit.h"
#include "platform/MainMessages.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "script/SCParameterList.h"
#include "script/ScriptCompiler.h"
#include "script/scriptHelperRoutines.h"
#include "engine/classWizardPosition.h"

#include <QHash>
#include <QLoggingCategory>
#include <atomic>
#include <mutex>
#include <optional>

Q_LOGGING_CATEGORY(lcScriptHost, "veltrano.script.host")

namespace {

// ---- published state

std::mutex gTableLock;  // guards the pointer only; readers copy it out
// Starts as an empty table, so a reader that comes before the first SCUpdateFixtures gets zero
// fixtures and not a null pointer.
std::shared_ptr<const TSCFixtureTable> gTable = std::make_shared<TSCFixtureTable>();
// A borrowed pointer: the release store pairs with the acquire loads, so a routine that sees the
// pointer also sees the object behind it fully set up. Storing null does not wait for a routine
// that loaded the old pointer, so the object has to outlive such calls.
std::atomic<ISCHostLinks *> gLinks{nullptr};

} // namespace

// The caller's copy holds a reference, so its table stays alive and unchanged even if
// SCUpdateFixtures publishes another one meanwhile.
std::shared_ptr<const TSCFixtureTable> SCFixtures() {
  std::lock_guard lock(gTableLock);
  return gTable;
}

void SetSCHostLinks(ISCHostLinks *links) { gLinks.store(links, std::memory_order_release); }

QStringList SCPixMixPresetNames() {
  ISCHostLinks *links = gLinks.load(std::memory_order_acquire);
  return links ? links->PresetNames() : QStringList();
}

// The fallback for a run whose context brings no walk states of its own. The states last as long
// as the thread, so an iterator position set in one call is still there in the next.
TSCWalkStates &SCThreadWalks() {
  thread_local TSCWalkStates walks;
  return walks;
}

// ---- fixture table

void SCUpdateFixtures(const TDevices &devices, const TWizardFixturePositionsList *positions) {
  // Filled in privately and published only at the end, so a reader sees either the whole old table
  // or the whole new one.
  auto table = std::make_shared<TSCFixtureTable>();
  std::vector<const TDevice *> used;
  used.reserve(static_cast<size_t>(devices.Count()));
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *d = devices.Get(i);
    // A fixture id is the index in this filtered list, not the device index: with devices A, a
    // 3D-only one and B, the ids are A = 0 and B = 1. Adding or removing a device can therefore
    // shift the ids after it.
    if (d && !d->OnlyFor3D && d->DeviceName != QLatin1String("PIXMIX"))
      used.push_back(d);
  }
  const int32_t positionCount = positions ? positions->Count() : 0;
  table->PositionCount = positionCount;
  table->Fixtures.resize(used.size());
  // One row per fixture with one column per saved position, stored flat: with 3 positions, fixture
  // 2 at position 1 is element 2 * 3 + 1 = 7. Readers have to use the same PositionCount as the
  // row width.
  table->PanTilt.resize(used.size() * static_cast<size_t>(positionCount));

  // Pair partners by name, the first of each name (case ignored) as GetFixIdByName finds it.
  QHash<QString, int32_t> byName;
  byName.reserve(static_cast<qsizetype>(used.size()));
  for (size_t i = 0; i < used.size(); ++i)
    byName.insert(used[i]->DeviceName.toCaseFolded(), -1);  // placeholder keeps insertion cheap
  // Runs backwards so that the lowest index is written last and wins: with "Spot" at 2 and "SPOT"
  // at 5, the shared key first gets 5 and then 2.
  for (size_t i = used.size(); i-- > 0;)
    byName[used[i]->DeviceName.toCaseFolded()] = static_cast<int32_t>(i);

  // Each saved position's entries by fixture name (the first of a name, case counting), so that
  // a large show does not scan every position's entries once per fixture.
  std::vector<QHash<QString, std::pair<uint16_t, uint16_t>>> entries(static_cast<size_t>(positionCount));
  // A null position leaves its map empty, so each fixture later gets the default coordinates there
  // instead of the column being missing.
  for (int32_t p = 0; p < positionCount; ++p)
    if (const TWizardFixturePositions *pos = positions->Get(p)) {
      auto &map = entries[static_cast<size_t>(p)];
      map.reserve(pos->Count());
      for (int e = 0; e < pos->Count(); ++e)
        if (!map.contains(pos->Get(e).FixtureName))
          map.insert(pos->Get(e).FixtureName, {pos->Get(e).X, pos->Get(e).Y});
    }

  for (size_t i = 0; i < used.size(); ++i) {
    const TDevice &d = *used[i];
    TSCFixture &f = table->Fixtures[i];
    f.Name = d.DeviceName;
    f.Name1252 = ToCodePage1252(d.DeviceName);
    f.StartChannel = d.StartChannel;
    f.ChannelCount = d.ChannelCount;
    f.Type = static_cast<int32_t>(d.FixType);
    // Shifted up by one, so a WizardGroup of -1 becomes group 0 and 0 becomes group 1; scripts and
    // the group lists use the shifted number.
    f.Group = d.WizardGroup + 1;
    // A pair name that matches no listed fixture gives -1, which also happens when the partner was
    // filtered out above. Code that follows PairId has to check it first.
    if (!d.PairName.isEmpty())
      f.PairId = byName.value(d.PairName.toCaseFolded(), -1);
    f.Pan2Wizard = d.GetPan2Wizard();
    f.Tilt2Wizard = d.GetTilt2Wizard();
    // Both numbers count from 1, hence the minus one: a fixture starting at channel 101 with a
    // role on its channel 3 gets 103. Roles the device lacks keep the record's initial value.
    for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t)
      if (d.ChannelAvalability[static_cast<size_t>(t)])
        f.RoleChannel[static_cast<size_t>(t)] = d.StartChannel + d.ChannelType[static_cast<size_t>(t)] - 1;
    f.HasSecondHead = d.ChannelAvalability[CHANNEL_PAN2] || d.ChannelAvalability[CHANNEL_TILT2] ||
                      d.ChannelAvalability[CHANNEL_PAN2FINE] || d.ChannelAvalability[CHANNEL_TILT2FINE];
    f.Colors = d.WizardColors;
    // A fixture with a group outside this range joins no member list, so the group routines do not
    // reach it; its Group field still holds the number for GetFixGroup, the group iterator and the
    // counting scan.
    if (f.Group >= 0 && f.Group <= SC_GROUP_MAX) {
      table->GroupMembers[static_cast<size_t>(f.Group)].push_back(static_cast<int32_t>(i));
      table->GroupChannels[static_cast<size_t>(f.Group)] += sc::WalkedChannels(f);
      // Summed ahead of time so that payPTGroup can price a whole group without visiting its
      // members. The product is widened to 64 bits before it is added.
      table->GroupPTChannels[static_cast<size_t>(f.Group)] += int64_t(sc::PTWalks(f)) * sc::WalkedChannels(f);
    }

    // The zoom window around each saved position.
    const int32_t zx = static_cast<int32_t>(Trunc(d.GetWizardZoomX() / 100.0 * 8192));
    const int32_t zy = static_cast<int32_t>(Trunc(d.GetWizardZoomY() / 100.0 * 10240));
    for (int32_t p = 0; p < positionCount; ++p) {
      const auto &map = entries[static_cast<size_t>(p)];
      const auto found = map.constFind(d.DeviceName);
      // A fixture the position has no entry for gets 32639 on both axes, so each element of the
      // table is filled and readers need no "missing" case.
      const uint16_t x = found == map.cend() ? uint16_t(32639) : found->first;
      const uint16_t y = found == map.cend() ? uint16_t(32639) : found->second;
      TSCPositionRecord &r = table->PanTilt[i * static_cast<size_t>(positionCount) + static_cast<size_t>(p)];
      r.pan = x;
      r.tilt = y;
      // The window is cut to 257..65535. With pan 63000 and zx 4096 the sum 67096 becomes 65535;
      // with pan 2000 the lower edge would be negative and becomes 257.
      r.panHigh = r.pan + zx >= 65536 ? 65535 : r.pan + zx;
      r.tiltHigh = r.tilt + zy >= 65536 ? 65535 : r.tilt + zy;
      r.panLow = r.pan - zx < 257 ? 257 : r.pan - zx;
      r.tiltLow = r.tilt - zy < 257 ? 257 : r.tilt - zy;
      // Taken after the clamping, so the distances are the travel really left on each side: pan
      // 63000 with zx 4096 has 2535 above it and 4096 below.
      r.tiltBelow = r.tilt - r.tiltLow;
      r.tiltAbove = r.tiltHigh - r.tilt;
      r.panBelow = r.pan - r.panLow;
      r.panAbove = r.panHigh - r.pan;
    }
  }
  // After the swap this variable holds the old table. It is declared outside the locked block so
  // that freeing a large table does not happen while readers wait for the lock.
  std::shared_ptr<const TSCFixtureTable> published = std::move(table);
  {
    std::lock_guard lock(gTableLock);
    gTable.swap(published);
  }
  // The old table goes here, on this thread, unless a running call still holds it.
}

// ---- shared routines

namespace sc {

// Counts the channels of a fixture that lie inside 1..CHANNEL_COUNT_CONST, in 64 bits so that a
// large start plus count cannot overflow. A start of -2 with 5 channels covers -2..2 and counts 2;
// a fixture wholly outside counts 0. The pay helpers use this number as the price of one walk.
int32_t WalkedChannels(const TSCFixture &f) {
  const int64_t first = std::max<int64_t>(f.StartChannel, 1);
  const int64_t last = std::min<int64_t>(int64_t(f.StartChannel) + f.ChannelCount - 1, CHANNEL_COUNT_CONST);
  return static_cast<int32_t>(std::max<int64_t>(last - first + 1, 0));
}

// Without a context the caller gets a blank one, rebuilt in the same thread-local place by each
// such call. A reference from an earlier null call is then no longer usable, so a routine should
// take the context once and keep it while it needs the table.
TSCRunContext &Ctx(void *context) {
  if (context)
    return *static_cast<TSCRunContext *>(context);
  thread_local std::optional<TSCRunContext> empty;
  return empty.emplace();
}

// Has the context take a table only when it holds none, so the calls that follow use the same one
// and a fixture id keeps its meaning between them.
const TSCFixtureTable &Table(TSCRunContext &c) {
  if (!c.Fixtures)
    c.TakeFixtures();
  return *c.Fixtures;
}

// Channel numbers index the array directly, counting from 1. A number out of range or a run
// without a channel buffer is ignored, and the value keeps only its low eight bits, so 256 would
// store 0.
void SetChannel(TSCRunContext &c, int32_t channel, int32_t value) {
  if (channel < 1 || channel > CHANNEL_COUNT_CONST || !c.Channels)
    return;
  c.Channels->channels[static_cast<size_t>(channel)] = static_cast<uint8_t>(value);
}

// Writes each channel of the fixture that has the wanted type, not just the first, so a fixture
// with two dimmer channels gets both set. The range is cut to the valid channels before
// wpChannelType is read, and the caller pays for the walk beforehand.
void SetFixParam(TSCRunContext &c, const TSCFixtureTable &t, int32_t fixId, int32_t channelType, int32_t value) {
  if (!t.Valid(fixId) || !c.Channels)
    return;
  const TSCFixture &f = t.Fixtures[static_cast<size_t>(fixId)];
  const int32_t first = std::max(f.StartChannel, 1);
  const int32_t last = std::min(f.StartChannel + f.ChannelCount - 1, CHANNEL_COUNT_CONST);
  const uint8_t v = static_cast<uint8_t>(value);
  for (int32_t ch = first; ch <= last; ++ch)
    if (wpChannelType[static_cast<size_t>(ch)] == channelType)
      c.Channels->channels[static_cast<size_t>(ch)] = v;
}

// Tells which half of a pair a fixture is: the one with the higher index gives 1. If 4 and 7 are
// partners, 7 gives 1 and 4 gives 0; an unpaired or unknown fixture also gives 0, so 0 alone does
// not prove there is a partner.
int32_t PairIndex(const TSCFixtureTable &t, int32_t fixId) {
  if (!t.Valid(fixId))
    return 0;
  const int32_t partner = t.Fixtures[static_cast<size_t>(fixId)].PairId;
  return partner >= 0 && partner < fixId ? 1 : 0;
}

} // namespace sc

// ---- the tables

namespace {

using namespace sc;

// The place in this list is the value scripts get, as SCConst numbers it from 0: CT_PAN is 1 and
// CT_DIMMER is 11. The order has to match the channel type numbers stored in wpChannelType, so
// inserting a name in the middle would shift the ones after it.
const char *const kChannelTypeNames[] = {
    "CT_OTHER",      "CT_PAN",          "CT_PANFINE",   "CT_TILT",         "CT_TILTFINE",     "CT_COLOR1",
    "CT_COLOR2",     "CT_GOBO1",        "CT_GOBO2",     "CT_PRISMA",       "CT_SPECIAL",      "CT_DIMMER",
    "CT_SPECIAL2",   "CT_FOCUS",        "CT_ZOOM",      "CT_FROST",        "CT_STROBE",       "CT_SPEED",
    "CT_GOBOROT",    "CT_PRISMAROT",    "CT_GOBOCHANGESPEED", "CT_CYANRED", "CT_MAGENTAGREEN", "CT_YELLOWBLUE",
    "CT_WHITE",      "CT_AMBAR",        "CT_8BITS",     "CT_LEDPANEL",     "CT_UV",           "CT_LAMP",
    "CT_CONTROL",    "CT_PAN2",         "CT_PANFINE2",  "CT_TILT2",        "CT_TILTFINE2",    "CT_DIMMERFINE",
    "CT_COLOR1FINE", "CT_SPECIAL3",     "CT_SPECIAL4",  "CT_SPECIAL5",     "CT_SPECIAL6"};
// Numbered by place like the channel types, so CL_RED is 6 and CL_OFF is 23. The number goes
// unchanged to the colour fader as a colour id.
const char *const kColorNames[] = {
    "CL_WHITE",    "CL_YELLOWL",  "CL_YELLOW",  "CL_YELLOWD", "CL_REDLL",  "CL_REDL",   "CL_RED",
    "CL_REDD",     "CL_MAGENTAL", "CL_MAGENTA", "CL_MAGENTAD", "CL_PURPLE", "CL_CYAN",  "CL_BLUEL",
    "CL_BLUE",     "CL_BLUED",    "CL_GREENLL", "CL_GREENL",  "CL_GREEN",  "CL_GREEND", "CL_AMBARL",
    "CL_AMBAR",    "CL_AMBARD",   "CL_OFF",     "CL_CUSTOM1", "CL_CUSTOM2", "CL_CUSTOM3", "CL_CUSTOM4",
    "CL_LIVE1",    "CL_LIVE2",    "CL_LIVE3",   "CL_LIVE4",   "CL_LIVE5",  "CL_LIVE6",  "CL_LIVE7",
    "CL_LIVE8"};
// Numbered by place as well, so FT_MOVINGHEAD is 3. Scripts compare it with a fixture's Type,
// which is the device's FixType cast to an integer.
const char *const kFixtureTypeNames[] = {
    "FT_NONE",        "FT_DIMMER",     "FT_SCAN",      "FT_MOVINGHEAD", "FT_LEDRGBROUND",
    "FT_LEDRGBRECT",  "FT_LED1ROUND",  "FT_LED1RECT",  "FT_LEDPANEL",   "FT_STROBE",
    "FT_LASER",       "FT_FOG",        "FT_MOVINGPANEL", "FT_MINIBRUT", "FT_RIBALTA"};

// The run-time name of a declaration: its routine name in capitals.
QByteArray upperName(const char *declaration) {
  // Takes the word after the first space and stops at the first '(', ':', ';' or space, so
  // "function GetDimmer: byte;" gives "GETDIMMER". It relies on exactly one space between the
  // keyword and the name.
  QByteArray d(declaration);
  const int start = d.indexOf(' ') + 1;
  int end = start;
  while (end < d.size() && d[end] != '(' && d[end] != ':' && d[end] != ';' && d[end] != ' ')
    ++end;
  return d.mid(start, end - start).toUpper();
}

// Ties one declaration to the code behind it. The compiler reads the text and the runtime calls
// the function, so the lambda's parameters and result have to follow the declaration in number,
// order and type.
template <typename F> ScriptHostRow row(const char *declaration, F f) {
  return ScriptHostRow{upperName(declaration), QByteArray(declaration), MakeScriptHostFunction(std::move(f))};
}

// A walk over 0..count-1 from the position after the last one returned, paying for each block of
// elements before it looks at them.
template <typename M>
bool walkRead(ScriptHostCall &h, TSCWalk &w, int32_t first, int32_t count, M matches, int32_t &next) {
  // A walk reset to -1 starts at 0, and one that last returned 4 goes on at 5. The lower bound
  // matters for channel walks, whose first valid index is 1.
  int32_t i = std::max(w.Position + 1, first);
  // Blocks grow from one unit's worth, so a read that finds the next element at once pays one
  // unit and a long scan pays at most twice what it reads.
  int32_t block = SC_ITEMS_PER_UNIT;
  while (i < count) {
    // Compares the remaining count instead of computing i + block first, which could overflow near
    // the top of the range.
    const int32_t end = count - i > block ? i + block : count;
    block = std::min(2 * block, SC_SCAN_BLOCK);
    // When the budget cannot pay, Position and next stay as they were; the script gets false, the
    // same answer as at the end of the walk.
    if (!Pay(h, 0, end - i))
      return false;
    for (; i < end; ++i)
      if (matches(i)) {
        w.Position = i;
        next = i;
        return true;
      }
  }
  // Parks the walk at or past the end, so further reads return false at once and cost nothing
  // until a reset. The maximum also keeps Position from moving back when count has become smaller
  // since the last read.
  w.Position = std::max(w.Position, count);
  return false;
}

// A name as scripts pass it (Windows-1252) against a stored one, letter case ignored as SameText
// does, without converting either.
bool sameName(const QString &stored, ScriptHostText name) {
  // One Windows-1252 byte stands for one UTF-16 unit, so the lengths can be compared directly and
  // most mismatches end here without reading a character.
  if (stored.size() != name.Size)
    return false;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QChar a = stored[i];
    const QChar b = FromCodePage1252Char(static_cast<unsigned char>(name.Data[i]));
    // Folding is tried only for characters that differ, so an exact match never pays for it.
    if (a != b && a.toCaseFolded() != b.toCaseFolded())
      return false;
  }
  return true;
}

// The index of the first of count names equal to name, -1 when none is; pays for the names it
// looks at and the characters it compares before it reads them.
template <typename N> int32_t findName(ScriptHostCall &h, int32_t count, N nameAt, ScriptHostText name) {
  // paidUpTo marks the end of the names already paid for. It starts equal to the first index, so
  // the first block is paid before any name is read, and the blocks then double up to
  // SC_SCAN_BLOCK.
  int32_t block = SC_ITEMS_PER_UNIT, paidUpTo = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (i == paidUpTo) {
      paidUpTo = count - i > block ? i + block : count;
      block = std::min(2 * block, SC_SCAN_BLOCK);
      if (!Pay(h, 0, paidUpTo - i))
        return -1;
    }
    const QString &stored = nameAt(i);
    if (stored.size() != name.Size)
      continue;
    // Three bytes a character, one from the script and two from the stored name, rounded up to
    // units of 64: 20 characters cost 1 and 22 cost 2. Names of another length were skipped above
    // and do not cost this. A failed charge gives -1, which the script cannot tell from "not
    // found".
    if (!h.Charge((3 * name.Size + 63) / 64))  // the text and the stored UTF-16 name
      return -1;
    if (sameName(stored, name))
      return i;
  }
  return -1;
}

// There is one walk of each kind per state set. A group loop inside a type loop works, but two
// nested group loops share a position and disturb each other.
TSCWalkStates &walks(TSCRunContext &c) { return c.Walks ? *c.Walks : SCThreadWalks(); }

// A field of a fixture; def for an id outside the table.
template <typename T> T fixtureValue(void *p, int32_t id, T TSCFixture::*field, const T &def) {
  // The default is chosen by each routine: 0 for group, type and channel count, 1 for the start
  // channel and -1 for the pair.
  const TSCFixtureTable &t = Table(Ctx(p));
  return t.Valid(id) ? t.Fixtures[static_cast<size_t>(id)].*field : def;
}

// The next fixture of a filtered walk (group or type).
bool fixtureWalk(ScriptHostCall &h, TSCWalk TSCWalkStates::*walk, int32_t TSCFixture::*field, int32_t &next) {
  // The two member pointers choose the walk and the field it filters on and have to be given as a
  // matching pair. The wanted value was stored in Filter by the reset routine and is compared
  // again on each read.
  TSCRunContext &c = Ctx(h.Context);
  const TSCFixtureTable &t = Table(c);
  TSCWalk &w = walks(c).*walk;
  return walkRead(h, w, 0, t.Count(),
                  [&](int32_t i) { return t.Fixtures[static_cast<size_t>(i)].*field == w.Filter; }, next);
}

// A single fixture's routine: the fixture record and `walks` walks over its channels, and the
// same for its pair partner when the routine moves it too. False when the budget cannot pay.
[[nodiscard]] bool payFixture(ScriptHostCall &h, const TSCFixtureTable &t, int32_t id, int32_t walks, bool withPair) {
  // An unknown id costs nothing and counts as paid, because the routine that follows rejects it
  // itself. True here therefore does not mean that the id is valid.
  if (!t.Valid(id))
    return true;
  const TSCFixture &f = t.Fixtures[static_cast<size_t>(id)];
  // With 2 walks over a 16-channel fixture this is one unit for the record plus 32 channel reads,
  // and a 16-channel partner costs the same again. Both are paid before the routine moves
  // anything, so a pair is not left with only one half moved for lack of budget.
  if (!Pay(h, 1, int64_t(walks) * WalkedChannels(f)))
    return false;
  if (withPair && t.Valid(f.PairId))
    return Pay(h, 1, int64_t(walks) * WalkedChannels(t.Fixtures[static_cast<size_t>(f.PairId)]));
  return true;
}

// A group routine: each member's record (weight units each) and the channel walks over the
// group (pairs moved with their first heads at most double them).
[[nodiscard]] bool payGroup(ScriptHostCall &h, const TSCFixtureTable &t, int32_t g, int64_t weight, int64_t channels) {
  // Returns before GroupMembers is indexed, since the group number comes straight from the script
  // and may be anything.
  if (!ServedGroup(g))
    return true;
  return Pay(h, weight * static_cast<int64_t>(t.GroupMembers[static_cast<size_t>(g)].size()), channels);
}

// The colour fader reads two colour records and writes up to eight channels per fixture.
[[nodiscard]] bool payColorGroup(ScriptHostCall &h, int32_t g) { return payGroup(h, Table(Ctx(h.Context)), g, 2, 0); }

// Gives 0 for an unknown id, which payFixture then lets through unpaid.
int32_t PTWalksOf(const TSCFixtureTable &t, int32_t id) {
  return t.Valid(id) ? PTWalks(t.Fixtures[static_cast<size_t>(id)]) : 0;
}

[[nodiscard]] bool payPTGroup(ScriptHostCall &h, int32_t g) {
  const TSCFixtureTable &t = Table(Ctx(h.Context));
  // The group test has to come first here too, because the GroupPTChannels element is read while
  // the arguments are built, before payGroup could check the number. The total is doubled to cover
  // partners moved along with the members.
  return !ServedGroup(g) || payGroup(h, t, g, 2, 2 * t.GroupPTChannels[static_cast<size_t>(g)]);
}

void post(int message, int64_t wParam, int64_t lParam) { PostMainMessage(message, wParam, lParam); }

void registerUI(void *p, int32_t id, TSCParameterListItemType type, const QString &text, const QString &items = {},
                int32_t def = 0, int32_t min = 0, int32_t max = 0) {
  TSCRunContext &c = Ctx(p);
  // A show's script cannot make the editor build an endless form.
  if (c.Parameters && c.Parameters->Count() >= SC_MAX_PARAMETERS) {
    c.ParametersCapped = true;
    return;
  }
  if (c.Parameters)
    c.Parameters->AddParameter(id, type, text, items, def, min, max);
}

// The two routines that end the program: only when the operator allowed it in the
// configuration, since any show's script could otherwise close the desk or the computer.
const char *shutdownRoutine(bool switchOff) { return switchOff ? "DoWindowsOff" : "DoKorvaneOff"; }

// Checks the right for the requested action only, so permission to close the program does not
// allow switching the computer off, nor the other way round. An allowed request is just posted,
// and the script goes on running after it.
void shutdownRequest(void *p, bool switchOff) {
  const TExternalShutdownRights rights = ExternalShutdownRights();
  if (switchOff ? !rights.SwitchOff : !rights.CloseProgram) {
    // A function key's script may call it every tick: the run's first refusal is logged, the
    // rest only counted (a line a minute at most, and the count at the run's end).
    TSCRunContext::TRefusals &r = Ctx(p).ShutdownRefusals[switchOff ? 1 : 0];
    // Counted before the log limiter is asked, so refusals that write no line are still in the
    // total SCEndRun reports.
    ++r.Count;
    const TLogRateDecision d = r.Log.Admit();
    if (!d.Log)
      return;
    if (r.Count == 1)
      qCInfo(lcScriptHost).noquote() << shutdownRoutine(switchOff) << "refused: not allowed in the configuration";
    else
      qCInfo(lcScriptHost).noquote() << shutdownRoutine(switchOff) << "still refused: not allowed in the configuration"
                                     << QStringLiteral("(refused %1 times in the last %2 s)")
                                            .arg(d.Repeats + 1)
                                            .arg((d.SpanMs + 500) / 1000);
    return;
  }
  post(switchOff ? 1135 : 1134, 0, 0);
}

// Builds the rows from which both the compiler's declarations and the runtime's functions are
// taken. A lambda that takes void* gets the run's context directly; one that takes ScriptHostCall
// also needs the call's budget.
std::vector<ScriptHostRow> buildRows() {
  std::vector<ScriptHostRow> r;
  r.reserve(74);
  // Run control.
  r.push_back(row("function Random(i: integer): integer;", [](void *, int32_t i) -> int32_t {
    if (i > 0)
      return GlobalRandom().Random(i);
    if (i < 0)
      return -GlobalRandom().Random(-i);
    return 0;
  }));
  r.push_back(row("function GetDimmer: byte;", [](void *p) -> uint8_t { return Ctx(p).Dimmer; }));
  r.push_back(row("procedure DoTerminate;", [](void *p) { Ctx(p).Terminate = true; }));
  // The argument is a band index from 0 to 15, although the declaration calls it freq. Another
  // index, or no host links, gives 0.
  r.push_back(row("function GetTonwellData(freq: integer): byte;", [](void *, int32_t band) -> uint8_t {
    ISCHostLinks *links = gLinks.load(std::memory_order_acquire);
    return links && band >= 0 && band < 16 ? links->TonwellLevel(band) : 0;
  }));
  // UI parameters.
  r.push_back(row("procedure RegisterUIText(text: string);",
                  [](void *p, QString text) { registerUI(p, -1, scplitText, text); }));
  r.push_back(row("procedure RegisterUICheckBox(uiId: integer; text: string; default: integer);",
                  [](void *p, int32_t id, QString text, int32_t def) {
                    registerUI(p, id, scplitCheckbox, text, {}, def);
                  }));
  r.push_back(row("procedure RegisterUIComboBox(uiId: integer; text: string; default: integer; items: string);",
                  [](void *p, int32_t id, QString text, int32_t def, QString items) {
                    registerUI(p, id, scplitCombobox, text, items, def);
                  }));
  r.push_back(row("procedure RegisterUIValue(uiId: integer; text: string; default, min, max: integer);",
                  [](void *p, int32_t id, QString text, int32_t def, int32_t min, int32_t max) {
                    registerUI(p, id, scplitValue, text, {}, def, min, max);
                  }));
  r.push_back(row("procedure RegisterUIFixtureBox(uiId: integer; text: string);",
                  [](void *p, int32_t id, QString text) { registerUI(p, id, scplitFixturebox, text); }));
  r.push_back(row("procedure RegisterUIGroupBox(uiId: integer; text: string);",
                  [](void *p, int32_t id, QString text) { registerUI(p, id, scplitGroupbox, text); }));
  r.push_back(row("procedure RegisterUIPositionBox(uiId: integer; text: string);",
                  [](void *p, int32_t id, QString text) { registerUI(p, id, scplitPositionBox, text); }));
  r.push_back(row("procedure RegisterUIPixMixBox(uiId: integer; text: string);",
                  [](void *p, int32_t id, QString text) { registerUI(p, id, scplitPixMixBox, text); }));
  r.push_back(row("procedure RegisterUIColorBox(uiId: integer; text: string);",
                  [](void *p, int32_t id, QString text) { registerUI(p, id, scplitColorBox, text); }));
  // Gives 0 when the run has no parameter list, so a script cannot tell that from a parameter
  // whose value is 0.
  r.push_back(row("function GetUIValue(uiId: integer): integer;", [](void *p, int32_t id) -> int32_t {
    TSCRunContext &c = Ctx(p);
    return c.Parameters ? c.Parameters->GetValueById(id) : 0;
  }));
  r.push_back(row("procedure IteratorUIReset(uiId: integer);", [](void *p, int32_t id) {
    TSCRunContext &c = Ctx(p);
    if (TSCParameterListItem *item = c.Parameters ? c.Parameters->GetById(id) : nullptr)
      item->IteratorReset();
  }));
  // With no parameter list or an unknown id the result is false and nextUiId keeps its old value.
  r.push_back(row("function IteratorUIRead(uiId: integer; var nextUiId: integer): boolean;",
                  [](void *p, int32_t id, int32_t &next) -> bool {
                    TSCRunContext &c = Ctx(p);
                    TSCParameterListItem *item = c.Parameters ? c.Parameters->GetById(id) : nullptr;
                    return item && item->IteratorRead(next);
                  }));
  // Channels, DMX input, script variables.
  r.push_back(row("procedure SetChannel(channel: integer; value: byte);",
                  [](void *p, int32_t ch, uint8_t v) { SetChannel(Ctx(p), ch, v); }));
  // Reads POMasterOutput, whereas SetChannel writes to the buffer of the run's context, so a
  // script should not count on reading back here what it has just set. Negative stored values come
  // out as 0.
  r.push_back(row("function GetChannel(channel: integer): byte;", [](void *, int32_t ch) -> uint8_t {
    if (ch < 1 || ch > CHANNEL_COUNT_CONST)
      return 0;
    const int32_t v = POMasterOutput.channels[static_cast<size_t>(ch)];
    return v > 0 ? static_cast<uint8_t>(v) : 0;
  }));
  r.push_back(row("procedure SetChannelInput(channel: integer; value: byte);", [](void *, int32_t ch, uint8_t v) {
    if (ch < 1 || ch > CHANNEL_COUNT_INPUT_CONST)
      return;
    // As if it had arrived over the network: the end of the cycle queues it for the bindings.
    if (wpInputDMX[static_cast<size_t>(ch)].exchange(v, std::memory_order_relaxed) != v)
      wpProcessInput.store(true, std::memory_order_release);
  }));
  r.push_back(row("function GetChannelInput(channel: integer): byte;", [](void *, int32_t ch) -> uint8_t {
    return ch >= 1 && ch <= CHANNEL_COUNT_INPUT_CONST ? wpInputDMX[static_cast<size_t>(ch)].load(std::memory_order_relaxed)
                                                      : uint8_t(0);
  }));
  r.push_back(row("function GetGlobalVar(id: integer): byte;",
                  [](void *, int32_t id) -> uint8_t { return GetScriptGlobalVar(id); }));
  r.push_back(row("procedure SetGlobalVar(id: integer; value: byte);",
                  [](void *, int32_t id, uint8_t v) { SetScriptGlobalVar(id, v); }));
  r.push_back(row("procedure ResetAllGlobalVars;", [](void *) { ResetScriptGlobalsVars(); }));
  // Fixtures, groups and types.
  r.push_back(row("function GetFixCount: integer;", [](void *p) -> int32_t { return Table(Ctx(p)).Count(); }));
  r.push_back(row("procedure IteratorFixReset;", [](void *p) { walks(Ctx(p)).All = TSCWalk{}; }));
  r.push_back(row("function IteratorFixRead(var nextFixId: integer): boolean;",
                  [](ScriptHostCall &h, int32_t &next) -> bool {
                    TSCRunContext &c = Ctx(h.Context);
                    return walkRead(h, walks(c).All, 0, Table(c).Count(), [](int32_t) { return true; }, next);
                  }));
  // Groups from 0 to SC_GROUP_MAX are answered from the prepared member list without a scan.
  r.push_back(row("function GetFixInGroupCount(groupId: integer): integer;", [](ScriptHostCall &h, int32_t g) -> int32_t {
    const TSCFixtureTable &t = Table(Ctx(h.Context));
    if (g >= 0 && g <= SC_GROUP_MAX)
      return static_cast<int32_t>(t.GroupMembers[static_cast<size_t>(g)].size());
    if (!Pay(h, 0, t.Count()))  // any other id counts over the whole table
      return 0;
    int32_t n = 0;
    for (const TSCFixture &f : t.Fixtures)
      n += f.Group == g;
    return n;
  }));
  r.push_back(row("function GetFixGroup(fixId: integer): integer;",
                  [](void *p, int32_t id) -> int32_t { return fixtureValue(p, id, &TSCFixture::Group, 0); }));
  // Stores the filter and sets the position to -1, so the next read looks at fixture 0 first.
  // Resetting costs nothing; the reads pay.
  r.push_back(row("procedure IteratorFixGroupReset(groupId: integer);",
                  [](void *p, int32_t g) { walks(Ctx(p)).Group = TSCWalk{g, -1}; }));
  r.push_back(row("function IteratorFixGroupRead(var nextFixId: integer): boolean;",
                  [](ScriptHostCall &h, int32_t &next) -> bool {
                    return fixtureWalk(h, &TSCWalkStates::Group, &TSCFixture::Group, next);
                  }));
  r.push_back(row("function GetFixType(fixId: integer): integer;",
                  [](void *p, int32_t id) -> int32_t { return fixtureValue(p, id, &TSCFixture::Type, 0); }));
  r.push_back(row("procedure IteratorFixTypeReset(fixType: integer);",
                  [](void *p, int32_t type) { walks(Ctx(p)).Type = TSCWalk{type, -1}; }));
  r.push_back(row("function IteratorFixTypeRead(var nextFixId: integer): boolean;",
                  [](ScriptHostCall &h, int32_t &next) -> bool {
                    return fixtureWalk(h, &TSCWalkStates::Type, &TSCFixture::Type, next);
                  }));
  r.push_back(row("function GetFixName(fixId: integer): string;", [](void *p, int32_t id) -> ScriptHostText {
    const TSCFixtureTable &t = Table(Ctx(p));
    if (!t.Valid(id))
      return {};
    // The result points into the table's own Windows-1252 copy of the name, made once in
    // SCUpdateFixtures, so no text is converted per call. The pointer is good only while that
    // table is held.
    const QByteArray &name = t.Fixtures[static_cast<size_t>(id)].Name1252;
    return {name.constData(), name.size()};
  }));
  r.push_back(row("function GetFixStartChannel(fixId: integer): integer;",
                  [](void *p, int32_t id) -> int32_t { return fixtureValue(p, id, &TSCFixture::StartChannel, 1); }));
  r.push_back(row("function GetFixChannelCount(fixId: integer): integer;",
                  [](void *p, int32_t id) -> int32_t { return fixtureValue(p, id, &TSCFixture::ChannelCount, 0); }));
  r.push_back(row("function GetFixIdByName(name: string): integer;", [](ScriptHostCall &h, ScriptHostText name) -> int32_t {
    const TSCFixtureTable &t = Table(Ctx(h.Context));
    return findName(h, t.Count(), [&](int32_t i) -> const QString & { return t.Fixtures[static_cast<size_t>(i)].Name; },
                    name);
  }));
  // Starts at 0 where the fixture walks start at -1, because channels count from 1.
  r.push_back(row("procedure IteratorChannelTypeReset(fixType: integer);",
                  [](void *p, int32_t type) { walks(Ctx(p)).ChannelType = TSCWalk{type, 0}; }));
  r.push_back(row("function IteratorChannelTypeRead(var nextFixId: integer): boolean;",
                  [](ScriptHostCall &h, int32_t &next) -> bool {
                    TSCWalk &w = walks(Ctx(h.Context)).ChannelType;
                    // Read anew on each call, since the channel count can change between reads,
                    // and cut so that the walk stays inside wpChannelType. The walk's end is
                    // exclusive, hence last + 1 below: 512 channels give 513.
                    const int32_t last = std::clamp(ChannelCount.load(std::memory_order_relaxed), 0, CHANNEL_COUNT_CONST);
                    return walkRead(
                        h, w, 1, last + 1,
                        [&](int32_t ch) { return wpChannelType[static_cast<size_t>(ch)] == w.Filter; }, next);
                  }));
  // Returns the first channel of the wanted type, while SetFixParam writes all of them. Zero can
  // mean a stored 0, no such channel, an unknown fixture, no buffer or an empty budget.
  r.push_back(row("function GetFixParam(fixId: integer; channelType: integer): byte;",
                  [](ScriptHostCall &h, int32_t id, int32_t type) -> uint8_t {
                    TSCRunContext &c = Ctx(h.Context);
                    const TSCFixtureTable &t = Table(c);
                    if (!t.Valid(id) || !c.Channels)
                      return 0;
                    if (!payFixture(h, t, id, 1, false))
                      return 0;
                    const TSCFixture &f = t.Fixtures[static_cast<size_t>(id)];
                    const int32_t last = std::min(f.StartChannel + f.ChannelCount - 1, CHANNEL_COUNT_CONST);
                    for (int32_t ch = std::max(f.StartChannel, 1); ch <= last; ++ch)
                      if (wpChannelType[static_cast<size_t>(ch)] == type) {
                        const int32_t v = c.Channels->channels[static_cast<size_t>(ch)];
                        return v > 0 ? static_cast<uint8_t>(v) : 0;
                      }
                    return 0;
                  }));
  r.push_back(row("procedure SetFixParam(fixId: integer; channelType: integer; v: byte);",
                  [](ScriptHostCall &h, int32_t id, int32_t type, uint8_t v) {
                    TSCRunContext &c = Ctx(h.Context);
                    const TSCFixtureTable &t = Table(c);
                    if (!payFixture(h, t, id, 1, false))
                      return;
                    SetFixParam(c, t, id, type, v);
                  }));
  // The whole group is paid before the first write, so a script that runs out of budget leaves the
  // group untouched and not half set. The group number is checked first because it indexes
  // GroupChannels and GroupMembers.
  r.push_back(row("procedure SetGroupParam(groupId: integer; channelType: integer; v: byte);",
                  [](ScriptHostCall &h, int32_t g, int32_t type, uint8_t v) {
                    TSCRunContext &c = Ctx(h.Context);
                    if (!ServedGroup(g))
                      return;
                    const TSCFixtureTable &t = Table(c);
                    if (!payGroup(h, t, g, 1, t.GroupChannels[static_cast<size_t>(g)]))
                      return;
                    for (int32_t id : t.GroupMembers[static_cast<size_t>(g)])
                      SetFixParam(c, t, id, type, v);
                  }));
  r.push_back(row("procedure SetGroupParamFixType(groupId: integer; channelType: integer; fixType: integer; v: byte);",
                  [](ScriptHostCall &h, int32_t g, int32_t type, int32_t fixType, uint8_t v) {
                    TSCRunContext &c = Ctx(h.Context);
                    if (!ServedGroup(g))
                      return;
                    const TSCFixtureTable &t = Table(c);
                    // At most every member's channels: paid before the type is looked at.
                    if (!payGroup(h, t, g, 1, t.GroupChannels[static_cast<size_t>(g)]))
                      return;
                    for (int32_t id : t.GroupMembers[static_cast<size_t>(g)])
                      if (t.Fixtures[static_cast<size_t>(id)].Type == fixType)
                        SetFixParam(c, t, id, type, v);
                  }));
  // Colours.
  r.push_back(row("procedure SetFixColor(fixId: integer; colorId: integer);",
                  [](void *p, int32_t id, int32_t color) { ColorFader(Ctx(p), id, color, color, 0, 0, {}); }));
  r.push_back(row("procedure SetGroupColor(groupId: integer; colorId: integer);",
                  [](ScriptHostCall &h, int32_t g, int32_t color) {
                    if (!payColorGroup(h, g))
                      return;
                    GroupColorFader(Ctx(h.Context), g, color, color, 0, 0, {});
                  }));
  r.push_back(row("procedure SetFixColorFade(fixId: integer; startColorId: integer; endcolorId: integer; "
                  "currentStep: integer; totalSteps: integer);",
                  [](void *p, int32_t id, int32_t from, int32_t to, int32_t step, int32_t total) {
                    ColorFader(Ctx(p), id, from, to, step, total, {});
                  }));
  r.push_back(row("procedure SetGroupColorFade(groupId: integer; startColorId: integer; endcolorId: integer; "
                  "currentStep: integer; totalSteps: integer);",
                  [](ScriptHostCall &h, int32_t g, int32_t from, int32_t to, int32_t step, int32_t total) {
                    if (!payColorGroup(h, g))
                      return;
                    GroupColorFader(Ctx(h.Context), g, from, to, step, total, {});
                  }));
  r.push_back(row("procedure SetFixColorExtended(fixId: integer; colorId: integer; rgb, ambar, white, uv: boolean);",
                  [](void *p, int32_t id, int32_t color, bool rgb, bool a, bool w, bool u) {
                    ColorFader(Ctx(p), id, color, color, 0, 0, {rgb, a, w, u});
                  }));
  // The four switches travel in the order rgb, amber, white, uv. They are all booleans, so a
  // swapped pair would compile without complaint.
  r.push_back(row("procedure SetGroupColorExtended(groupId: integer; colorId: integer; rgb, ambar, white, uv: boolean);",
                  [](ScriptHostCall &h, int32_t g, int32_t color, bool rgb, bool a, bool w, bool u) {
                    if (!payColorGroup(h, g))
                      return;
                    GroupColorFader(Ctx(h.Context), g, color, color, 0, 0, {rgb, a, w, u});
                  }));
  r.push_back(row("procedure SetFixColorFadeExtended(fixId: integer; startColorId: integer; endcolorId: integer; "
                  "currentStep: integer; totalSteps: integer; rgb, ambar, white, uv: boolean);",
                  [](void *p, int32_t id, int32_t from, int32_t to, int32_t step, int32_t total, bool rgb, bool a,
                     bool w, bool u) { ColorFader(Ctx(p), id, from, to, step, total, {rgb, a, w, u}); }));
  r.push_back(row("procedure SetGroupColorFadeExtended(groupId: integer; startColorId: integer; endcolorId: integer; "
                  "currentStep: integer; totalSteps: integer; rgb, ambar, white, uv: boolean);",
                  [](ScriptHostCall &h, int32_t g, int32_t from, int32_t to, int32_t step, int32_t total, bool rgb,
                     bool a, bool w, bool u) {
                    if (!payColorGroup(h, g))
                      return;
                    GroupColorFader(Ctx(h.Context), g, from, to, step, total, {rgb, a, w, u});
                  }));
  // Pan and tilt.
  r.push_back(row("function GetFixPTPairIndex(fixId: integer): integer;",
                  [](void *p, int32_t id) -> int32_t { return PairIndex(Table(Ctx(p)), id); }));
  r.push_back(row("function GetFixPTPairId(fixId: integer): integer;",
                  [](void *p, int32_t id) -> int32_t { return fixtureValue(p, id, &TSCFixture::PairId, -1); }));
  // The price follows the fixture's own number of pan/tilt walks, and the partner is priced with
  // that same number when setPair is on.
  r.push_back(row("procedure SetFixPT(fixId: integer; positionId: integer; pan: integer; tilt: integer; setPair: boolean);",
                  [](ScriptHostCall &h, int32_t id, int32_t pos, int32_t pan, int32_t tilt, bool pair) {
                    TSCRunContext &c = Ctx(h.Context);
                    if (!payFixture(h, Table(c), id, PTWalksOf(Table(c), id), pair))
                      return;
                    SetFixPT(c, id, pos, pan, tilt, pair);
                  }));
  // The price covers partners whether or not setPair is on, so the cost depends on the group
  // alone.
  r.push_back(row("procedure SetGroupPT(groupId: integer; positionId: integer; pan: integer; tilt: integer; setPair: boolean);",
                  [](ScriptHostCall &h, int32_t g, int32_t pos, int32_t pan, int32_t tilt, bool pair) {
                    if (!payPTGroup(h, g))
                      return;
                    SetGroupPT(Ctx(h.Context), g, pos, pan, tilt, pair);
                  }));
  r.push_back(row("procedure SetGroupPTLens(groupId: integer; positionId: integer; pan: integer; tilt: integer; lens: integer);",
                  [](ScriptHostCall &h, int32_t g, int32_t pos, int32_t pan, int32_t tilt, int32_t lens) {
                    if (!payPTGroup(h, g))
                      return;
                    SetGroupPTLens(Ctx(h.Context), g, pos, pan, tilt, lens);
                  }));
  r.push_back(row("procedure SetFixPTProportional(fixId: integer; startPositionId: integer; endPositionId: integer; "
                  "currentStep: integer; totalSteps: integer; pan: integer; tilt: integer; setPair: boolean);",
                  [](ScriptHostCall &h, int32_t id, int32_t s, int32_t e, int32_t step, int32_t total, int32_t pan,
                     int32_t tilt, bool pair) {
                    TSCRunContext &c = Ctx(h.Context);
                    if (!payFixture(h, Table(c), id, PTWalksOf(Table(c), id), pair))
                      return;
                    SetFixPTProportional(c, id, s, e, step, total, pan, tilt, pair);
                  }));
  r.push_back(row("procedure SetGroupPTProportional(groupId: integer; startPositionId: integer; endPositionId: integer; "
                  "currentStep: integer; totalSteps: integer; pan: integer; tilt: integer; setPair: boolean);",
                  [](ScriptHostCall &h, int32_t g, int32_t s, int32_t e, int32_t step, int32_t total, int32_t pan,
                     int32_t tilt, bool pair) {
                    if (!payPTGroup(h, g))
                      return;
                    SetGroupPTProportional(Ctx(h.Context), g, s, e, step, total, pan, tilt, pair);
                  }));
  // Takes a lens value where the plain group routine takes setPair; the price is the same for
  // both.
  r.push_back(row("procedure SetGroupPTLensProportional(groupId: integer; startPositionId: integer; endPositionId: "
                  "integer; currentStep: integer; totalSteps: integer; pan: integer; tilt: integer; lens: integer);",
                  [](ScriptHostCall &h, int32_t g, int32_t s, int32_t e, int32_t step, int32_t total, int32_t pan,
                     int32_t tilt, int32_t lens) {
                    if (!payPTGroup(h, g))
                      return;
                    SetGroupPTLensProportional(Ctx(h.Context), g, s, e, step, total, pan, tilt, lens);
                  }));
  // Main window, MIDI and the LED engine: posted, never waited for.
  r.push_back(row("procedure DoSceneChange(page: integer; index: integer);",
                  [](void *, int32_t page, int32_t index) {
                    post(WM_USER_CHANGE_SCENE, 0, static_cast<uint32_t>(index) + static_cast<uint32_t>(page) * 65536u);
                  }));
  r.push_back(row("procedure DoMIDISend(midioutput: integer; command, data1, data2: byte);",
                  [](void *, int32_t output, uint8_t command, uint8_t data1, uint8_t data2) {
                    // The output travels in bits 24..31, where the main window reads it.
                    const uint32_t packed = static_cast<uint32_t>(output) * 16777216u + command * 65536u +
                                            data1 * 256u + data2;
                    post(1124, 0, packed);
                  }));
  r.push_back(row("function GetPixMixIdByName(name: string): integer;", [](ScriptHostCall &h, ScriptHostText name) -> int32_t {
    ISCHostLinks *links = gLinks.load(std::memory_order_acquire);
    if (!links)
      return -1;
    // The list is kept in a local for the whole search, because findName works with references to
    // its strings. The index found is the id that the load routines take.
    const QStringList names = links->PresetNames();
    return findName(h, static_cast<int32_t>(std::min<qsizetype>(names.size(), INT32_MAX)),
                    [&](int32_t i) -> const QString & { return names[i]; }, name);
  }));
  r.push_back(row("function GetPixMixCount: integer;", [](void *) -> int32_t {
    ISCHostLinks *links = gLinks.load(std::memory_order_acquire);
    return links ? static_cast<int32_t>(links->PresetNames().size()) : 0;
  }));
  // The colour goes out as three messages, one per component, so the receiver may for a moment
  // hold a mix of the old and the new colour.
  r.push_back(row("procedure SetPixMixColor(r, g, b: byte);", [](void *, uint8_t red, uint8_t green, uint8_t blue) {
    post(1045, 0, red);
    post(1046, 0, green);
    post(1047, 0, blue);
  }));
  r.push_back(row("procedure SetPixMixUseColor(active: boolean);", [](void *, bool on) { post(1042, 0, on ? 1 : 0); }));
  r.push_back(row("procedure SetPixMixDimmer(dimmer: byte);", [](void *, uint8_t v) { post(1043, 0, v); }));
  r.push_back(row("procedure SetPixMixStrobe(strobe: byte);", [](void *, uint8_t v) { post(1038, 0, v); }));
  r.push_back(row("procedure SetPixMixSpeed(speed: byte);", [](void *, uint8_t v) { post(1044, 0, v); }));
  r.push_back(row("procedure DoPixMixLoadLR(pixMixId: integer; left: boolean; doFade: boolean);",
                  [](void *, int32_t id, bool left, bool fade) {
                    // Two independent bits: left adds 1 and fade adds 2, so left with a fade sends
                    // 3 and right without one sends 0. The id goes through an unsigned type, so -1
                    // arrives as 4294967295 and not as a negative 64-bit number.
                    post(1040, (left ? 1 : 0) + (fade ? 2 : 0), static_cast<uint32_t>(id));
                  }));
  r.push_back(row("procedure DoPixMixLoad(pixMixId: integer);",
                  [](void *, int32_t id) { post(1039, 0, static_cast<uint32_t>(id)); }));
  r.push_back(row("procedure DoPixMixOff;", [](void *) { post(1041, 0, 0); }));
  r.push_back(row("procedure DoAction(code: string; value: byte);",
                  [](void *, ScriptHostText code, uint8_t v) {
                    // Converted on the stack: a text longer than the queue keeps is refused there.
                    std::array<char16_t, TActionBuffer::MAX_TEXT + 1> text;
                    // Copies up to one character more than the queue accepts. Cutting at MAX_TEXT
                    // itself would make an overlong text look valid, and a shortened action code
                    // could be carried out in its place.
                    const qsizetype n = static_cast<qsizetype>(std::min<int64_t>(code.Size, TActionBuffer::MAX_TEXT + 1));
                    for (qsizetype i = 0; i < n; ++i)
                      text[static_cast<size_t>(i)] = FromCodePage1252Char(static_cast<unsigned char>(code.Data[i])).unicode();
                    wpActionBuffer.Push(QStringView(text.data(), n), v);
                  }));
  r.push_back(row("procedure DoKorvaneOff;", [](void *p) { shutdownRequest(p, false); }));
  r.push_back(row("procedure DoWindowsOff;", [](void *p) { shutdownRequest(p, true); }));
  return r;
}

} // namespace

// Belongs at the end of a run: it logs the refusals the limiter still holds back, then clears the
// counts and the limiter so that the next run's first refusal is logged at once. Kinds with
// nothing pending write no line but are reset as well.
void SCEndRun(TSCRunContext &c) {
  for (int kind = 0; kind < 2; ++kind) {
    TSCRunContext::TRefusals &r = c.ShutdownRefusals[static_cast<size_t>(kind)];
    if (const int64_t unlogged = r.Log.Pending(); unlogged > 0)
      qCInfo(lcScriptHost).noquote() << shutdownRoutine(kind == 1)
                                     << QStringLiteral("refused %1 times in this run (%2 since the last line)")
                                            .arg(r.Count)
                                            .arg(unlogged);
    r.Count = 0;
    r.Log.Reset();
  }
}

const std::vector<TSCConstant> &SCConst() {
  // Built on the first call and kept for the life of the program; C++ makes this initialisation
  // safe when several threads arrive together. The counter restarts at 0 for each name list, and
  // 41 + 36 + 15 names plus CHANNEL_COUNT give the 93 reserved places.
  static const std::vector<TSCConstant> table = [] {
    std::vector<TSCConstant> t;
    t.reserve(93);
    int32_t v = 0;
    for (const char *n : kChannelTypeNames)
      t.push_back({n, v++});
    v = 0;
    for (const char *n : kColorNames)
      t.push_back({n, v++});
    v = 0;
    for (const char *n : kFixtureTypeNames)
      t.push_back({n, v++});
    t.push_back({"CHANNEL_COUNT", CHANNEL_COUNT_CONST});
    return t;
  }();
  return table;
}

// The compiler callback and the runtime registration both read this one list, so a routine added
// in buildRows reaches both without a second entry.
const std::vector<ScriptHostRow> &SCProcedures() {
  static const std::vector<ScriptHostRow> rows = buildRows();
  return rows;
}

// Written in capitals like the names upperName makes.
const std::vector<QByteArray> &SCEntryPoints() {
  static const std::vector<QByteArray> entries{"ONREGISTER", "ONSTART", "ONEXECUTE", "ONTERMINATE"};
  return entries;
}

// Answers for one unit name only, compared in capitals exactly; for others it returns false and
// adds nothing. The compiler gets just the declarations here, so a runtime for such a script also
// needs SCRegisterRoutines before the routines can be called.
bool SCScriptOnUses(ScriptCompiler &compiler, const QByteArray &unitName) {
  if (unitName != "SYSTEM")
    return false;
  for (const TSCConstant &k : SCConst())
    compiler.AddConstant(k.Name, k.Value);
  for (const ScriptHostRow &r : SCProcedures())
    compiler.AddRoutine(r.Declaration);
  for (const QByteArray &e : SCEntryPoints())
    compiler.AddEntryPoint(e, {});
  return true;
}

// Registers each row, whether or not the script uses it, so the runtime does not depend on which
// routines a given source mentions.
void SCRegisterRoutines(ScriptRuntime &runtime) {
  for (const ScriptHostRow &r : SCProcedures())
    runtime.Register(r);
}
