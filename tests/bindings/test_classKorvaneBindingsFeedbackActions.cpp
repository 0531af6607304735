// The MIDI feedback sender: the bytes each feedback entry sends for the state read through the
// bindings facade, over fakes of the facade's neighbours and a recording output.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <array>
#include <vector>

#include "bindings/classAction.h"
#include "bindings/classKorvaneBindings.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "model/DMXPublic.h"

namespace {

using TMessage = std::array<int, 3>;
using TMessages = std::vector<TMessage>;

struct Recorder : IKorvaneFeedbackOutput {
  TMessages sent;
  // Keeps the plain ints without narrowing them, so a value outside the byte range stays visible
  // to the checks.
  void PutShort(int s, int d1, int d2) override { sent.push_back({s, d1, d2}); }
};

// One object plays all six neighbours, so a test sets a field and the facade reads it through
// whichever interface it belongs to.
struct State : IKorvaneMainWindow, IKorvaneWizardFrame, IKorvaneWizards, IKorvanePlayback, IKorvaneLEDPanel,
               IKorvaneCues {
  bool blackout = false;
  int32_t dimmer = 0, scenePage = -1, sceneIndex = -1, playback[20] = {}, blue = 0, inputLevel = 0;
  TKorvaneGenerator generator{false, 0, 0, 0, 0};
  int32_t selectedGroup = 0;
  // cue slots: colour and running state; slots from 8 up lie outside the controller
  struct Cue {
    uint8_t r, g, b;
    bool running;
  } cue{255, 128, 0, true};

  bool GetBlackout() override { return blackout; }
  int32_t GetMasterDimmer() override { return dimmer; }
  void GetActiveSceneIndex(int32_t &p, int32_t &i) override {
    p = scenePage;
    i = sceneIndex;
  }
  int32_t GetInputDMXLevel() override { return inputLevel; }
  int32_t GetSelectedGroup() override { return selectedGroup; }
  TKorvaneGenerator Generator(int32_t, TKorvaneWizardFamily) override { return generator; }
  // Ids from 17 up read as full while playback[] starts at 0, so a 127 sent for a master code
  // shows which id was read.
  int32_t GetLevel(int32_t id) override { return id >= 17 ? 255 : playback[id]; }
  int32_t Get(TKorvanePixMixControl c) override { return c == kpxBlue ? blue : 0; }
  using IKorvaneWizards::Get;
  bool MIDIFeedbackColorRGB(int32_t, int32_t i, int32_t, uint8_t &r, uint8_t &g, uint8_t &b, bool &a) override {
    if (i >= 8)
      return false;
    r = cue.r, g = cue.g, b = cue.b, a = cue.running;
    return true;
  }
  // Only slot 5 exists, and only while the cue runs. The slot is compared as a plain index.
  void Status(int32_t, int32_t i, bool &h, bool &a) override { h = a = i == 5 && cue.running; }
};

class FeedbackTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The output period is a global that decides the span of the wizard speeds. It is fixed before
    // each test and set back in TearDown, because one test changes it.
    CLOCK_TIME = 40;
    MIDIFeedbackInactiveColorPercent = {20, 50};
  }
  void TearDown() override { CLOCK_TIME = 40; }
  // Sends one pass of group over a list holding the one entry.
  TMessages pass(const QString &code, int32_t group, uint16_t off = 0, uint16_t on = 127, uint32_t colorTable = 0,
                 uint16_t data1 = 10, bool shift = false, bool entryShift = false, uint16_t data = 0x90) {
    // The parameter order differs from that of pass(): the status and data 1 come first, then the
    // off and on values.
    TActionFeedbackList list;
    list.SetByActionCode(code, data, data1, off, on, entryShift, colorTable);
    Recorder out;
    sender.ProcessFeedback(list, out, shift, 0, group);
    return out.sent;
  }
  State s;
  TKorvaneBindings kb{{&s, &s, &s, &s, &s, &s}};
  TKorvaneBindingsFeedbackActions sender{kb};
};

