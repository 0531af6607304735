// A wizard's matrix slot hands its effects over without anyone waiting for a render: inside a
// batch the effect it shows keeps showing until the one that replaces it is handed over, having
// drawn its first picture; where the budget has no room for the new effect beside the old, the
// old one's last picture holds the look and its room goes to the new one; a change while a render
// of the slot is out neither waits nor frees the effect that render draws, which goes (handed
// back, freed on a thread of its own) once the render has ended; the render threads' holds keep a
// job from being handed out until the change in place is made.
#include "common/WaitUntil.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Whether a picture has a pixel that is not black.
bool Lit(const QImage &picture) {
  if (picture.isNull())
    return false;
  const auto *p = reinterpret_cast<const uint32_t *>(picture.constBits());
  const size_t n = size_t(picture.width()) * size_t(picture.height());
  return std::any_of(p, p + n, [](uint32_t c) { return (c & 0x00FFFFFF) != 0; });
}

QByteArray Pixels(const QImage &picture) {
  return QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
}

// One cycle of the output: the slot's render handed out and collected, as the wizards do.
void Cycle(TWizardEffectContainer &slot, int64_t budgetNs = 0) {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  pool.BeginCycle(budgetNs);
  slot.RenderSteps(1, false);
  pool.EndCycle();
}

// A wizard slot of a plasma (id 3) or a fixed colour (id 1).
QString Effect(int id) { return QStringLiteral("\"wizEffectId=%1\"").arg(id); }

class LedEffectHandOverTest : public ::testing::Test {
protected:
  void SetUp() override {
    CLOCK_TIME = 40;
    GlobalRandom().SetSeed(4711);
  }
  TSuperFastColorChanger global;
};

// A change inside a batch: the slot maps the effect it had until the batch hands the new one
// over, which has drawn its first picture by then. With nothing to make (id 0), what shows goes
// at the hand-over too.
TEST_F(LedEffectHandOverTest, ASlotShowsWhatItHadUntilTheBatchHandsTheNewEffectOver) {
  struct TCase {
    const char *What;
    int NewId;
  };
  for (const TCase &c : {TCase{"another effect", 1}, TCase{"no effect", 0}}) {
    SCOPED_TRACE(c.What);
    TWizardEffectContainer slot(64, 32, &global, nullptr);
    slot.SetParametersAsString(QStringLiteral("wiz"), Effect(3));
    Cycle(slot);
    const QByteArray before = Pixels(slot.Image());
    ASSERT_TRUE(Lit(slot.Image()));
    {
      TLedEffectBatch batch({}, {});
      slot.SetParametersAsString(QStringLiteral("wiz"), Effect(c.NewId));
      EXPECT_TRUE(slot.HasEffect());
      Cycle(slot);
      EXPECT_TRUE(Lit(slot.Image())) << "the outgoing effect still maps";
      EXPECT_EQ(slot.MatrixState(), c.NewId == 0 ? wmsReady : wmsMaking);
      (void)before;
    }
    if (c.NewId == 0) {
      EXPECT_FALSE(slot.HasEffect()) << "nothing shows once the batch handed over";
    } else {
      ASSERT_NE(slot.Container().Effect(), nullptr);
      EXPECT_EQ(slot.Container().Effect()->Width(), 64);
      EXPECT_TRUE(slot.Container().Effect()->HasRendered()) << "made with its first picture drawn";
      EXPECT_TRUE(Lit(slot.Container().View()));
      EXPECT_EQ(slot.MatrixState(), wmsReady);
    }
  }
}

// No room in the budget for the new effect beside the one shown: the last picture of the old one
// holds the look (4 bytes a pixel), the old effect's room goes to the new one, and the look goes
// when the new one shows.
TEST_F(LedEffectHandOverTest, WithoutRoomBesideTheOldEffectItsLastPictureHoldsTheLook) {
  constexpr int32_t SIDE = 1200;
  TSuperFastEffectController engine(SIDE, SIDE, &global, nullptr);
  TLedEffectBudget &budget = TLedEffectBudget::Instance();
  // Slots until the budget refuses one; the last of them gives its room to the slot of the case,
  // which then has no room for one more effect beside its own.
  std::vector<std::unique_ptr<TWizardEffectContainer>> fill;
  for (;;) {
    auto next = std::make_unique<TWizardEffectContainer>(SIDE, SIDE, &global, nullptr);
    next->SetParametersAsString(QStringLiteral("wiz"), Effect(1));
    if (!next->Container().Effect())
      break;
    fill.push_back(std::move(next));
  }
  ASSERT_FALSE(fill.empty());
  fill.pop_back();
  TWizardEffectContainer slot(SIDE, SIDE, &global, nullptr);
  slot.SetParametersAsString(QStringLiteral("wiz"), Effect(1));
  ASSERT_NE(slot.Container().Effect(), nullptr);
  Cycle(slot);
  const QByteArray look = Pixels(slot.Image());
  ASSERT_TRUE(Lit(slot.Image()));
  const int64_t usedBefore = budget.Used().Bytes;
  {
    TLedEffectBatch batch({}, {});
    // A chessboard, which costs what the fixed colour does.
    slot.SetParametersAsString(QStringLiteral("wiz"), Effect(13));
    EXPECT_EQ(slot.Container().ShownEffect(), nullptr) << "the old effect went for room";
    // The look is held in the room of the picture the slot kept of the old effect.
    EXPECT_EQ(budget.Held().Bytes, int64_t(4) * SIDE * SIDE) << "the look held is counted";
    EXPECT_EQ(budget.Used().Bytes, usedBefore) << "the new effect, and the look held where the old one's picture was";
    Cycle(slot);
    EXPECT_EQ(Pixels(slot.Image()), look) << "the look held maps";
  }
  ASSERT_NE(slot.Container().Effect(), nullptr);
  Cycle(slot);
  EXPECT_NE(Pixels(slot.Image()), look) << "the new effect shows";
  EXPECT_EQ(budget.Held().Bytes, 0) << "the look held gave its room back";
  EXPECT_EQ(budget.Used().Bytes, usedBefore);
}

