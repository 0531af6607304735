/*
 * Checks the fixture object without its 3D output: construction defaults, channel roles, channel
 * naming, the map of custom pixels and the speed of simulated movement. A role is a channel type
 * used as an index into two arrays, one saying whether the fixture has it and one giving its
 * channel, counted from 1. Naming reads these roles, the fixture type and the LED settings and
 * writes into the existing lines of ChannelDesc, so a test has to fill those lines first. Two
 * tests also touch global state, the channel type map and CLOCK_TIME, and set it back before they
 * end.
 */
#include "model/classDevice.h"

#include "model/DMXColors.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
TEST(Device, ConstructionDefaults) {
  TDevice d;
  EXPECT_EQ(d.FixType, ftNone);
  EXPECT_EQ(d.Color3d, RGBColor(255, 255, 255));
  EXPECT_EQ(d.Angle3DPan, 540);
  EXPECT_EQ(d.Angle3DTilt, 270);
  EXPECT_EQ(d.Strobe3dCloseStart, 10);
  EXPECT_EQ(d.Strobe3dCloseEnd, 20);
  EXPECT_EQ(d.Strobe3dStrobeStart, 21);
  EXPECT_EQ(d.Strobe3dStrobeEnd, 254);
  EXPECT_EQ(d.OpenAngle3DStart, 10);
  EXPECT_EQ(d.OpenAngle3DEnd, 15);
  EXPECT_EQ(d.Time3dPan, 50);
  EXPECT_EQ(d.Time3dTilt, 50);
  EXPECT_TRUE(d.Wash3dLinear);
  EXPECT_EQ(d.LightIntensityLumens, 20000);
  EXPECT_EQ(d.LightDistance, 30);
  // The four centre corrections are checked as one sum, 508, which is reached with 127 in each.
  EXPECT_EQ(d.PTCorrPan + d.PTCorrFinePan + d.PTCorrTilt + d.PTCorrFineTilt, 4 * 127);
  EXPECT_EQ(d.WizardGroup, -1);
  EXPECT_FALSE(d.LedFrameColorCorrection);
  EXPECT_EQ(d.LedFrameColorCorrectionC + d.LedFrameColorCorrectionM + d.LedFrameColorCorrectionY, 600);
  EXPECT_EQ(d.Row3d, 2);
  EXPECT_EQ(d.Col3d, 2);
  EXPECT_EQ(d.PixelSize3d, 100);
  EXPECT_EQ(d.LedFrameZ, 1);
  EXPECT_EQ(d.RingCount, 2);
  EXPECT_EQ(d.FLastColorValue, 255);
  EXPECT_EQ(d.FLastGoboValue, 255);
  EXPECT_EQ(d.FDeviceIcon.size(), QSize(32, 32));
  EXPECT_EQ(d.FUIBitmap.size(), QSize(32, 32));
  EXPECT_TRUE(d.ChannelDesc.isEmpty());
  EXPECT_EQ(d.Macros.Count(), 0);

  // Visualiser records: their length (without the two length bytes), then the record code.
  const auto &create = d.wKVis3aCreateObj.Raw();
  // The length is stored low byte first. The shift binds tighter than the OR, so no brackets are
  // needed.
  EXPECT_EQ(create[0] | create[1] << 8, 91);
  EXPECT_EQ(create[2], 43);
  EXPECT_EQ(d.wKVis3aCreateObj.GetParam(1) + d.wKVis3aCreateObj.GetParam(8), 0);
  // Only the low length byte is compared here, which is enough for lengths below 256.
  EXPECT_EQ(d.wKVis3bUpdateObjSimple.Raw()[0], 8);
  EXPECT_EQ(d.wKVis3bUpdateObjSimple.Raw()[2], 49);
  EXPECT_EQ(d.wKVis3bUpdateObjComplex.Raw()[0], 23);
  EXPECT_EQ(d.wKVis3bUpdateObjComplex.Raw()[2], 50);
  EXPECT_TRUE(d.wKVis3bUpdateObjMatrixArray.empty());
  EXPECT_EQ(d.wKVisLastArrayCnt, 0);

  // Value lists exist for the 19 types with a family list.
  int lists = 0;
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    lists += d.ParametersValues[static_cast<size_t>(t)] != nullptr;
  // Types such as pan have no list and hold null, so code that walks this array must test each
  // entry.
  EXPECT_EQ(lists, 19);
  EXPECT_NE(d.ParametersValues[CHANNEL_COLOR1], nullptr);
  EXPECT_NE(d.ParametersValues[CHANNEL_CYANRED], nullptr);
  EXPECT_EQ(d.ParametersValues[CHANNEL_PAN], nullptr);

  // The wizard colours start from the named colours; no wheel, so no wheel values.
  EXPECT_FALSE(d.WizardColors[6].active);
  EXPECT_EQ(d.WizardColors[6].r, 255);
  EXPECT_EQ(d.WizardColors[6].a, 102);
  EXPECT_EQ(d.WizardColors[6].w, 29);
  EXPECT_EQ(d.WizardColors[6].colorI, 0);
}

