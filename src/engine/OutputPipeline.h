#pragma once
// The output pipeline (ProcessDMX): one cycle of the show's output. The 16 sources render in
// the show's processing order (each merging into POMaster), then the sub-dimmers, the LED
// frames' pixel mapping, the master dimmer and strobe, the pan/tilt-position highlighting,
// virtual dimmers and CMY inversion, the fixture reset and the final copy into POMasterOutput
// (to the interfaces) and POMasterOutput3D (to the 3D view) with default levels, limits and
// pan/tilt correction. Last, it hands the windows their copy of the cycle's levels (PublishedOutput).
//
// Runs on the timer thread. The controls it reads (buttons, faders, slots) are atomics that the
// user-interface thread writes; structural changes happen only inside an engine pause. Nothing
// here allocates once the buffers exist.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/OutputCycle.h"
#include "model/DMXPublic.h"

class IEngineDevices;
class TProcessOutput;
class TProcessOutputExt;
class TSubDimmers;

// The sources, in the order the pipeline tests them within one slot.
enum TOutputSourceKind : int {
  osEditDMX = 0,
  osPlayback,
  osTimeline,
  osCues,
  osCloudRemote,
  osExtraFunctions,  // the main window's extra functions
  osFreeForm1,
  osFreeForm2,
  osFreeForm3,
  osFreeForm4,
  osFreeForm5,
  osFreeForm6,
  osFreeForm7,
  osFreeForm8,
  osSceneList,
  osInputDMX,
  OUTPUT_SOURCE_COUNT
};
static_assert(OUTPUT_SOURCE_COUNT == TOTAL_PROCESS_ITEMS);

// What a source gets for one cycle.
struct TSourceContext {
  TProcessOutput *master = nullptr;  // POMaster: merge the source's output into it
  bool audio = false;                // a beat in this cycle
  bool blackout = false;             // the blackout button is down
  bool anyFreeFormSolo = false;      // some active free-form panel runs a solo
  // Requests a source may raise (an extra function switching blackout on or off).
  bool blackoutOn = false;
  bool blackoutOff = false;
};

// The one interface through which a source renders and merges. Subsystems implement it for
// their controller; a source kind given no controller renders nothing.
class IOutputSource {
public:
  virtual ~IOutputSource() = default;
  // The solo state, asked once per cycle before any source runs (the playback's FDoingSolo,
  // an extra-function controller's HasSolo).
  virtual bool HasSolo() const { return false; }
  // A free-form panel's FFreeFormActive; the other sources are always active.
  virtual bool IsActive() const { return true; }
  // The live part of an extra-function controller (ExecuteLive), run before the sources.
  virtual void ExecuteLive() {}
  // Renders this cycle's output and merges it into ctx.master.
  virtual void Render(TSourceContext &ctx) = 0;
};

class TNullOutputSource final : public IOutputSource {
public:
  void Render(TSourceContext &) override {}
};

// Steps of other subsystems that the pipeline calls at their place in the cycle; every one
// does nothing until its subsystem provides it.
class IPipelineHooks {
public:
  virtual ~IPipelineHooks() = default;
  virtual bool IsImportingGIF() const { return false; }
  // Points the LED scripts' channel view at the final output.
  virtual void PointLEDScriptChannels(TDMXArrayExt &) {}
  // Start and end of the live parts (live colours, live-selection check).
  virtual void BeginLive() {}
  virtual void EndLive() {}
  virtual bool LEDGeneratorExists() const { return false; }
  // The LED render threads' part of one cycle: opened before anything hands out a render (the
  // wait for LED work counts from here) and closed when the cycle ends, whatever ends it.
  virtual void BeginLEDCycle() {}
  virtual void EndLEDCycle() {}
  // Renders the LED generator's picture; it may go on beside the cycle. FinishLEDGenerator, which
  // the cycle calls before anything reads the picture and before it ends, waits for it up to the
  // share of the period the LED render threads allow; a render still out then goes on into the
  // next cycle and the last finished picture is read.
  virtual void RenderLEDGenerator(bool /*blackout*/, bool /*audio*/) {}
  virtual void FinishLEDGenerator() {}
  // A scene preview: renders it into master and returns true (then no source runs).
  virtual bool ProcessPreview(TProcessOutput & /*master*/) { return false; }
  // LED frames: maps the picture of the moment (the LED engine's, a handed test picture or the
  // patch window's test pattern) into ext and master. Returns true when that mapping must not be
  // merged back into the ordinary universes.
  virtual bool ProcessLEDFrames(TProcessOutputExt & /*ext*/, TProcessOutput & /*master*/) { return false; }
  // The LED frame highlighted in test mode draws itself into the test buffer.
  virtual void HighlightTestLEDFrame(TProcessOutputExt &) {}
};

// Per-channel tables of other subsystems (1-based; a null table leaves the channel alone). The
// program hands the program-wide tables themselves (ShowPipelineTables), so every change of a
// limit, a correction or a reset is in the next cycle without handing them again.
struct TPipelineTables {
  const int32_t *channelMinTable = nullptr;
  const int32_t *channelMaxTable = nullptr;
  const bool *wpPTCorrChange = nullptr;
  const uint8_t *wpPTCorrValue = nullptr;
  const bool *channelReset = nullptr;
  const int32_t *channelResetValues = nullptr;
};

