#include "platform/Random.h"

#include <chrono>

void TRandomGenerator::Randomize() {
  if (FFixed.load(std::memory_order_relaxed)) {
    SetSeed(FFixedSeed.load(std::memory_order_relaxed));
    return;
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  SetSeed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

namespace {
thread_local TRandomGenerator *tThreadRandom = nullptr;
}  // namespace

TRandomGenerator &GlobalRandom() {
  static TRandomGenerator generator;
  return tThreadRandom ? *tThreadRandom : generator;
}

void SetThreadRandom(TRandomGenerator *generator) { tThreadRandom = generator; }

int32_t Random(int32_t range) { return GlobalRandom().Random(range); }
