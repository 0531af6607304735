/*
 * Keeps the latest samples in a fixed circular buffer, overwriting the oldest, and copies them out
 * in time order.
 */
#include "companion/CaptureSource.h"

#include <algorithm>
#include <cmath>

namespace tonwell {

void TSampleRing::Push(float sample) {
  FData[FNext] = std::isfinite(sample) ? sample : 0.0f;
  FNext = (FNext + 1) % FData.size();
}

void TSampleRing::Push(const float *samples, size_t count) {
  // Only the last FFT_SIZE of a long run can survive.
  if (count > FData.size()) {
    // For 3000 samples the first 952 are skipped and 2048 stored.
    samples += count - FData.size();
    count = FData.size();
  }
  for (size_t i = 0; i < count; ++i)
    Push(samples[i]);
}

void TSampleRing::CopyLatest(float *out) const {
  // With FNext at 100, slots 100..2047 are copied first, then 0..99.
  const auto older = FData.begin() + static_cast<std::ptrdiff_t>(FNext);
  out = std::copy(older, FData.end(), out);
  std::copy(FData.begin(), older, out);
}

void TSampleRing::Clear() {
  FData.fill(0.0f);
  FNext = 0;
}

}  // namespace tonwell
