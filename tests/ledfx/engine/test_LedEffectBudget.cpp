// The LED effect budget and the batches that make a show's or a scene's effects with the output
// running: what fits is made and counted until it goes, what does not is left out (rendering
// nothing, its text kept), the engine's deck slots are never left out, the decisions follow the
// order of making alone, and a batch makes its effects after the fact and hands them over in one
// pause, telling once what it left out.
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"
#include "ui/language.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

using TSlots = std::vector<std::unique_ptr<TSuperFastEffectContainer>>;

// How many effects of a kind fit beside the engine at a size, by the budget's own figures.
int64_t FittingCount(int32_t id, int32_t side) {
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  const TLedEffectCost room{budget.Bound().Bytes - budget.Engine().Bytes - budget.Used().Bytes,
                            budget.Bound().Nanos - budget.Engine().Nanos - budget.Used().Nanos};
  const TLedEffectCost one = LedEffectKindCost(id, side, side);
  return std::max<int64_t>(0, std::min(room.Bytes / one.Bytes, room.Nanos / std::max<int64_t>(one.Nanos, 1)));
}

TSlots MakeHolders(int count, int32_t side, TSuperFastColorChanger &global, const QString &text) {
  TSlots holders;
  for (int i = 0; i < count; ++i) {
    holders.push_back(std::make_unique<TSuperFastEffectContainer>(side, side, &global));
    holders.back()->SetParametersAsString(QStringLiteral("wiz"), text);
  }
  return holders;
}

int Made(const TSlots &holders) {
  return int(std::count_if(holders.begin(), holders.end(), [](const auto &s) { return s->Effect() != nullptr; }));
}

class LedEffectBudgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    CLOCK_TIME = 40;
    TLedEffectBudget::Instance().TakeLeftOut();
  }
  void TearDown() override { CLOCK_TIME = 40; }
  TSuperFastColorChanger global;
};

// Effects of one kind asked for at a size beside an engine of that size: the first that fit are
// made, the rest left out, whatever the kind and the area.
TEST_F(LedEffectBudgetTest, WhatFitsIsMadeAndTheRestLeftOut) {
  struct TCase {
    const char *what;
    int32_t id, side, asked;
  };
  const TCase cases[] = {
      {"plasma on 64 x 64: all fit", 3, 64, 12},
      {"plasma on 1500 x 1500", 3, 1500, 16},
      {"fire on 1500 x 1500", 4, 1500, 8},
      {"balls on 800 x 800", 5, 800, 20},
      {"an id of no kind asks nothing", 40, 1500, 6},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TSuperFastEffectController engine(c.side, c.side, &global, nullptr);
    const int64_t fitting = FindSuperFastEffectKind(c.id) ? FittingCount(c.id, c.side) : 0;
    const int64_t refusedBefore = TLedEffectBudget::Instance().RefusedSinceStart();
    const QString text = QStringLiteral("\"wizEffectId=%1\",\"wizHorizontal mirror=true\"").arg(c.id);
    TSlots holders = MakeHolders(c.asked, c.side, global, text);
    EXPECT_EQ(Made(holders), std::min<int64_t>(c.asked, fitting));
    EXPECT_EQ(TLedEffectBudget::Instance().RefusedSinceStart() - refusedBefore,
              FindSuperFastEffectKind(c.id) ? std::max<int64_t>(0, c.asked - fitting) : 0);
    // The budget holds: what is in use and the engine stay within both bounds.
    const TLedEffectBudget &budget = TLedEffectBudget::Instance();
    EXPECT_LE(budget.Used().Bytes + budget.Engine().Bytes, budget.Bound().Bytes);
    EXPECT_LE(budget.Used().Nanos + budget.Engine().Nanos, budget.Bound().Nanos);
    for (const auto &slot : holders) {
      // A slot left out renders nothing, reads 0 and keeps its text as it was read.
      if (slot->Effect())
        continue;
      EXPECT_EQ(slot->LeftOut(), FindSuperFastEffectKind(c.id) != nullptr);
      slot->Render(false);
      EXPECT_EQ(slot->GetIntensityFromPixel(0, 0), 0);
      EXPECT_TRUE(slot->View().isNull());
      EXPECT_EQ(slot->GetParametersAsString(QStringLiteral("wiz")), text);
    }
    holders.clear();
    EXPECT_EQ(TLedEffectBudget::Instance().Used().Bytes, 0) << "every charge goes with its effect";
  }
  EXPECT_EQ(TLedEffectBudget::Instance().Admitted(), 0);
}

