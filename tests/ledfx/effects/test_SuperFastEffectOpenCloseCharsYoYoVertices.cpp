// Open/close, chars, yo-yo and vertices: the pairs of lines and their ring of slots on audio
// rises, the loop positions, the characters shown over time (whole canvas, per LED frame, random
// symbols on audio), the sliding block's turns and the bouncing points with their lines.
#include "CatalogueTestUtil.h"
#include "EffectTestUtil.h"

#include "ledfx/effects/SuperFastEffectChars.h"
#include "ledfx/effects/SuperFastEffectOpenClose.h"
#include "ledfx/effects/SuperFastEffectText.h"
#include "ledfx/effects/SuperFastEffectVertices.h"
#include "ledfx/effects/SuperFastEffectYoYo.h"
#include "ledfx/engine/SuperFastFrameInfo.h"

#include <set>
#include <vector>

namespace {

using TOpenClose = TStepped<TSuperFastEffectOpenClose>;
using TChars = TStepped<TSuperFastEffectChars>;
using TYoYo = TStepped<TSuperFastEffectYoYo>;
using TVertices = TStepped<TSuperFastEffectVertices>;

std::set<int> LitColumns(const TSuperFastImage &b) {
  std::set<int> out;
  for (int x = 0; x < b.Width(); ++x)
    if (LitPixels(b, x, 0, x + 1, b.Height()) > 0)
      out.insert(x);
  return out;
}

int ActiveSlot(const TSuperFastEffectOpenClose &e) {
  for (int i = 0; i < TSuperFastEffectOpenClose::SlotCount; ++i)
    if (e.Lines()[size_t(i)].Active)
      return i;
  return -1;
}

int ActiveSlots(const TSuperFastEffectOpenClose &e) {
  int n = 0;
  for (const auto &l : e.Lines())
    n += l.Active;
  return n;
}

// ----------------------------------------------------------------------------------------------
// Open/close

TEST(SuperFastEffectOpenClose, PairsOpenAndCloseAndFollowEachOther) {
  auto e = MakeEffect<TOpenClose>(20, 4);
  e->SetParameter(QStringLiteral("Show trail"), false);
  e->Step();
  EXPECT_EQ(LitColumns(e->RenderBmp()), (std::set<int>{9, 10, 11}));
  e->Step();
  EXPECT_EQ(LitColumns(e->RenderBmp()), (std::set<int>{8, 9, 11, 12}));
  // The pair is finished when its position reaches 11; the next one starts in the next slot (each
  // parameter change while the table was declared started a pair, so the ring has moved on).
  for (int i = 0; i < 8; ++i)
    e->Step();
  const int slot = ActiveSlot(*e);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(ActiveSlots(*e), 1);
  EXPECT_EQ(e->Lines()[size_t(slot)].Position, 10);
  EXPECT_EQ(e->NextActiveLine(), slot + 1);
  e->Step();
  EXPECT_EQ(ActiveSlots(*e), 1);
  EXPECT_EQ(ActiveSlot(*e), slot + 1);
  EXPECT_EQ(e->Lines()[size_t(slot + 1)].Position, 1); // a later slot draws in the same step

  auto c = MakeEffect<TOpenClose>(20, 4);
  c->SetParameter(QStringLiteral("Show trail"), false);
  c->SetParameter(QStringLiteral("Direction"), int32_t(2));
  c->Step();
  EXPECT_EQ(LitColumns(c->RenderBmp()), (std::set<int>{0, 1, 19}));
  const int closing = ActiveSlot(*c);
  for (int i = 0; i < 9; ++i)
    c->Step();
  EXPECT_EQ(ActiveSlot(*c), closing); // position 10
  c->Step();
  EXPECT_NE(ActiveSlot(*c), closing); // position 11 > 10
  EXPECT_EQ(ActiveSlots(*c), 1);

  // Vertical pairs are rows.
  auto v = MakeEffect<TOpenClose>(4, 20);
  v->SetParameter(QStringLiteral("Show trail"), false);
  v->SetParameter(QStringLiteral("Direction"), int32_t(1));
  v->Step();
  EXPECT_EQ(LitPixels(v->RenderBmp()), 12);
  EXPECT_EQ(LitPixels(v->RenderBmp(), 0, 9, 4, 12), 12);
}

TEST(SuperFastEffectOpenClose, StopAtEndAndAudioRises) {
  auto e = MakeEffect<TOpenClose>(20, 4);
  e->SetParameter(QStringLiteral("Show trail"), false);
  e->SetParameter(QStringLiteral("Stop at end"), true);
  for (int i = 0; i < 11; ++i)
    e->Step();
  EXPECT_EQ(ActiveSlots(*e), 0);
  e->Step();
  EXPECT_EQ(LitPixels(e->RenderBmp()), 0);
  e->SetParameter(QStringLiteral("Stop at end"), false);
  EXPECT_EQ(ActiveSlots(*e), 1);
  e->Step();
  EXPECT_EQ(LitColumns(e->RenderBmp()), (std::set<int>{9, 10, 11}));

  // One pair from the change of "Audio", then one per rising edge; a level that stays on starts
  // only one.
  auto a = MakeEffect<TOpenClose>(40, 4);
  a->SetParameter(QStringLiteral("Audio"), true);
  EXPECT_EQ(ActiveSlots(*a), 1);
  const bool levels[] = {true, false, true, true, true};
  for (const bool level : levels)
    a->Step(level);
  EXPECT_EQ(ActiveSlots(*a), 3);
  // A 41st pair reuses the oldest slot.
  for (int i = 0; i < 45; ++i) {
    a->Step(false);
    a->Step(true);
  }
  EXPECT_LE(ActiveSlots(*a), TSuperFastEffectOpenClose::SlotCount);
  EXPECT_GE(a->NextActiveLine(), 0);
  EXPECT_LT(a->NextActiveLine(), TSuperFastEffectOpenClose::SlotCount);
}

TEST(SuperFastEffectOpenClose, TheLoopSwingsOutAndBack) {
  auto e = MakeEffect<TOpenClose>(20, 20);
  e->SetParameter(QStringLiteral("Direction"), int32_t(4));
  e->SetParameter(QStringLiteral("Step"), int32_t(3));
  std::vector<int32_t> positions;
  for (int i = 0; i < 10; ++i) {
    positions.push_back(e->LoopPosition());
    e->Step();
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 3, 6, 9, 12, 9, 6, 3, 0, 3}));
  // The vertical loop turns at the middle row.
  auto v = MakeEffect<TOpenClose>(20, 8);
  v->SetParameter(QStringLiteral("Direction"), int32_t(5));
  v->SetParameter(QStringLiteral("Step"), int32_t(3));
  v->Step();
  v->Step();
  EXPECT_TRUE(v->LoopDirection()); // 6 >= 4
}

