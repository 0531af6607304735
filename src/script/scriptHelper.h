#pragma once
// The host interface that extra-function scripts are written against: the 93 integer constants,
// the 74 routine declarations with the C++ routine behind each (one table row: declaration text,
// upper-case run-time name, callable), the "uses" callback that declares them to the compiler,
// the table of script fixtures that most routines index, and the run context of one call.
//
// Run context. Every call into a script carries its own TSCRunContext (ScriptRuntime::Call's
// context): the running function's buffer, its dimmer, the terminate flag, its parameter list
// and the walk states. Registrations on the user-interface thread and runs on the output thread
// therefore never see each other's values. A registration passes no buffer: channel writes are
// dropped there.
//
// Walk states. Every script of one thread shares that thread's walks (a script resets a walk
// before reading it); a context may bring its own instead.
//
// Fixture table. SCUpdateFixtures builds a new table on the user-interface thread, off the
// tick, and publishes it atomically; a call takes the table current at its start
// (TSCRunContext::TakeFixtures) and keeps it for its whole run, so a rebuild never changes the
// fixtures under a running script. The table holds copies of what the routines read, never a
// pointer into the device list.
//
// Budget. A routine whose work grows with the show (group routines, walks, name lookups, a
// fixture's channels) pays the script's budget for it before it does it, at the engine's rates:
// one unit per fixture record and per eight channels or fixture ids it reads or writes, and one
// unit per sixty-four bytes of text it compares. However large the rig, a script's call stays
// within its budget;
// a script that does little pays as before.
//
// Routines report no errors: an id, channel, variable or colour out of range makes a routine do
// nothing or return its stated default. No routine waits for the user-interface thread: window
// messages are posted, actions queued.

#include "model/ChannelDefinition.h"
#include "model/classDevice.h"
#include "platform/LogRateLimit.h"
#include "script/ScriptRuntime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ScriptCompiler;
class TDevices;
class TProcessOutput;
class TSCParameterList;
class TWizardFixturePositionsList;

// ---- tables

struct TSCConstant {
  const char *Name;
  int32_t Value;
};
// The 93 constants in table order: channel types, colour codes, fixture types, CHANNEL_COUNT.
const std::vector<TSCConstant> &SCConst();
// The 74 routines in table order.
const std::vector<ScriptHostRow> &SCProcedures();
// The entry points the script kind calls (no arguments).
const std::vector<QByteArray> &SCEntryPoints();

// The library's "uses" callback: for "SYSTEM" declares every constant, every routine exactly
// as written and the entry points, and returns true; false for every other unit.
bool SCScriptOnUses(ScriptCompiler &compiler, const QByteArray &unitName);
// Registers every routine with a runtime (before it loads a module).
void SCRegisterRoutines(ScriptRuntime &runtime);

// ---- script fixtures

// One fixture at one saved position: 16-bit pan and tilt and the zoom window around them.
struct TSCPositionRecord {
  int32_t pan = 0, tilt = 0, panHigh = 0, tiltHigh = 0, panLow = 0, tiltLow = 0;
  int32_t tiltBelow = 0, tiltAbove = 0, panBelow = 0, panAbove = 0;
};

struct TSCFixture {
  QString Name;
  QByteArray Name1252;  // the name as scripts receive it (GetFixName)
  int32_t StartChannel = 0;
  int32_t ChannelCount = 0;
  int32_t Type = 0;
  int32_t Group = 0;    // wizard group + 1; 0 without a group
  int32_t PairId = -1;  // the pair partner's id, -1 without one
  bool HasSecondHead = false;
  bool Pan2Wizard = false, Tilt2Wizard = false;
  // Absolute channel carrying each role; 0 where the fixture has none.
  std::array<int32_t, CHANNEL_TYPE_COUNT> RoleChannel{};
  std::array<TDeviceWizardColor, WIZARD_COLOR_COUNT> Colors{};
};

inline constexpr int32_t SC_GROUP_MAX = 20;

struct TSCFixtureTable {
  std::vector<TSCFixture> Fixtures;
  int32_t PositionCount = 0;
  std::vector<TSCPositionRecord> PanTilt;  // fixture * PositionCount + position
  // Fixture ids per group id 0..20, ascending.
  std::array<std::vector<int32_t>, SC_GROUP_MAX + 1> GroupMembers;
  // Per group id: the channels its members span (each fixture's channels within 1..24576), and
  // the channel walks the pan/tilt routines make over them (four per fixture, eight with a
  // second head). What the group routines pay for before they run.
  std::array<int64_t, SC_GROUP_MAX + 1> GroupChannels{};
  std::array<int64_t, SC_GROUP_MAX + 1> GroupPTChannels{};

  int32_t Count() const { return static_cast<int32_t>(Fixtures.size()); }
  bool Valid(int32_t id) const { return id >= 0 && id < Count(); }
};

// Rebuilds the table from the show's devices (leaving out "PIXMIX" and 3D-only devices) and its
// saved positions (null: none), then publishes it. User-interface thread.
void SCUpdateFixtures(const TDevices &devices, const TWizardFixturePositionsList *positions);
// The table published last (never null).
std::shared_ptr<const TSCFixtureTable> SCFixtures();

// ---- run context

struct TSCWalk {
  int32_t Filter = 0;
  int32_t Position = -1;  // fixture id (channel number for the channel walk) returned last
};
struct TSCWalkStates {
  TSCWalk All, Group, Type, ChannelType;
};
// The calling thread's walks.
TSCWalkStates &SCThreadWalks();

struct TSCRunContext {
  TProcessOutput *Channels = nullptr;     // the running function's buffer; null: writes dropped
  uint8_t Dimmer = 0;
  bool Terminate = false;                 // set by DoTerminate
  TSCParameterList *Parameters = nullptr; // null: registrations do nothing, reads give 0
  bool ParametersCapped = false;          // a registration went past SC_MAX_PARAMETERS
  TSCWalkStates *Walks = nullptr;         // null: the calling thread's
  std::shared_ptr<const TSCFixtureTable> Fixtures;  // null: taken by TakeFixtures
  void TakeFixtures() { Fixtures = SCFixtures(); }
  // Refusals of the routines that close the program (0) and switch the computer off (1) in this
  // run of the function: the first is logged, then a line a minute at most while the run goes
  // on, and the count of the unlogged ones when it ends (SCEndRun).
  struct TRefusals {
    static constexpr int64_t LOG_INTERVAL_MS = 60000;
    int64_t Count = 0;  // in this run
    TLogRateLimit Log{LOG_INTERVAL_MS};
  };
  std::array<TRefusals, 2> ShutdownRefusals{};
};

// The end of a function's run: logs the refusals the run made since its last line, and starts
// the next run's count.
void SCEndRun(TSCRunContext &c);

// ---- what the host reaches outside the show

// Services of other subsystems the routines read; installed by the main window. Any thread.
class ISCHostLinks {
public:
  virtual ~ISCHostLinks() = default;
  // The latest level of Tonwell band 0..15.
  virtual uint8_t TonwellLevel(int band) const = 0;
  // The LED engine's preset names.
  virtual QStringList PresetNames() const = 0;
};
// Null: no Tonwell levels (0), no presets.
void SetSCHostLinks(ISCHostLinks *links);
// The LED engine's preset names as scripts see them (a PixMix box's entries); empty without links.
QStringList SCPixMixPresetNames();
