/*
 * Drives a fixture from a buffer of output channels and checks what the 3D view would receive:
 * model kind, beam angle, name, movement, strobe and mixed colour. Each test puts roles on fixture
 * channels, writes channel values, calls an update method and reads the simulated state kept in
 * the device. Movement and strobe build up from call to call, so the number of calls matters as
 * much as the values. The last tests cover brightness, report texts and the icon.
 */
#include "model/classDevice.h"

#include "model/classProcessOutputExt.h"
#include "model/DMXColors.h"
#include "ui/language.h"
#include "model/3DStageObject.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// A fixture and a final-output buffer to drive it.
struct Bed {
  std::unique_ptr<TProcessOutputExt> po = std::make_unique<TProcessOutputExt>();
  TDevice d;
  // Start channel 1 is the default because a fixture starting at 0 counts as not patched and gets
  // no simulated colour.
  Bed(TFixtureType type = ftMovingHead, int32_t start = 1) {
    d.FixType = type;
    d.StartChannel = start;
    d.DeviceName = QStringLiteral("Spot_1");
  }
  // Sets the flag as well as the channel number, since a role without its flag is treated as
  // absent.
  void role(int type, int32_t fixtureChannel) {
    d.ChannelType[static_cast<size_t>(type)] = fixtureChannel;
    d.ChannelAvalability[static_cast<size_t>(type)] = true;
  }
  // Value of fixture channel c.
  void set(int32_t c, int32_t v) { po->channels[static_cast<size_t>(d.StartChannel + c - 1)] = v; }
};

// Little-endian reads of held record bytes, independent of the record classes.
template <size_t N> int64_t u16(const std::array<uint8_t, N> &b, size_t at) { return b[at] | b[at + 1] << 8; }
template <size_t N> int64_t s16(const std::array<uint8_t, N> &b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(u16(b, at)));
}
template <size_t N> int64_t u32(const std::array<uint8_t, N> &b, size_t at) {
  return static_cast<int64_t>(b[at]) | static_cast<int64_t>(b[at + 1]) << 8 |
         static_cast<int64_t>(b[at + 2]) << 16 | static_cast<int64_t>(b[at + 3]) << 24;
}

// Calling Get3DFixtureType also stores the kind in the device, and a kind of 0 means that the
// fixture has no 3D model.
TEST(Device3D, ModelKindByFixtureType) {
  // Some kinds depend on more than the type: a round single LED turns from 'P' into 'C' with zoom
  // or frost, and in the LED panel rows the fill mode together with useZ picks one of four
  // letters.
  struct Case {
    TFixtureType type;
    int roleType; // -1: none
    int32_t fill;
    bool useZ;
    uint8_t kind;
  };
  const Case cases[] = {
      {ftScan, -1, 0, false, 'I'},          {ftMovingHead, -1, 0, false, 'M'},
      {ftLEDRGBRound, -1, 0, false, 'P'},   {ftLEDRGBRect, -1, 0, false, 'T'},
      {ftStrobe, -1, 0, false, 'T'},        {ftLED1Round, -1, 0, false, 'P'},
      {ftLED1Round, CHANNEL_ZOOM, 0, false, 'C'}, {ftLED1Round, CHANNEL_FROST, 0, false, 'C'},
      {ftLED1Rect, -1, 0, false, 'T'},      {ftLED1Rect, CHANNEL_GOBO1, 0, false, 'K'},
      {ftLED1Rect, CHANNEL_PRISMA, 0, false, 'K'},
      {ftLEDPanel, -1, 4, false, 'V'},      {ftLEDPanel, -1, 5, true, 'W'},
      {ftLEDPanel, -1, 0, false, 'N'},      {ftLEDPanel, -1, 3, true, 'J'},
      {ftMovingPanel, -1, 0, false, 'H'},   {ftMiniBrut, -1, 0, false, 'B'},
      {ftRibalta, -1, 0, false, 'R'},       {ftMovingPanelRound, -1, 0, false, 'G'},
      {ftNone, -1, 0, false, 0},            {ftDimmer, -1, 0, false, 0},
      {ftLaser, -1, 0, false, 0},           {ftFog, -1, 0, false, 0},
  };
  for (const Case &c : cases) {
    Bed b(c.type);
    if (c.roleType >= 0)
      b.role(c.roleType, 1);
    b.d.SetLedFrameFillMode(c.fill);
    b.d.LedFrameUseZ = c.useZ;
    EXPECT_EQ(b.d.Get3DFixtureType(), c.kind) << "type " << int(c.type) << " role " << c.roleType;
    EXPECT_EQ(b.d.wFixtureType3D, c.kind);
    EXPECT_EQ(b.d.Has3DSupport(), c.kind != 0);
  }
}

