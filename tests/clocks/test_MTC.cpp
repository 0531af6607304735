// MIDI time code: the quarter-frame decoder, the controller's presence watch, its actions and
// debounce, the "timecodeconfig" section; a real input through the fake MIDI system.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <random>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classMMMIDIController.h"
#include "clocks/classMTCController.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "platform/MainMessages.h"

namespace {

// Follows MIDI time code from raw bytes to the messages and callbacks it causes. The Feed
// overloads send bytes either into a bare TMTC, read back through GetFrame and GetFrameRate, or
// into a TMTCController, whose actions come out as posted main messages and whose positions come
// out through callbacks. This recorder replaces the current message sink while it lives and puts
// the former one back when destroyed, so a test that reads posted messages declares it first. The
// action and debounce tests move time by hand on a fake clock, while the fake-input test waits on
// the Qt event loop.
class TMessageRecorder final : public IMainMessageSink {
public:
  TMessageRecorder() { FPrevious = SetMainMessageSink(this); }
  ~TMessageRecorder() override { SetMainMessageSink(FPrevious); }
  // The middle argument is dropped, so tests compare only the message number and lParam.
  void Post(int message, int64_t, int64_t lParam) override { Posted.push_back({message, lParam}); }
  std::vector<std::pair<int, int64_t>> Posted;

private:
  IMainMessageSink *FPrevious = nullptr;
};

using TBytes = std::vector<uint8_t>;

// The eight quarter frames of 1:02:21:03 with the last byte given.
std::vector<TBytes> Sequence(uint8_t last = 0x72) {
  // The high nibble of each data byte is the piece number 0 to 7 and the low nibble its value, low
  // digit first: the seconds are 5 + 1 * 16 = 21. The last piece holds the top hour bit in bit 0
  // and the rate code above it, so 0x72 gives rate code 1, 25 fps.
  return {{0xF1, 0x03}, {0xF1, 0x10}, {0xF1, 0x25}, {0xF1, 0x31}, {0xF1, 0x42}, {0xF1, 0x50}, {0xF1, 0x61}, {0xF1, last}};
}

// Returns true if Process did so for at least one message. Process stands left of the ||, so it
// still runs after a first success; the other way round the later messages would be skipped.
// Missing data bytes are sent as 0.
bool Feed(TMTC &m, const std::vector<TBytes> &messages, uint8_t command = 0x92) {
  bool any = false;
  for (const TBytes &b : messages) {
    bool change = false;
    any = m.Process(b[0], b.size() > 1 ? b[1] : 0, b.size() > 2 ? b[2] : 0, command, change) || any;
  }
  return any;
}

void Feed(TMTCController &c, const std::vector<TBytes> &messages) {
  for (const TBytes &b : messages)
    c.ProcessMessage(b[0], b.size() > 1 ? b[1] : 0, b.size() > 2 ? b[2] : 0);
}

}  // namespace

TEST(MTCDecoder, QuarterFrameSequences) {
  // Positions count 25 frames a second whatever the incoming rate: 1:02:21 is 3741 s, times 25 is
  // 93525, plus the frame part. Frame 3 becomes 3 * 25 / 30 = 2 at 30 fps and 3 * 25 / 24 = 3 at
  // 24 fps, fractions cut.
  struct TCase {
    const char *what;
    std::vector<TBytes> messages;
    uint32_t frame;
    int rate;
  } cases[] = {
      {"25 fps", Sequence(0x72), 93528, 25},
      {"30 fps truncates 2.5 to 2", Sequence(0x76), 93527, 30},
      {"hour bit adds 16 hours", Sequence(0x73), 93528 + 16 * 90000, 25},
      {"24 fps", Sequence(0x70), 93528, 24},
  };
  for (const TCase &c : cases) {
    TMTC m;
    EXPECT_TRUE(Feed(m, c.messages)) << c.what;
    EXPECT_EQ(m.GetFrame(), c.frame) << c.what;
    EXPECT_EQ(m.GetFrameRate(), c.rate) << c.what;
  }
  // Frame 23 at 24 fps stays 23; frame 29 at 30 fps becomes 24.
  TMTC m;
  // The other parts of the position are still zero in a fresh decoder, so GetFrame gives the
  // converted frame part alone: 23 * 25 / 24 = 23.96 and 29 * 25 / 30 = 24.17, both cut.
  m.FValidFrame = 23;
  m.FValidRate = 0;
  EXPECT_EQ(m.GetFrame(), 23u);
  m.FValidFrame = 29;
  m.FValidRate = 3;
  EXPECT_EQ(m.GetFrame(), 24u);
}

