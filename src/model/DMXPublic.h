#pragma once
// Sizes of the three DMX address spaces, the arrays that span them, and the values the whole
// program shares with the output cycle.

#include <array>
#include <atomic>
#include <cstdint>
#include <QString>

inline constexpr int CHANNEL_COUNT_CONST = 24576;        // 48 universes of 512
inline constexpr int CHANNEL_COUNT_EXT_CONST = 262144;   // 512 universes of 512 (LED pixels)
inline constexpr int CHANNEL_COUNT_INPUT_CONST = 8192;   // 16 universes of DMX input
inline constexpr int TOTAL_PROCESS_ITEMS = 16;
inline constexpr int MAX_WIZARD_COUNT = 20;
inline constexpr int MAX_HINT_WIDTH = 50;
inline constexpr int MAX_LED_PANEL_SIZE = 1500;
inline constexpr int LED_PANEL_3D_PACKAGE_DATA_SIZE = 900;
inline constexpr int PixelCountMax = 32768;
inline constexpr int PAGE_COUNT = 100;
inline const QString PIXMIX_NAME = QStringLiteral("PIXMIX");

// Channel arrays are indexed from 1 like the channels they hold; element 0 is unused.
using TDMXArray = std::array<int32_t, CHANNEL_COUNT_CONST + 1>;
using TDMXArrayExt = std::array<int32_t, CHANNEL_COUNT_EXT_CONST + 1>;

// Output period in milliseconds: 40, 33 or 25.
extern std::atomic<int32_t> CLOCK_TIME;
// Number of channels (from 1) of each space that the output buffers process; never above the
// size of the space.
extern std::atomic<int32_t> ChannelCount;
extern std::atomic<int32_t> ChannelCountExt;
