#include <gtest/gtest.h>

#include "ColorWizardTestUtil.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "engine/classLiveColors.h"

namespace {
struct TRunnerShow : TColorShow {
  TWizardColorList steps;
  TSuperFastColorChanger changer;
  TRunnerShow() { AddRgb(1); }
  TWizardColorFixture Runner(int fixture = 0, int pixel = -1) {
    return TWizardColorFixture(devices.Get(fixture), pixel, &po, &steps, &changer, &ledFrames);
  }
};
}  // namespace

TEST(WizardColorFixture, CrossFadeInIntegers) {
  // Red to blue: fade-out over the first totStepOut cycles, fade-in over the last totStepIn.
  struct Case {
    int position, in, out;
    std::vector<int> rgb;
  } cases[] = {
      {5, 10, 10, {127, 0, 127}},  // each half rounded down
      {0, 10, 10, {255, 0, 0}},
      {10, 10, 10, {0, 0, 255}},
      {15, 10, 10, {0, 0, 255}},  // the position is capped at the longer length
      {3, 0, 10, {178, 0, 0}},     // fade-out only: the step dims to black
      {9, 0, 10, {25, 0, 0}},
      {10, 0, 10, {0, 0, 0}},
      {4, 10, 0, {0, 0, 102}},     // fade-in only: every step starts black
      {0, 0, 0, {255, 0, 0}},      // no fade: the outgoing colour alone
      {5, 4, 10, {127, 0, 0}},     // the incoming colour starts at 10 - 4 = 6
      {8, 4, 10, {51, 0, 127}},
  };
  TRunnerShow show;
  for (const Case &c : cases) {
    show.po.ResetChannelsFull();
    show.Runner().FadeInOutColorIndex(cRed, cBlue, false, false, c.position, c.in, c.out, TWizardColorFlags{});
    EXPECT_EQ(show.Rgb(0), c.rgb) << c.position << " " << c.in << "/" << c.out;
  }
}

TEST(WizardColorFixture, FadeBetweenListSteps) {
  TRunnerShow show;
  show.steps = {{cBlue, false}, {cRed, true}};
  auto runner = show.Runner();
  const TWizardColorFlags flags;
  // From the runner's "Off" step (-1) to blue over 4 steps, in quarters.
  std::vector<int> blue;
  for (int p = 0; p <= 5; ++p) {
    show.po.ResetChannelsFull();
    runner.Fade(-1, 0, p, 4, flags);
    blue.push_back(show.At(0, rsBlue));
  }
  EXPECT_EQ(blue, (std::vector<int>{0, 63, 127, 191, 255, 255}));
  // Halfway from blue to red, and the strobe of the second step.
  show.po.ResetChannelsFull();
  runner.Fade(0, 1, 1, 2, flags);
  EXPECT_EQ(show.Rgb(0), (std::vector<int>{127, 0, 128}));
  EXPECT_EQ(show.At(0, rsStrobe), 220);
  // No length: the first step as it is; an index outside the list: black.
  struct Case {
    int from, to, total;
    std::vector<int> rgb;
  } cases[] = {{1, 0, 0, {255, 0, 0}}, {2, 0, 0, {0, 0, 0}}, {0, 2, 4, {0, 0, 0}}, {-2, 0, 4, {0, 0, 0}}};
  for (const Case &c : cases) {
    show.po.ResetChannelsFull();
    runner.Fade(c.from, c.to, 1, c.total, flags);
    EXPECT_EQ(show.Rgb(0), c.rgb) << c.from << "->" << c.to;
  }
}