TEST_F(FeedbackTest, BooleanAndProportionalEntries) {
  s.blackout = true;
  // Status 144, the entry's data 1, then its on value. With blackout off, the entry's off value is
  // sent in its place.
  EXPECT_EQ(pass("DB02", kfgGeneral), (TMessages{{144, 10, 127}}));
  s.blackout = false;
  EXPECT_EQ(pass("DB02", kfgGeneral), (TMessages{{144, 10, 0}}));
  EXPECT_TRUE(pass("DB02", kfgScenes).empty()) << "only in its own group";

  struct Case {
    int32_t dimmer;
    uint16_t off, on;
    int data2;
  };
  // The level is a percentage between the off and on values with the fraction dropped. 50 of
  // 0..127 is 63.5 and gives 63; running downwards, 127 less 63.5 gives 64 in the same way of
  // counting from below. -20 counts as 0 and sends the off value 10.
  for (const Case &c : {Case{100, 0, 127, 127}, Case{50, 0, 127, 63}, Case{0, 0, 127, 0},
                        // off 127 / on 0 runs downwards and never leaves 0..127
                        Case{0, 127, 0, 127}, Case{100, 127, 0, 0}, Case{50, 127, 0, 64},
                        // values outside the range are taken at its ends
                        Case{250, 0, 127, 127}, Case{-20, 10, 100, 10}}) {
    s.dimmer = c.dimmer;
    EXPECT_EQ(pass("AF01", kfgGeneral, c.off, c.on), (TMessages{{144, 10, c.data2}}))
        << c.dimmer << " " << c.off << ".." << c.on;
  }
}

TEST_F(FeedbackTest, WizardSpeedsSpanTheOutputPeriod) {
  // At 40 the speeds run over 1..1500. The slowest end sends 0, 750 lies just under the middle at
  // 63, and 1500 sends 127.
  for (const auto &[speed, data2] : {std::pair{1, 0}, {750, 63}, {1500, 127}}) {
    s.generator.Speed = speed;
    EXPECT_EQ(pass("SF12", kfgWizard), (TMessages{{144, 10, data2}})) << speed;
  }
  CLOCK_TIME = 25;  // 1..2400 cycles
  // The span has grown to 2400, so 1200 is now the middle and again gives 63.
  s.generator.Speed = 1200;
  EXPECT_EQ(pass("SF12", kfgWizard), (TMessages{{144, 10, 63}}));
  s.selectedGroup = -1;
  EXPECT_EQ(pass("SF12", kfgWizard), (TMessages{{144, 10, 0}})) << "no group selected reads 0";
  // Groups count from 0 and the codes from 1, so group 2 lights WG03 and not WG02.
  s.selectedGroup = 2;
  EXPECT_EQ(pass("WG03", kfgWizard), (TMessages{{144, 10, 127}}));
  EXPECT_EQ(pass("WG02", kfgWizard), (TMessages{{144, 10, 0}}));
}

TEST_F(FeedbackTest, ScenesOnAnyPageAndTheShiftLayer) {
  // Page 7 plays no part in the result: index 2 lights MX03 whatever the page is, as the codes
  // count from 1.
  s.scenePage = 7;
  s.sceneIndex = 2;
  EXPECT_EQ(pass("MX03", kfgScenes), (TMessages{{144, 10, 127}}));
  EXPECT_EQ(pass("MX02", kfgScenes), (TMessages{{144, 10, 0}}));
  // With no active scene the index is -1, which is what MX00 stands for, so that entry lights.
  s.scenePage = s.sceneIndex = -1;
  EXPECT_EQ(pass("MX00", kfgScenes), (TMessages{{144, 10, 127}}));
  EXPECT_EQ(pass("MXA1", kfgScenes), TMessages{}) << "letters in the number part";

  // SS02: an unshifted entry only while shift is off (its off value), a shifted one only while on.
  EXPECT_EQ(pass("SS02", kfgWizard, 1, 2, 0, 10, false, false), (TMessages{{144, 10, 1}}));
  EXPECT_EQ(pass("SS02", kfgWizard, 1, 2, 0, 10, true, false), TMessages{});
  // The shifted entry is sent while shift is on, and with its on value 2.
  EXPECT_EQ(pass("SS02", kfgWizard, 1, 2, 0, 10, true, true), (TMessages{{144, 10, 2}}));
}

TEST_F(FeedbackTest, PlaybackPixMixAndOpenCodes) {
  s.playback[0] = 255;
  s.inputLevel = 100;
  EXPECT_EQ(pass("FF01", kfgPlayback), (TMessages{{144, 10, 127}}));
  // Slot 16 of the fake holds 0, so a 127 here can only come from an id of 17 or more. FF17 is
  // therefore read as a master and not as a seventeenth fader.
  EXPECT_EQ(pass("FF17", kfgPlayback), (TMessages{{144, 10, 127}}));
  for (const char *master : {"FF18", "FF19", "FF99"})
    EXPECT_EQ(pass(master, kfgPlayback), (TMessages{{144, 10, 127}})) << master;
  EXPECT_EQ(pass("FF00", kfgPlayback), TMessages{}) << "no fader before the first";
  s.blue = 128;
  // 128 of 255 scaled to 127 is 63.7, and the fraction is dropped.
  EXPECT_EQ(pass("LF12", kfgPixMix), (TMessages{{144, 10, 63}}));
  // Tried in groups 0 to 7, so that these codes are shown to be silent everywhere and not only in
  // the wrong group.
  for (const char *silent : {"AF02", "SF23", "WF23"})
    for (int group = 0; group < 8; ++group)
      EXPECT_EQ(pass(silent, group), TMessages{}) << silent;
  for (const char *code : {"DB02", "MX00", "FF18", "LF12", "SS02", "CB05"})
    EXPECT_EQ(pass(code, 7), TMessages{}) << "group 7 is never processed";
}