// Angles 0 and 2 of LED lights and strobes are sent as 50, while 3 is sent unchanged. A moving
// head keeps even 0.
TEST(Device3D, NarrowBeamOfLedLightsIsWidenedOnlyOnTheWire) {
  struct Case {
    TFixtureType type;
    int32_t start, sent;
  };
  const Case cases[] = {{ftLED1Round, 0, 50}, {ftStrobe, 2, 50}, {ftStrobe, 3, 3}, {ftMovingHead, 0, 0}};
  for (const Case &c : cases) {
    Bed b(c.type);
    b.d.OpenAngle3DStart = c.start;
    b.d.Get3DFixtureType();
    // The fixture keeps its own setting, which the show saves.
    EXPECT_EQ(b.d.OpenAngle3DStart, c.start) << int(c.type);
    EXPECT_EQ(b.d.OpenAngle3DStartSent(), c.sent) << int(c.type);
  }
  Bed led(ftLEDRGBRound);
  led.d.OpenAngle3DStart = 0;
  led.d.Get3DFixtureType();
  int32_t size = 0;
  const TKVis3bUpdateRef ref = led.d.Get3DUpdateCommand(0, size, *led.po);
  // The returned reference may hold another kind of record, in which case Simple() is null, so the
  // test has to stop here before using it.
  ASSERT_NE(ref.Simple(), nullptr);
  // The record carries ten times the angle: the widened 50 becomes 500.
  EXPECT_EQ(ref.Simple()->GetOpeningAngle(), 500);
  EXPECT_EQ(led.d.OpenAngle3DStart, 0);
}

TEST(Device3D, NameBeyondLatin1GoesOutAsQuestionMark) {
  Bed b(ftLEDRGBRound);
  b.d.DeviceName = QString::fromUtf8("\u0141\u00e9A");
  b.d.Get3DFixtureType();
  int32_t extra = 0;
  const TKVis3aCreateObj &rec = b.d.Get3DCreateCommand(0, extra);
  // The first letter has no Latin-1 code and becomes a question mark, the second keeps its code
  // 0xE9, and a zero byte follows the name.
  EXPECT_EQ(rec.GetData30()[0], '?');
  EXPECT_EQ(rec.GetData30()[1], 0xE9);
  EXPECT_EQ(rec.GetData30()[2], 'A');
  EXPECT_EQ(rec.GetData30()[3], 0);
}