// An absent role has its flag off and channel 0, a number no real channel has, since fixture
// channels count from 1.
TEST(Device, RolesOfANewFixtureAreAbsent) {
  TDevice d;
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    EXPECT_FALSE(d.GetChannelAvailable(t));
    EXPECT_EQ(d.ChannelType[static_cast<size_t>(t)], 0);
  }
  EXPECT_FALSE(d.HasAnyPanTilt());
  EXPECT_FALSE(d.HasPanTilt2());
  EXPECT_FALSE(d.GetUseColorAsCMY() || d.GetPan2Wizard() || d.GetTilt2Wizard() || d.GetUseVirtualDimmer());
  EXPECT_EQ(d.GetDeviceIndex(), 0);
}

// The named getters and setters and the access by type work on the same array entries, so a value
// set one way is visible the other way. Some names differ from their type, such as Y, which is the
// yellow and blue entry.
TEST(Device, RolePropertiesAreThePlainEntries) {
  TDevice d;
  d.ChannelCount = 16;
  d.SetPanChannel(600);
  EXPECT_EQ(d.GetPanChannel(), 600) << "not checked against the channel count";
  EXPECT_EQ(d.ChannelType[CHANNEL_PAN], 600);
  d.SetUVAvailable(true);
  EXPECT_TRUE(d.ChannelAvalability[CHANNEL_UV]);
  d.SetSpeedGoboChangeChannel(7);
  EXPECT_EQ(d.ChannelType[CHANNEL_GOBOCHANGESPEED], 7);
  d.SetYChannel(3);
  EXPECT_EQ(d.ChannelType[CHANNEL_YELLOWBLUE], 3);
  d.SetChannelAvailable(CHANNEL_CYANRED, true);
  EXPECT_TRUE(d.GetChannelAvailable(CHANNEL_CYANRED));

}

// A fine channel alone is enough to count as movement. The second pan and tilt pair is reported by
// HasPanTilt2 and does not count for HasAnyPanTilt, which also answers no for a super colour
// fixture that has pan.
TEST(Device, PanTiltTests) {
  struct Case {
    std::vector<int> available;
    bool superColor;
    bool any, second;
  } cases[] = {{{CHANNEL_TILTFINE}, false, true, false},
               {{CHANNEL_PAN2, CHANNEL_TILT2}, false, false, true},
               {{CHANNEL_PAN}, true, false, false},
               {{CHANNEL_PAN2FINE}, false, false, true},
               {{CHANNEL_TILT, CHANNEL_TILT2FINE}, false, true, true}};
  for (const Case &c : cases) {
    TDevice d;
    for (int t : c.available)
      d.SetChannelAvailable(t, true);
    d.IsForSuperColor = c.superColor;
    EXPECT_EQ(d.HasAnyPanTilt(), c.any) << c.available.front();
    EXPECT_EQ(d.HasPanTilt2(), c.second) << c.available.front();
  }
}

