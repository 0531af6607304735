/*
 * Assembles MIDI quarter-frame messages into a time, hands each complete time on as a frame number
 * and posts the show's actions when time code starts and stops. MIDIInputMidiInput drains the
 * input into ProcessMessage, which runs the decoder, notes the arrival and calls the handlers.
 * TestStatusTimer compares that arrival with the clock and resets the decoder after two silent
 * seconds. Both paths share FExecuteFirstTimeWithoutMTC, which makes the start and stop actions
 * alternate.
 */
#include "clocks/classMTCController.h"

#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "platform/MainMessages.h"
#include "ui/TextOr.h"
#include "ui/language.h"

#include <QLoggingCategory>

// The QtWarningMsg level leaves info messages off until a logging rule turns them on, the
// failed-open message in OpenMidi included.
Q_LOGGING_CATEGORY(lcTimecode, "veltrano.clocks.timecode", QtWarningMsg)

namespace {
constexpr uint8_t MTC_QUARTER_FRAME = 0xF1;
// A scene the main window can activate: pages 0..99, indexes 0..15. Anything else (the unset
// -1 among them) is not posted, so no page or index spills into its neighbour in the packed
// parameter.
bool postableScene(int32_t page, int32_t index) { return page >= 0 && page <= 99 && index >= 0 && index <= 15; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoder

void TMTC::InternalReset() {
  FNextSeq = 0;
  FHour = FMinute = FSecond = FFrame = FRate = 0;
  FValidHour = FValidMinute = FValidSecond = FValidFrame = 0;
}

bool TMTC::Process(uint8_t status, uint8_t data1, uint8_t data2, uint8_t commandStatus, bool &changeTrack) {
  (void)data2;
  changeTrack = false;
  bool result = false;
  // No return here: a show may set its command status to 241, the quarter-frame status itself, and
  // the message is then decoded below as well.
  if (status == commandStatus) {
    changeTrack = true;
    result = true;
  }
  if (status != MTC_QUARTER_FRAME)
    return result;
  // The high nibble is the piece number, the low nibble its four bits of data. Between messages
  // FNextSeq stays within 0..7, so pieces 8..15 fail the turn test and do not reach the switch.
  const int32_t piece = data1 >> 4;
  const uint8_t nibble = data1 & 0x0F;
  // Only forward running code is decoded: a piece out of turn starts over at the next piece 0.
  if (piece != FNextSeq) {
    // Time code running backwards sends 7, 6, 5 and so on; only its piece 0 is ever in turn, so no
    // time completes.
    FNextSeq = 0;
    return result;
  }
  ++FNextSeq;
  switch (piece) {
  case 0:
    FFrame = nibble;
    break;
  case 1:
    FFrame = static_cast<uint8_t>(FFrame + (nibble << 4));
    break;
  case 2:
    // The low nibble is assigned, which drops the value of the sequence before; the next piece
    // adds the high bits. Second 47 arrives as 15 in piece 2 and 2 in piece 3: 15 + (2 << 4) = 47.
    FSecond = nibble;
    break;
  case 3:
    FSecond = static_cast<uint8_t>(FSecond + (nibble << 4));
    break;
  case 4:
    FMinute = nibble;
    break;
  case 5:
    FMinute = static_cast<uint8_t>(FMinute + (nibble << 4));
    break;
  case 6:
    FHour = nibble;
    break;
  case 7:
    // Piece 7 carries two things: bit 0 is the top bit of the hour, bits 1 and 2 are the rate.
    // Hour 17 at 25 frames arrives as 1 in piece 6 and 3 in piece 7, giving 1 + 16 = 17 and rate
    // 1.
    FHour = static_cast<uint8_t>(FHour + ((nibble & 1) << 4));
    FRate = (nibble >> 1) & 3;
    // The assembled time is copied in one go, so GetFrame does not read a mix of two times.
    FValidHour = FHour;
    FValidMinute = FMinute;
    FValidSecond = FSecond;
    FValidFrame = FFrame;
    FValidRate = FRate;
    result = true;
    FNextSeq = 0;
    break;
  default:
    break;
  }
  return result;
}

// An hour is 90000 frames, a minute 1500. For 01:02:03 and frame 12 at 24 per second, 12 * 25 / 24
// truncates to 12 and the result is 90000 + 3000 + 75 + 12 = 93087. Frame 29 at 30 per second
// becomes 24.
uint32_t TMTC::GetFrame() const {
  uint32_t f = FValidFrame;
  if (FValidRate == 0)
    f = f * 25 / 24;
  else if (FValidRate != 1)
    f = f * 25 / 30;
  return uint32_t(FValidHour) * 90000u + uint32_t(FValidMinute) * 1500u + uint32_t(FValidSecond) * 25u + f;
}

// ---------------------------------------------------------------------------------------------
// Settings

void TTimecodeConfig::Clear() {
  StartScenePage = StartSceneIndex = EndScenePage = EndSceneIndex = -1;
  StartReleaseAll = StartSceneActive = EndStopSceneList = EndStopTimeline = EndSceneActive = false;
  EndReconnectMIDI = true;
  MIDICommandMIDIID = 146;
}

namespace {
// An integer attribute taken only when present, an integer and within min..max.
void readInt(TXMLNode node, const char *name, int32_t min, int32_t max, int32_t &value) {
  int32_t v = 0;
  if (TryAttributeInteger(node.attribute(name), v) && v >= min && v <= max)
    value = v;
}
void readBool(TXMLNode node, const char *name, bool &value) {
  bool v = false;
  if (TryAttributeBoolean(node.attribute(name), v))
    value = v;
}
}  // namespace

void TTimecodeConfig::Define(TXMLNode node) {
  Clear();
  // A scene is a page and an index, each -1 when unset.
  readInt(node, "startScenePage", -1, 99, StartScenePage);
  readInt(node, "startSceneIndex", -1, 15, StartSceneIndex);
  readBool(node, "startSceneActive", StartSceneActive);
  readInt(node, "endScenePage", -1, 99, EndScenePage);
  readInt(node, "endSceneIndex", -1, 15, EndSceneIndex);
  readBool(node, "endSceneActive", EndSceneActive);
  readBool(node, "startReleaseAll", StartReleaseAll);
  readBool(node, "endStopSceneList", EndStopSceneList);
  readBool(node, "endStopTimeline", EndStopTimeline);
  readBool(node, "endReconnectMidi", EndReconnectMIDI);
  // Read through a 32-bit copy that starts at the default, because the field is one byte wide; the
  // range 0..255 makes the cast below lossless.
  int32_t id = MIDICommandMIDIID;
  readInt(node, "midiCommandMidiId", 0, 255, id);
  MIDICommandMIDIID = static_cast<uint8_t>(id);
}

void TTimecodeConfig::getXML(TXMLNode node) const {
  addAttributeInteger(node, "startScenePage", StartScenePage);
  addAttributeInteger(node, "startSceneIndex", StartSceneIndex);
  addAttributeBoolLower(node, "startSceneActive", StartSceneActive);
  addAttributeInteger(node, "endScenePage", EndScenePage);
  addAttributeInteger(node, "endSceneIndex", EndSceneIndex);
  addAttributeBoolLower(node, "endSceneActive", EndSceneActive);
  addAttributeBoolLower(node, "startReleaseAll", StartReleaseAll);
  addAttributeBoolLower(node, "endStopSceneList", EndStopSceneList);
  addAttributeBoolLower(node, "endStopTimeline", EndStopTimeline);
  addAttributeBoolLower(node, "endReconnectMidi", EndReconnectMIDI);
  addAttributeInteger(node, "midiCommandMidiId", MIDICommandMIDIID);
}

// ---------------------------------------------------------------------------------------------
// Actions

void TTimecodeAction::ActionStartTimecode() {
  const TTimecodeConfig &c = FTimecodeConfig;
  // The index fills the low 16 bits and the page the bits above: page 2, index 5 is posted as 5 +
  // 131072 = 131077.
  if (c.StartSceneActive && postableScene(c.StartScenePage, c.StartSceneIndex))
    PostMainMessage(WM_USER_TIMECODE_SCENE, 0, c.StartSceneIndex + (c.StartScenePage << 16));
  if (c.StartReleaseAll)
    PostMainMessage(WM_USER_RELEASE_WITHOUT_SCENE_LIST, 0, 0);
}

void TTimecodeAction::ActionEndTimecode() {
  const TTimecodeConfig &c = FTimecodeConfig;
  if (c.EndSceneActive && postableScene(c.EndScenePage, c.EndSceneIndex))
    PostMainMessage(WM_USER_TIMECODE_SCENE, 0, c.EndSceneIndex + (c.EndScenePage << 16));
  if (c.EndStopSceneList)
    PostMainMessage(WM_USER_SCENE_LIST_STOP, 0, 0);
  if (c.EndStopTimeline)
    PostMainMessage(WM_USER_TIMELINE_STOP, 0, 0);
  if (c.EndReconnectMIDI)
    PostMainMessage(WM_USER_RECONNECT_MIDI, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Controller

TMTCController::TMTCController(IClock *clock, TMMMIDIController *midi)
    : FClock(clock ? *clock : SystemClock()), FMidi(midi) {
  FTimer.setInterval(500);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { TestStatusTimer(); });
  FTimer.start();
}

TMTCController::~TMTCController() {
  FTimer.stop();
  CloseMidi();
}

void TMTCController::OpenMidi() {
  TMMMIDIController &midi = FMidi ? *FMidi : MMMIDIController();
  midi.Refresh();
  const int32_t count = static_cast<int32_t>(midi.StringListMidiIn().size());
  // The setting counts from 1, with 0 for off, while the MIDI layer counts from 0. With two
  // devices a setting of 2 opens input 1, and a setting of 3 becomes 0.
  if (wpMIDIInputMTC > count)
    wpMIDIInputMTC = 0;
  if (count == 0 || wpMIDIInputMTC < 1)
    return;
  CloseMidi();
  FMidiInput = midi.GetNewMidiIn(static_cast<uint32_t>(wpMIDIInputMTC - 1),
                                 [this](TMMMIDIIn *sender) { MIDIInputMidiInput(sender); });
  if (!FMidiInput)
    qCInfo(lcTimecode) << "time-code input" << wpMIDIInputMTC << "cannot be opened";
}

void TMTCController::CloseMidi() {
  if (!FMidiInput)
    return;
  TMMMIDIController &midi = FMidi ? *FMidi : MMMIDIController();
  midi.FreeAndNilIn(FMidiInput);
}

void TMTCController::Reconnect() {
  CloseMidi();
  if (wpMIDIInputMTC > 0)
    OpenMidi();
}

void TMTCController::Setup() {
  CloseMidi();
  if (RunWindow)
    RunWindow(TimecodeConfig());
  // Drops an input that was opened while the window ran; with none open CloseMidi returns at once.
  CloseMidi();
  OpenMidi();
}

// The switch holds back positions and track changes only. ProcessMessage notes arrivals and runs
// the start actions before it looks at FEnabled.
void TMTCController::SetEnabled(bool value) {
  FEnabled = value;
  if (FOnMTCTimelineChangeEnabled)
    FOnMTCTimelineChangeEnabled(value);
}

void TMTCController::PopulateMidiInputList(QStringList &strings) {
  strings.clear();
  TMMMIDIController &midi = FMidi ? *FMidi : MMMIDIController();
  midi.Refresh();
  strings << TextOr(lInputMIDIOff, "MIDI Off");
  const QStringList &inputs = midi.StringListMidiIn();
  for (int i = 0; i < inputs.size(); ++i)
    strings << inputs[i] + QStringLiteral(" - [") + QString::number(i) + QStringLiteral("]");
}

void TMTCController::MIDIInputMidiInput(TMMMIDIIn *sender) {
  if (!sender)
    return;
  try {
    uint8_t status = 0, data1 = 0, data2 = 0;
    while (sender->GetMidiEvent(status, data1, data2))
      ProcessMessage(status, data1, data2);
  } catch (...) {
    // A failing receiver of a position must not stop time code from being read.
  }
}

void TMTCController::ProcessMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  bool changeTrack = false;
  // Seven of the eight quarter frames stop here, as only piece 7 completes a time. A track-change
  // command passes too: it counts as an arrival and sends the last complete position again.
  if (!FMTC.Process(status, data1, data2, TimecodeConfig().MIDICommandMIDIID, changeTrack))
    return;
  const int64_t now = FClock.NowMs();
  FHadMTC = true;
  FLastMTCMs = now;
  if (!FExecuteFirstTimeWithoutMTC) {
    FExecuteFirstTimeWithoutMTC = true;
    FTimecodeAction.ActionStartTimecode();
  }
  if (!FEnabled)
    return;
  const uint32_t frame = FMTC.GetFrame();
  if (FOnMTCTimelineNewFrame)
    FOnMTCTimelineNewFrame(frame);
  if (FOnMTCSceneListNewFrame)
    FOnMTCSceneListNewFrame(static_cast<int32_t>(frame));
  // Track changes closer together than 3 whole seconds are dropped (a controller that sends the
  // command twice, a bouncing button).
  if (changeTrack && (!FHadCChange || (now - FLastCChangeMs) / 1000 > 2)) {
    // Whole-second division sets the limit: 2999 ms gives 2 and is dropped, 3000 ms gives 3 and
    // passes. Only a command that passes moves the stamp, so repeated presses do not prolong the
    // wait.
    FHadCChange = true;
    FLastCChangeMs = now;
    if (FOnMTCTimelineChangeTrack)
      FOnMTCTimelineChangeTrack(data1, data2);
    if (FOnMTCSceneListChangeTrack)
      FOnMTCSceneListChangeTrack(data1, data2);
  }
}

void TMTCController::TestStatusTimer() {
  // 1999 ms of silence still counts as running, 2000 ms does not. FHadMTC keeps the initial stamp
  // of 0 from being taken for an arrival.
  if (FHadMTC && (FClock.NowMs() - FLastMTCMs) / 1000 < 2) {
    FFrameRate = FMTC.GetFrameRate();
    return;
  }
  FFrameRate = 0;
  // Also discards a half-assembled sequence, so time code that returns has to begin with piece 0.
  FMTC.InternalReset();
  if (FExecuteFirstTimeWithoutMTC) {
    FExecuteFirstTimeWithoutMTC = false;
    FTimecodeAction.ActionEndTimecode();
  }
}
