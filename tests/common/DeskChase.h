#pragma once
// A two-block chase on the wire: the levels of channels 1..4 of universe 0 alternate between two
// blocks that swap at a fixed period.
#include <gtest/gtest.h>

#include <vector>

#include "common/DeskHarness.h"

// Runs one tick, then four periods of ticks: every tick sends one of the two blocks, and the
// blocks swap every `period` ticks (three swaps at least). `last` gets the levels sent last. Call
// through ASSERT_NO_FATAL_FAILURE.
inline void ExpectChaseSwapsEvery(TDeskHarness &desk, const std::vector<int> &a, const std::vector<int> &b, int period,
                                  std::vector<int> &last) {
  const auto levels = [&desk] {
    std::vector<int> v;
    for (int ch = 1; ch <= 4; ++ch)
      v.push_back(desk.Channel(0, ch));
    return v;
  };
  desk.Tick();
  last = levels();
  ASSERT_TRUE(last == a || last == b) << last[0] << " " << last[1] << " " << last[2] << " " << last[3];
  std::vector<int> swaps;
  for (int tick = 1; tick <= 4 * period; ++tick) {
    desk.Tick();
    const std::vector<int> now = levels();
    ASSERT_TRUE(now == a || now == b) << "tick " << tick;
    if (now != last)
      swaps.push_back(tick);
    last = now;
  }
  ASSERT_GE(swaps.size(), 3u);
  for (size_t i = 1; i < swaps.size(); ++i)
    EXPECT_EQ(swaps[i] - swaps[i - 1], period);
}