TEST(Device3D, PanAndTiltAngles) {
  Bed b;
  EXPECT_EQ(b.d.GetPanAngleFor3D(128, 0), 0.0); // no pan role
  b.role(CHANNEL_PAN, 1);
  b.role(CHANNEL_TILT, 2);
  // 540 / 256 * 128 = 270. Without a pan role the result is 0 whatever the bytes are.
  EXPECT_DOUBLE_EQ(b.d.GetPanAngleFor3D(128, 77), 270.0); // fine ignored without its role
  // A channel that is not set holds -1, which counts as 0 and must not give a negative angle.
  EXPECT_DOUBLE_EQ(b.d.GetPanAngleFor3D(-1, -1), 0.0);
  b.role(CHANNEL_PANFINE, 3);
  EXPECT_DOUBLE_EQ(b.d.GetPanAngleFor3D(128, 128), 270.0 + 540.0 / 65536 * 128);
  b.d.InvertPan3d = true;
  // Inversion turns each byte v into 255 - v: coarse 0 becomes 255 and fine 255 becomes 0, which
  // gives 540 / 256 * 255.
  EXPECT_DOUBLE_EQ(b.d.GetPanAngleFor3D(0, 255), 537.890625);
  // Tilt is centred in the full circle, so its lowest angle is (360 - 270) / 2 = 45. Pan starts at
  // 0.
  EXPECT_DOUBLE_EQ(b.d.GetTiltAngleFor3D(0, 0), 45.0);
  EXPECT_DOUBLE_EQ(b.d.GetTiltAngleFor3D(255, 0), 45 + 270.0 * 255 / 256);
  b.d.Angle3DTilt = 271; // (360 - 271) div 2 = 44
  EXPECT_DOUBLE_EQ(b.d.GetTiltAngleFor3D(0, 0), 44.0);
  b.d.Angle3DTilt = 360;
  EXPECT_DOUBLE_EQ(b.d.GetTiltAngleFor3D(0, 0), 0.0);
}

TEST(Device3D, ShownAnglesMoveByOneStepPerRefreshAndLandOnTheTarget) {
  Bed b;
  b.role(CHANNEL_PAN, 1);
  b.d.Angle3DPan = 256; // one degree per DMX step
  b.d.FVisStepPan = 4;
  b.set(1, 10);
  std::vector<double> shown;
  for (int i = 0; i < 4; ++i) {
    b.d.Update3DPanTilt(*b.po);
    shown.push_back(b.d.FCurrentPan);
  }
  // A third step of 4 would reach 12 and pass the target, so the angle is set to 10 and stays
  // there.
  EXPECT_EQ(shown, (std::vector<double>{4, 8, 10, 10}));
  b.set(1, 0);
  b.d.Update3DPanTilt(*b.po);
  EXPECT_DOUBLE_EQ(b.d.FCurrentPan, 6);

  Bed batten(ftRibalta);
  batten.d.FVisStepTilt = 1000;
  batten.d.Update3DPanTilt(*batten.po);
  // A batten without a tilt role aims at a fixed 180 degrees. The step of 1000 is larger than the
  // way to go, so one refresh is enough.
  EXPECT_DOUBLE_EQ(batten.d.FFinalTilt, 180);
  EXPECT_DOUBLE_EQ(batten.d.FCurrentTilt, 180);
}

// Lit refreshes among n calls of the colour simulation at a strobe value.
int litCalls(int strobe, int n) {
  Bed b;
  b.role(CHANNEL_STROBE, 1);
  b.set(1, strobe);
  int lit = 0;
  for (int i = 0; i < n; ++i) {
    // The channel value stays the same and nothing is forced, so the strobe count has to advance
    // on each call even when the colour needs no new calculation.
    b.d.Update3DRGBColor(*b.po, false);
    lit += !b.d.FVis3dBlackOut;
  }
  return lit;
}

TEST(Device3D, StrobeSimulation) {
  // 21 is the slow end of the default strobe range and 254 the fast end. The 19 * 4 = 76 calls
  // make four full periods, hence four lit ones.
  EXPECT_EQ(litCalls(21, 19 * 4), 4);  // one in 19
  EXPECT_EQ(litCalls(254, 4 * 10), 10); // one in 4
  EXPECT_EQ(litCalls(15, 50), 0);       // shutter closed
  // 0 and 255 lie outside both the closed range 10 to 20 and the strobe range 21 to 254, so the
  // light stays on.
  EXPECT_EQ(litCalls(0, 50), 50);       // open
  EXPECT_EQ(litCalls(255, 50), 50);
}