// The decisions follow the order of making alone: freed effects make room, a smaller area lets
// left-out effects in when they are made again, and the engine's four slots are never refused.
TEST_F(LedEffectBudgetTest, RoomComesBackWithWhatGoesAndTheDecksAreReserved) {
  TSuperFastEffectController engine(1500, 1500, &global, nullptr);
  const QString plasma = QStringLiteral("\"wizEffectId=3\"");
  const int64_t fitting = FittingCount(3, 1500);
  TSlots first = MakeHolders(int(fitting) + 3, 1500, global, plasma);
  ASSERT_EQ(Made(first), fitting);
  // The decks take effects of every kind whatever the wizards hold.
  engine.SetConfigFromScene(QStringLiteral("\"MLLEffectId=3\",\"MLREffectId=4\",\"MRLEffectId=23\",\"MRREffectId=27\","));
  for (const TSuperFastEffectContainer *deck : engine.Containers())
    EXPECT_NE(deck->Effect(), nullptr);
  // The same again: the same decisions.
  TSlots second = MakeHolders(int(fitting) + 3, 1500, global, plasma);
  EXPECT_EQ(Made(second), 0) << "the first ones hold the room";
  first.clear();
  TSlots third = MakeHolders(int(fitting) + 3, 1500, global, plasma);
  EXPECT_EQ(Made(third), fitting);
  // The area shrinks: the slots left out ask again and all fit.
  second.clear();
  engine.ResizeWithParameters(200, 200);
  for (auto &slot : third)
    slot->Resize(200, 200);
  EXPECT_EQ(Made(third), int(third.size()));
  for (const auto &slot : third)
    EXPECT_FALSE(slot->LeftOut());
}

// What the table counts for each kind is at least what an effect of it keeps once made and
// rendered (measured from the heap), so that the memory bound holds.
TEST_F(LedEffectBudgetTest, TheTableCountsAtLeastWhatEachKindKeeps) {
  constexpr int32_t SIDE = 300;
  TLedWorkCanvases work(SIDE, SIDE);
  for (const TSuperFastEffectKind &kind : SuperFastEffectKinds()) {
    if (!kind.Make || kind.Id == SUPERFAST_EFFECT_SCRIPT)
      continue;
    SCOPED_TRACE(kind.Name);
    const auto makeAndRender = [&](TSuperFastEffectContainer &slot) {
      slot.SetEffectId(kind.Id);
      TLedWorkScope bound(&work);
      for (int i = 0; i < 12; ++i)
        slot.Render(i % 4 == 0);
    };
    {
      // What the kind makes once for the whole program (fonts, tables) is made first.
      TSuperFastEffectContainer warm(SIDE, SIDE, &global);
      makeAndRender(warm);
    }
    const size_t before = mallinfo2().uordblks;
    {
      auto slot = std::make_unique<TSuperFastEffectContainer>(SIDE, SIDE, &global);
      slot->SetEffectId(kind.Id);
      ASSERT_NE(slot->Effect(), nullptr);
      TLedWorkScope bound(&work);
      for (int i = 0; i < 12; ++i)
        slot->Render(i % 4 == 0);
      const int64_t kept = int64_t(mallinfo2().uordblks) - int64_t(before);
      EXPECT_LE(kept, LedEffectKindCost(kind.Id, SIDE, SIDE).Bytes)
          << "kept " << double(kept) / (SIDE * SIDE) << " bytes a pixel";
      // Between renders the effect keeps no drawing surface of its own.
      EXPECT_FALSE(slot->Effect()->KeepsDrawingSurface());
    }
  }
}

