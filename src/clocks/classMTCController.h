#pragma once
// MIDI time code. TMTC decodes quarter-frame messages into a position in timeline frames of
// 1/25 s. TMTCController owns the one time-code input: it feeds each decoded position to the
// timeline player and the scene-list window, passes the show's track-change command on to both
// (at most one every 3 s), watches whether time code is still arriving and runs the show's
// actions when it starts and when it stops. The actions (TTimecodeConfig, the "timecodeconfig"
// section) are carried out by TTimecodeAction, which posts window messages to the main window.
//
// User-interface thread: the MIDI layer queues the messages on the driver's thread and drains
// them here; the status timer and the settings window run here too.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/XMLUtil.h"

class IClock;
class TMMMIDIController;
class TMMMIDIIn;

// The window messages of the actions.
inline constexpr int WM_USER_TIMELINE_STOP = 1036;
inline constexpr int WM_USER_RELEASE_WITHOUT_SCENE_LIST = 1048;
inline constexpr int WM_USER_SCENE_LIST_STOP = 1049;
inline constexpr int WM_USER_TIMECODE_SCENE = 1050;
inline constexpr int WM_USER_RECONNECT_MIDI = 1051;

class TMTC {
public:
  TMTC() { InternalReset(); }
  // Expects piece 0 again; the time being assembled and the last complete one become 0 (the
  // rate of the last complete time stays).
  void InternalReset();
  // One MIDI message. True for a complete time (piece 7 of an in-order sequence) and for the
  // track-change command (status == commandStatus, which sets changeTrack). Any bytes are taken.
  bool Process(uint8_t status, uint8_t data1, uint8_t data2, uint8_t commandStatus, bool &changeTrack);
  // The last complete time in frames of 1/25 s (the frame number converted, truncated).
  uint32_t GetFrame() const;
  // The frame rate: 24, 25 or 30.
  int32_t GetFrameRate() const { return FValidRate == 0 ? 24 : FValidRate == 1 ? 25 : 30; }
  uint8_t ValidRate() const { return FValidRate; }

  int32_t FNextSeq = 0;
  uint8_t FHour = 0, FMinute = 0, FSecond = 0, FFrame = 0, FRate = 0;
  uint8_t FValidHour = 0, FValidMinute = 0, FValidSecond = 0, FValidFrame = 0, FValidRate = 0;
};

// The show's time-code settings.
class TTimecodeConfig {
public:
  TTimecodeConfig() { Clear(); }
  void Clear();
  // Reads the "timecodeconfig" element: Clear, then each attribute present. A value out of its
  // range keeps its default.
  void Define(TXMLNode node);
  // Writes the attributes onto the element.
  void getXML(TXMLNode node) const;

  int32_t StartScenePage, StartSceneIndex, EndScenePage, EndSceneIndex;
  bool StartReleaseAll, StartSceneActive, EndStopSceneList, EndStopTimeline, EndSceneActive, EndReconnectMIDI;
  uint8_t MIDICommandMIDIID;
};

// Posts the actions' window messages to the main window.
class TTimecodeAction {
public:
  TTimecodeConfig &Config() { return FTimecodeConfig; }
  const TTimecodeConfig &Config() const { return FTimecodeConfig; }
  void ActionStartTimecode();
  void ActionEndTimecode();

private:
  TTimecodeConfig FTimecodeConfig;
};

class TMTCController final {
public:
  // clock: when time code last arrived (null: the program's); midi: the MIDI manager (null: the
  // program's).
  explicit TMTCController(IClock *clock = nullptr, TMMMIDIController *midi = nullptr);
  ~TMTCController();
  TMTCController(const TMTCController &) = delete;
  TMTCController &operator=(const TMTCController &) = delete;

  // Opens input wpMIDIInputMTC - 1 (a setting beyond the device list becomes 0, off).
  void OpenMidi();
  void CloseMidi();
  void Reconnect();
  // Closes the input, runs the settings window (RunWindow) on the show's settings, then opens
  // the input again so that a changed input number takes effect.
  void Setup();
  std::function<void(TTimecodeConfig &config)> RunWindow;

  void SetEnabled(bool value);
  bool Enabled() const { return FEnabled; }
  // The frame rate of the time code arriving (24, 25 or 30), or none (0).
  int32_t FrameRate() const { return FFrameRate; }
  bool InputOpen() const { return FMidiInput != nullptr; }
  // "MIDI Off", then each input as its name + " - [" + its 0-based number + "]".
  void PopulateMidiInputList(QStringList &strings);

  // The input's drain and one message of it.
  void MIDIInputMidiInput(TMMMIDIIn *sender);
  void ProcessMessage(uint8_t status, uint8_t data1, uint8_t data2);
  // The status timer's tick (every 500 ms).
  void TestStatusTimer();

  TTimecodeConfig &TimecodeConfig() { return FTimecodeAction.Config(); }
  TTimecodeAction &Action() { return FTimecodeAction; }
  TMTC &Decoder() { return FMTC; }
  // Whether the stop actions are due (time code is, or was last seen, present).
  bool StopActionsDue() const { return FExecuteFirstTimeWithoutMTC; }

  void SetOnMTCSceneListChangeTrack(std::function<void(int32_t data1, int32_t data2)> handler) {
    FOnMTCSceneListChangeTrack = std::move(handler);
  }
  void SetOnMTCSceneListNewFrame(std::function<void(int32_t frame)> handler) {
    FOnMTCSceneListNewFrame = std::move(handler);
  }
  void SetOnMTCTimelineChangeTrack(std::function<void(int32_t data1, int32_t data2)> handler) {
    FOnMTCTimelineChangeTrack = std::move(handler);
  }
  void SetOnMTCTimelineNewFrame(std::function<void(uint32_t frame)> handler) {
    FOnMTCTimelineNewFrame = std::move(handler);
  }
  void SetOnMTCTimelineChangeEnabled(std::function<void(bool enabled)> handler) {
    FOnMTCTimelineChangeEnabled = std::move(handler);
  }

private:
  IClock &FClock;
  TMMMIDIController *FMidi;
  // Start actions are due until time code first arrives; the stop actions only once it came
  // and went.
  bool FExecuteFirstTimeWithoutMTC = false;
  int32_t FFrameRate = 0;
  QTimer FTimer;
  TMTC FMTC;
  bool FHadMTC = false;
  int64_t FLastMTCMs = 0;
  bool FHadCChange = false;
  int64_t FLastCChangeMs = 0;
  std::unique_ptr<TMMMIDIIn> FMidiInput;
  bool FEnabled = false;
  std::function<void(int32_t, int32_t)> FOnMTCSceneListChangeTrack, FOnMTCTimelineChangeTrack;
  std::function<void(int32_t)> FOnMTCSceneListNewFrame;
  std::function<void(uint32_t)> FOnMTCTimelineNewFrame;
  std::function<void(bool)> FOnMTCTimelineChangeEnabled;
  TTimecodeAction FTimecodeAction;
};