// ----------------------------------------------------------------------------------------------
// Chars

// Keeps the frame list of a test and restores the program's afterwards.
struct TFrames {
  std::vector<TSuperFastFrameInfo> saved = SuperFastFrameInfoArray;
  explicit TFrames(std::vector<TSuperFastFrameInfo> frames) { SuperFastFrameInfoArray = std::move(frames); }
  ~TFrames() { SuperFastFrameInfoArray = saved; }
};

TEST(SuperFastEffectChars, EachCharacterForOneSecondThenTheLastStays) {
  auto e = MakeEffect<TChars>(20, 20);
  QString shown;
  int steps = 0;
  QChar last;
  std::vector<int> durations;
  for (int i = 0; i < 24 + 25 * 9 + 60; ++i) {
    e->Step();
    const QString d = e->LastDrawn();
    ASSERT_EQ(d.size(), 1);
    if (d[0] != last) {
      if (!last.isNull())
        durations.push_back(steps);
      shown += d[0];
      last = d[0];
      steps = 0;
    }
    ++steps;
  }
  EXPECT_EQ(shown, QStringLiteral("9876543210"));
  EXPECT_EQ(durations, (std::vector<int>{24, 25, 25, 25, 25, 25, 25, 25, 25}));
  EXPECT_EQ(steps, 85); // "0" from step 225 on
  // The character is drawn in the effect colour inside the canvas.
  EXPECT_GT(LitPixels(e->RenderBmp()), 0);

  // Without "Stop at end" the text starts again; "Static" always shows the first character.
  auto again = MakeEffect<TChars>(20, 20);
  again->SetParameter(QStringLiteral("Stop at end"), false);
  again->SetParameter(QStringLiteral("Chars"), QStringLiteral("AB"));
  QString seq;
  for (int i = 0; i < 100; ++i) {
    again->Step();
    if (i % 25 == 0)
      seq += again->LastDrawn();
  }
  EXPECT_EQ(seq, QStringLiteral("ABAB"));
  auto still = MakeEffect<TChars>(20, 20);
  still->SetParameter(QStringLiteral("Static"), true);
  for (int i = 0; i < 60; ++i)
    still->Step();
  EXPECT_EQ(still->LastDrawn(), QStringLiteral("9"));
  // "Interval" 2 holds each character for 50 steps.
  auto slow = MakeEffect<TChars>(20, 20);
  slow->SetParameter(QStringLiteral("Interval"), int32_t(2));
  for (int i = 0; i < 49; ++i)
    slow->Step();
  EXPECT_EQ(slow->LastDrawn(), QStringLiteral("9"));
  slow->Step();
  EXPECT_EQ(slow->LastDrawn(), QStringLiteral("8"));
}

