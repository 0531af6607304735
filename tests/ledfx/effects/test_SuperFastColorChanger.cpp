// The colour source of the LED effects: the complex colour's text, its play with holds and
// fades, the single-channel setters and the random colours.
#include "ledfx/engine/SuperFastColorChanger.h"
#include "platform/Random.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr TColor32 kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

bool IsSolid(TColor32 c) {
  const auto ok = [](uint8_t v) { return v == 0 || v == 255; };
  return AlphaComponent(c) == 255 && ok(RedComponent(c)) && ok(GreenComponent(c)) && ok(BlueComponent(c)) &&
         (c & 0xFFFFFFu) != 0;
}

TEST(SuperFastColorChanger, ANewChangerIsBlackWithASolidFastColour) {
  TSuperFastColorChanger changer;
  EXPECT_EQ(changer.GetColor(), clBlack32);
  EXPECT_TRUE(IsSolid(changer.GetFastColor()));
  EXPECT_EQ(changer.GetComplexColor(), QStringLiteral("4278190080"));
}

TEST(SuperFastColorChanger, ComplexColourTexts) {
  struct Case {
    const char *text;
    TColor32 single;
    int32_t steps;
    int32_t fade;
    const char *written;
  };
  const Case cases[] = {
      {"4294901760", kRed, 0, 0, "4294901760"},
      {"-65536", kRed, 0, 0, "4294901760"},
      {"$FFFF0000", kRed, 0, 0, "4294901760"},
      {"nope", clBlack32, 0, 0, "4278190080"},
      {"", clBlack32, 0, 0, "4278190080"},
      {"0,4294901760", clBlack32, 0, 0, "4278190080"},
      {"5,4294901760,30", kRed, 0, 5, "4294901760"},
      {"10,4294901760,50,4278190335,25", kRed, 2, 10, "10,4294901760,50,4278190335,25"},
      {"5,4294901760,30,4278190335", kRed, 2, 5, "5,4294901760,30,4278190335,25"},
      {"x,4294901760,y,z,30", kRed, 2, 0, "0,4294901760,40,0,30"},
      // Times below 1 are kept as written (the play counts them as 1).
      {"0,4294901760,0,4278190335,-3", kRed, 2, 0, "0,4294901760,0,4278190335,-3"},
  };
  for (const Case &c : cases) {
    TSuperFastColorChanger changer;
    changer.SetComplexColor(QString::fromLatin1(c.text));
    EXPECT_EQ(changer.GetColor(), c.single) << c.text;
    EXPECT_EQ(changer.CList().Count(), c.steps) << c.text;
    if (c.steps) {
      EXPECT_EQ(changer.CList().FadeTime(), c.fade) << c.text;
    }
    EXPECT_EQ(changer.GetComplexColor(), QString::fromLatin1(c.written)) << c.text;
  }
}

TEST(SuperFastColorChanger, ATwoStepSequenceHoldsFadesAndCuts) {
  TSuperFastColorComplexItemList list;
  list.SetAsString(QStringLiteral("10,4294901760,50,4278190335,25"));
  std::vector<TColor32> shown;
  for (int call = 1; call <= 80; ++call) {
    list.Calculate();
    shown.push_back(list.SingleColor());
  }
  for (int call = 1; call <= 41; ++call)
    EXPECT_EQ(shown[size_t(call - 1)], kRed) << call;
  // Calls 42..50 move toward blue by 25 a call (255 div 10), red down and blue up.
  for (int call = 42; call <= 50; ++call) {
    const int e = call - 41;
    EXPECT_EQ(shown[size_t(call - 1)], Color32(uint8_t(255 - 25 * e), 0, uint8_t(25 * e))) << call;
  }
  EXPECT_EQ(shown[50], kBlue); // call 51
  // Blue holds 25 - 10 + 1 calls, then fades back toward red.
  EXPECT_EQ(shown[50 + 15], kBlue);
  EXPECT_NE(shown[50 + 16], kBlue);
  EXPECT_EQ(shown[75], kRed); // call 76: the sequence starts again
}

TEST(SuperFastColorChanger, AFadeLongerThanTheDifferenceNeverMoves) {
  TSuperFastColorComplexItemList list;
  list.SetAsString(QStringLiteral("300,4294901760,50,4278190335,50"));
  for (int call = 1; call <= 50; ++call) {
    list.Calculate();
    EXPECT_EQ(list.SingleColor(), kRed) << call;
  }
  list.Calculate();
  EXPECT_EQ(list.SingleColor(), kBlue);
}

// Mended: a step of time 0 with a fade of 0 divided by zero on the output cycle; now every step
// lasts at least one call and a fade of 0 or less is a hard cut.
TEST(SuperFastColorChanger, TimeZeroAndFadeZeroOrLessPlayAsHardCuts) {
  const char *texts[] = {"0,4294901760,0,4278190335,0", "-4,4294901760,0,4278190335,0",
                         "0,4294901760,-7,4278190335,-1"};
  for (const char *text : texts) {
    TSuperFastColorComplexItemList list;
    list.SetAsString(QString::fromLatin1(text));
    for (int call = 0; call < 6; ++call) {
      list.Calculate();
      EXPECT_EQ(list.SingleColor(), call % 2 == 0 ? kRed : kBlue) << text << " call " << call;
    }
    EXPECT_EQ(list.GetAsString(), QString::fromLatin1(text));
  }
}

