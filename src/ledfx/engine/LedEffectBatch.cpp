#include "ledfx/engine/LedEffectBatch.h"

#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
thread_local TLedEffectBatch *tActiveBatch = nullptr;
TLedEffectBatch::TStats gLastBatchStats;
std::atomic<int> gOutstanding{0};

int64_t batchMicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TLedEffectBatch::TLedEffectBatch(TRunPaused runPaused, TTell tell, TBeside beside)
    : FRunPaused(std::move(runPaused)), FTell(std::move(tell)), FBeside(std::move(beside)) {
  if (!tActiveBatch) {
    tActiveBatch = this;
    FOuter = true;
  }
}

TLedEffectBatch::~TLedEffectBatch() {
  try {
    Finish();
  } catch (const std::exception &e) {
    qCWarning(lcLedEffects) << "the LED effects of a show or scene were not all made:" << e.what();
  }
  if (tActiveBatch == this)
    tActiveBatch = nullptr;
}

TLedEffectBatch *TLedEffectBatch::Active() { return tActiveBatch; }

TLedEffectBatch::TStats TLedEffectBatch::LastStats() { return gLastBatchStats; }

int TLedEffectBatch::Outstanding() { return gOutstanding.load(std::memory_order_acquire); }

void TLedEffectBatch::Count(int delta) { gOutstanding.fetch_add(delta, std::memory_order_acq_rel); }

std::shared_ptr<void> TLedEffectBatch::OutstandingToken() {
  Count(1);
  return std::shared_ptr<void>(nullptr, [](void *) { Count(-1); });
}

std::shared_ptr<TPendingLedEffect> TLedEffectBatch::Defer(TSuperFastEffectContainer *container,
                                                         const TSuperFastEffectKind *kind) {
  if (!FSeeded && kind) {
    // What the effects draw at random as they start continues the program's sequence as it
    // stands here (the output is held), whatever the ticks draw before they are made.
    FSeed = DrawSeed(GlobalRandom());
    FSeeded = true;
  }
  auto pending = std::make_shared<TPendingLedEffect>();
  pending->Container = container;
  pending->Kind = kind;
  pending->DropOnly = kind == nullptr;
  FPending.push_back(pending);
  return pending;
}

void TLedEffectBatch::AfterHandOver(std::function<void()> then) {
  if (!FOuter || FFinished) {
    TLedEffectBatch *outer = Active();
    if (outer && outer != this)
      outer->AfterHandOver(std::move(then));
    else
      then();
    return;
  }
  FAfter.push_back(std::move(then));
}

TLedEffectBatch::TStats TLedEffectBatch::Finish() {
  if (!FOuter || FFinished)
    return {};
  FFinished = true;
  // The resizes asked for while the batch was open: the effects they ask for again join it.
  for (size_t i = 0; i < FResizes.size(); ++i)
    FResizes[i]();
  FResizes.clear();
  // From here on a slot makes its effect at once.
  tActiveBatch = nullptr;
  // What each effect is made with is taken here, on this thread; the making needs no slot.
  struct TJob {
    std::vector<std::shared_ptr<TPendingLedEffect>> Pending;
    TRandomGenerator Random;
    TRunPaused RunPaused;
    TStats Stats;
    std::vector<std::function<void()>> After;
  };
  auto job = std::make_shared<TJob>();
  for (const std::shared_ptr<TPendingLedEffect> &p : FPending)
    if (p->Container && (p->DropOnly || p->Container->takeMaking(*p)))
      job->Pending.push_back(p);
  FPending.clear();
  job->After.swap(FAfter);
  job->Random.SetSeed(FSeed);
  job->RunPaused = FRunPaused;
  const auto make = [job] {
    const auto start = std::chrono::steady_clock::now();
    TThreadRandomScope random(job->Random);
    for (const std::shared_ptr<TPendingLedEffect> &p : job->Pending)
      if (p->Beside && TSuperFastEffectContainer::makePending(*p))
        ++job->Stats.Made;
    job->Stats.MakeUs = batchMicrosecondsSince(start);
  };
  const auto handOver = [job] {
    TStats &stats = job->Stats;
    {
      // The kinds that read what the program shares (the GIF library, the screen) are made here,
      // on the user-interface thread, outside the pause.
      TThreadRandomScope random(job->Random);
      for (const std::shared_ptr<TPendingLedEffect> &p : job->Pending)
        if (!p->Beside && p->Container && TSuperFastEffectContainer::makePending(*p))
          ++stats.Made;
    }
    // The effects made, and the effects shown that go without a successor, change in one pause.
    const bool drops = std::any_of(job->Pending.begin(), job->Pending.end(),
                                   [](const auto &p) { return p->DropOnly && p->Container; });
    if (stats.Made > 0 || drops) {
      const auto take = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const std::shared_ptr<TPendingLedEffect> &p : job->Pending)
          if (p->Container && (p->Effect || p->DropOnly) && p->Container->takePending(*p) && !p->DropOnly)
            ++stats.HandedOver;
        stats.HandOverUs = batchMicrosecondsSince(start);
      };
      if (job->RunPaused)
        job->RunPaused(take);
      else
        take();
    }
    // Effects no slot took go here, outside the pause.
    job->Pending.clear();
    gLastBatchStats = stats;
    if (stats.Made > 0 || stats.HandedOver > 0)
      qCDebug(lcLedEffects) << stats.Made << "LED effects made in" << stats.MakeUs << "us with the output running;"
                            << stats.HandedOver << "handed over in a pause of" << stats.HandOverUs << "us";
    for (const std::function<void()> &then : job->After)
      then();
  };
  TStats stats;
  const bool besideWork = std::any_of(job->Pending.begin(), job->Pending.end(),
                                     [](const auto &p) { return p->Beside && p->Wanted; });
  if (FBeside && besideWork) {
    // Counted out until the hand-over has run, or until it never will (the window that was to
    // run it went first): the hand-over's closure takes the count with it either way.
    const std::shared_ptr<void> outstanding = OutstandingToken();
    FBeside(make, [handOver, outstanding] { handOver(); });
  } else {
    make();
    handOver();
    stats = job->Stats;
  }
  if (FTell)
    FTell();
  return stats;
}