TEST_F(FeedbackTest, CueButtonsInRGBAndColourTableModes) {
  // Mode 2 sends red, green and blue as three messages on data 1 20, 21 and 22. Each colour is
  // halved to fit seven bits: 255 gives 127 and 128 gives 64.
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 2, 20), (TMessages{{144, 20, 127}, {144, 21, 64}, {144, 22, 0}}));
  s.cue.running = false;
  // A cue that is not running is dimmed to 20 percent after the halving: 127 becomes 25 and 64
  // becomes 12, both rounded down.
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 2, 20), (TMessages{{144, 20, 25}, {144, 21, 12}, {144, 22, 0}}));
  s.cue.running = true;
  // the colour orders
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 3, 20), (TMessages{{144, 20, 0}, {144, 21, 127}, {144, 22, 64}}));
  // Mode 7 sends green, red, blue, while mode 3 above sends blue, red, green. The data 1 numbers
  // still rise in the order of sending.
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 7, 20), (TMessages{{144, 20, 64}, {144, 21, 127}, {144, 22, 0}}));
  // nothing outside the controller, past data 1 125, or in a mode the desk does not know
  EXPECT_EQ(pass("CB09", kfgCUEs, 0, 127, 2, 20), TMessages{});
  // Three messages from 126 would need data 1 128, which is above 127, so none of the three is
  // sent.
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 2, 126), TMessages{});
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 8, 20), TMessages{});
  EXPECT_EQ(pass("CB05", kfgCUEs, 0, 127, 255, 20), TMessages{});
  // Mode 0 sends the plain on or off value from the slot's running state. CB05 means slot 5
  // itself, unlike the scene codes, which count from 1.
  EXPECT_EQ(pass("CB05", kfgCUEs), (TMessages{{144, 10, 127}})) << "mode 0: running";
}

// Entries as a damaged file may hold: whatever they say, no byte leaves out of range.
TEST_F(FeedbackTest, NoInvalidByteOverRandomEntries) {
  // A fixed seed, so a failing run can be repeated with the same entries.
  QRandomGenerator rng(63);
  // Codes of the different groups, together with a few malformed ones and an empty one that must
  // not upset the number parsing.
  const QStringList codes{"DB02", "AF01", "AF03", "UF90", "MX03", "MQ01", "XB02", "XF05", "XF35", "FF03", "FF17",
                          "PF01", "PF05", "PB01", "LF01", "LB03", "SS02", "SF12", "SF33", "WF01", "WF12", "WG04",
                          "CB05", "CB01", "CP00", "CBxx", "X", ""};
  // These readings lie outside their ranges on purpose, so that the limits are tested on the state
  // as well as on the entries.
  s.dimmer = 300;
  s.blue = -40;
  s.generator.Speed = 1 << 30;
  Recorder out;
  // Each round gives every code (both layers) new random bytes, colour modes and shift.
  for (int round = 0; round < 200; ++round) {
    // A new list for each round, while the recorder above gathers the messages of all rounds.
    TActionFeedbackList list;
    for (const QString &code : codes) {
      // Drawn in a stated order (the last argument first), the same entries for every compiler.
      const int shift = rng.bounded(256);
      const bool on = rng.bounded(2) == 1;
      const auto d = uint16_t(rng.generate()), c = uint16_t(rng.generate()), b = uint16_t(rng.generate()),
                 a = uint16_t(rng.generate());
      list.SetByActionCode(code, a, b, c, d, on, shift);
    }
    // Runs past both ends of the groups: -1 and 8 must be harmless as well.
    for (int group = -1; group <= 8; ++group)
      for (bool shift : {false, true})
        sender.ProcessFeedback(list, out, shift, group % 3, group);
  }
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(out.sent.empty());
  for (const TMessage &m : out.sent) {
    // A MIDI status byte has its top bit set, and data bytes have it clear, which gives the limits
    // 0x80..0xFF and 0..127.
    EXPECT_GE(m[0], 0x80);
    EXPECT_LE(m[0], 0xFF);
    EXPECT_GE(m[1], 0);
    EXPECT_LE(m[1], 127);
    EXPECT_GE(m[2], 0);
    EXPECT_LE(m[2], 127);
  }
}

}  // namespace
