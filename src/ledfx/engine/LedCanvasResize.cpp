#include "ledfx/engine/LedCanvasResize.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
thread_local TLedCanvasResize *tActive = nullptr;
// Resizes between the start of their first pause and the end of their second, on any thread.
std::atomic<int> sUnderWay{0};

int64_t microsecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TLedCanvasResize *TLedCanvasResize::Active() { return tActive; }

bool TLedCanvasResize::UnderWay() { return sUnderWay.load(std::memory_order_acquire) > 0; }

uint64_t TLedCanvasResize::NewSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

TLedCanvasResize::~TLedCanvasResize() = default;

void TLedCanvasResize::paused(const TRunPaused &runPaused, const std::function<void()> &walk) {
  const auto held = [&] {
    const auto start = std::chrono::steady_clock::now();
    walk();
    FStats.LongestPauseUs = std::max(FStats.LongestPauseUs, microsecondsSince(start));
  };
  if (runPaused)
    runPaused(held);
  else
    held();
}

TLedCanvasResize::TStats TLedCanvasResize::Run(int32_t width, int32_t height, const TRunPaused &runPaused,
                                               const std::function<void()> &walk) {
  if (tActive) {
    walk();
    return {};
  }
  TLedCanvasResize resize(width, height);
  struct TActiveScope {
    explicit TActiveScope(TLedCanvasResize &r) {
      tActive = &r;
      sUnderWay.fetch_add(1, std::memory_order_acq_rel);
    }
    ~TActiveScope() {
      sUnderWay.fetch_sub(1, std::memory_order_acq_rel);
      tActive = nullptr;
    }
  } active(resize);

  resize.paused(runPaused, [&] {
    walk();
    std::stable_sort(resize.FEntries.begin(), resize.FEntries.end(),
                     [](const TEntry &a, const TEntry &b) { return a.Serial < b.Serial; });
    for (TEntry &e : resize.FEntries)
      e.Item->Admit();
    // What the new effects draw at random continues the program's sequence as it stands here,
    // whatever the ticks draw meanwhile; a resize that makes nothing leaves the sequence alone.
    const auto drawsAtRandom = [](const TEntry &e) { return e.Item->DrawsAtRandom(); };
    if (std::any_of(resize.FEntries.begin(), resize.FEntries.end(), drawsAtRandom))
      resize.FRandom.SetSeed(DrawSeed(GlobalRandom()));
  });
  resize.FNoting = false;
  std::sort(resize.FEntries.begin(), resize.FEntries.end(),
            [](const TEntry &a, const TEntry &b) { return std::less<const void *>()(a.Holder, b.Holder); });
  resize.FStats.Noted = static_cast<int>(resize.FEntries.size());

  {
    const auto start = std::chrono::steady_clock::now();
    TThreadRandomScope random(resize.FRandom);
    for (TEntry &e : resize.FEntries)
      e.Item->Prepare(resize);
    resize.FStats.PrepareUs = microsecondsSince(start);
  }

  resize.paused(runPaused, walk);
  const TStats stats = resize.FStats;
  // The canvases the holders gave up go with the resize, after the pause.
  return stats;
}

bool TLedCanvasResize::Note(const void *holder, uint64_t serial, std::unique_ptr<TItem> item) {
  // A holder the walk reaches twice keeps its first note (few holders note: those with canvases).
  if (!FNoting || !item ||
      std::any_of(FEntries.begin(), FEntries.end(), [holder](const TEntry &e) { return e.Holder == holder; }))
    return false;
  FEntries.push_back({holder, serial, std::move(item)});
  return true;
}

TLedCanvasResize::TItem *TLedCanvasResize::Find(const void *holder, uint64_t serial) const {
  if (FNoting)
    return nullptr;
  const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), holder, [](const TEntry &e, const void *h) {
    return std::less<const void *>()(e.Holder, h);
  });
  if (it == FEntries.end() || it->Holder != holder || it->Serial != serial)
    return nullptr;
  return it->Item.get();
}
