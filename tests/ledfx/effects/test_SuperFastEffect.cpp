// The effect base: steps and crossfades by master speed, trails, colour sources, mirrors,
// position/resize and the default parameters.
#include "EffectTestUtil.h"

#include "model/DMXColors.h"

#include <gtest/gtest.h>

namespace {

// Flags must be set before Initialize, because InitializeEffect copies them out to the base at
// that point. Setting them later would leave the default parameters built from the old flags.
std::unique_ptr<TCountingEffect> Counting(int32_t w = 4, int32_t h = 3, TSuperFastEffectFlags flags = {}) {
  auto e = std::make_unique<TCountingEffect>(w, h, nullptr);
  e->Flags = flags;
  e->Initialize();
  return e;
}

// Frame n is the solid colour (n, 0, 0), so the red of one pixel tells which frame is on show.
// This holds up to frame 255, after which the 8-bit red wraps.
uint8_t ShownRed(const TSuperFastEffect &e) { return RedComponent(e.Pixel(0, 0)); }

// Follows the frame counter and the shown picture together: the first Render draws two frames and
// each later one draws a single frame.
TEST(SuperFastEffect, SpeedZeroStepsEveryCycleWithoutAVisibleCrossfade) {
  auto e = Counting();
  e->SetMasterSpeed(0);
  EXPECT_DOUBLE_EQ(e->SpeedFactor(), 1.0);
  e->Render(false); // primes frames 1 and 2; the counter is 1.0, the drawn frame fully weighted
  EXPECT_EQ(e->Frames, 2);
  for (int cycle = 2; cycle <= 6; ++cycle) {
    e->Render(false);
    EXPECT_EQ(e->Frames, cycle + 1) << cycle;
    // The picture lags one step: a step shows the frame drawn at the step before.
    if (cycle >= 3) {
      // For example, at cycle 3 four frames have been drawn and the picture shows frame 3.
      EXPECT_EQ(ShownRed(*e), cycle) << cycle;
    }
  }
}

// The next frame rises to full weight over the first half of the counter, and the current one
// falls only in the second half, so at 0.5 both weigh 255.
TEST(SuperFastEffect, CrossfadeWeightsFollowTheCounter) {
  struct Case {
    double count;
    int32_t current, next;
  };
  // The rising weight is count x 510: 0.25 gives 127.5, expected as 128, and 0.2496 gives 127.3,
  // expected as 127. At 0.75 the falling weight is 255 - 128 = 127. A negative count weighs like
  // 0.
  const Case cases[] = {{0.0, 255, 0}, {0.25, 255, 128}, {0.5, 255, 255}, {0.75, 127, 255}, {1.0, 0, 255},
                        {0.2496, 255, 127}, {-0.1, 255, 0}};
  for (const Case &c : cases) {
    // -1 is no valid weight, so an output left unwritten fails the comparison.
    int32_t current = -1, next = -1;
    TSuperFastEffect::CrossfadeWeights(c.count, current, next);
    EXPECT_EQ(current, c.current) << c.count;
    EXPECT_EQ(next, c.next) << c.count;
  }
}

// A factor of 0.2496 needs 1 / 0.2496 = 4.006 cycles for a step, so most steps take four cycles
// and the small shortfall adds up to a fifth now and then.
TEST(SuperFastEffect, SpeedFortyStepsEveryFourthOrFifthCycleAndBlends) {
  auto e = Counting();
  e->SetMasterSpeed(40);
  EXPECT_NEAR(e->SpeedFactor(), 0.2496, 0.0001);
  // Uses up the priming render, which draws two frames at once and would upset the count of one
  // frame a step.
  e->Render(false);
  int steps = 0, lastFrames = e->Frames, sinceStep = 0;
  for (int cycle = 0; cycle < 400; ++cycle) {
    e->Render(false);
    ++sinceStep;
    if (e->Frames != lastFrames) {
      EXPECT_TRUE(sinceStep == 4 || sinceStep == 5) << cycle << " " << sinceStep;
      EXPECT_EQ(e->Frames - lastFrames, 1);
      ++steps;
      sinceStep = 0;
      lastFrames = e->Frames;
    }
  }
  // 400 cycles x 0.2496 come to nearly 100 steps; the bound leaves some slack.
  EXPECT_GT(steps, 90);
}

// A negative speed draws several frames in one cycle. The fraction of the factor is carried from
// cycle to cycle, and when it fills up one extra frame is drawn.
TEST(SuperFastEffect, SpeedMinusFortyDrawsFourFramesAndNowAndThenFive) {
  auto e = Counting();
  e->SetMasterSpeed(-40);
  EXPECT_NEAR(e->SpeedFactor(), 4.007, 0.001);
  e->Render(false);
  int fives = 0;
  for (int cycle = 0; cycle < 1000; ++cycle) {
    const int before = e->Frames;
    e->Render(false);
    const int drawn = e->Frames - before;
    ASSERT_TRUE(drawn == 4 || drawn == 5) << cycle << " " << drawn;
    fives += drawn == 5;
  }
  // A fraction of about 0.007 over 1000 cycles yields some seven extra frames, well inside the
  // bounds 1 to 19.
  EXPECT_GT(fives, 0);
  EXPECT_LT(fives, 20);
}

// SetMasterSpeed is left out on purpose: the two priming frames are drawn, then neither the
// drawing nor the picture moves on.
TEST(SuperFastEffect, WithoutASpeedTheFirstPrimedFrameStays) {
  auto e = Counting();
  for (int cycle = 0; cycle < 5; ++cycle)
    e->Render(false);
  EXPECT_EQ(e->Frames, 2);
  EXPECT_EQ(ShownRed(*e), 1);
}

// The bound applies to the frames drawn in a cycle, not to the stored value, which reads back as
// it was set.
TEST(SuperFastEffect, AStoredSpeedFarBeyondTheFadersStaysBounded) {
  auto e = Counting();
  e->SetMasterSpeed(-100000);
  e->Render(false);
  e->Render(false);
  EXPECT_LT(e->Frames, 100);
  EXPECT_EQ(e->MasterSpeed(), -100000);
}

// Reading a text raises ChangeNow, and the next Render primes again and lowers it.
TEST(SuperFastEffect, ReadingAParameterTextStartsAfresh) {
  auto e = Counting();
  e->SetMasterSpeed(40);
  e->Render(false);
  e->Render(false);
  const int before = e->Frames;
  e->SetParametersAsString(QString(), QStringLiteral("\"Horizontal mirror=true\""));
  EXPECT_TRUE(e->ChangeNow);
  e->Render(false);
  // At speed 40 an ordinary cycle draws one frame at most, so two or more can only come from
  // priming.
  EXPECT_GE(e->Frames - before, 2);
  EXPECT_FALSE(e->ChangeNow);
}

TEST(SuperFastEffect, TrailsFadeByLength) {
  struct Case {
    int32_t length;
    uint8_t after;
  };
  // The expected losses fit 32 - 3 x length for each clear: length 1 loses 29, length 2 loses 26
  // and length 10 loses 2. A longer trail therefore fades more slowly.
  const Case cases[] = {{1, 200 - 29}, {2, 200 - 26}, {10, 200 - 2}};
  for (const Case &c : cases) {
    auto e = Counting(4, 3, {.UseDefaultTrail = true});
    EXPECT_TRUE(e->ShowTrail());
    e->SetTrailLength(c.length);
    e->RenderBmp().Clear(Color32(200, 200, 200));
    e->ClearFrame();
    EXPECT_EQ(e->RenderBmp().Pixel(1, 1), Color32(c.after, c.after, c.after)) << c.length;
  }
  // The trail is on offer here but starts switched off, so ClearFrame wipes to black instead of
  // fading.
  auto e = Counting(4, 3, {.UseDefaultTrail = true, .TrailEnabled = false});
  EXPECT_FALSE(e->ShowTrail());
  e->RenderBmp().Clear(Color32(200, 200, 200));
  e->ClearFrame();
  EXPECT_EQ(e->RenderBmp().Pixel(1, 1), clBlack32);
}

// Sources from 6 on read live colour (source - 5), so the entries set here answer sources 6, 7 and
// 8. Source 13 reads entry 8, which keeps the fake's preset 23.
TEST(SuperFastEffect, ColourSources) {
  TInstalledLiveColors live;
  live.view.Index[1] = 6;  // Red
  live.view.Index[2] = 24; // beyond the palette: entry 0
  live.view.Index[3] = -3;
  TSuperFastColorChanger global;
  global.SetRGB(1, 2, 3);
  // The effect gets a plain pointer to the global changer, which is declared first and so outlives
  // it.
  TSuperFastEffect e(4, 4, &global);
  e.Initialize();
  e.ColorChanger().SetRGB(9, 8, 7);
  const TColor32 white = ColorToRgb(a24[0].c);
  struct Case {
    int32_t source;
    TColor32 want;
  };
  // 15 and -1 name no source and fall back to the effect's own colour, as 0 does. Live indices 24
  // and -3 both end at palette entry 0.
  const Case cases[] = {
      {0, Color32(9, 8, 7)},  {15, Color32(9, 8, 7)}, {-1, Color32(9, 8, 7)}, {3, Color32(1, 2, 3)},
      {6, ColorToRgb(a24[6].c)}, {7, white},           {8, white},              {13, ColorToRgb(a24[23].c)},
  };
  for (const Case &c : cases) {
    e.SetColorModeIndex(c.source);
    EXPECT_EQ(e.GetColor(), c.want) << c.source;
  }
  e.SetColorModeIndex(csRandomElements);
  const TColor32 r = e.GetColor();
  EXPECT_EQ(AlphaComponent(r), 255);
  // The random colour may be anything but black.
  EXPECT_NE(r & 0xFFFFFF, 0u);
  // Without a global changer the global sources are black, not a fault.
  TSuperFastEffect orphan(2, 2, nullptr);
  orphan.Initialize();
  orphan.SetColorModeIndex(csGlobalFast);
  EXPECT_EQ(orphan.GetColor(), clBlack32);
}

TEST(SuperFastEffect, OlderParameterNamesStillApply) {
  struct Case {
    const char *mode;
    int32_t source;
  };
  // Only the old number 6 is translated, to 14; 5 and 14 pass through, and a text that is no
  // number becomes 0.
  const Case cases[] = {{"6", 14}, {"5", 5}, {"x", 0}, {"14", 14}};
  for (const Case &c : cases) {
    auto e = Counting();
    // Starts from a source that no case expects, so that the fallback to 0 shows as a change.
    e->SetColorModeIndex(3);
    EXPECT_TRUE(e->SetParameter(QStringLiteral("Color mode"), QString::fromLatin1(c.mode)));
    EXPECT_EQ(e->ColorModeIndex(), c.source) << c.mode;
    // The old name is only translated on the way in; it must not appear as a parameter of its own.
    EXPECT_EQ(e->Parameters().GetParameter(QStringLiteral("Color mode")), nullptr);
  }
  auto e = Counting();
  e->SetParameter(QStringLiteral("Fixed color"), QStringLiteral("10,20,30"));
  EXPECT_EQ(e->ColorChanger().GetColor(), Color32(10, 20, 30));
  // A text with a channel missing gives black; the colour set just before is not kept.
  e->SetParameter(QStringLiteral("Fixed color"), QStringLiteral("10,20"));
  EXPECT_EQ(e->ColorChanger().GetColor(), clBlack32);
}

TEST(SuperFastEffect, HorizontalMirrorOnAnOddWidth) {
  // A frame whose column x has red 10 x (x + 1).
  struct Striped : TCountingEffect {
    using TCountingEffect::TCountingEffect;
    // Only row 0 is drawn, so in the three-row case below row 2 can match it only through the
    // vertical mirror.
    void RenderEffectFrame() override {
      for (int x = 0; x < 5; ++x)
        FRenderBmp.ScanLine(0)[x] = Color32(uint8_t(10 * (x + 1)), 0, 0);
    }
  };
  Striped s(5, 1, nullptr);
  s.Initialize();
  s.SetMasterSpeed(0);
  s.SetHorizontalMirror(true);
  for (int i = 0; i < 3; ++i)
    s.Render(false);
  // The raw stripes are 10, 20, 30, 40, 50. The left half is copied over the right, replacing 40
  // and 50 with 20 and 10, while the middle column stays.
  const uint8_t want[5] = {10, 20, 30, 20, 10};
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(RedComponent(s.Pixel(x, 0)), want[x]) << x;
  // Both mirrors give four mirrored quarters.
  Striped q(5, 3, nullptr);
  q.Initialize();
  q.SetMasterSpeed(0);
  q.SetHorizontalMirror(true);
  q.SetVerticalMirror(true);
  for (int i = 0; i < 3; ++i)
    q.Render(false);
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(RedComponent(q.Pixel(x, 0)), want[x]) << x;
    EXPECT_EQ(q.Pixel(x, 2), q.Pixel(x, 0)) << x;
  }
}

