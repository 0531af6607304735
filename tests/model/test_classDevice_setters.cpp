/*
 * Exercises the calls that turn a fixture's settings into DMX values, mainly by comparing the
 * exact set of channels a call writes. A typical test gives a device a start channel and some
 * roles, calls a setter, and reduces the buffer to a map of entries that are not -1, so a stray
 * write fails just like a missing one. A role lands on start + relative channel - 1, and targets
 * outside 1 to CHANNEL_COUNT_CONST must be dropped. Pan and tilt also reach the shared POPanTilt,
 * which outlives a single test.
 */
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "model/DMXColors.h"
#include "model/classDevice.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {
using Written = std::map<int, int32_t>;

// The channels a buffer sets (everything not -1).
Written writtenOutput(const TProcessOutput &po) {
  // The scan starts at 1 because DMX channels count from 1; element 0 is not part of the output
  // and is not looked at here.
  Written w;
  for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch)
    if (po.channels[static_cast<size_t>(ch)] != -1)
      w[ch] = po.channels[static_cast<size_t>(ch)];
  return w;
}

class SetterTest : public ::testing::Test {
protected:
  // Cleared on both sides: values left by an earlier test would spoil a comparison with POPanTilt,
  // and values left by this one would reach the next test in the process.
  void SetUp() override { POPanTilt.ResetChannelsFull(); }
  void TearDown() override { POPanTilt.ResetChannelsFull(); }

  // Gives the fixture the role on its fixture channel.
  static void role(TDevice &d, int type, int channel) {
    d.SetChannelAvailable(type, true);
    d.ChannelType[static_cast<size_t>(type)] = channel;
  }

  std::unique_ptr<TProcessOutput> po = std::make_unique<TProcessOutput>();
  TDevice d;
};

// With start 100 and channel 6 the target is 100 + 6 - 1 = 105. The edges are 24570 with 7, which
// gives 24576 and is the last channel, and -2 with 4, which gives 1 and is the first. The
// 0x7FFFFFF0 row adds up to more than 32 bits can hold and must still write nothing.
TEST_F(SetterTest, RolesAreWrittenOnlyInsideTheOutputSpace) {
  struct Case {
    int32_t start;
    int channel;
    int expected; // absolute channel written, 0 = none
  } cases[] = {{1, 1, 1},           {100, 6, 105},        {24570, 5, 24574}, {24570, 6, 24575},
               {24570, 7, 24576},   {24570, 8, 0},        {-2, 1, 0},        {-2, 3, 0},
               {-2, 4, 1},          {0x7FFFFFF0, 100, 0}, {1, -5, 0},        {1, 0, 0}};
  for (const Case &c : cases) {
    TDevice f;
    f.StartChannel = c.start;
    role(f, CHANNEL_DIMMER, c.channel);
    auto out = std::make_unique<TProcessOutput>();
    f.SetDimmer(*out, 200);
    EXPECT_EQ(writtenOutput(*out), (c.expected ? Written{{c.expected, 200}} : Written{}))
        << "start " << c.start << " channel " << c.channel;
  }
}

// Runs one check over several setters through member pointers. The first call comes before the
// role exists and must leave the buffer untouched; afterwards 11 + 3 - 1 = 13 is the sole target,
// and the neighbour CHANNEL_OTHER on 14 must stay unset.
TEST_F(SetterTest, SingleRoleSettersWriteTheirRoleOnly) {
  struct Case {
    int type;
    void (TDevice::*set)(TProcessOutput &, uint8_t) const;
  } cases[] = {{CHANNEL_DIMMER, &TDevice::SetDimmer}, {CHANNEL_STROBE, &TDevice::SetStrobe},
               {CHANNEL_GOBO1, &TDevice::SetGobo},    {CHANNEL_WHITE, &TDevice::SetWhite},
               {CHANNEL_AMBAR, &TDevice::SetAmbar},   {CHANNEL_UV, &TDevice::SetUV}};
  for (const Case &c : cases) {
    TDevice f;
    f.StartChannel = 11;
    auto out = std::make_unique<TProcessOutput>();
    (f.*c.set)(*out, 77);
    EXPECT_TRUE(writtenOutput(*out).empty()) << "type " << c.type << " absent";
    role(f, c.type, 3);
    role(f, CHANNEL_OTHER, 4);
    (f.*c.set)(*out, 77);
    EXPECT_EQ(writtenOutput(*out), (Written{{13, 77}})) << "type " << c.type;
  }
}