// The program-wide tables: the min/max limits, the pan/tilt correction and the fixture reset.
TPipelineTables ShowPipelineTables();

// The controls and settings the cycle reads; written by the user-interface thread.
struct TPipelineControls {
  TPipelineControls();

  std::atomic<bool> freeze{false};
  std::atomic<bool> blackout{false};         // blackout button
  std::atomic<bool> blackoutBanner{false};   // banner visible
  std::atomic<int32_t> masterDimmer{100};    // 0..100
  std::atomic<int32_t> masterStrobe{0};      // 0..12, 0 = off
  std::atomic<int32_t> masterStrobeOnCountMax{1};
  std::atomic<bool> autoBeat{false};
  std::atomic<bool> TonwellBeat{false};
  std::atomic<int32_t> dmxInputLevel{0};     // 0..100
  // Requests the tick takes at its start (the audio flag and its counter are the tick's own):
  // the audio flag set (1) or cleared (2) by a binding or the automatic-beat button, and the
  // automatic beat's pulse counter restarted.
  std::atomic<int32_t> audioLevelRequest{0};
  std::atomic<bool> resetAudioLevelCounter{false};
  std::atomic<bool> highlightPanTilt{false};
  std::atomic<bool> wpCopyPreProcessedDMXValuesToMasterOutputWPT{false};
  std::atomic<bool> wpTestFixtures{false};
  std::atomic<bool> fixResetRunning{false};
  std::atomic<int32_t> channelResetType{0};
  std::atomic<int32_t> channelResetValue{0};
  // Channel levels from the channel-input action, read by the DMX-input source (1..8,192).
  std::array<std::atomic<int32_t>, CHANNEL_COUNT_INPUT_CONST + 1> wPlaybackInputArray;
};

class TOutputPipeline final : public IOutputProcessor {
public:
  // canProcess: the main form's FCanProcessDMX.
  TOutputPipeline(std::atomic<bool> &canProcess, TSubDimmers *subDimmers, IEngineDevices *devices);

  void SetSource(TOutputSourceKind kind, IOutputSource *source);
  IOutputSource &Source(TOutputSourceKind kind) const { return *FSources[kind]; }
  void SetHooks(IPipelineHooks *hooks);
  void SetDevices(IEngineDevices *devices) { FDevices = devices; }
  void SetTables(const TPipelineTables &tables) { FTables = tables; }

  void ProcessDMX() override;

  // The show's processing-order slot of a source (wpSequenceEditDMX ... wpSequenceInputDMX of
  // the show-wide settings: the pipeline keeps no copy of its own).
  static std::atomic<int32_t> &Sequence(TOutputSourceKind kind);

  TPipelineControls Controls;

  // State kept from cycle to cycle (timer thread; readable for display and tests).
  int32_t masterStrobeCount = 0;
  int32_t masterStrobeOnCount = 0;
  bool StrobeDark = false;  // the last cycle was a dark strobe cycle
  int32_t RealBPMCounter = 0;
  bool audioLevelOn = false;
  int32_t audioLevelOnCounter = 0;
  // Requests raised by the sources for the main window.
  std::atomic<bool> DoBlackOutOn{false};
  std::atomic<bool> DoBlackOutOff{false};
  // Sources that threw (each failure skips that source for the cycle only).
  std::atomic<uint64_t> SourceFailures{0};
  // Cycles that found the processing flag clear (an engine pause held them): they computed
  // nothing, and the tick sent the last output again.
  std::atomic<uint64_t> CyclesHeld{0};

private:
  void RunSources(bool audio, bool blackout);
  void RunSource(TOutputSourceKind kind, TSourceContext &ctx);
  void RenderInputDMX();
  void MergeBackLEDFrames(int32_t count, int32_t countExt, bool dark, int32_t dimmer);
  void MasterDimmerAndStrobe(int32_t count, bool dark, int32_t dimmer);
  void HighlightPanTilt();
  void VirtualDimmersAndCMY();
  void FixtureReset(int32_t count);
  // The ordinary channels' final levels into both output buffers, then the extended channels.
  void FinalCopy(int32_t count, int32_t countExt, bool testMode);
  // A fresh extended buffer for the cycle: 1 MB, cleared on the cycle's own thread before anything
  // writes it.
  static void resetExt();
  // The extended channels into the output buffers and into the windows' view of the 3D output
  // under way.
  static void copyExtended(const int32_t *from, size_t count, int32_t *out, int32_t *out3D, int32_t *view3D);

  std::atomic<bool> &FCanProcessDMX;
  TSubDimmers *FSubDimmers;
  IEngineDevices *FDevices;
  IPipelineHooks *FHooks;
  TPipelineTables FTables;
  std::array<IOutputSource *, OUTPUT_SOURCE_COUNT> FSources{};
  std::array<bool, 41> FFollowsMaster{};
};
