#pragma once
// A busy night on the real desk, for benchmarks and soaks: one large show with every engine
// running at once, opened through the desk harness (the real main window offscreen, the recording
// socket pool, the manual tick).
//
// The show (BusyDeskShowXml) patches 1,536 fixtures over 48 Art-Net universes (in each universe,
// two dozen moving heads of 16 channels and eight RGB pars of 4 channels) and four RGB LED
// panels that fill the LED canvas, mapped onto the extended output. Its scene A of the main page
// runs the 20 group wizards (dimmer chases, colour and pan/tilt patterns, gobo and zoom waves on the master tempo),
// two effect pads and the LED decks (a scripted effect and a GIF on the left deck, the plasma and
// fire on the right, mixed in the middle); pages 2 and 3 hold the 23 scenes of the playback pool,
// page 4 the ten steps of the scene list "Night", each step with a chase wizard of its own; the
// cues window holds 16 cues, free-form panel 1 eight faders on extra functions, the sub-dimmers
// govern half of the wizard groups and every head has min/max limits.
//
// TBusyDesk opens it and starts everything as an operator would (scene A clicked, 23 playbacks
// up at different levels, the list started and crossfading, every cue on, the tempo at 128 BPM),
// and switches each family off and on again, so that a benchmark can show what each one costs.
//
//   TBusyDesk busy;                     // opened and running
//   busy.Cycle();                       // one output tick (what the timer thread runs)
//   busy.BetweenCycles(i);              // the interface thread's share: faders, GOs, events
//   busy.SetFamily(bfPlaybacks, false); // that engine off
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TDeskHarness;
class TfrmMain;

inline constexpr int BUSY_UNIVERSES = 48;
inline constexpr int BUSY_HEADS_PER_UNIVERSE = 24;
inline constexpr int BUSY_HEAD_CHANNELS = 16;
inline constexpr int BUSY_PARS_PER_UNIVERSE = 8;
inline constexpr int BUSY_PAR_CHANNELS = 4;
inline constexpr int BUSY_FIXTURES = BUSY_UNIVERSES * (BUSY_HEADS_PER_UNIVERSE + BUSY_PARS_PER_UNIVERSE);
inline constexpr int BUSY_LED_PANELS = 4;
// The LED canvas (the decks' picture); each panel covers a quarter of it.
inline constexpr int BUSY_LED_WIDTH = 256;
inline constexpr int BUSY_LED_HEIGHT = 256;
// The first channel of the panels in the extended output (after the 48 universes).
inline constexpr int BUSY_LED_FIRST_CHANNEL = BUSY_UNIVERSES * 512 + 1;
inline constexpr int BUSY_PLAYBACKS = 23;
inline constexpr int BUSY_LIST_STEPS = 10;
inline constexpr int BUSY_CUES = 16;
inline constexpr int BUSY_PANEL_FADERS = 8;
// The scene list's crossfades, in output cycles; a GO comes every BUSY_GO_EVERY cycles.
inline constexpr int BUSY_LIST_FADE = 50;
inline constexpr int BUSY_GO_EVERY = 100;

// The engines of the busy night, each of which can be switched off.
enum TBusyFamily : int {
  bfWizards = 0,   // the 20 group wizards of scene A
  bfPlaybacks,     // the 23 playbacks of the pool
  bfSceneList,     // the list "Night" crossfading
  bfLEDDecks,      // the LED engine's decks (the panels' mapping stays)
  bfPads,          // the two effect pads
  bfCues,          // the 16 cues
  bfFreeForm,      // the free-form panel and its moving faders
  bfSubDimmers,    // the sub-dimmers
  bfLimits,        // the min/max limits
  BUSY_FAMILY_COUNT
};
const char *BusyFamilyName(TBusyFamily family);

// The configuration: no question at start, Art-Net universes 0..47 to 127.0.0.1.
QString BusyDeskConfig();
// Its "interfaces" element alone (universes 0..47 to 127.0.0.1), for a configuration of its own.
QString BusyDeskInterfaces();
// The busy night as the thread checker's run of the desk plays it (scripts/tsan-desk): the LED
// work a desk runs on a large canvas, beside everything else.
struct TBusyShowOptions {
  // The LED canvas; the four panels keep their size and map its four corners.
  int LedWidth = BUSY_LED_WIDTH;
  int LedHeight = BUSY_LED_HEIGHT;
  // The pars' groups (16..19) play colour wizards in matrix mode: in scene A two render effects of
  // their own and two take the LED panel's picture ("Use effect from PIXMIX"); every step of the
  // list "Night" renders one of its own (the list goes from one matrix scene to the next).
  bool MatrixWizards = false;
  // The scenes change the LED panel's decks: the list's steps bring four Scroll decks (the even
  // steps) and four Plasma decks (the odd ones), and scene B of the main page (index 1) is scene A
  // with four Plasma decks.
  bool DeckScenes = false;
};
// That night: an 800 x 800 canvas, the matrix wizards and the scenes that change the decks.
TBusyShowOptions BusyLedNight();

// The whole show file. gifPath: the GIF of the left deck's second slot (BusyDeskWriteGif).
QString BusyDeskShowXml(const QString &gifPath, const TBusyShowOptions &options = {});
// Writes the GIF the show plays (eight frames of the canvas size); false when it cannot.
bool BusyDeskWriteGif(const QString &path);

class TBusyDesk {
public:
  TBusyDesk();
  ~TBusyDesk();
  TBusyDesk(const TBusyDesk &) = delete;
  TBusyDesk &operator=(const TBusyDesk &) = delete;

  TDeskHarness &Desk() { return *FDesk; }
  TfrmMain &Main();

  // One output tick, as the timer thread runs it (nothing of the interface thread).
  void Cycle();
  // What the interface thread does between two ticks: the panel's faders move, every
  // BUSY_GO_EVERY cycles a GO on the list, then the events the ticks queued.
  void BetweenCycles(int64_t cycle);

  void SetFamily(TBusyFamily family, bool on);
  bool FamilyOn(TBusyFamily family) const { return FOn[static_cast<size_t>(family)]; }

  // What the start found missing (empty when every engine runs): one line per problem.
  const QStringList &Problems() const { return FProblems; }
  // What of the show as asked for is not so now: a family switched on whose engine does not run
  // (playbacks not up, a list that does not play, cues not running ...) or a family switched off
  // that still runs. Empty when the desk is as busy, or as quiet, as it claims; one line each.
  QStringList Missing();

private:
  void startPlaybacks();
  void stopPlaybacks();
  void startList();

  std::unique_ptr<TDeskHarness> FDesk;
  std::array<bool, BUSY_FAMILY_COUNT> FOn{};
  QStringList FProblems;
  struct TSaved;
  std::unique_ptr<TSaved> FSaved;
};