// A colour is added by closing part of the gap to 255: on white 100, amber 100 lifts red by 155 *
// 100 / 255 = 60 to 160. Amber gives half its value to green, and UV gives half to red. The dimmer
// scales the result, with fractions cut off.
TEST(Device3D, ColourMix) {
  struct Case {
    int dimmer, white, amber, uv, red, green, blue; // -2: no such role
    int r, g, b;
  };
  const Case cases[] = {
      {255, 200, -2, -2, 255, 0, 0, 255, 200, 200},  // white, then red added in
      {-2, -2, -2, -2, 10, 20, 30, 10, 20, 30},      // no dimmer: full
      {0, 200, -2, -2, 255, 255, 255, 0, 0, 0},      // dimmer closed
      {128, 200, -2, -2, 0, 0, 0, 100, 100, 100},    // 200 x 128 div 255
      {255, -2, 100, -2, 0, 0, 0, 100, 50, 0},       // amber without white
      {255, 100, 100, -2, 0, 0, 0, 160, 130, 100},   // 100 + 155 x 100 div 255; 100 + 155 x 50 div 255
      {255, -2, -2, 200, 0, 0, 0, 100, 0, 200},      // UV
      {255, -2, -2, -2, -1, -1, -1, 0, 0, 0},        // unset channels count as 0
  };
  for (const Case &c : cases) {
    Bed b(ftLEDRGBRound);
    const int roles[] = {CHANNEL_DIMMER, CHANNEL_WHITE, CHANNEL_AMBAR, CHANNEL_UV};
    const int values[] = {c.dimmer, c.white, c.amber, c.uv};
    // A value of -2 leaves the role out, which is not the same as 0: without a dimmer the light is
    // full, with the dimmer at 0 it is black.
    for (int i = 0; i < 4; ++i)
      if (values[i] != -2) {
        b.role(roles[i], 10 + i);
        b.set(10 + i, values[i]);
      }
    b.role(CHANNEL_CYANRED, 1); // the mixing flag; M and Y on channels 2 and 3
    b.d.SetMChannel(2);
    b.d.SetYChannel(3);
    b.set(1, c.red);
    b.set(2, c.green);
    b.set(3, c.blue);
    b.d.Update3DRGBColor(*b.po, true);
    EXPECT_EQ(b.d.FVis3dRed, c.r) << c.dimmer << "/" << c.white << "/" << c.amber << "/" << c.uv;
    EXPECT_EQ(b.d.FVis3dGreen, c.g) << c.dimmer << "/" << c.white << "/" << c.amber << "/" << c.uv;
    EXPECT_EQ(b.d.FVis3dBlue, c.b) << c.dimmer << "/" << c.white << "/" << c.amber << "/" << c.uv;
    // The packed colour has to agree with the three separate parts.
    EXPECT_EQ(b.d.FVis3dColor, RGBColor(c.r, c.g, c.b));
  }
}

TEST(Device3D, ColourSources) {
  // Colour wheel: the colour of the slot that covers the value.
  Bed wheel;
  wheel.role(CHANNEL_COLOR1, 1);
  // The slot covers 10 to 19, so 15 shows its colour although it is not the start of the slot.
  wheel.d.ParametersValues[CHANNEL_COLOR1]->AddParameterValue("Red", "", 10, 0, 19, 0, RGBColor(255, 0, 0),
                                                                0, 0, 0, 0, 0, 0, 0, QChar());
  wheel.set(1, 15);
  wheel.d.Update3DRGBColor(*wheel.po, false);
  EXPECT_EQ(wheel.d.FVis3dColor, RGBColor(255, 0, 0));
  wheel.set(1, 40); // no slot: black
  wheel.d.Update3DRGBColor(*wheel.po, false);
  EXPECT_EQ(wheel.d.FVis3dColor, 0);

  // Single-colour lights show their fixed colour.
  Bed par(ftLED1Round);
  par.d.Color3d = RGBColor(1, 2, 3);
  par.d.Update3DRGBColor(*par.po, false);
  EXPECT_EQ(par.d.FVis3dColor, RGBColor(1, 2, 3));

  // Nothing for a fixture that is not patched.
  Bed unpatched(ftLED1Round, 0);
  unpatched.d.Update3DRGBColor(*unpatched.po, true);
  EXPECT_EQ(unpatched.d.FVis3dColor, 0);

  // Without a change and without force the colour stays as it was.
  Bed same(ftLED1Round);
  same.d.Update3DRGBColor(*same.po, false);
  // 42 serves as a marker: it survives the next call only if the colour is not worked out again.
  same.d.FVis3dColor = 42;
  same.d.Update3DRGBColor(*same.po, false);
  EXPECT_EQ(same.d.FVis3dColor, 42);
}

