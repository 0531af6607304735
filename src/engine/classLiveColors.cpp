/*
 * Keeps the live colours in relaxed atomics: one function puts slots 1 to 8 back to off, the other
 * resolves a colour code through them.
 */
#include "engine/classLiveColors.h"

std::array<std::atomic<int32_t>, 9> wpLiveColor{{{LIVE_COLOR_OFF}, {LIVE_COLOR_OFF}, {LIVE_COLOR_OFF},
                                                {LIVE_COLOR_OFF}, {LIVE_COLOR_OFF}, {LIVE_COLOR_OFF},
                                                {LIVE_COLOR_OFF}, {LIVE_COLOR_OFF}, {LIVE_COLOR_OFF}}};

void LiveColorsReset() {
  for (int i = 1; i <= 8; ++i)
    wpLiveColor[static_cast<size_t>(i)].store(LIVE_COLOR_OFF, std::memory_order_relaxed);
}

void LiveColorsVerify(int32_t &code) {
  if (code >= LIVE_COLOR_FIRST && code <= LIVE_COLOR_LAST) {
    // Code 28 reads slot 1 and code 35 slot 8; a slot holding 30 gives 23, not a second lookup.
    const int32_t live = wpLiveColor[static_cast<size_t>(code - 27)].load(std::memory_order_relaxed);
    code = live >= 0 && live < LIVE_COLOR_FIRST ? live : LIVE_COLOR_OFF;
  } else if (code > LIVE_COLOR_LAST || code < 0) {
    code = 0;
  }
}