TEST(SuperFastColorChanger, SettersClearTheSequenceAndSetOneChannel) {
  TSuperFastColorChanger changer;
  changer.SetComplexColor(QStringLiteral("10,4294901760,50,4278190335,25"));
  changer.SetRGB(10, 20, 30);
  EXPECT_EQ(changer.CList().Count(), 0);
  changer.SetR(300);
  EXPECT_EQ(changer.GetColor(), Color32(44, 20, 30));
  EXPECT_EQ(changer.R(), 300);
  changer.SetG(-1);
  changer.SetB(7);
  EXPECT_EQ(changer.GetColor(), Color32(44, 255, 7));
  EXPECT_EQ(changer.G(), -1);
  changer.SetColor(0x80102030u);
  EXPECT_EQ(changer.GetColor(), 0x80102030u);
  // A channel setter makes the colour opaque again.
  changer.SetR(1);
  EXPECT_EQ(changer.GetColor(), Color32(1, 0x20, 0x30));
}

TEST(SuperFastColorChanger, ListEditsIgnoreIndicesOutsideTheList) {
  TSuperFastColorComplexItemList list;
  list.AddColor(255, 0, 0, 30);
  list.AddColor(0, 0, 255, 20);
  list.UpdateTime(5, 10);
  list.UpdateColor(-1, 1, 2, 3);
  list.DeleteColor(2);
  EXPECT_EQ(list.GetAsString(), QStringLiteral("0,4294901760,30,4278190335,20"));
  list.UpdateTime(1, 10);
  list.UpdateColor(0, 0, 255, 0);
  list.SetFadeTime(4);
  EXPECT_EQ(list.GetAsString(), QStringLiteral("4,4278255360,30,4278190335,10"));
  list.DeleteColor(0);
  EXPECT_EQ(list.Count(), 1);
  list.SetSingleColor(kRed);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FadeTime(), 4);
  EXPECT_EQ(list.SingleColor(), kRed);
}

TEST(SuperFastColorChanger, SlowAndFastColoursMoveAsSpecified) {
  GlobalRandom().SetSeed(1234);
  TSuperFastColorChanger changer; // its creation already chose the slow target
  TColor32 before = changer.GetSlowColor();
  int changes = 0;
  TColor32 fast = changer.GetFastColor();
  for (int call = 1; call <= 210; ++call) {
    changer.Calculate();
    const TColor32 now = changer.GetSlowColor();
    // One unit per channel and call, at most.
    for (int shift : {16, 8, 0})
      EXPECT_LE(std::abs(int((now >> shift) & 0xFF) - int((before >> shift) & 0xFF)), 1);
    before = now;
    if (call % 21 == 0) {
      EXPECT_TRUE(IsSolid(changer.GetFastColor()));
      ++changes;
    } else {
      EXPECT_EQ(changer.GetFastColor(), fast) << call;
    }
    fast = changer.GetFastColor();
  }
  EXPECT_EQ(changes, 10);
}

TEST(SuperFastColorChanger, RandomColoursAreSolidAndScaled) {
  GlobalRandom().SetSeed(99);
  int seen[8] = {};
  for (int i = 0; i < 700; ++i) {
    const TColor32 c = TSuperFastColorChanger::GetRandomSolidColor();
    ASSERT_TRUE(IsSolid(c));
    ++seen[(RedComponent(c) & 1) * 4 + (GreenComponent(c) & 1) * 2 + (BlueComponent(c) & 1)];
  }
  for (int k = 1; k < 8; ++k)
    EXPECT_GT(seen[k], 50) << k;
  for (int i = 0; i < 50; ++i) {
    const TColor32 c = TSuperFastColorChanger::GetScale(Color32(200, 100, 0, 7));
    EXPECT_EQ(AlphaComponent(c), 255);
    EXPECT_LE(RedComponent(c), 198);
    EXPECT_LE(GreenComponent(c), 99);
    EXPECT_EQ(BlueComponent(c), 0);
  }
  EXPECT_EQ(TSuperFastColorChanger::FadeOutColor(Color32(255, 128, 10, 0), 128), Color32(128, 64, 5));
}

// The tick plays a sequence while the user-interface thread replaces it over and over: every
// colour the tick shows belongs to one of the sequences, never to one half-built.
TEST(SuperFastColorChanger, TheTickNeverReadsASequenceHalfBuilt) {
  TSuperFastColorChanger changer;
  const QString a = QStringLiteral("0,4294901760,1,4294901760,1,4294901760,1");
  const QString b = QStringLiteral("0,4278190335,2,4278190335,1");
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread tick([&] {
    while (!stop) {
      changer.Calculate();
      const TColor32 c = changer.GetColor();
      if (c != kRed && c != kBlue && c != clBlack32)
        ++wrong;
    }
  });
  for (int i = 0; i < 20000; ++i)
    changer.SetComplexColor(i % 2 ? a : b);
  stop = true;
  tick.join();
  EXPECT_EQ(wrong.load(), 0);
}

} // namespace