TEST(Device, FeedsTheChannelTypeMap) {
  TDevice panel;
  panel.FixType = ftMovingPanelRound;
  panel.StartChannel = 11;
  panel.ChannelCount = 20;
  // Counted within the fixture, so the LED run begins at 11 + 3 - 1 = 13. It spans ChannelCount
  // channels from there, up to 13 + 20 - 1 = 32.
  panel.LedFrameStartChannel = 3;
  panel.LedFrameColorMode = 2;
  panel.SetPanAvailable(true);
  panel.SetPanChannel(1);
  TDevice pack;
  pack.FixType = ftDimmer;
  pack.StartChannel = 24574;
  pack.ChannelCount = 6;
  const std::array<TChannelTypeDevice, 2> devices{panel.GetChannelTypeDevice(), pack.GetChannelTypeDevice()};
  EXPECT_TRUE(devices[0].LEDFrame);
  EXPECT_FALSE(devices[0].ConventionalDimmer);
  EXPECT_TRUE(devices[1].ConventionalDimmer);
  RefreshChannelTypesAndDefinitions(devices);
  EXPECT_EQ(wpChannelType[11], CHANNEL_PAN);
  // Channel 12 belongs to the fixture but has neither a role nor an LED pixel, hence the type for
  // other channels.
  EXPECT_EQ(wpChannelType[12], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[13], CHANNEL_LEDPANEL);
  EXPECT_EQ(wpChannelType[32], CHANNEL_LEDPANEL);
  EXPECT_EQ(wpChannelType[33], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[24576], CHANNEL_DIMMER);
  // Rebuilds the global map without fixtures, so these channels do not carry over into later
  // tests.
  RefreshChannelTypesAndDefinitions({});
}

TEST(Device, ConventionalDimmerNamesOnlyTheUnnamedChannels) {
  TDevice d;
  d.FixType = ftDimmer;
  d.ChannelCount = 4;
  // A name of blanks counts as unnamed. The number in a new name is the channel's position, so the
  // third line becomes "dimmer3" even though the second was skipped.
  d.ChannelDesc = QStringList{"", "Front wash", "  ", ""};
  d.pAutoChannelName();
  EXPECT_EQ(d.ChannelDesc, (QStringList{"dimmer1", "Front wash", "dimmer3", "dimmer4"}));
  // The first call has filled the lines, so another word changes nothing until the names are
  // cleared.
  d.pAutoChannelName(QStringLiteral("canal"));
  EXPECT_EQ(d.ChannelDesc[0], "dimmer1");
  d.pClearChannelNames();
  EXPECT_EQ(d.ChannelDesc, (QStringList{"", "", "", ""}));

  // A channel count from a bad file names what the lines hold, at once.
  d.ChannelCount = std::numeric_limits<int32_t>::max();
  d.pAutoChannelName();
  EXPECT_EQ(d.ChannelDesc.size(), 4);
  EXPECT_EQ(d.ChannelDesc[3], "dimmer4");
  d.FixType = ftLEDPanel;
  // The opposite extreme: one less than this start does not fit in 32 bits, yet the fourth line
  // must still get its name.
  d.LedFrameStartChannel = std::numeric_limits<int32_t>::min();
  d.pAutoChannelName();
  EXPECT_EQ(d.ChannelDesc[3], "LED");
}

