#include "ledfx/engine/LedWorkCanvases.h"

#include <algorithm>
#include <climits>

namespace {
thread_local TLedWorkCanvases *tBound = nullptr;
}  // namespace

void TSuperFastCoverage::Fit(int32_t width, int32_t height) {
  const size_t pixels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  // New coverage is zero and new rows untouched; the rest is so already (a fill clears what it
  // drew).
  if (Coverage.size() < pixels)
    Coverage.resize(pixels, 0.0f);
  if (From.size() < size_t(std::max(height, 0))) {
    From.resize(size_t(height), INT32_MAX);
    To.resize(size_t(height), -1);
  }
}

TSuperFastCoverage *SuperFastBoundCoverage(int32_t width, int32_t height) {
  TLedWorkCanvases *set = tBound;
  if (!set)
    return nullptr;
  TSuperFastCoverage &coverage = set->Coverage();
  return coverage.Fits(width, height) ? &coverage : nullptr;
}

void TLedWorkCanvases::SetSize(int32_t width, int32_t height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  const size_t pixels = size_t(FWidth) * size_t(FHeight);
  std::vector<TColor32>(pixels, clBlack32).swap(FSurface);
  TSuperFastCoverage fresh;
  fresh.Fit(FWidth, FHeight);
  std::swap(FCoverage, fresh);
}

void TLedWorkCanvases::Exchange(TLedWorkCanvases &other) {
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  FSurface.swap(other.FSurface);
  std::swap(FCoverage, other.FCoverage);
}

TLedWorkCanvases *TLedWorkCanvases::Bound() { return tBound; }

TLedWorkScope::TLedWorkScope(TLedWorkCanvases *set) {
  if (set && !tBound) {
    tBound = set;
    FBound = true;
  }
}

TLedWorkScope::~TLedWorkScope() {
  if (FBound)
    tBound = nullptr;
}