TEST(MTCDecoder, OutOfOrderPieceRestartsAtTheNextPieceZero) {
  TMTC m;
  // Piece 2 is left out, so piece 3 arrives where 2 is due and resets the decoder.
  std::vector<TBytes> broken = {{0xF1, 0x03}, {0xF1, 0x10}, {0xF1, 0x31}, {0xF1, 0x42},
                                {0xF1, 0x50}, {0xF1, 0x61}, {0xF1, 0x72}};
  EXPECT_FALSE(Feed(m, broken)) << "pieces 4..7 after the reset are dropped";
  EXPECT_EQ(m.GetFrame(), 0u);
  EXPECT_TRUE(Feed(m, Sequence()));
  EXPECT_EQ(m.GetFrame(), 93528u);
  // Any bytes at all: no throw, and the decoder still decodes afterwards.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    bool change = false;
    // Drawn in a stated order (the last first), the same bytes for every compiler.
    const auto d = uint8_t(random()), c = uint8_t(random()), b = uint8_t(random()), a = uint8_t(random());
    m.Process(a, b, c, d, change);
  }
  Feed(m, {{0xF1, 0x00}});  // may be out of turn: start clean
  m.InternalReset();
  EXPECT_TRUE(Feed(m, Sequence()));
  EXPECT_EQ(m.GetFrame(), 93528u);
}

TEST(MTCController, StopActionsRunOnlyAfterTimeCodeCameAndWent) {
  TMessageRecorder messages;
  TFakeClock clock(1000);
  TMTCController c(&clock, nullptr);
  // Defaults: reconnect MIDI when time code stops. Nothing at start-up, however long it waits.
  for (int i = 0; i < 10; ++i) {
    clock.Advance(500);
    c.TestStatusTimer();
  }
  EXPECT_TRUE(messages.Posted.empty());
  EXPECT_EQ(c.FrameRate(), 0);

  // A reference to the controller's own settings, so the changes below need no further call to
  // take effect.
  TTimecodeConfig &cfg = c.TimecodeConfig();
  cfg.StartSceneActive = true;
  cfg.StartScenePage = 3;
  cfg.StartSceneIndex = 4;
  cfg.StartReleaseAll = true;
  cfg.EndSceneActive = true;
  cfg.EndScenePage = 1;
  cfg.EndSceneIndex = 2;
  cfg.EndStopSceneList = true;
  cfg.EndStopTimeline = true;
  Feed(c, Sequence());
  // A scene travels in lParam as index + page * 65536, here 4 + 3 * 65536 = 196612. The start
  // actions are posted while the bytes are processed, before the next timer tick.
  EXPECT_EQ(messages.Posted, (std::vector<std::pair<int, int64_t>>{{1050, 4 + (3 << 16)}, {1048, 0}}));
  clock.Advance(500);
  c.TestStatusTimer();
  EXPECT_EQ(c.FrameRate(), 25);
  messages.Posted.clear();
  // Silence counts from the last time code, not from the last tick: this step brings it to 500 +
  // 1400 = 1900 ms, the next one to 2400 ms.
  clock.Advance(1400);
  c.TestStatusTimer();
  EXPECT_TRUE(messages.Posted.empty()) << "2 s of silence are needed";
  clock.Advance(500);
  c.TestStatusTimer();
  // Three end actions were set above; the fourth message comes from EndReconnectMIDI, left at its
  // default of true.
  EXPECT_EQ(messages.Posted,
            (std::vector<std::pair<int, int64_t>>{{1050, 2 + (1 << 16)}, {1049, 0}, {1036, 0}, {1051, 0}}));
  EXPECT_EQ(c.FrameRate(), 0);
  messages.Posted.clear();
  clock.Advance(5000);
  c.TestStatusTimer();
  EXPECT_TRUE(messages.Posted.empty()) << "once per disappearance";
}

TEST(MTCController, ScenesOutsideThePagesAreNotPosted) {
  TMessageRecorder messages;
  TFakeClock clock(1000);
  TMTCController c(&clock, nullptr);
  TTimecodeConfig &cfg = c.TimecodeConfig();
  cfg.EndReconnectMIDI = false;
  // Pages run from 0 to 99 and indexes from 0 to 15, so (99, 15) is the last valid place, while
  // (100, 0) and (0, 16) are each one too far.
  const std::pair<int32_t, int32_t> scenes[] = {{-1, -1}, {100, 0}, {0, 16}, {5, -1}, {99, 15}};
  for (auto [page, index] : scenes) {
    cfg.StartSceneActive = true;
    cfg.StartScenePage = page;
    cfg.StartSceneIndex = index;
    messages.Posted.clear();
    c.Action().ActionStartTimecode();
    const bool valid = page == 99 && index == 15;
    EXPECT_EQ(messages.Posted.size(), valid ? 1u : 0u) << page << "," << index;
  }
}

