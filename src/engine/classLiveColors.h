#pragma once
// The eight live colours: live extra functions set them for one output cycle, and the colour
// codes from 28 to 35 ("Live 1" .. "Live 8") in the wizards' colour lists stand for them. Reset to "Off" (23)
// at the start of every cycle. Output thread only (within the cycle).

#include <array>
#include <atomic>
#include <cstdint>

inline constexpr int32_t LIVE_COLOR_OFF = 23;
inline constexpr int32_t LIVE_COLOR_FIRST = 28;
inline constexpr int32_t LIVE_COLOR_LAST = 35;

// Elements 1..8 are used (element 0 is unused, so that wpLiveColor[k] is live colour k).
extern std::array<std::atomic<int32_t>, 9> wpLiveColor;

// All eight live colours to "Off".
void LiveColorsReset();
// Resolves a colour code in place: 28..35 becomes the live colour's code, 0..27 stays, anything
// else becomes 0. A live colour holding anything but a plain colour code 0..27 resolves to
// "Off", so the result always lies in 0..35.
void LiveColorsVerify(int32_t &code);