// The slot changes while its render is still out (late at the cycle's deadline): the change
// waits for nothing, the render goes on with the effect it was handed, and that effect is handed
// back and freed once the render has ended.
TEST_F(LedEffectHandOverTest, AChangeWhileARenderIsOutWaitsForNothingAndTheOldEffectGoesWhenItEnds) {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  TLedHandBack &handBack = TLedHandBack::Instance();
  TWizardEffectContainer slot(1000, 1000, &global, nullptr);
  slot.SetParametersAsString(QStringLiteral("wiz"), Effect(3));
  Cycle(slot);
  const auto waits = [&pool] { return pool.CycleWaits() + pool.PauseWaits() + pool.HoldWaits(); };
  // Renders of the whole plasma until one is still out when the cycle ends at once; then, once a
  // render thread has it, the change. Its render may end before the change: then no render had
  // the effect and it goes at once. The case counts
  // the change whose effect a render still had: that render's thread hands it back as it ends.
  uint64_t changeWaits = 0;
  bool handedBack = false;
  for (int attempt = 0; attempt < 100 && !handedBack; ++attempt) {
    if (attempt > 0) {
      slot.SetParametersAsString(QStringLiteral("wiz"), Effect(3));
      Cycle(slot);
    }
    bool out = false;
    for (int i = 0; i < 200 && !out; ++i) {
      pool.BeginCycle(1);
      // Sixteen steps of the whole plasma: a render that outlasts the making of the new effect
      // even where the render thread is fast beside it (an instrumented build).
      slot.RenderSteps(16, false);
      pool.EndCycle();
      out = slot.RenderOut();
    }
    ASSERT_TRUE(out) << "no render was still out at a cycle's end";
    // A job taken back at the deadline is queued again at the cycle's end: the change is meant to
    // come while a render thread has it, not while a starved thread has yet to take it.
    ASSERT_TRUE(WaitUntil([&] { return pool.Taken(slot.Job()) || !slot.RenderOut(); }, std::chrono::seconds(30),
                          "a render thread to take the job out"));
    const TSuperFastEffect *old = slot.Container().Effect();
    const uint64_t before = handBack.HandedBack();
    const uint64_t waitsBefore = waits();
    slot.SetParametersAsString(QStringLiteral("wiz"), Effect(1));
    changeWaits += waits() - waitsBefore;
    EXPECT_NE(slot.Container().Effect(), old);
    // The render out ends (this thread may wait for it: the change did not), however long the
    // render thread is kept off the processor; the next hand-out lets go of an effect no render
    // took.
    ASSERT_TRUE(WaitUntil([&slot] { return !slot.RenderOut(); }, std::chrono::seconds(30), "the render out to end"));
    Cycle(slot);
    EXPECT_TRUE(handBack.Drain());
    handedBack = handBack.HandedBack() > before;
  }
  ASSERT_TRUE(handedBack) << "no change came while a render had the old effect";
  EXPECT_EQ(changeWaits, 0u) << "the change waited for a render";
  EXPECT_EQ(handBack.FreedInCycle(), 0u);
  EXPECT_TRUE(Lit(slot.Image()));
}

// A hold keeps the slot's job from being handed out (the cycle maps what it had), and its Wait
// returns once no render of it is out; a slot that goes while its render is out is freed when the
// render has ended.
TEST_F(LedEffectHandOverTest, AHoldKeepsAJobInAndASlotGoneWhileRenderingIsFreedLater) {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  TWizardEffectContainer slot(64, 32, &global, nullptr);
  slot.SetParametersAsString(QStringLiteral("wiz"), Effect(3));
  Cycle(slot);
  const QByteArray before = Pixels(slot.Image());
  const uint64_t refused = pool.HeldBack();
  {
    TLedRenderPool::THold hold(slot.Job());
    hold.Wait();
    Cycle(slot);
    EXPECT_EQ(pool.HeldBack(), refused + 1);
    EXPECT_EQ(Pixels(slot.Image()), before) << "held back: the picture it had";
  }
  Cycle(slot);
  EXPECT_NE(Pixels(slot.Image()), before) << "handed out again";

  auto gone = std::make_unique<TWizardEffectContainer>(1000, 1000, &global, nullptr);
  gone->SetParametersAsString(QStringLiteral("wiz"), Effect(3));
  bool out = false;
  for (int i = 0; i < 200 && !out; ++i) {
    pool.BeginCycle(1);
    gone->RenderSteps(4, false);
    pool.EndCycle();
    out = gone->RenderOut();
  }
  ASSERT_TRUE(out);
  const uint64_t handedBack = TLedHandBack::Instance().HandedBack();
  gone.reset();
  EXPECT_GT(TLedHandBack::Instance().HandedBack(), handedBack) << "its job was handed back";
  EXPECT_TRUE(TLedHandBack::Instance().Drain());
}

}  // namespace