TEST_F(SetterTest, ColourAndGoboWheels) {
  d.StartChannel = 1;
  role(d, CHANNEL_COLOR1, 2);
  // No gobo role exists yet, so 40 is dropped while the colour value still goes out; one absent
  // role must not block the other. The buffer is reused below, where 31 replaces 30.
  d.SetColorIGoboI(*po, 30, 40);
  EXPECT_EQ(writtenOutput(*po), (Written{{2, 30}}));
  role(d, CHANNEL_GOBO1, 5);
  d.SetColorIGoboI(*po, 31, 41);
  EXPECT_EQ(writtenOutput(*po), (Written{{2, 31}, {5, 41}}));
}

TEST_F(SetterTest, PanTiltGoesIntoTheBufferAndThePanTiltBase) {
  d.StartChannel = 101;
  role(d, CHANNEL_PAN, 1);
  role(d, CHANNEL_TILT, 2);
  role(d, CHANNEL_TILTFINE, 4);
  // The arguments run pan, tilt, pan fine, tilt fine. Without a pan fine role the 30 disappears,
  // while 40 reaches 101 + 4 - 1 = 104.
  d.SetPanTilt(*po, 10, 20, 30, 40);
  const Written expected{{101, 10}, {102, 20}, {104, 40}};
  EXPECT_EQ(writtenOutput(*po), expected);
  EXPECT_EQ(writtenOutput(POPanTilt), expected);

  TDevice second;
  second.StartChannel = 201;
  role(second, CHANNEL_PAN2, 1);
  role(second, CHANNEL_PAN2FINE, 2);
  role(second, CHANNEL_TILT2, 3);
  role(second, CHANNEL_TILT2FINE, 4);
  // An ordinary pan role on 205 is added to prove that the second pan/tilt pair leaves the first
  // one alone. Note the order below: argument 2 is the coarse tilt on 203, argument 3 the fine pan
  // on 202.
  role(second, CHANNEL_PAN, 5);
  auto out = std::make_unique<TProcessOutput>();
  second.SetPanTilt2(*out, 1, 2, 3, 4);
  EXPECT_EQ(writtenOutput(*out), (Written{{201, 1}, {202, 3}, {203, 2}, {204, 4}}));
  EXPECT_EQ(POPanTilt.channels[203], 2);
}

TEST_F(SetterTest, PanTiltReadBack) {
  d.StartChannel = 1;
  role(d, CHANNEL_PAN, 1);
  role(d, CHANNEL_PANFINE, 2);
  role(d, CHANNEL_TILT, 3);
  // Both start at 9 so that the checks prove they were really overwritten. The coarse channel
  // forms the high byte and the fine one the low byte, so 0x12 and 0x34 give 0x1234; tilt has no
  // fine role and gets a zero low byte.
  uint16_t pan = 9, tilt = 9;
  po->channels[1] = 0x12;
  po->channels[2] = 0x34;
  po->channels[3] = 0xAB;
  d.GetPanTiltChannelOutValues(*po, pan, tilt);
  EXPECT_EQ(pan, 0x1234);
  EXPECT_EQ(tilt, 0xAB00);
  // An unset coarse channel counts as 0 instead of carrying its -1 into the result, which leaves
  // the fine byte 0x34.
  po->channels[1] = -1;
  d.GetPanTiltChannelOutValues(*po, pan, tilt);
  EXPECT_EQ(pan, 0x0034);
  // A device without these roles must overwrite both outputs with 0, as they still hold 0x0034 and
  // 0xAB00 from the previous read.
  TDevice none;
  none.GetPanTiltChannelOutValues(*po, pan, tilt);
  EXPECT_EQ(pan + tilt, 0);
}

