#pragma once
// A fingerprint of pictures drawn one after another (FNV-1a over every pixel word): the LED
// kernels' cases hold the fingerprint of many frames at once against the one the plain
// per-pixel drawing gave, so that a faster loop that changes a single byte anywhere shows.

#include "ledfx/engine/SuperFastImage.h"

#include <cstdint>

struct TPixelFingerprint {
  uint64_t Hash = 14695981039346656037ull;
  void Add(uint32_t word) {
    Hash ^= word;
    Hash *= 1099511628211ull;
  }
  void Add(const TSuperFastImage &image) {
    const size_t count = size_t(image.Width()) * size_t(image.Height());
    for (size_t i = 0; i < count; ++i)
      Add(image.Bits()[i]);
  }
};
