/*
 * Draws the pattern into a second picture of the present one's size and swaps the two, while
 * Process maps whichever picture is held without testing the drawing switch, which is left to its
 * caller.
 */
#include "ledfx/engine/LedEditPattern.h"

#include "ledfx/engine/classLedFrame.h"

std::atomic<TLedEditPattern *> LedEditPosition{nullptr};

TLedEditPattern::TLedEditPattern(int32_t width, int32_t height) : FImage(BlankImage(width, height)) {}

std::unique_ptr<TSuperFastImage> TLedEditPattern::BlankImage(int32_t width, int32_t height) {
  auto image = std::make_unique<TSuperFastImage>(width, height);
  image->Clear();
  return image;
}

void TLedEditPattern::DrawRGBPattern(bool drawPattern, bool horizontal, bool r, bool g, bool b) {
  auto fresh = std::make_unique<TSuperFastImage>(FImage->Width(), FImage->Height());
  TSuperFastImage &image = *fresh;
  image.Clear();
  if (drawPattern) {
    const int32_t w = image.Width(), h = image.Height();
    const TColor32 colours[3] = {LED_PATTERN_RED, LED_PATTERN_GREEN, LED_PATTERN_BLUE};
    const bool on[3] = {r, g, b};
    const int32_t lines = horizontal ? h : w;
    for (int32_t k = 0; k < lines; ++k) {
      // Line k takes colour k % 3, so with only green on, a width of 7 lights columns 1 and 4 and
      // leaves the rest black.
      if (!on[k % 3])
        continue;
      if (horizontal) {
        TColor32 *row = image.ScanLine(k);
        std::fill(row, row + w, colours[k % 3]);
      } else {
        for (int32_t y = 0; y < h; ++y)
          image.ScanLine(y)[k] = colours[k % 3];
      }
    }
  }
  // Picture and switch change in the same pause. The capture is by reference and fresh holds the
  // old picture after the swap, so RunPaused must have run this before it returns.
  const auto publish = [&] {
    FImage.swap(fresh);
    FDrawPattern.store(drawPattern, std::memory_order_release);
  };
  if (RunPaused)
    RunPaused(publish);
  else
    publish();
  // The old picture is freed here, after the pause: no tick holds it any more.
}

void TLedEditPattern::Process(TLedFrames &frames, TProcessOutputExt &ext, const TChannelFadePriority *priority) const {
  frames.ProcessOnlyLEDFrames(&ext, nullptr, FImage.get(), true, true, true, true, true, false, false, false,
                              FImage->Width(), FImage->Height(), priority);
}
