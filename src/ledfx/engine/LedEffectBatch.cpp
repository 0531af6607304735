#include "ledfx/engine/LedEffectBatch.h"

#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include <chrono>

namespace {
thread_local TLedEffectBatch *tActiveBatch = nullptr;
TLedEffectBatch::TStats gLastBatchStats;

int64_t batchMicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TLedEffectBatch::TLedEffectBatch(TRunPaused runPaused, TTell tell)
    : FRunPaused(std::move(runPaused)), FTell(std::move(tell)) {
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

std::shared_ptr<TPendingLedEffect> TLedEffectBatch::Defer(TSuperFastEffectContainer *container,
                                                         const TSuperFastEffectKind *kind) {
  if (!FSeeded) {
    // What the effects draw at random as they start continues the program's sequence as it
    // stands here (the output is held), whatever the ticks draw before they are made.
    FRandom.SetSeed(DrawSeed(GlobalRandom()));
    FSeeded = true;
  }
  auto pending = std::make_shared<TPendingLedEffect>();
  pending->Container = container;
  pending->Kind = kind;
  FPending.push_back(pending);
  return pending;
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
  TStats stats;
  {
    const auto start = std::chrono::steady_clock::now();
    TThreadRandomScope random(FRandom);
    for (const std::shared_ptr<TPendingLedEffect> &p : FPending)
      if (p->Container && p->Container->preparePending(*p))
        ++stats.Made;
    stats.MakeUs = batchMicrosecondsSince(start);
  }
  if (stats.Made > 0) {
    const auto handOver = [&] {
      const auto start = std::chrono::steady_clock::now();
      for (const std::shared_ptr<TPendingLedEffect> &p : FPending)
        if (p->Container && p->Effect && p->Container->takePending(*p))
          ++stats.HandedOver;
      stats.HandOverUs = batchMicrosecondsSince(start);
    };
    if (FRunPaused)
      FRunPaused(handOver);
    else
      handOver();
  }
  // Effects no slot took go here, outside the pause.
  FPending.clear();
  gLastBatchStats = stats;
  if (stats.Made > 0 || stats.HandedOver > 0)
    qCDebug(lcLedEffects) << stats.Made << "LED effects made in" << stats.MakeUs << "us with the output running;"
                          << stats.HandedOver << "handed over in a pause of" << stats.HandOverUs << "us";
  const std::vector<TLedEffectBudget::TLeftOut> leftOut = TLedEffectBudget::Instance().TakeLeftOut();
  if (!leftOut.empty()) {
    const TLedEffectBudget &budget = TLedEffectBudget::Instance();
    const QString text = TLedEffectBudget::LeftOutText(leftOut, budget.EngineWidth(), budget.EngineHeight());
    qCWarning(lcLedEffects).noquote() << text;
    if (FTell)
      FTell(text);
  }
  return stats;
}