// The colour is reduced to one brightness: red 255 * 0.114 is 29.07, written as 29, whereas full
// blue gives 76. Without a dimmer role the call returns false and writes nothing. The red role on
// channel 3 must stay unused, and a fine dimmer receives the same value as the coarse one.
TEST_F(SetterTest, RGBOnASingleColourLedGoesToItsDimmer) {
  d.FixType = ftLED1Round;
  d.StartChannel = 1;
  EXPECT_FALSE(d.SetRGB(*po, 255, 0, 0, false, 0, 0));
  EXPECT_TRUE(writtenOutput(*po).empty());
  role(d, CHANNEL_DIMMER, 1);
  role(d, CHANNEL_CYANRED, 3);
  EXPECT_TRUE(d.SetRGB(*po, 255, 0, 0, false, 0, 0));
  EXPECT_EQ(writtenOutput(*po), (Written{{1, 29}})) << "red weighs 0.114; nothing else written";
  role(d, CHANNEL_DIMMERFINE, 2);
  d.FixType = ftLED1Rect;
  EXPECT_TRUE(d.SetRGB(*po, 0, 0, 255, false, 0, 0));
  EXPECT_EQ(writtenOutput(*po), (Written{{1, 76}, {2, 76}}));
}

TEST_F(SetterTest, RGBOnAMixingFixtureIsWrittenAsGiven) {
  d.FixType = ftLEDRGBRound;
  d.StartChannel = 10;
  EXPECT_FALSE(d.SetRGB(*po, 1, 2, 3, false, 0, 0)) << "no mixing, no wheel";
  // The offset arithmetic needs the three role constants to be consecutive; they then take
  // relative channels 1, 2 and 3, which are 10, 11 and 12 in the output.
  for (int t : {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE})
    role(d, t, t - CHANNEL_CYANRED + 1);
  // The CMY setting must not invert what SetRGB writes: 200, 100, 0 arrive as they are, not as 55,
  // 155, 255.
  d.SetUseColorAsCMY(true);
  EXPECT_TRUE(d.SetRGB(*po, 200, 100, 0, false, 0, 0));
  EXPECT_EQ(writtenOutput(*po), (Written{{10, 200}, {11, 100}, {12, 0}}));
}