// A batch: the slots only note their effects, which it makes when it ends and hands over in one
// pause; slots changed or freed meanwhile take nothing; what it left out is told once.
TEST_F(LedEffectBudgetTest, ABatchMakesItsEffectsAfterwardsAndHandsThemOverInOnePause) {
  TSuperFastEffectController engine(600, 600, &global, nullptr);
  const int64_t fitting = FittingCount(3, 600);
  ASSERT_GE(fitting, 3) << "the case needs room for three plasmas at 600 x 600";
  int pauses = 0;
  QStringList told;
  TSlots holders;
  TSuperFastEffectContainer *changed = nullptr;
  {
    TLedEffectBatch batch([&](const std::function<void()> &change) {
      ++pauses;
      change();
    }, [&](const QString &text) { told.append(text); });
    {
      // A batch opened inside joins the outer one.
      TLedEffectBatch inner({}, {});
      holders = MakeHolders(int(fitting) + 2, 600, global,
                        QStringLiteral("\"wizEffectId=3\",\"wizSize=7\",\"wizPlasma color=2\""));
    }
    EXPECT_EQ(TLedEffectBatch::Active(), &batch);
    for (const auto &slot : holders) {
      EXPECT_EQ(slot->Effect(), nullptr);
      slot->Render(false);
    }
    EXPECT_EQ(std::count_if(holders.begin(), holders.end(), [](const auto &s) { return s->Pending(); }), fitting);
    // Parameters read while waiting join those noted.
    holders[0]->SetParametersAsString(QStringLiteral("wiz"), QStringLiteral("\"wizEffectId=3\",\"wizStep=4\""));
    // One changes its mind, one goes.
    changed = holders[1].get();
    changed->SetEffectId(0);
    holders.erase(holders.begin() + 2);
    EXPECT_EQ(pauses, 0);
  }
  EXPECT_EQ(TLedEffectBatch::Active(), nullptr);
  EXPECT_EQ(pauses, 1);
  const TLedEffectBatch::TStats stats = TLedEffectBatch::LastStats();
  EXPECT_EQ(stats.HandedOver, stats.Made);
  EXPECT_EQ(stats.Made, int(fitting) - 2);
  ASSERT_NE(holders[0]->Effect(), nullptr);
  EXPECT_FALSE(holders[0]->Pending());
  const TSuperFastEffectParameters &p = holders[0]->Effect()->Parameters();
  EXPECT_EQ(p.GetIntegerValue(QStringLiteral("Size")), 7);
  EXPECT_EQ(p.GetIntegerValue(QStringLiteral("Plasma color")), 2);
  EXPECT_EQ(p.GetIntegerValue(QStringLiteral("Step")), 4);
  EXPECT_EQ(changed->Effect(), nullptr);
  // Told once, naming the kind.
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QLatin1String("Plasma (2)"))) << told[0].toStdString();
}

// An effect made by a batch draws what one made at once draws.
TEST_F(LedEffectBudgetTest, AnEffectABatchMadeDrawsWhatOneMadeAtOnceDraws) {
  // Filled stars placed at random as they are made, with trails.
  const QString text = QStringLiteral("\"wizEffectId=8\",\"wizStyle=7\",\"wizCount=9\",\"wizSize=3\",\"wizShow trail=true\"");
  const auto frames = [&](bool batched) {
    GlobalRandom().SetSeed(777);
    TSuperFastEffectContainer slot(40, 30, &global);
    if (batched) {
      TLedEffectBatch batch({}, {});
      // The batch draws from the program's sequence as it stands when the first effect is noted.
      slot.SetParametersAsString(QStringLiteral("wiz"), text);
    } else {
      TRandomGenerator seeded;
      seeded.SetSeed(DrawSeed(GlobalRandom()));
      TThreadRandomScope scope(seeded);
      slot.SetParametersAsString(QStringLiteral("wiz"), text);
    }
    std::vector<std::vector<TColor32>> out;
    for (int i = 0; i < 20; ++i) {
      slot.Render(false);
      out.emplace_back(slot.Effect()->Bits(), slot.Effect()->Bits() + 40 * 30);
    }
    return out;
  };
  EXPECT_EQ(frames(true), frames(false));
}

}  // namespace