TEST(Device3D, LightIntensityAndReportTexts) {
  // The report texts follow the chosen language, so it is fixed before they are compared.
  pSetEnglish();
  Bed b(ftMovingHead);
  b.d.SetLightIntensityPercent(100);
  EXPECT_EQ(b.d.LightIntensityLumens, 20000);
  EXPECT_EQ(b.d.GetLightIntensityPercent(), 100);
  b.d.LightIntensityLumens = 40000;
  // The scale is linear with 20000 lumens at 100 percent, so 40000 would be 200; the result stops
  // at 150. The report still shows the real lumens.
  EXPECT_EQ(b.d.GetLightIntensityPercent(), 150);
  EXPECT_EQ(b.d.GetLightIntensityForReport(), "40000 lm");

  Bed panel(ftMovingPanel);
  panel.d.LightIntensityLumens = 20000;
  panel.d.SetLedFrameCols(5);
  panel.d.SetLedFrameRows(4);
  // 20000 lumens over 5 * 4 pixels leave 1000 each, which is 5 percent.
  EXPECT_EQ(panel.d.GetLightIntensityPercent(), 5); // shared by 20 pixels
  panel.d.SetLedFrameRows(0);
  EXPECT_EQ(panel.d.GetLightIntensityPercent(), 100); // no pixels: counted as one
  // A global setting, so its value is saved here and put back after the check.
  const bool simple = wp3DExternalSimpleBeam;
  wp3DExternalSimpleBeam = true;
  EXPECT_EQ(panel.d.GetLightIntensityPercent(), 100);
  wp3DExternalSimpleBeam = simple;

  EXPECT_EQ(b.d.GetOpeningAngleForReport(), "10");
  b.role(CHANNEL_ZOOM, 5);
  // A fixture with zoom reports its range, one without reports the start angle alone. With a start
  // angle of 0 the text is empty even though the zoom role is set.
  EXPECT_EQ(b.d.GetOpeningAngleForReport(), "10 - 15");
  b.d.OpenAngle3DStart = 0;
  EXPECT_EQ(b.d.GetOpeningAngleForReport(), "");
  EXPECT_EQ(b.d.GetFixTypeForReport(), "Moving head");
  EXPECT_EQ(panel.d.GetFixTypeForReport(), "Moving LED panel rect");
  Bed none(ftNone);
  EXPECT_EQ(none.d.GetFixTypeForReport(), "Other");
}
} // namespace

namespace {
TEST(Device3D, SetImageDrawsTheIconWithItsTopLeftKeyAsBlack) {
  TDevice d;
  QString image(1024, QChar('A'));
  // Index 5 is the sixth pixel of the top row. It differs from the key at index 0, so it keeps its
  // own colour while the pixels around it turn black.
  image[5] = 'B'; // a second key stays as drawn
  image[6] = 'A';
  d.SetImage(image);
  EXPECT_EQ(d.FImage, image); // stored unchanged
  ASSERT_EQ(d.GetDeviceIcon().size(), QSize(32, 32));
  EXPECT_EQ(RgbToColor(d.GetDeviceIcon().pixel(0, 0)), clBlack);
  EXPECT_EQ(RgbToColor(d.GetDeviceIcon().pixel(6, 0)), clBlack);
  EXPECT_EQ(RgbToColor(d.GetDeviceIcon().pixel(5, 0)), VCtoC('B'));
  d.SetImage(QString());
  EXPECT_TRUE(d.FImage.isEmpty());
}
} // namespace
