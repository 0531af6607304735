#pragma once
// The RGB test pattern of the patch window's LED layout editor: a picture of the LED canvas's
// size with lines of red, green and blue repeating every three pixels, which the output cycle
// maps through the LED frames instead of the LED engine's picture while the pattern is on.
//
// Threads: the picture is drawn and resized on the user-interface thread; the output cycle reads
// it through LedEditPosition while DrawPattern() is true. A redraw builds the new picture aside
// and hands it over whole through RunPaused (an engine pause), so no tick maps a half-drawn
// pattern. A new canvas size is made aside too (BlankImage) and taken inside the pause
// (TakeImage), which only exchanges the pictures.

#include "ledfx/engine/SuperFastImage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <cstdint>

class TLedFrames;
class TProcessOutputExt;
class TChannelFadePriority;

inline constexpr TColor32 LED_PATTERN_RED = 0xFFFF0000u;
inline constexpr TColor32 LED_PATTERN_GREEN = 0xFF00FF00u;
inline constexpr TColor32 LED_PATTERN_BLUE = 0xFF0000FFu;

class TLedEditPattern {
public:
  TLedEditPattern(int32_t width, int32_t height);

  // A black picture of the canvas size, made outside the engine pause for TakeImage.
  static std::unique_ptr<TSuperFastImage> BlankImage(int32_t width, int32_t height);
  // Inside an engine pause: the picture becomes image (a BlankImage), which gets the old one to
  // free after the pause.
  void TakeImage(std::unique_ptr<TSuperFastImage> &image) { FImage.swap(image); }
  // The picture becomes black; with drawPattern, rows (horizontal) or columns k, k + 1, k + 2
  // for every third k get red, green and blue, each only while its switch is on. The pattern is
  // shown while drawPattern is set.
  void DrawRGBPattern(bool drawPattern, bool horizontal, bool r, bool g, bool b);
  bool DrawPattern() const { return FDrawPattern.load(std::memory_order_acquire); }
  // Maps the picture through the frames into the extended buffer, every colour on, no depth
  // wobble (output cycle; no allocation).
  void Process(TLedFrames &frames, TProcessOutputExt &ext, const TChannelFadePriority *priority) const;

  const TSuperFastImage &Image() const { return *FImage; }

  // Runs a change while no tick maps the pattern (the host's engine pause); unset, the change
  // runs at once (no output cycle running).
  std::function<void(const std::function<void()> &)> RunPaused;

private:
  std::unique_ptr<TSuperFastImage> FImage;
  std::atomic<bool> FDrawPattern{false};
};

// The open layout editor's pattern (null while the patch window is closed); the window clears
// it inside an engine pause before the pattern is freed.
extern std::atomic<TLedEditPattern *> LedEditPosition;