TEST_F(SetterTest, RGBOnAColourWheel) {
  d.FixType = ftMovingHead;
  d.StartChannel = 1;
  role(d, CHANNEL_COLOR1, 5);
  role(d, CHANNEL_COLOR1FINE, 6);
  // With the flag false the wheel position comes straight from the argument 42, and no slot is
  // looked up.
  EXPECT_TRUE(d.SetRGB(*po, 255, 0, 0, false, 42, 99));
  EXPECT_EQ(writtenOutput(*po), (Written{{5, 42}})) << "the fine value is not written";

  TDeviceParametersValues &wheel = *d.ParametersValues[CHANNEL_COLOR1];
  // The two numbers after the second string are the slot's value and its fine value; the
  // WizardColours test reads the same Red entry back as 16 and 8.
  wheel.AddParameterValue("White", "A", 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A');
  wheel.AddParameterValue("Red", "G", 16, 8, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'G');
  // With the flag true the colour is matched against the slots. 250, 5, 5 is not pure red but
  // still finds Red, so 16 is written instead of 42.
  EXPECT_TRUE(d.SetRGB(*po, 250, 5, 5, true, 42, 0));
  EXPECT_EQ(writtenOutput(*po), (Written{{5, 16}}));
  EXPECT_TRUE(d.SetRGB(*po, 0, 0, 255, true, 42, 0)) << "no blue on the wheel";
  EXPECT_EQ(writtenOutput(*po), (Written{{5, 0}}));
}

TEST_F(SetterTest, ChannelValueByType) {
  d.StartChannel = 1;
  role(d, CHANNEL_DIMMER, 1);
  role(d, CHANNEL_DIMMERFINE, 2);
  role(d, CHANNEL_FROST, 3);
  role(d, CHANNEL_SPECIAL6, 4);
  role(d, CHANNEL_CYANRED, 5);
  // These entries are offsets added directly to the start channel, unlike roles, which subtract 1:
  // 1 + 9 = 10 and 1 + 7 = 8.
  d.DimmerChannels.Add(9);
  d.DimmerChannels.Add(7);
  struct Case {
    TFixtureResourceFilter filter;
    bool sameToFine;
    Written expected;
  } cases[] = {{frfDimmer, false, {{1, 200}, {2, 7}}},
               {frfDimmer, true, {{1, 200}, {2, 200}}},
               {frfWash, false, {{3, 200}}},
               {frfSpecial6, false, {{4, 200}}},
               {frfDimmers, false, {{10, 200}, {8, 200}}},
               {frfGobo, false, {}},
               {frfColor, false, {}},
               {frfNone, false, {}},
               {frfAll, false, {}},
               {frfPanTilt, false, {}},
               {frfMacro, false, {}}};
  for (const Case &c : cases) {
    auto out = std::make_unique<TProcessOutput>();
    // The final 7 is the fine value, used when sameToFine is false; otherwise the fine channel
    // repeats 200. The colour filter writes nothing although a red role exists.
    d.SetChannelValueByType(c.filter, *out, 200, true, c.sameToFine, 7);
    EXPECT_EQ(writtenOutput(*out), c.expected) << "filter " << int(c.filter);
  }
}

TEST_F(SetterTest, ExtraDimmerChannels) {
  d.StartChannel = 24570;
  d.DimmerChannels.Add(2);  // 24572
  d.DimmerChannels.Add(6);  // 24576
  d.DimmerChannels.Add(7);  // beyond
  // The second argument picks an entry of DimmerChannels and the third is the value. Entry 2 leads
  // to 24570 + 7 = 24577 and is dropped. The call with -1 comes last, so its 5 is what remains on
  // 24570.
  d.SetDimmersValue(*po, 0, 1);
  d.SetDimmersValue(*po, 1, 2);
  d.SetDimmersValue(*po, 2, 3);
  d.SetDimmersValue(*po, 3, 4);
  d.SetDimmersValue(*po, -1, 5); // entry 0 stands in: the fixture's first channel
  EXPECT_EQ(writtenOutput(*po), (Written{{24570, 5}, {24572, 1}, {24576, 2}}));

  // This array has no unused front element, so channel 24576 sits in element 24575. Entry 2 would
  // need element 24576, one past the end, and has to be skipped.
  std::array<int32_t, CHANNEL_COUNT_CONST> plain{};
  d.SetDimmersValueInArray(plain, 1, 9);
  d.SetDimmersValueInArray(plain, 2, 9);
  EXPECT_EQ(plain[24575], 9) << "element 0 is channel 1";
  TDevice pseudo;
  // Start -2 plus offset 1 is -1, so both the indexed call and the frfDimmers path must leave the
  // buffer alone.
  pseudo.StartChannel = -2;
  pseudo.DimmerChannels.Add(1);
  auto out = std::make_unique<TProcessOutput>();
  pseudo.SetDimmersValue(*out, 0, 9);
  pseudo.SetChannelValueByType(frfDimmers, *out, 9, false, false, 0);
  EXPECT_TRUE(writtenOutput(*out).empty());
}

// A range that sticks out is clipped, not rejected: start -2 with 4 channels covers -2 to 1 and
// still writes channel 1. A count of 0 writes nothing.
TEST_F(SetterTest, AllChannelsOfTheFixtureWithinTheOutputSpace) {
  struct Case {
    int32_t start, count;
    Written expected;
  } cases[] = {{24575, 4, {{24575, 5}, {24576, 5}}}, {-2, 4, {{1, 5}}}, {7, 0, {}}, {3, 2, {{3, 5}, {4, 5}}}};
  for (const Case &c : cases) {
    TDevice f;
    f.StartChannel = c.start;
    f.ChannelCount = c.count;
    auto out = std::make_unique<TProcessOutput>();
    f.SetAllDMXChannelsTo(*out, 5);
    EXPECT_EQ(writtenOutput(*out), c.expected) << c.start;
  }
  d.StartChannel = 24575;
  d.ChannelCount = 4;
  // The two channels are preset because a buffer that starts unset could not show that -1 really
  // clears them.
  po->channels[24575] = 3;
  po->channels[24576] = 3;
  d.SetAllDMXChannelsTo(*po, -1);
  EXPECT_TRUE(writtenOutput(*po).empty());
}

TEST_F(SetterTest, Macros) {
  d.StartChannel = 24570;
  // Were this earlier macro used as well, its item would appear on 24571, which the expected map
  // does not contain.
  d.Macros.Add("Lamp on")->Add(2, 20);
  TMacro *m = d.Macros.Add("Lamp on"); // the last macro of the name is used
  m->Add(1, 10);
  m->Add(3, 30);
  m->Add(1, 11); // a later item on the same channel wins
  m->Add(7, 70); // 24576
  m->Add(8, 80); // beyond the output space
  m->Add(0, 1);  // the channel before the fixture's first
  // An unknown name and a name in different case are both ignored without an error.
  d.SetMacro(*po, "Lamp off");
  d.SetMacro(*po, "lamp on");
  EXPECT_TRUE(writtenOutput(*po).empty());
  d.SetMacro(*po, "Lamp on");
  EXPECT_EQ(writtenOutput(*po), (Written{{24569, 1}, {24570, 11}, {24572, 30}, {24576, 70}}));

  TDevice pseudo;
  pseudo.StartChannel = -2;
  TMacro *p = pseudo.Macros.Add("m");
  p->Add(1, 5);
  // Items count like roles, so 3 leads to -2 + 3 - 1 = 0 and is dropped, while 4 leads to channel
  // 1.
  p->Add(3, 5);
  p->Add(4, 6);
  auto out = std::make_unique<TProcessOutput>();
  pseudo.SetMacro(*out, "m");
  EXPECT_EQ(writtenOutput(*out), (Written{{1, 6}}));
}

TEST_F(SetterTest, WizardColours) {
  role(d, CHANNEL_COLOR1, 1);
  TDeviceParametersValues &wheel = *d.ParametersValues[CHANNEL_COLOR1];
  wheel.AddParameterValue("Red", "G", 16, 8, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'G');
  wheel.AddParameterValue("Black", "X", 200, 9, 210, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'X');

  // A reference, so the checks after each reset see the slot as the reset left it. Marking it
  // active is what protects its changed red value from a reset with false.
  TDeviceWizardColor &red = d.WizardColors[6];
  red.active = true;
  red.r = 1;
  d.WizardColors[30].r = 77;
  d.ResetWizardColors(false);
  EXPECT_EQ(red.r, 1) << "a slot the user set is kept";
  EXPECT_EQ(d.WizardColors[7].colorI, 16) << "Red D finds the red slot";
  EXPECT_EQ(d.WizardColors[7].colorIFine, 8);
  EXPECT_EQ(d.WizardColors[23].colorI, 0) << "Off never gets a wheel value";
  EXPECT_EQ(d.WizardColors[24].colorI, 200) << "a custom colour is black here";
  // With true, even an active slot returns to its defaults and gets its wheel value looked up
  // again.
  d.ResetWizardColors(true);
  EXPECT_FALSE(red.active);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(red.a, 102);
  EXPECT_EQ(red.w, 29);
  EXPECT_EQ(red.u, 102);
  EXPECT_EQ(red.colorI, 16);
  EXPECT_EQ(d.WizardColors[30].r, 77) << "slots 28..31 are left alone";
}
} // namespace