// Both modes light the same area, but with resize the effect draws on a bitmap of the window's
// size, and without it on one as large as the canvas.
TEST(SuperFastEffect, APlacedWindowShowsOnlyItsArea) {
  for (const bool resize : {false, true}) {
    auto e = Counting(20, 10);
    e->SetMasterSpeed(0);
    const QString text = QStringLiteral("\"PosResEnabled=true\",\"PosResResize=%1\",\"PosResWidth=10\","
                                        "\"PosResHeight=5\",\"PosResPosX=3\",\"PosResPosY=2\"")
                             .arg(resize ? "true" : "false");
    e->SetParametersAsString(QString(), text);
    EXPECT_EQ(e->RenderBmp().Width(), resize ? 10 : 20);
    for (int i = 0; i < 4; ++i)
      e->Render(false);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        // Width 10 from x = 3 ends at 3 + 10 - 1 = 12, and height 5 from y = 2 ends at 6.
        const bool inside = x >= 3 && x <= 12 && y >= 2 && y <= 6;
        EXPECT_EQ(RedComponent(e->Pixel(x, y)) != 0, inside) << resize << " " << x << "," << y;
      }
  }
}

// Mended: sizes of 0 or less divided by zero and looped for ever in effects; they are now kept to
// 1..canvas and the corner onto the canvas when applied, the stored text unchanged.
TEST(SuperFastEffect, PlacedSizesAndPositionsAreKeptOnTheCanvas) {
  struct Case {
    int32_t w, h, x, y;
    QRect placed;
  };
  // Size and corner are limited separately: 100 becomes 20 x 10 with its corner on the last pixel
  // (19, 9), so the rectangle may reach past the canvas edge.
  const Case cases[] = {
      {0, 0, 0, 0, QRect(0, 0, 1, 1)},        {-5, -5, -5, -5, QRect(0, 0, 1, 1)},
      {100, 100, 100, 100, QRect(19, 9, 20, 10)}, {10, 5, 3, 2, QRect(3, 2, 10, 5)},
  };
  for (const Case &c : cases) {
    auto e = Counting(20, 10);
    e->SetMasterSpeed(-40);
    e->SetParametersAsString(QString(), QStringLiteral("\"PosResEnabled=true\",\"PosResResize=true\","
                                                       "\"PosResWidth=%1\",\"PosResHeight=%2\",\"PosResPosX=%3\","
                                                       "\"PosResPosY=%4\"")
                                            .arg(c.w)
                                            .arg(c.h)
                                            .arg(c.x)
                                            .arg(c.y));
    EXPECT_EQ(e->PlacedRect(), c.placed) << c.w;
    EXPECT_EQ(e->RenderBmp().Width(), c.placed.width());
    // The parameter keeps the number as written; only the applied rectangle is limited.
    EXPECT_EQ(e->Parameters().GetIntegerValue(QStringLiteral("PosResWidth")), c.w);
    for (int i = 0; i < 3; ++i)
      e->Render(false);
    EXPECT_NE(e->Pixel(c.placed.left(), c.placed.top()), clBlack32);
  }
}