// Role names overwrite what is there, unlike the dimmer names, while channels without a role keep
// their text, as "e" and "f" do.
TEST(Device, RolesNameTheirChannelsTheHigherTypeWinning) {
  TDevice d;
  d.FixType = ftMovingHead;
  d.ChannelCount = 6;
  d.ChannelDesc = QStringList{"a", "b", "c", "d", "e", "f"};
  d.SetPanAvailable(true);
  d.SetPanChannel(1);
  d.SetTiltAvailable(true);
  d.SetTiltChannel(1); // shared with pan: tilt (type 3) wins
  for (int t : {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE}) // set together
    d.SetChannelAvailable(t, true);
  d.SetCChannel(2);
  d.SetMChannel(3);
  d.SetYChannel(4);
  d.SetDimmerAvailable(true);
  d.SetDimmerChannel(9); // beyond the names: not named, the list does not grow
  d.pAutoChannelName();
  EXPECT_EQ(d.ChannelDesc, (QStringList{"Tilt", "R", "G", "B", "e", "f"}));
  // The roles and channels stay the same; this flag switches the names of the three mixing
  // channels from R, G, B to C, M, Y on the next naming.
  d.SetUseColorAsCMY(true);
  d.pAutoChannelName();
  EXPECT_EQ(d.ChannelDesc, (QStringList{"Tilt", "C", "M", "Y", "e", "f"}));
  // Channel numbers run from 1 to the number of lines. Outside that range reading gives an empty
  // text and writing is ignored.
  EXPECT_EQ(d.GetChannelName(0), "");
  EXPECT_EQ(d.GetChannelName(7), "");
  d.SetChannelName(7, "x");
  EXPECT_EQ(d.ChannelDesc.size(), 6);
}

TEST(Device, LedPanelChannelsAreNamedByColourMode) {
  // The names of one pixel repeat from the start channel to the end of the fixture. Mode 3 has
  // four names, so its fifth channel is "R" again, and start 2 leaves the first line as "x".
  struct Case {
    int mode;
    int start;
    int count;
    QStringList names;
  } cases[] = {
      {0, 1, 3, {"LED", "LED", "LED"}},
      {1, 2, 3, {"x", "RGB", "RGB"}},
      {2, 1, 4, {"R", "G", "B", "R"}},
      {3, 1, 5, {"R", "G", "B", "Dimmer", "R"}},
      {4, 1, 4, {"Dimmer", "R", "G", "B"}},
      {5, 1, 4, {"R", "G", "B", "R"}},
      {5, 3, 4, {"x", "x", "R", "G"}}, // shorter than one pixel: named as far as it goes
      {7, 1, 3, {"C", "M", "Y"}},
      {11, 1, 3, {"B", "R", "G"}},
      {12, 1, 3, {"G", "B", "R"}},
      {13, 1, 3, {"R", "B", "G"}},
      {14, 1, 3, {"B", "G", "R"}},
      {15, 1, 3, {"G", "R", "B"}},
      {21, 1, 4, {"R", "G", "B", "W"}},
      {24, 1, 3, {"Y", "M", "C"}},
      {27, 1, 4, {"R", "G", "B", "A"}},
      {28, 1, 5, {"R", "G", "B", "A", "W"}},
      {29, 1, 5, {"R", "G", "B", "W", "A"}},
      {30, 1, 4, {"W", "R", "G", "B"}},
      {33, 1, 2, {"x", "x"}},
  };
  for (const Case &c : cases) {
    TDevice d;
    d.FixType = ftLEDPanel;
    d.ChannelCount = c.count;
    d.LedFrameStartChannel = c.start;
    d.LedFrameColorMode = c.mode;
    for (int i = 0; i < c.count; ++i)
      d.ChannelDesc << "x";
    d.pAutoChannelName();
    EXPECT_EQ(d.ChannelDesc, c.names) << "mode " << c.mode;
  }
  TDevice custom;
  custom.FixType = ftLEDPanel;
  custom.ChannelCount = 2;
  custom.LedFrameStartChannel = 1;
  custom.ChannelDesc = QStringList{"x", "x"};
  // With the custom fill mode the lines stay as they are, although the same default colour mode
  // named them "LED" in an earlier test.
  custom.SetLedFrameFillMode(4);
  custom.pAutoChannelName();
  EXPECT_EQ(custom.ChannelDesc, (QStringList{"x", "x"}));
}

