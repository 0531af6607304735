#pragma once
// The one random source of the desk. The linear congruential generator of the original
// runtime (seed * 0x08088405 + 1), so that a seeded sequence is the same on every run and tests
// can fix it. No allocation: safe on the output thread.

#include <atomic>
#include <cstdint>

class TRandomGenerator {
public:
  explicit TRandomGenerator(uint32_t seed = 0) : FSeed(seed) {}
  void SetSeed(uint32_t seed) { FSeed.store(seed, std::memory_order_relaxed); }
  uint32_t Seed() const { return FSeed.load(std::memory_order_relaxed); }
  // A result from 0 up to range - 1 (0 when range <= 0).
  int32_t Random(int32_t range) {
    const uint32_t s = Next();
    if (range <= 0)
      return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(s) * static_cast<uint32_t>(range)) >> 32);
  }
  // The next 32 bits of the sequence as they are.
  uint32_t RandomBits() { return Next(); }
  // A result from 0 up to, not including, 1.
  double RandomFloat() { return static_cast<double>(Next()) / 4294967296.0; }
  // Seeds from the clock, as a program start does; with a fixed seed set (tests), seeds with
  // that instead, so that code which reseeds as it works still draws a known sequence.
  void Randomize();
  void FixRandomize(uint32_t seed) {
    FFixedSeed.store(seed, std::memory_order_relaxed);
    FFixed.store(true, std::memory_order_relaxed);
  }
  void UnfixRandomize() { FFixed.store(false, std::memory_order_relaxed); }

private:
  uint32_t Next() {
    uint32_t s = FSeed.load(std::memory_order_relaxed);
    s = s * 0x08088405u + 1u;
    FSeed.store(s, std::memory_order_relaxed);
    return s;
  }
  std::atomic<uint32_t> FSeed;
  std::atomic<bool> FFixed{false};
  std::atomic<uint32_t> FFixedSeed{0};
};

// The program-wide generator; tests seed it or install their own. On a thread inside a
// TThreadRandomScope, that scope's generator: the output cycle's helper threads draw from their
// own, seeded by the cycle, so that their draws do not depend on how their work interleaves with
// the cycle's.
TRandomGenerator &GlobalRandom();
int32_t Random(int32_t range);
// Makes a generator the calling thread's own for the scope's life, then the one before again.
class TThreadRandomScope {
public:
  explicit TThreadRandomScope(TRandomGenerator &generator);
  ~TThreadRandomScope();
  TThreadRandomScope(const TThreadRandomScope &) = delete;
  TThreadRandomScope &operator=(const TThreadRandomScope &) = delete;

private:
  TRandomGenerator *FPrevious;
};
// A seed for a generator of its own drawn from generator: one draw, spread over all 32 bits, so
// that the new sequence does not repeat the one it was drawn from.
uint32_t DrawSeed(TRandomGenerator &generator);