TEST(SuperFastEffect, HSVtoRGB) {
  struct Case {
    int32_t h, s, v;
    TRGB rgb;
  };
  // Hue 30 lies halfway from red to yellow, so at value 200 green is 100. Hue 359 is one degree
  // short of red, leaving 255 / 60 = 4 of blue. Without saturation the hue does not count and the
  // result is grey.
  const Case cases[] = {
      {120, 255, 255, {0, 255, 0}}, {0, 0, 80, {80, 80, 80}}, {300, 0, 80, {80, 80, 80}},
      {0, 255, 255, {255, 0, 0}},   {240, 255, 255, {0, 0, 255}}, {30, 255, 200, {200, 100, 0}},
      {359, 255, 255, {255, 0, 4}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TSuperFastEffect::HSVtoRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
}

TEST(SuperFastEffect, DefaultParametersFollowTheEffectsFlags) {
  // Joining the names in list order lets one comparison check both which parameters exist and
  // their order.
  const auto names = [](const TSuperFastEffect &e) {
    QStringList out;
    for (int32_t i = 0; i < e.Parameters().Count(); ++i)
      out << e.Parameters().Items(i)->Name;
    return out.join(u'|');
  };
  // An effect that does not ask for trails gets none.
  auto plain = Counting();
  EXPECT_EQ(names(*plain), QStringLiteral("PosResEnabled|PosResResize|PosResWidth|PosResHeight|PosResPosX|"
                                          "PosResPosY|Color source|Effect color|Horizontal mirror|Vertical mirror"));
  EXPECT_FALSE(plain->ShowTrail());
  EXPECT_EQ(plain->Parameters().GetFreeTextValue(QStringLiteral("Effect color")), QStringLiteral("4294901760"));
  EXPECT_EQ(plain->ColorChanger().GetColor(), 0xFFFF0000u);
  // 28 quote marks are 14 quoted choices, sources 0 to 13. The random option below adds a
  // fifteenth at the end, and also makes it the default.
  EXPECT_EQ(plain->Parameters().GetParameter(QStringLiteral("Color source"))->ValueRange.count(u'"'), 28);
  EXPECT_FALSE(plain->Parameters().GetParameter(QStringLiteral("PosResWidth"))->VisibleOnEditor);

  auto full = Counting(4, 3, {.UseDefaultTrail = true, .DefaultFixedColor = clBlue, .RandomColorOption = true});
  EXPECT_TRUE(names(*full).contains(QStringLiteral("PosResPosY|Show trail|Trail length|Color source")));
  EXPECT_EQ(full->ColorModeIndex(), csRandomElements);
  EXPECT_TRUE(full->Parameters().GetParameter(QStringLiteral("Color source"))->ValueRange.endsWith(
      QStringLiteral(",\"Random elements\"")));
  EXPECT_EQ(full->Parameters().GetFreeTextValue(QStringLiteral("Effect color")), QString::number(0xFF0000FFu));
  EXPECT_EQ(full->TrailLength(), 2);

  auto none = Counting(4, 3, {.UseDefaultColorParameters = false});
  // Without the two colour parameters, six for position and size and two mirrors remain, which
  // makes the eight applied names below.
  EXPECT_FALSE(names(*none).contains(QStringLiteral("Color source")));
  // Every default was applied through SetParameterEffect.
  EXPECT_EQ(none->Applied.size(), 8u);
}

// Mended: a value its parameter cannot take ended the reading and lost the items after it; it is
// now skipped (the old value kept) and the reading goes on.
TEST(SuperFastEffect, ABadItemIsSkippedAndTheRestIsRead) {
  // The good mirror item stands between bad ones, so it arrives only if reading goes on after a
  // failure. A number out of range is not a failure: 99 is limited to 10.
  auto e = Counting(4, 3, {.UseDefaultTrail = true});
  e->SetParametersAsString(QStringLiteral("L"), QStringLiteral("\"LTrail length=lots\",\"LShow trail=perhaps\","
                                                               "\"LVertical mirror=true\",\"LNoSuch=1\","
                                                               "\"LTrail length=99\""));
  EXPECT_TRUE(e->VerticalMirror());
  EXPECT_TRUE(e->ShowTrail());
  EXPECT_EQ(e->TrailLength(), 10);
  // A direct call reports the refusal by its result and leaves the stored text alone.
  EXPECT_FALSE(e->SetParameter(QStringLiteral("Trail length"), QStringLiteral("x")));
  EXPECT_EQ(e->Parameters().GetFreeTextValue(QStringLiteral("Trail length")), QStringLiteral("10"));
}

TEST(SuperFastEffect, AParameterTextRoundTripsWithQuotesInside) {
  struct TextEffect : TCountingEffect {
    using TCountingEffect::TCountingEffect;
    // Parameters added here come before the base's own, which is why Text leads the written string
    // below.
    void InitializeEffect(TSuperFastEffectFlags &) override {
      AddParameter(QStringLiteral("Text"), evtFreeText, QStringLiteral("100"), QStringLiteral("plain"));
    }
  };
  TextEffect a(4, 3, nullptr);
  a.Initialize();
  a.SetParameter(QStringLiteral("Text"), QStringLiteral("He said \"go\", twice"));
  a.SetParameter(QStringLiteral("Vertical mirror"), true);
  const QString text = a.GetParametersAsString(QStringLiteral("P1"));
  // Each item is quoted as a whole with the prefix before its name. Quotes inside are doubled, and
  // a comma inside needs no escape.
  EXPECT_TRUE(text.startsWith(QStringLiteral("\"P1Text=He said \"\"go\"\", twice\",\"P1PosResEnabled=false\"")));
  TextEffect b(4, 3, nullptr);
  b.Initialize();
  b.SetParametersAsString(QStringLiteral("P1"), text);
  EXPECT_EQ(b.Parameters().GetFreeTextValue(QStringLiteral("Text")), QStringLiteral("He said \"go\", twice"));
  EXPECT_TRUE(b.VerticalMirror());
  // Writing the copy out again must give the identical text, so nothing is lost or reordered on
  // the way.
  EXPECT_EQ(b.GetParametersAsString(QStringLiteral("P1")), text);
}

} // namespace