TEST(Device, ChannelsPerPixel) {
  // Modes outside the known range, here 36 and -1, give 0, so the result must be checked before it
  // is used as a divisor.
  const std::pair<int, int> cases[] = {{0, 1},  {1, 1},  {10, 1}, {16, 1}, {26, 1}, {2, 3},  {5, 3},
                                       {6, 3},  {15, 3}, {23, 3}, {3, 4},  {4, 4},  {21, 4}, {27, 4},
                                       {30, 4}, {33, 4}, {35, 4}, {28, 5}, {29, 5}, {7, 6},  {9, 6},
                                       {24, 6}, {36, 0}, {-1, 0}};
  for (const auto &[mode, n] : cases)
    EXPECT_EQ(TDevice::DMXChannelCountPerPixel(mode), n) << mode;
  TDevice d;
  d.LedFrameColorMode = 28;
  EXPECT_EQ(d.DMXChannelCountPerPixel(), 5);
}

TEST(Device, CustomPixelMapFollowsTheGeometry) {
  TDevice d;
  // The map exists only in this fill mode, so the mode is set ahead of the size.
  d.SetLedFrameFillMode(4);
  d.SetLedFrameCols(2);
  d.SetLedFrameRows(2);
  ASSERT_EQ(d.aCustomLEDMap.size(), 4u);
  for (int i = 0; i < 4; ++i)
    d.aCustomLEDMap[static_cast<size_t>(i)] = i + 10;
  // Changing the columns takes effect in the map when the rows are set, so callers set columns
  // first and rows second, even if the rows keep their value.
  d.SetLedFrameCols(3);
  EXPECT_EQ(d.aCustomLEDMap.size(), 4u) << "the columns alone do not resize";
  d.SetLedFrameRows(2);
  // Entries are kept by flat index and not by position: 12 began the second row at two columns and
  // now ends the first row at three. The two new cells are 0.
  EXPECT_EQ(d.aCustomLEDMap, (std::vector<int32_t>{10, 11, 12, 13, 0, 0}));
  d.SetLedFrameRows(-5);
  EXPECT_TRUE(d.aCustomLEDMap.empty());
  d.SetLedFrameRows(2);
  d.SetLedFrameFillMode(0);
  // After leaving the custom mode this call empties the map, whatever rows and columns are set.
  d.RefreshCustomLedArraySize();
  EXPECT_TRUE(d.aCustomLEDMap.empty());
}

TEST(Device, Recalc3DAngles) {
  // CLOCK_TIME is global, so the old value is kept and put back at the end. The checks in between
  // are EXPECT and do not leave the test early.
  const int32_t clock = CLOCK_TIME;
  CLOCK_TIME = 40;
  TDevice d;
  // 50 * 40 / 20 gives 100 refreshes for the full travel, so pan moves 540 / 100 = 5.4 degrees per
  // refresh and tilt 270 / 100 = 2.7.
  d.Recalc3DAngles(20); // 540 / ((50 * 40) / 20)
  EXPECT_DOUBLE_EQ(d.FVisStepPan, 5.4);
  EXPECT_DOUBLE_EQ(d.FVisStepTilt, 2.7);
  d.Time3dPan = 0;
  d.Time3dTilt = -3;
  // Raising the times to 1 avoids a division by zero and is written back to the fields. The travel
  // then takes 1 * 40 / 1 = 40 refreshes.
  d.Recalc3DAngles(0); // interval and times raised to 1
  EXPECT_EQ(d.Time3dPan, 1);
  EXPECT_EQ(d.Time3dTilt, 1);
  EXPECT_DOUBLE_EQ(d.FVisStepPan, 540.0 / 40);
  EXPECT_DOUBLE_EQ(d.FVisStepTilt, 270.0 / 40);
  CLOCK_TIME = clock;
}

TEST(Device, Reset3DValuesClearsTheLastValues) {
  TDevice d;
  d.FVis3dRed = 5;
  d.FVis3dColor = 7;
  d.FLastUV = 9;
  d.FLastColorIFine = 3;
  d.FLastColorValue = 12;
  d.Reset3DValues();
  EXPECT_EQ(d.FVis3dRed + d.FVis3dColor + d.FLastUV + d.FLastColorIFine, 0);
  // The last colour wheel value is not part of the reset and keeps its 12.
  EXPECT_EQ(d.FLastColorValue, 12);
}
} // namespace
