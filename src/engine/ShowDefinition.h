#pragma once
// Show-wide settings and objects: what the show file's root attributes are read into, the
// processing order of the output sources, and run-time switches several subsystems share.
// Program options kept in the configuration file (wpShowDMXasPercent, wp3DActive, ...) live
// in model/DMXPublic.h; PAGE_COUNT too.
//
// Threads: written on the user-interface thread; the output cycle reads the slots, the
// correction tables and the reset arrays without a lock (plain values). The flags the output
// cycle tests and sets across threads are atomic.

#include "model/DMXPublic.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>

class TMinMaxTable;

// Processing-order slot 0..15 of each of the 16 output sources: the cycle runs, for k = 0..15,
// every source whose slot is k. The one copy of the show's order: the show file reads and writes
// these, and the output pipeline reads them every cycle (plain values, hence atomics).
extern std::atomic<int32_t> wpSequenceEditDMX;
extern std::atomic<int32_t> wpSequencePlayback;
extern std::atomic<int32_t> wpSequenceCues;
extern std::atomic<int32_t> wpSequenceExtraFunction;
extern std::array<std::atomic<int32_t>, 8> wpSequenceFreeForm; // panels 1..8 at index 0..7
extern std::atomic<int32_t> wpSequenceSceneList;
extern std::atomic<int32_t> wpSequenceTimeline;
extern std::atomic<int32_t> wpSequenceInputDMX;
extern std::atomic<int32_t> wpSequenceCloudRemote;
inline constexpr int SEQUENCE_SLOT_COUNT = 16;

// The size of the show's LED-matrix area (LEDMaxWidth, LEDMaxHeight) and
// wpSaveInterfacesConfigInShowFile are read by the fixture records and the interface set-up
// below this folder: they live in model/DMXPublic.h.

extern bool wpAutoDefaultChannelValues;
extern bool wpAutoDefaultChannelValuesUseWizardCenter;
extern bool wpShowMasterDimmer;
extern bool wpShowMasterStrobe;
extern bool wpShowDMXInputFader;
// DMX input, MIDI input 1 and MIDI input 2 copy their values into the scene.
extern bool wpGC01CopyToScene;
extern bool wpGC01CopyToScene1;
extern bool wpGC01CopyToScene2;

// Pan/tilt correction: in use, and per channel (index = channel, 0 unused) whether it applies
// and its value (127 = none). Rebuilt from the fixtures after loading, never stored.
extern bool wpPTCorrActive;
extern std::array<bool, CHANNEL_COUNT_CONST + 1> wpPTCorrChange;
extern std::array<uint8_t, CHANNEL_COUNT_CONST + 1> wpPTCorrValue;

extern QString wpModelHint;
extern QString wpAuthor;
extern QString wpProject;
// Free-form panel 0..7 shown in kiosk mode; -1 for none.
extern int32_t wpFreeFormKiosk;
extern QString wpFileName;
// The file being read: media files named in the show are looked for relative to it.
extern QString wpTempFilenameForLocatingFiles;
// The action queue: action codes and timeline commands with their values, filled by the output
// thread, drained by the user-interface thread (engine/ActionBuffer.h).
class TActionBuffer;
extern TActionBuffer wpActionBuffer;

// The output cycle may send to the interfaces (clear while saving, paused or offline).
extern std::atomic<bool> wpCanProcessInterfaces;
// The LED locator's output replaces the show output.
extern std::atomic<bool> wpLocateLEDs;

// Fixture reset: channels being reset (index = channel), their reset values, reset running.
extern std::array<bool, CHANNEL_COUNT_CONST + 1> channelReset;
extern TDMXArray channelResetValues;
extern std::atomic<bool> channelResetValue;

// The show's min/max table (one for the whole run).
TMinMaxTable &wpMinMaxTable();

// The values a new show starts with (the settings above that a new show sets).
void ShowDefinitionNewShow();
// The 16 slots in a fixed order (edit DMX, playback, cues, extra functions, panels 1..8, scene
// list, timeline, DMX input, cloud remote) for the processing-order loop.
std::array<std::atomic<int32_t> *, SEQUENCE_SLOT_COUNT> ShowDefinitionSequenceSlots();
// The order of a new show.
void ShowDefinitionDefaultSequence();
