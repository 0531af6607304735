// The LED effect budget and the batches that make a show's or a scene's effects with the output
// running: what fits in memory is made and counted until it goes, what does not is left out
// (rendering nothing, its text kept) and takes the room given back in the order the slots were
// made, the engine's deck slots are never left out, a change of the area admits in that same
// order, and a batch makes its effects after the fact and hands them over in one pause.
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedSharedState.h"
#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "engine/EnginePause.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"
#include "ui/language.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using TSlots = std::vector<std::unique_ptr<TSuperFastEffectContainer>>;

// How many effects of a kind fit beside the engine at a size, by the budget's own figures.
int64_t FittingCount(int32_t id, int32_t side) {
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  const int64_t room = budget.Bound().Bytes - budget.Engine().Bytes - budget.Used().Bytes;
  return std::max<int64_t>(0, room / LedEffectKindCost(id, side, side).Bytes);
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
    // The budget holds: what is in use and the engine stay within the bound.
    const TLedEffectBudget &budget = TLedEffectBudget::Instance();
    EXPECT_LE(budget.Used().Bytes + budget.Engine().Bytes, budget.Bound().Bytes);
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

// Room given back goes to the slots left out in the order they were made, the engine's four
// slots are never refused, and a smaller area lets every slot in.
TEST_F(LedEffectBudgetTest, RoomGivenBackGoesToTheSlotsLeftOutInTheirOrder) {
  TSuperFastEffectController engine(1500, 1500, &global, nullptr);
  const QString plasma = QStringLiteral("\"wizEffectId=3\",\"wizSize=5\"");
  const int64_t fitting = FittingCount(3, 1500);
  ASSERT_GE(fitting, 2);
  TSlots first = MakeHolders(int(fitting) + 3, 1500, global, plasma);
  ASSERT_EQ(Made(first), fitting);
  // The decks take effects of every kind whatever the wizards hold (their plasma, of the wizards'
  // size, shares the wizards' field).
  engine.SetConfigFromScene(
      QStringLiteral("\"MLLEffectId=3\",\"MLLSize=5\",\"MLREffectId=4\",\"MRLEffectId=23\",\"MRREffectId=27\","));
  for (const TSuperFastEffectContainer *deck : engine.Containers())
    EXPECT_NE(deck->Effect(), nullptr);
  EXPECT_EQ(LedSharedState::Count(), 1);
  TSlots second = MakeHolders(int(fitting) + 3, 1500, global, plasma);
  EXPECT_EQ(Made(second), 0) << "the first ones hold the room";
  EXPECT_EQ(LedEffectRoom::Waiting(), 6 + int(fitting));
  EXPECT_EQ(LedEffectRoom::Offer(), 0) << "nothing was given back";
  // Two of the first go: the first two left out take their room, in the order they were made.
  first[0].reset();
  first[1].reset();
  EXPECT_TRUE(TLedEffectBudget::Instance().TakeRoomGivenBack());
  EXPECT_EQ(LedEffectRoom::Offer(), 2);
  EXPECT_EQ(Made(second), 0) << "the first's own come first";
  for (size_t i = 2; i < first.size(); ++i)
    EXPECT_EQ(first[i]->Effect() != nullptr, i < size_t(fitting) + 2) << i;
  ASSERT_NE(first[size_t(fitting)]->Effect(), nullptr);
  EXPECT_EQ(first[size_t(fitting)]->Effect()->Parameters().GetIntegerValue(QStringLiteral("Size")), 5)
      << "it starts with the parameters it kept";
  // All of the first go: the second take their room, first come first.
  first.clear();
  EXPECT_EQ(LedEffectRoom::Offer(), fitting);
  for (size_t i = 0; i < second.size(); ++i)
    EXPECT_EQ(second[i]->Effect() != nullptr, i < size_t(fitting)) << i;
  // The area shrinks: every slot fits.
  engine.ResizeWithParameters(200, 200);
  for (auto &slot : second)
    slot->Resize(200, 200);
  EXPECT_EQ(Made(second), int(second.size()));
  EXPECT_EQ(LedEffectRoom::Waiting(), 0);
}

// A change of the area admits in the order the slots were made, whatever the walk's order and
// whatever ran on the area before: the same slots on the same area run the same effects.
TEST_F(LedEffectBudgetTest, TheSameSlotsOnTheSameAreaRunTheSameEffects) {
  TSuperFastEffectController engine(1500, 1500, &global, nullptr);
  TSlots holders = MakeHolders(12, 1500, global, QStringLiteral("\"wizEffectId=3\""));
  const auto running = [&] {
    std::vector<bool> made;
    for (const auto &slot : holders)
      made.push_back(slot->Effect() != nullptr);
    return made;
  };
  const std::vector<bool> fresh = running();
  ASSERT_LT(Made(holders), 12);
  ASSERT_GT(Made(holders), 0);
  const auto resize = [&](int32_t side) {
    TLedCanvasResize::Run(side, side, {}, [&] {
      engine.ResizeWithParameters(side, side);
      // Backwards: the walk's order is not the show's.
      for (auto it = holders.rbegin(); it != holders.rend(); ++it)
        (*it)->Resize(side, side);
    });
  };
  for (int32_t side : {200, 1500, 900, 1500, 1, 1500}) {
    SCOPED_TRACE(side);
    resize(side);
    if (side == 1500) {
      EXPECT_EQ(running(), fresh);
    } else if (side <= 200) {
      EXPECT_EQ(Made(holders), 12);
    }
  }
  EXPECT_EQ(LedEffectRoom::Waiting(), 12 - Made(holders));
}

// Slots made in a wait scope (a step prepared ahead) hold nothing, are not told, and take room
// only after the slots that were there before them.
TEST_F(LedEffectBudgetTest, SlotsPreparedAheadWaitBehindThoseThatPlay) {
  TSuperFastEffectController engine(1500, 1500, &global, nullptr);
  const QString plasma = QStringLiteral("\"wizEffectId=3\"");
  const int64_t fitting = FittingCount(3, 1500);
  TSlots playing = MakeHolders(int(fitting) + 1, 1500, global, plasma);
  TSlots ahead;
  {
    LedEffectRoom::TWaitScope wait;
    ahead = MakeHolders(2, 1500, global, plasma);
  }
  EXPECT_EQ(Made(ahead), 0);
  for (const auto &slot : ahead)
    EXPECT_TRUE(slot->WaitsQuietly());
  EXPECT_TRUE(LedEffectRoom::TakeOfferDue());
  EXPECT_EQ(LedEffectRoom::LeftOutHolders(), QStringList{QStringLiteral("Plasma")})
      << "only the playing slot left out is told";
  // Room for one: the playing slot left out takes it, not the one prepared ahead.
  playing[0].reset();
  EXPECT_EQ(LedEffectRoom::Offer(), 1);
  EXPECT_NE(playing.back()->Effect(), nullptr);
  EXPECT_EQ(Made(ahead), 0);
  // The playing step goes: the prepared one takes the room.
  playing.clear();
  EXPECT_EQ(LedEffectRoom::Offer(), 2);
  EXPECT_EQ(Made(ahead), 2);
  EXPECT_TRUE(LedEffectRoom::LeftOutHolders().isEmpty());
  // Where nothing waits, a step prepared ahead takes what fits at once and waits for the rest.
  ASSERT_EQ(LedEffectRoom::Waiting(), 0);
  TSlots more;
  {
    LedEffectRoom::TWaitScope wait(true);
    more = MakeHolders(int(FittingCount(3, 1500)) + 1, 1500, global, plasma);
  }
  EXPECT_EQ(Made(more), int(more.size()) - 1);
  EXPECT_TRUE(more.back()->WaitsQuietly());
  EXPECT_TRUE(LedEffectRoom::LeftOutHolders().isEmpty());
}

// The holder's name leads the operator's description of a slot.
TEST_F(LedEffectBudgetTest, ASlotLeftOutIsNamedByItsHolder) {
  TSuperFastEffectContainer slot(10, 10, &global);
  slot.SetEffectId(27);
  EXPECT_EQ(slot.HolderDescription(), QStringLiteral("Mosaic"));
  slot.SetHolderName([] { return QStringLiteral("wizard group 3 'Pars', Color"); });
  EXPECT_EQ(slot.HolderDescription(), QStringLiteral("wizard group 3 'Pars', Color: Mosaic"));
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
    // What the kind makes once for the whole program (fonts, tables) or shares among its effects
    // of a size (a plasma's field) is made first, and held while the slot is measured.
    TSuperFastEffectContainer warm(SIDE, SIDE, &global);
    makeAndRender(warm);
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

// Two list steps of twenty plasma wizards each on 800 x 800 fit beside each other within the
// bound: the forty hold one field of sine sums between them, their renders on threads without a
// work set (as the LED render threads render the wizards) borrow the few drawing surfaces the budget
// counts instead of keeping one each, however many threads render at once, and what the budget
// counts is what the effects hold (measured from the heap).
TEST_F(LedEffectBudgetTest, TwoStepsOfTwentyPlasmaWizardsFitBesideEachOtherOn800x800) {
  constexpr int32_t SIDE = 800;
  constexpr int STEPS = 2, GROUPS = 20, THREADS = 8;
  ASSERT_GT(THREADS, LedSurfaceRenders()) << "more renders at once than surfaces";
  TSuperFastEffectController engine(SIDE, SIDE, &global, nullptr);
  TLedEffectBudget &budget = TLedEffectBudget::Instance();
  // The heap's blocks in use, mapped ones (the pictures) included.
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return int64_t(m.uordblks) + int64_t(m.hblkhd);
  };
  TLedLentSurfaces::Instance().Sweep(0, 0);
  const int64_t before = inUse();
  const int64_t usedBefore = budget.Used().Bytes, engineBefore = budget.Engine().Bytes;
  TSlots wizards;
  for (int i = 0; i < STEPS * GROUPS; ++i) {
    wizards.push_back(std::make_unique<TSuperFastEffectContainer>(SIDE, SIDE, &global));
    wizards.back()->SetCopyBytesPerPixel(TWizardEffectContainer::RENDER_COPY_BYTES_PER_PIXEL);
    wizards.back()->SetParametersAsString(QStringLiteral("wiz"), QStringLiteral("\"wizEffectId=3\""));
  }
  EXPECT_EQ(Made(wizards), STEPS * GROUPS) << "every wizard of both steps is made";
  EXPECT_EQ(LedSharedState::Count(), 1) << "one field for the forty plasmas";
  // Rendered as the render threads render them: no work set bound.
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (size_t i = size_t(t); i < wizards.size(); i += THREADS)
          wizards[i]->Render(false);
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_LE(TLedLentSurfaces::Instance().CountOf(SIDE, SIDE), LedSurfaceRenders())
      << "the surfaces the budget counts, whatever the threads";
  for (const auto &w : wizards)
    EXPECT_FALSE(w->Effect()->KeepsDrawingSurface());
  // Their pictures and copies, the field, and the lent surfaces with the engine.
  const int64_t counted = budget.Used().Bytes - usedBefore + budget.Engine().Bytes - engineBefore;
  EXPECT_GE(LedEffectsFitting(3, SIDE, SIDE, TWizardEffectContainer::RENDER_COPY_BYTES_PER_PIXEL), STEPS * GROUPS);
  EXPECT_LE(budget.Engine().Bytes + budget.Used().Bytes, budget.Bound().Bytes);
  // What the budget counts is at least what they hold (the kept pictures their holders count
  // are not made here: the count may be above by those, never below).
  const int64_t held = inUse() - before;
  EXPECT_LE(held, counted) << "held " << held / (1 << 20) << " MB, counted " << counted / (1 << 20) << " MB";
  // Once they go, so does what they shared.
  wizards.clear();
  LedSharedState::Sweep();
  TLedLentSurfaces::Instance().Sweep(0, 0);
  EXPECT_EQ(LedSharedState::Count(), 0);
  EXPECT_EQ(budget.Used().Bytes, usedBefore);
  EXPECT_EQ(budget.Engine().Bytes, engineBefore);
}

// A set of effects lets them go keeping each one's last picture as its look (a GO whose steps do not
// fit beside each other): the looks take the room of the pictures the set's holders kept, so the set
// that comes in gets as many effects as a fresh one, never more, and the bound holds throughout.
TEST_F(LedEffectBudgetTest, LooksHeldForTheNextSetTakeTheRoomOfThePicturesKept) {
  constexpr int32_t SIDE = 1500, COPY = TWizardEffectContainer::RENDER_COPY_BYTES_PER_PIXEL, FIXED = 1;
  TSuperFastEffectController engine(SIDE, SIDE, &global, nullptr);
  TLedEffectBudget &budget = TLedEffectBudget::Instance();
  ASSERT_EQ(budget.Used().Bytes, 0);
  const int fitting = LedEffectsFitting(FIXED, SIDE, SIDE, COPY);
  ASSERT_GE(fitting, 2);
  const auto admitSet = [&] {
    std::vector<TLedEffectCharge> set;
    for (;;) {
      TLedEffectCharge charge = budget.Admit(FIXED, SIDE, SIDE, COPY);
      if (!charge)
        return set;
      set.push_back(std::move(charge));
    }
  };
  std::vector<TLedEffectCharge> outgoing = admitSet();
  EXPECT_EQ(int(outgoing.size()), fitting) << "a fresh set";
  std::vector<TLedEffectCharge> looks;
  for (TLedEffectCharge &effect : outgoing) {
    looks.push_back(budget.HoldPicture(SIDE, SIDE));
    effect.Release();
  }
  EXPECT_EQ(budget.Held().Bytes, int64_t(fitting) * SIDE * SIDE * 4);
  const std::vector<TLedEffectCharge> incoming = admitSet();
  EXPECT_EQ(int(incoming.size()), fitting) << "the set that comes in gets what a fresh one gets";
  EXPECT_LE(budget.Engine().Bytes + budget.Used().Bytes, budget.Bound().Bytes);
  looks.clear();
  EXPECT_EQ(int(admitSet().size()), 0) << "the looks gone, nothing more fits";
}

// An effect its holder let go while a render still holds it owes its room until it is freed: what
// the budget counts stays what the desk holds, however late the render ends.
TEST_F(LedEffectBudgetTest, AnEffectLetGoOwesItsRoomUntilItIsFreed) {
  TLedEffectBudget &budget = TLedEffectBudget::Instance();
  TLedHandBack &handBack = TLedHandBack::Instance();
  ASSERT_EQ(handBack.SettleLetGo(), 0);
  const TSuperFastEffectKind *kind = FindSuperFastEffectKind(1);
  ASSERT_TRUE(kind);
  std::shared_ptr<TSuperFastEffect> holder = TLedHandBack::Share(kind->Make(64, 64, &global, nullptr));
  // What a render still out holds.
  std::shared_ptr<TSuperFastEffect> render = holder;
  const int64_t usedBefore = budget.Used().Bytes;
  handBack.FollowLetGo(holder, 1000);
  holder.reset();
  budget.TakeRoomGivenBack();
  EXPECT_EQ(budget.Owed().Bytes, 1000);
  EXPECT_EQ(budget.Used().Bytes, usedBefore + 1000);
  EXPECT_EQ(handBack.SettleLetGo(), 1) << "the render holds it";
  EXPECT_FALSE(budget.TakeRoomGivenBack());
  // The render ends on a render thread, which hands it back; the hand-back frees it.
  std::thread([&] {
    TOutputTickScope tick;
    render.reset();
  }).join();
  ASSERT_TRUE(handBack.Drain());
  EXPECT_EQ(handBack.SettleLetGo(), 0);
  EXPECT_EQ(budget.Owed().Bytes, 0);
  EXPECT_EQ(budget.Used().Bytes, usedBefore);
  EXPECT_TRUE(budget.TakeRoomGivenBack()) << "the room it owed is offered";
}

// A batch: the slots only note their effects, which it makes when it ends and hands over in one
// pause; slots changed or freed meanwhile take nothing; its teller is called once, at its end.
TEST_F(LedEffectBudgetTest, ABatchMakesItsEffectsAfterwardsAndHandsThemOverInOnePause) {
  TSuperFastEffectController engine(600, 600, &global, nullptr);
  const int64_t fitting = FittingCount(3, 600);
  ASSERT_GE(fitting, 3) << "the case needs room for three plasmas at 600 x 600";
  int pauses = 0;
  int told = 0;
  TSlots holders;
  TSuperFastEffectContainer *changed = nullptr;
  {
    TLedEffectBatch batch([&](const std::function<void()> &change) {
      ++pauses;
      change();
    }, [&] { ++told; });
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
  // Told once; the two left out wait, named by their kind.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(LedEffectRoom::LeftOutHolders(), (QStringList{QStringLiteral("Plasma"), QStringLiteral("Plasma")}));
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