TEST(SuperFastEffectChars, SplitOverFramesAndDistribution) {
  TFrames frames({{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 1, 1}, {20, 0, 10, 10}});
  auto e = MakeEffect<TChars>(30, 20);
  e->SetParameter(QStringLiteral("Split"), true);
  e->Step();
  EXPECT_EQ(e->LastDrawn(), QStringLiteral("999")); // the 1 x 1 frame gets none
  e->SetParameter(QStringLiteral("Distribute when split"), true);
  e->Step();
  EXPECT_EQ(e->LastDrawn(), QStringLiteral("876"));
  // Each character stays within its frame.
  for (int f = 0; f < 3; ++f)
    EXPECT_GT(LitPixels(e->RenderBmp(), f * 10, 0, f * 10 + 10, 10), 0) << f;
  EXPECT_EQ(LitPixels(e->RenderBmp(), 0, 10, 30, 20), 0);
  // The working position wraps past the end of the text.
  e->SetParameter(QStringLiteral("Chars"), QStringLiteral("XY"));
  e->Step();
  EXPECT_EQ(e->LastDrawn().size(), 3);
  for (const QChar c : e->LastDrawn())
    EXPECT_TRUE(c == u'X' || c == u'Y');
}

TEST(SuperFastEffectChars, RandomSymbolsOnAudioInvertingAndAnEmptyText) {
  TSeededRandom seeded;
  auto e = MakeEffect<TChars>(20, 20);
  e->SetParameter(QStringLiteral("Random on audio"), true);
  const QString symbols = QStringLiteral(":%$#@!+=-/\\*");
  std::set<QChar> seen;
  for (int i = 0; i < 200; ++i) {
    e->Step(true);
    ASSERT_EQ(e->LastDrawn().size(), 1);
    EXPECT_TRUE(symbols.contains(e->LastDrawn()[0]));
    seen.insert(e->LastDrawn()[0]);
  }
  EXPECT_EQ(seen.size(), 12u);
  // When the level drops the text goes on from the current position.
  e->Step(false);
  EXPECT_TRUE(QStringLiteral("9876543210").contains(e->LastDrawn()));
  EXPECT_NE(e->LastDrawn(), QStringLiteral("9"));

  // Mirroring: the picture equals the plain one flipped.
  if (!ScreenFontNames().isEmpty()) {
    auto plain = MakeEffect<TChars>(24, 16);
    auto flipped = MakeEffect<TChars>(24, 16);
    plain->SetParameter(QStringLiteral("Chars"), QStringLiteral("L"));
    flipped->SetParameter(QStringLiteral("Chars"), QStringLiteral("L"));
    flipped->SetParameter(QStringLiteral("Invert horizontal"), true);
    flipped->SetParameter(QStringLiteral("Invert vertical"), true);
    plain->Step();
    flipped->Step();
    TSuperFastImage want(24, 16);
    want.Assign(plain->RenderBmp());
    want.FlipVert();
    want.FlipHorz();
    ASSERT_GT(LitPixels(want), 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(flipped->RenderBmp().Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
  }

  // An empty text draws a black canvas.
  auto empty = MakeEffect<TChars>(20, 20);
  empty->SetParameter(QStringLiteral("Chars"), QString());
  empty->Step();
  EXPECT_EQ(LitPixels(empty->RenderBmp()), 0);
  EXPECT_TRUE(empty->LastDrawn().isEmpty());
}

TEST(SuperFastEffectChars, FontsOfAnotherComputer) {
  const QStringList &fonts = ScreenFontNames();
  if (fonts.isEmpty())
    GTEST_SKIP() << "no fonts on this computer";
  // An index beyond this computer's list falls back to the first font; a family this computer
  // has is kept by name, whatever the index says.
  auto e = MakeEffect<TChars>(20, 20);
  e->SetParametersAsString(QStringLiteral("C"), QStringLiteral("\"CText font=%1\"").arg(fonts.size() + 5));
  EXPECT_EQ(e->FontFamily(), fonts[0]);
  e->SetParametersAsString(QStringLiteral("C"),
                           QStringLiteral("\"CText font=0\",\"CText font name=%1\"").arg(fonts.last()));
  EXPECT_EQ(e->FontFamily(), fonts.last());
  e->SetParametersAsString(QStringLiteral("C"), QStringLiteral("\"CText font=0\",\"CText font name=No Such Font\""));
  EXPECT_EQ(e->FontFamily(), fonts[0]);
  e->Step();
  EXPECT_GT(LitPixels(e->RenderBmp()), 0);
}

// ----------------------------------------------------------------------------------------------
// Yo-yo

TEST(SuperFastEffectYoYo, TheBlockSlidesAcrossAndTurns) {
  auto e = MakeEffect<TYoYo>(20, 6);
  std::vector<int> turns;
  for (int step = 1; step <= 130; ++step) {
    const bool before = e->FirstRound();
    e->Step();
    if (e->FirstRound() != before)
      turns.push_back(step);
    if (step == 20) {
      EXPECT_EQ(LitPixels(e->RenderBmp()), 120); // the canvas covered
    }
  }
  // Out after 41 steps (the left edge past x = 20), back until its right edge is past x = 0 after 42 more.
  EXPECT_EQ(turns, (std::vector<int>{41, 83, 125}));

  const struct {
    int32_t style, step, w, h;
    QRect start;
    int turnsAfter;
  } cases[] = {
      {1, 1, 20, 6, QRect(20, 0, 20, 6), 41},
      {2, 1, 6, 20, QRect(0, -20, 6, 20), 41},
      {3, 10, 6, 8, QRect(0, 8, 6, 8), 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.style);
    auto y = MakeEffect<TYoYo>(c.w, c.h);
    y->SetParameter(QStringLiteral("Style"), c.style);
    y->SetParameter(QStringLiteral("Step"), c.step);
    EXPECT_EQ(y->Block(), c.start);
    int step = 0;
    while (y->FirstRound() && step < 1000) {
      y->Step();
      ++step;
    }
    EXPECT_EQ(step, c.turnsAfter);
  }
}

TEST(SuperFastEffectYoYo, StyleAndCanvasPlaceTheBlockAnewStepDoesNot) {
  auto e = MakeEffect<TYoYo>(20, 6);
  for (int i = 0; i < 5; ++i)
    e->Step();
  EXPECT_EQ(e->X1(), -15);
  e->SetParameter(QStringLiteral("Step"), int32_t(3));
  EXPECT_EQ(e->X1(), -15);
  e->Step();
  EXPECT_EQ(e->X1(), -12);
  e->SetParameter(QStringLiteral("Style"), int32_t(1));
  EXPECT_EQ(e->Block(), QRect(20, 0, 20, 6));
  EXPECT_TRUE(e->FirstRound());
}

// ----------------------------------------------------------------------------------------------
// Vertices

TEST(SuperFastEffectVertices, LinesBetweenThePointsAndToTheAnchors) {
  TSeededRandom seeded;
  auto e = MakeEffect<TVertices>(40, 40);
  e->Step();
  EXPECT_EQ(e->LastLineCount(), 5); // point 0 to itself, and four anchor lines
  EXPECT_GT(LitPixels(e->RenderBmp()), 0);
  e->SetParameter(QStringLiteral("Count"), int32_t(3));
  e->Step();
  // Pairs (0,0), (0,1), (0,2), (1,2): three joining lines, and each pair's four anchor lines.
  EXPECT_EQ(e->LastLineCount(), 20);
}

TEST(SuperFastEffectVertices, NewPointsKeepTheOldAndBounceWithinTheCanvas) {
  TSeededRandom seeded;
  auto e = MakeEffect<TVertices>(20, 12);
  e->SetParameter(QStringLiteral("Count"), int32_t(2));
  const TVerticeCoordinates first = e->Vertices()[0];
  e->SetParameter(QStringLiteral("Count"), int32_t(5));
  ASSERT_EQ(e->Vertices().size(), 5u);
  EXPECT_EQ(e->Vertices()[0].Fx, first.Fx);
  EXPECT_EQ(e->Vertices()[0].Fy, first.Fy);
  for (size_t i = 2; i < 5; ++i) {
    const int32_t b = i % 2 == 0 ? 1 : -1;
    EXPECT_EQ(e->Vertices()[i].Vx, -b) << i;
    EXPECT_EQ(e->Vertices()[i].Vy, b) << i;
    EXPECT_GE(e->Vertices()[i].Fx, 0);
    EXPECT_LT(e->Vertices()[i].Fx, 20);
  }
  // Narrower and lower than 30 pixels: every bounce gives the speed 1.
  for (int i = 0; i < 300; ++i) {
    e->Step();
    for (const TVerticeCoordinates &v : e->Vertices()) {
      ASSERT_EQ(std::abs(v.Vx), 1);
      ASSERT_EQ(std::abs(v.Vy), 1);
      ASSERT_GE(v.Fx, 0);
      ASSERT_LE(v.Fx, 20);
      ASSERT_GE(v.Fy, 0);
      ASSERT_LE(v.Fy, 12);
    }
  }
}

} // namespace
