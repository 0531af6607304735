#include "ledfx/engine/LedEffectBudget.h"

#include "ledfx/engine/SuperFastEffectContainer.h"
#include "model/DMXPublic.h"
#include "ui/language.h"

#include <algorithm>

namespace {

// What one effect of a kind keeps and what its render costs in one output cycle, per pixel of its
// canvas. Kept: its output, the frame it shows and the frame it fades to (4 bytes a pixel each;
// the surface it draws on is the rendering thread's, LedWorkCanvases.h), its own state where that
// grows with the canvas, and what it keeps whatever the canvas (parameters, lists): measured from
// the heap by bench_ledbudget and test_LedEffectBudget. Time: bench_ledbudget's mean cycle (at
// speed 0, crossfade on, the kind's default parameters) on 400 x 400 and on 1500 x 1500 pixels,
// the larger of the two, rounded up. A script keeps its drawing surface (it may draw while it starts) and
// runs what its author wrote: it counts as the dearest kind.
struct TKindCost {
  int32_t Id;
  double OwnBytes;  // per pixel, beside the three pictures
  double Nanos;     // per pixel and cycle
  int64_t FixedBytes = 64 << 10;
};

constexpr double PICTURES = 12.0;

constexpr TKindCost kKindCosts[] = {
    {1, 0, 0.7},                // Fixed color
    {2, 0, 0.7},                // Radar
    {3, 2, 1.2},                // Plasma: its field, 16 bits a point
    {4, 2, 1.7},                // Fire: its heat map, 16 bits a cell
    {5, 0, 0.7},                // Balls
    {6, 0, 9.8},                // Scroll
    {7, 0, 0.6},                // Scrolling text
    {8, 0, 0.7},                // Shapes
    {9, 0, 0.7},                // Starwars
    {10, 0, 2.6},               // VU
    {11, 0, 0.7},               // Waterfall
    {12, 0, 0.7},               // Crossfader
    {13, 0, 2.4},               // Chessboard
    {14, 0, 0.8},               // GIF (its frames are the GIF library's, bounded there)
    {15, 0, 0.8},               // Escape
    {16, 0, 0.7},               // Triangles
    {17, 0, 0.8},               // Walking pixels
    {18, 12, 0.8},              // Screen capture: three pictures of the screen
    {19, 0, 0.6},               // Arrow
    {20, 0, 1.0},               // Sine
    {21, 0, 0.8},               // Accumulate
    {22, 0, 0.7},               // Spiral
    {23, 0, 0.7},               // Rotating cubes
    {24, 0, 0.8},               // Audio balls
    {25, 0, 0.7},               // Audio corners
    {26, 0, 3.6},               // Patterns
    {27, 2, 2.3, 320 << 10},    // Mosaic: its tiles
    {28, 0, 1.2},               // Pizza slice
    {29, 0, 1.8},               // Scroll bars
    {30, 0, 0.9},               // Waves
    {31, 0, 0.7},               // Open/close
    {32, 0, 0.7},               // Chars
    {33, 0, 0.7},               // YoYo
    {34, 0, 0.7},               // Vertices
};

// The dearest kind in each respect: what a script and an id of no kind count as.
TKindCost dearest() {
  TKindCost d{SUPERFAST_EFFECT_SCRIPT, 4.0, 0};  // a script keeps its drawing surface
  for (const TKindCost &k : kKindCosts) {
    d.OwnBytes = std::max(d.OwnBytes, k.OwnBytes);
    d.Nanos = std::max(d.Nanos, k.Nanos);
    d.FixedBytes = std::max(d.FixedBytes, k.FixedBytes);
  }
  return d;
}

TKindCost kindCost(int32_t id) {
  for (const TKindCost &k : kKindCosts)
    if (k.Id == id)
      return k;
  return dearest();
}

TLedEffectCost perPixel(double bytes, double nanos, int32_t width, int32_t height) {
  const double pixels = double(std::max(width, 1)) * double(std::max(height, 1));
  return {int64_t(bytes * pixels + 0.5), int64_t(nanos * pixels + 0.5)};
}

TLedEffectCost costOf(const TKindCost &k, int32_t width, int32_t height) {
  TLedEffectCost cost = perPixel(PICTURES + k.OwnBytes, k.Nanos, width, height);
  cost.Bytes += k.FixedBytes;
  return cost;
}

// The mixers: each keeps its picture and three preview copies; the additive mix, their default,
// costs 0.4 ns a pixel (bench_ledbudget's mixer cases; the other modes cost up to 9.6, the
// operator's choice as the show plays). The work sets: a surface and a coverage buffer each, for
// the engine's thread and the right deck's. The deck slots: the dearest kind's memory each, and a
// plasma's time each.
constexpr double MIXER_BYTES = 3 * 4 * 4.0, MIXER_NANOS = 3 * 0.4;
constexpr double WORK_BYTES = 2 * (4.0 + 4.0);
constexpr int32_t DECK_TIME_KIND = 3;

size_t kindSlot(int32_t id) {
  const auto kinds = SuperFastEffectKinds();
  for (size_t i = 0; i < kinds.size() && i + 1 < 48; ++i)
    if (kinds[i].Id == id)
      return i;
  return 47;
}

}  // namespace

TLedEffectCost LedEffectKindCost(int32_t effectId, int32_t width, int32_t height) {
  return costOf(kindCost(effectId), width, height);
}

TLedEffectCost LedEngineCost(int32_t width, int32_t height) {
  TLedEffectCost cost = perPixel(MIXER_BYTES + WORK_BYTES, MIXER_NANOS, width, height);
  const TLedEffectCost memory = costOf(dearest(), width, height), time = costOf(kindCost(DECK_TIME_KIND), width, height);
  for (int slot = 0; slot < 4; ++slot)
    cost += {memory.Bytes, time.Nanos};
  return cost;
}