TEST(MTCController, FollowingTrackChangeAndDebounce) {
  TMessageRecorder messages;
  TFakeClock clock(1000);
  TMTCController c(&clock, nullptr);
  std::vector<uint32_t> frames;
  std::vector<std::pair<int, int>> tracks;
  std::vector<int32_t> sceneListFrames;
  c.SetOnMTCTimelineNewFrame([&](uint32_t f) { frames.push_back(f); });
  c.SetOnMTCSceneListNewFrame([&](int32_t f) { sceneListFrames.push_back(f); });
  c.SetOnMTCTimelineChangeTrack([&](int32_t a, int32_t b) { tracks.push_back({a, b}); });
  Feed(c, Sequence());
  EXPECT_TRUE(frames.empty()) << "not following: positions are not passed on";
  EXPECT_TRUE(c.StopActionsDue()) << "but time code counts as present";
  c.SetEnabled(true);
  Feed(c, Sequence());
  EXPECT_EQ(frames, std::vector<uint32_t>{93528});
  EXPECT_EQ(sceneListFrames, std::vector<int32_t>{93528});
  // 0x92 (the default command) with (5, 10): a track change with the last position.
  c.ProcessMessage(0x92, 5, 10);
  EXPECT_EQ(tracks, (std::vector<std::pair<int, int>>{{5, 10}}));
  EXPECT_EQ(frames.size(), 2u);
  clock.Advance(1000);
  // The first data byte differs from the accepted change, yet the message is dropped: the debounce
  // goes by time, not by content.
  c.ProcessMessage(0x92, 6, 10);
  EXPECT_EQ(tracks.size(), 1u) << "1 s later: dropped";
  clock.Advance(2000);
  c.ProcessMessage(0x92, 7, 10);
  EXPECT_EQ(tracks.size(), 2u) << "3 s after the first: passed on";
}

TEST(MTCController, FromTheFakeMIDIInput) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  // The backend is moved into the MIDI controller below, so the plain pointer for injecting has to
  // be taken before that.
  TFakeMIDIBackend *fake = backend.get();
  fake->SetInputNames({QStringLiteral("Clock"), QStringLiteral("Keys")});
  TMMMIDIController midi(std::move(backend));
  TMTCController c(nullptr, &midi);
  QStringList names;
  c.PopulateMidiInputList(names);
  EXPECT_EQ(names, (QStringList{"MIDI Off", "Clock - [0]", "Keys - [1]"}));
  const int32_t saved = wpMIDIInputMTC;
  wpMIDIInputMTC = 5;
  c.OpenMidi();
  EXPECT_EQ(wpMIDIInputMTC, 0) << "beyond the list: off";
  EXPECT_FALSE(c.InputOpen());
  // Choice 0 is "MIDI Off", so choice 2 opens backend input 1, the one that Inject addresses
  // below.
  wpMIDIInputMTC = 2;
  c.OpenMidi();
  ASSERT_TRUE(c.InputOpen());
  c.SetEnabled(true);
  uint32_t last = 0;
  c.SetOnMTCTimelineNewFrame([&](uint32_t f) { last = f; });
  ASSERT_TRUE(fake->Inject(1, Sequence()));
  QElapsedTimer t;
  t.start();
  // Events are pumped until the callback has run or 2 s are over. 0 can stand for "nothing yet"
  // because the expected frame is not 0.
  while (last == 0 && t.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(last, 93528u);
  c.Reconnect();
  EXPECT_TRUE(c.InputOpen());
  c.CloseMidi();
  EXPECT_FALSE(c.InputOpen());
  wpMIDIInputMTC = saved;
}

TEST(TimecodeConfigSection, RoundTripAndBadValues) {
  const QByteArray xml =
      "<timecodeconfig startScenePage=\"2\" startSceneIndex=\"3\" startSceneActive=\"true\" endScenePage=\"-1\" "
      "endSceneIndex=\"-1\" endSceneActive=\"false\" startReleaseAll=\"true\" endStopSceneList=\"false\" "
      "endStopTimeline=\"true\" endReconnectMidi=\"false\" midiCommandMidiId=\"176\"/>";
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  TTimecodeConfig c;
  c.Define(DocumentElement(doc));
  EXPECT_EQ(c.MIDICommandMIDIID, 176);
  TXMLDocument out = GetNewXMLDocument();
  c.getXML(out->append_child("timecodeconfig"));
  EXPECT_EQ(KorvaneXMLText(out), KorvaneXMLText(doc));

  // Defaults; out-of-range values keep them.
  ReadKorvaneXMLText(doc, "<timecodeconfig startScenePage=\"500\" startSceneIndex=\"x\" endSceneIndex=\"16\" "
                          "endReconnectMidi=\"maybe\" midiCommandMidiId=\"300\"/>");
  // c still holds the values read above, such as page 2 and command 176, so Define has to put the
  // default in place of a bad value, not leave the earlier one.
  c.Define(DocumentElement(doc));
  EXPECT_EQ(c.StartScenePage, -1);
  EXPECT_EQ(c.StartSceneIndex, -1);
  EXPECT_EQ(c.EndSceneIndex, -1);
  EXPECT_TRUE(c.EndReconnectMIDI);
  EXPECT_EQ(c.MIDICommandMIDIID, 146);
}