TEST(WizardColorFixture, DimmerStrobeAndComponents) {
  TRunnerShow show;
  auto runner = show.Runner();
  TWizardColorFlags flags;
  flags.colorOffDimmerOff = true;
  flags.strobeValue = 99;
  runner.FadeInOutColorIndex(cOff, cOff, true, false, 0, 0, 0, flags);
  EXPECT_EQ(show.At(0, rsDimmer), 0) << "black sets the dimmer to 0";
  EXPECT_EQ(show.At(0, rsStrobe), 99) << "a strobe step strobes whatever the colour";
  show.po.ResetChannelsFull();
  runner.FadeInOutColorIndex(cWhite, cWhite, false, false, 0, 0, 0, flags);
  EXPECT_EQ(show.At(0, rsDimmer), -1) << "a colour leaves the dimmer";
  EXPECT_EQ(show.At(0, rsStrobe), -1);
  EXPECT_EQ(show.At(0, rsWhite), show.devices.Get(0)->WizardColors[cWhite].w);
  // Only the components that take part.
  show.po.ResetChannelsFull();
  flags.useRGB = false;
  flags.useUV = false;
  runner.FadeInOutColorIndex(cWhite, cWhite, false, false, 0, 0, 0, flags);
  EXPECT_EQ(show.Rgb(0), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(show.At(0, rsUV), -1);
  EXPECT_NE(show.At(0, rsAmber), -1);
}

TEST(WizardColorFixture, LiveColoursAndCodesWithoutRecord) {
  TRunnerShow show;
  auto runner = show.Runner();
  LiveColorsReset();
  struct Case {
    int live3;  // what live colour 3 holds
    uint8_t code;
    uint8_t shows;
  } cases[] = {
      {cRed, 30, cRed},    // "Live 3" follows live colour 3
      {cGreen, 30, cGreen},
      {31, 30, cOff},      // a live colour holding a live code shows "Off"
      {cRed, 200, cWhite},  // codes beyond the table read as 0
  };
  for (const Case &c : cases) {
    wpLiveColor[3] = c.live3;
    show.po.ResetChannelsFull();
    runner.FadeInOutColorIndex(c.code, c.code, false, false, 0, 0, 0, TWizardColorFlags{});
    EXPECT_EQ(show.Rgb(0), RgbOf(c.shows)) << int(c.code) << " with live 3 = " << c.live3;
  }
  LiveColorsReset();
}

TEST(WizardColorFixture, PixelsAndColourOnlyFixtures) {
  TRunnerShow show;
  TDevice *strip = show.AddStrip(8);
  show.Runner(1, 3).FadeInOutColorIndex(cRed, cRed, false, false, 0, 0, 0, TWizardColorFlags{});
  ASSERT_EQ(show.ledFrames.pixels.size(), 1u);
  EXPECT_EQ(show.ledFrames.pixels[0].device, strip);
  EXPECT_EQ(show.ledFrames.pixels[0].pixel, 3) << "a pixel runner hands only its own pixel";
  EXPECT_EQ(show.ledFrames.pixels[0].r, 255);

  // A colour-only fixture writes nothing into the buffer and sends its colour to the changer.
  show.devices.Get(0)->IsForSuperColor = true;
  show.po.ResetChannelsFull();
  show.Runner().FadeInOutColorIndex(cBlue, cBlue, false, false, 0, 0, 0, TWizardColorFlags{});
  EXPECT_EQ(show.Rgb(0), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(show.changer.GetColor() & 0xFFFFFFu, 0x0000FFu);
}

namespace {
// What the fixture's own setters write for one colour record: the path the runner's channels
// found once per patch must match byte for byte.
void writeThroughFixture(const TDevice &d, TProcessOutput &po, const TDeviceWizardColor &r, bool strobe,
                         const TWizardColorFlags &flags) {
  if ((r.r | r.g | r.b | r.a | r.w | r.u) == 0 && flags.colorOffDimmerOff)
    d.SetDimmer(po, 0);
  if (strobe)
    d.SetStrobe(po, flags.strobeValue);
  if (flags.useRGB)
    d.SetRGB(po, r.r, r.g, r.b, false, r.colorI, r.colorIFine);
  if (flags.useAmbar)
    d.SetAmbar(po, r.a);
  if (flags.useWhite)
    d.SetWhite(po, r.w);
  if (flags.useUV)
    d.SetUV(po, r.u);
}
}  // namespace

TEST(WizardColorFixture, FoundChannelsWriteWhatTheFixtureSettersWrite) {
  // Fixture layouts: each lambda shapes the show's one fixture.
  struct Case {
    const char *name;
    void (*shape)(TDevice &);
  } layouts[] = {
      {"every component", [](TDevice &) {}},
      {"mixing flag on the first channel only",
       [](TDevice &d) {
         d.ChannelAvalability[CHANNEL_MAGENTAGREEN] = false;
         d.ChannelAvalability[CHANNEL_YELLOWBLUE] = false;
       }},
      {"no mixing, a colour wheel",
       [](TDevice &d) {
         d.ChannelAvalability[CHANNEL_CYANRED] = false;
         d.ChannelAvalability[CHANNEL_COLOR1] = true;
         d.ChannelType[CHANNEL_COLOR1] = 9;
       }},
      {"a mixing channel at fixture channel 0", [](TDevice &d) { d.ChannelType[CHANNEL_YELLOWBLUE] = 0; }},
      {"two roles on one channel", [](TDevice &d) { d.ChannelType[CHANNEL_WHITE] = d.ChannelType[CHANNEL_CYANRED]; }},
      {"channels past the output", [](TDevice &d) { d.StartChannel = CHANNEL_COUNT_CONST - 3; }},
      {"single-colour emitter", [](TDevice &d) { d.FixType = ftLED1Round; }},
      {"single-colour emitter without dimmer",
       [](TDevice &d) {
         d.FixType = ftLED1Rect;
         d.ChannelAvalability[CHANNEL_DIMMER] = false;
       }},
  };
  TWizardColorFlags strobing;
  strobing.colorOffDimmerOff = true;
  strobing.strobeValue = 77;
  TWizardColorFlags partial;
  partial.useRGB = false;
  partial.useUV = false;
  const TWizardColorFlags flagSets[] = {TWizardColorFlags{}, strobing, partial};
  const uint8_t codes[] = {cRed, cWhite, cOff, cBlue};

  for (const Case &layout : layouts) {
    SCOPED_TRACE(layout.name);
    TRunnerShow show;
    TDevice &d = *show.devices.Get(0);
    d.WizardColors[cBlue].colorI = 40;  // a wheel slot for the wheel layouts
    layout.shape(d);
    auto runner = show.Runner();
    TProcessOutput expected;
    // A patch move between cycles (the runner finds its channels again), then one back.
    const int32_t starts[] = {d.StartChannel, d.StartChannel + 100, d.StartChannel};
    for (const int32_t start : starts) {
      d.StartChannel = start;
      for (const TWizardColorFlags &flags : flagSets)
        for (const uint8_t code : codes) {
          SCOPED_TRACE(testing::Message() << "start " << start << " code " << int(code) << " strobe "
                                          << int(flags.strobeValue));
          show.po.ResetChannelsFull();
          expected.ResetChannelsFull();
          runner.FadeInOutColorIndex(code, code, true, false, 0, 0, 0, flags);
          writeThroughFixture(d, expected, d.WizardColors[code], true, flags);
          ASSERT_TRUE(show.po.channels == expected.channels);
        }
    }
  }
}

TEST(WizardColorFixture, RunnersMadeAfterAFixtureEditWriteItsNewChannels) {
  // A fixture edit reloads the wizards, whose new runners find the edited channels; the start
  // channel stays where it was.
  TRunnerShow show;
  TDevice &d = *show.devices.Get(0);
  const TWizardColorFlags flags;
  show.Runner().FadeInOutColorIndex(cRed, cRed, false, false, 0, 0, 0, flags);
  EXPECT_EQ(show.At(0, rsRed), 255);
  d.ChannelType[CHANNEL_CYANRED] = rsAmber + 1;
  d.ChannelType[CHANNEL_AMBAR] = rsRed + 1;
  TProcessOutput expected;
  show.po.ResetChannelsFull();
  expected.ResetChannelsFull();
  show.Runner().FadeInOutColorIndex(cRed, cRed, false, false, 0, 0, 0, flags);
  writeThroughFixture(d, expected, d.WizardColors[cRed], false, flags);
  EXPECT_TRUE(show.po.channels == expected.channels);
  EXPECT_EQ(show.At(0, rsAmber), 255) << "red now on the old amber channel";
}