// ---------------------------------------------------------------------------------------------

TLedEffectCharge &TLedEffectCharge::operator=(TLedEffectCharge &&other) noexcept {
  if (this != &other) {
    Release();
    FBudget = other.FBudget;
    FCost = other.FCost;
    other.FBudget = nullptr;
    other.FCost = {};
  }
  return *this;
}

void TLedEffectCharge::Release() {
  if (FBudget)
    FBudget->release(FCost);
  FBudget = nullptr;
  FCost = {};
}

TLedEffectBudget &TLedEffectBudget::Instance() {
  static TLedEffectBudget budget;
  return budget;
}

TLedEffectCost TLedEffectBudget::Bound() const {
  const int64_t periodMs = std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  return {MEMORY_BOUND_BYTES, periodMs * 1'000'000 * CYCLE_SHARE_PERCENT / 100};
}

void TLedEffectBudget::SetEngineSize(int32_t width, int32_t height) {
  FEngineWidth.store(width, std::memory_order_relaxed);
  FEngineHeight.store(height, std::memory_order_relaxed);
}

TLedEffectCost TLedEffectBudget::Engine() const {
  const int32_t w = FEngineWidth.load(std::memory_order_relaxed), h = FEngineHeight.load(std::memory_order_relaxed);
  return w > 0 && h > 0 ? LedEngineCost(w, h) : TLedEffectCost{};
}

bool TLedEffectBudget::take(const TLedEffectCost &cost, bool &memory, bool &time) {
  const TLedEffectCost bound = Bound(), engine = Engine();
  // Both counts move together: a refusal by one takes nothing of the other.
  int64_t bytes = FUsedBytes.load(std::memory_order_relaxed);
  for (;;) {
    memory = engine.Bytes + bytes + cost.Bytes > bound.Bytes;
    const int64_t nanos = FUsedNanos.load(std::memory_order_relaxed);
    time = engine.Nanos + nanos + cost.Nanos > bound.Nanos;
    if (memory || time)
      return false;
    if (FUsedBytes.compare_exchange_weak(bytes, bytes + cost.Bytes, std::memory_order_relaxed)) {
      FUsedNanos.fetch_add(cost.Nanos, std::memory_order_relaxed);
      return true;
    }
  }
}

void TLedEffectBudget::release(const TLedEffectCost &cost) {
  FAdmitted.fetch_sub(1, std::memory_order_relaxed);
  FUsedBytes.fetch_sub(cost.Bytes, std::memory_order_relaxed);
  FUsedNanos.fetch_sub(cost.Nanos, std::memory_order_relaxed);
}

TLedEffectCharge TLedEffectBudget::Admit(int32_t effectId, int32_t width, int32_t height) {
  TLedEffectCharge charge;
  const TLedEffectCost cost = LedEffectKindCost(effectId, width, height);
  bool memory = false, time = false;
  if (take(cost, memory, time)) {
    FAdmitted.fetch_add(1, std::memory_order_relaxed);
    charge.FBudget = this;
    charge.FCost = cost;
    return charge;
  }
  FRefusedTotal.fetch_add(1, std::memory_order_relaxed);
  const size_t slot = kindSlot(effectId);
  FRefused[slot].fetch_add(1, std::memory_order_relaxed);
  FReasons[slot].fetch_or(uint8_t((memory ? 1 : 0) | (time ? 2 : 0)), std::memory_order_relaxed);
  return charge;
}

std::vector<TLedEffectBudget::TLeftOut> TLedEffectBudget::TakeLeftOut() {
  std::vector<TLeftOut> out;
  const auto kinds = SuperFastEffectKinds();
  for (size_t slot = 0; slot < KIND_SLOTS; ++slot) {
    const int32_t count = FRefused[slot].exchange(0, std::memory_order_relaxed);
    const uint8_t reasons = FReasons[slot].exchange(0, std::memory_order_relaxed);
    if (count <= 0)
      continue;
    TLeftOut l;
    l.Id = slot < kinds.size() ? kinds[slot].Id : -1;
    l.Count = count;
    l.Memory = reasons & 1;
    l.Time = reasons & 2;
    out.push_back(l);
  }
  return out;
}

QString TLedEffectBudget::LeftOutText(const std::vector<TLeftOut> &leftOut, int32_t width, int32_t height) {
  if (leftOut.empty())
    return QString();
  QStringList kinds;
  int total = 0;
  bool memory = false, time = false;
  for (const TLeftOut &l : leftOut) {
    const TSuperFastEffectKind *kind = FindSuperFastEffectKind(l.Id);
    const QString name = kind ? QLatin1String(kind->Name) : QString::number(l.Id);
    kinds.append(l.Count > 1 ? QStringLiteral("%1 (%2)").arg(name).arg(l.Count) : name);
    total += l.Count;
    memory = memory || l.Memory;
    time = time || l.Time;
  }
  const TLedEffectBudget &budget = Instance();
  const TLedEffectCost bound = budget.Bound();
  QStringList why;
  if (memory)
    why.append(FillPlaceholders(lLedEffectsOverMemory, QString::number(bound.Bytes >> 20)));
  if (time)
    why.append(FillPlaceholders(lLedEffectsOverTime, QString::number(double(bound.Nanos) / 1e6, 'f', 0),
                                QString::number(std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1))));
  // One pass over the text: a value never takes a later value's place.
  return QString(lLedEffectsLeftOut)
      .arg(QString::number(total), kinds.join(QStringLiteral(", ")),
           QStringLiteral("%1 x %2").arg(width).arg(height), why.join(QStringLiteral("; ")));
}

