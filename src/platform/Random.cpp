/*
 * Seeds generators and picks the one a thread draws from. A scope puts its generator in a
 * thread-local pointer, which GlobalRandom prefers to the shared static one.
 */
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

// Keeping the previous pointer lets scopes nest; they must end in reverse order, on their own
// thread.
TThreadRandomScope::TThreadRandomScope(TRandomGenerator &generator) : FPrevious(tThreadRandom) {
  tThreadRandom = &generator;
}

TThreadRandomScope::~TThreadRandomScope() { tThreadRandom = FPrevious; }

// Each step can be undone in 32 bits (the multipliers are odd), so two different draws never give
// the same seed.
uint32_t DrawSeed(TRandomGenerator &generator) {
  uint32_t seed = generator.RandomBits() + 0x9E3779B9u;
  seed = (seed ^ (seed >> 16)) * 0x85EBCA6Bu;
  seed = (seed ^ (seed >> 13)) * 0xC2B2AE35u;
  return seed ^ (seed >> 16);
}

int32_t Random(int32_t range) { return GlobalRandom().Random(range); }
