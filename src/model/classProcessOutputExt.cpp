/*
 * Fills the extended channel buffer with -1, whole or up to the count in use.
 */
#include "model/classProcessOutputExt.h"

#include <algorithm>

TProcessOutputExt::TProcessOutputExt() { channels.fill(-1); }

void TProcessOutputExt::ResetChannels() {
  // Clamping keeps the fill inside the array.
  const int32_t n = std::clamp<int32_t>(ChannelCountExt.load(std::memory_order_relaxed), 0,
                                        CHANNEL_COUNT_EXT_CONST);
  std::fill_n(channels.begin() + 1, n, -1);
}

void TProcessOutputExt::ResetChannelsFull() { channels.fill(-1); }
