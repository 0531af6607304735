#include "ledfx/engine/LedEffectBudget.h"

#include "ledfx/engine/LedSharedState.h"
#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastMixer.h"

#include <algorithm>

namespace {

// What one effect of a kind keeps, per pixel of its canvas: its output, the frame it shows and the
// frame it fades to (4 bytes a pixel each; the surface it draws on is lent to its render,
// LedWorkCanvases.h), its own state where that grows with the canvas, and what it keeps whatever
// the canvas (parameters, lists): measured from the heap by bench_ledbudget and
// test_LedEffectBudget. What the kind makes once for all its effects on a canvas is apart
// (SharedBytes, LedSharedState.h). A script keeps its drawing surface (it may draw while it
// starts): it counts as the dearest kind.
struct TKindCost {
  int32_t Id;
  double OwnBytes;  // per pixel, beside the three pictures
  int64_t FixedBytes = 64 << 10;
  double SharedBytes = 0;  // per pixel, once for the kind's effects on the canvas
};

constexpr double PICTURES = 12.0;

constexpr TKindCost kKindCosts[] = {
    {1, 0},                // Fixed color
    {2, 0},                // Radar
    {3, 0, 64 << 10, 2},   // Plasma: its field, 16 bits a point, shared by the plasmas of a size
    {4, 2},                // Fire: its heat map, 16 bits a cell
    {5, 0},                // Balls
    {6, 0},                // Scroll
    {7, 0},                // Scrolling text
    {8, 0},                // Shapes
    {9, 0},                // Starwars
    {10, 0},               // VU
    {11, 0},               // Waterfall
    {12, 0},               // Crossfader
    {13, 0},               // Chessboard
    {14, 0},               // GIF (its frames are the GIF library's, bounded there)
    {15, 0},               // Escape
    {16, 0},               // Triangles
    {17, 0},               // Walking pixels
    {18, 12},              // Screen capture: three pictures of the screen
    {19, 0},               // Arrow
    {20, 0},               // Sine
    {21, 0},               // Accumulate
    {22, 0},               // Spiral
    {23, 0},               // Rotating cubes
    {24, 0},               // Audio balls
    {25, 0},               // Audio corners
    {26, 0},               // Patterns
    {27, 2, 320 << 10},    // Mosaic: its tiles
    {28, 0},               // Pizza slice
    {29, 0},               // Scroll bars
    {30, 0},               // Waves
    {31, 0},               // Open/close
    {32, 0},               // Chars
    {33, 0},               // YoYo
    {34, 0},               // Vertices
};

// The dearest kind: what a script and an id of no kind count as.
TKindCost dearest() {
  TKindCost d{SUPERFAST_EFFECT_SCRIPT, 4.0};  // a script keeps its drawing surface
  for (const TKindCost &k : kKindCosts) {
    d.OwnBytes = std::max(d.OwnBytes, k.OwnBytes);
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

TLedEffectCost perPixel(double bytes, int32_t width, int32_t height) {
  const double pixels = double(std::max(width, 1)) * double(std::max(height, 1));
  return {int64_t(bytes * pixels + 0.5)};
}

// A holder rendering beside the cycle declares its effect's drawing surface with its copies: the
// effect borrows a lent surface instead (counted with those). The rest is the picture the holder
// keeps, counted with the pictures kept.
int32_t holderBytes(int32_t copyBytesPerPixel) {
  return copyBytesPerPixel > LED_SURFACE_BYTES_PER_PIXEL ? copyBytesPerPixel - LED_SURFACE_BYTES_PER_PIXEL
                                                         : copyBytesPerPixel;
}

// The lent surfaces that effects rendered beside the cycle borrow: one each, at most
// LED_LENT_SURFACES.
int64_t lentSurfaces(int32_t effects, int32_t width, int32_t height) {
  const int64_t surface = int64_t(std::max(width, 1)) * int64_t(std::max(height, 1)) * LED_SURFACE_BYTES_PER_PIXEL;
  return int64_t(std::clamp(effects, 0, LedSurfaceRenders())) * surface;
}

TLedEffectCost costOf(const TKindCost &k, int32_t width, int32_t height) {
  TLedEffectCost cost = perPixel(PICTURES + k.OwnBytes, width, height);
  cost.Bytes += k.FixedBytes;
  return cost;
}

// The mixers: each keeps its picture, and three preview copies of the preview's size
// (SuperFastPreviewSize). The work sets: a surface and a coverage buffer each, for the engine's
// thread and the right deck's. The deck slots: the dearest kind's memory each.
constexpr double MIXER_BYTES = 3 * 4.0;
constexpr double PREVIEW_BYTES = 3 * 3 * 4.0;
constexpr double WORK_BYTES = 2 * (4.0 + 4.0);

}  // namespace

TLedEffectCost LedEffectKindCost(int32_t effectId, int32_t width, int32_t height) {
  return costOf(kindCost(effectId), width, height);
}

int32_t LedSurfaceRenders() { return LED_LENT_SURFACES; }

TLedEffectCost LedEffectPicturesCost(int32_t width, int32_t height) {
  TLedEffectCost cost = perPixel(PICTURES, width, height);
  return cost;
}

int32_t LedEffectsFitting(int32_t effectId, int32_t width, int32_t height, int32_t copyBytesPerPixel) {
  const int64_t room = TLedEffectBudget::MEMORY_BOUND_BYTES - LedEngineCost(width, height).Bytes;
  const bool beside = copyBytesPerPixel > 0;
  // Each effect's own, and (rendered beside the cycle) the picture its holder keeps, a lent surface
  // up to the few there are.
  const int64_t each =
      LedEffectKindCost(effectId, width, height).Bytes + perPixel(holderBytes(copyBytesPerPixel), width, height).Bytes;
  const int64_t shared = LedEffectSharedCost(effectId, width, height).Bytes;
  int32_t count = 0;
  for (;;) {
    const int64_t surfaces = beside ? lentSurfaces(count + 1, width, height) : 0;
    if (int64_t(count + 1) * each + shared + surfaces > room)
      return count;
    ++count;
  }
}

TLedEffectCost LedEffectSharedCost(int32_t effectId, int32_t width, int32_t height) {
  const TKindCost k = kindCost(effectId);
  return k.SharedBytes > 0 ? perPixel(k.SharedBytes, width + 1, height + 1) : TLedEffectCost{};
}

TLedEffectCost LedEngineCost(int32_t width, int32_t height) {
  TLedEffectCost cost = perPixel(MIXER_BYTES + WORK_BYTES, width, height);
  const QSize preview = SuperFastPreviewSize(width, height);
  cost += perPixel(PREVIEW_BYTES, preview.width(), preview.height());
  const TLedEffectCost deck = costOf(dearest(), width, height);
  for (int slot = 0; slot < 4; ++slot)
    cost += deck;
  return cost;
}

// ---------------------------------------------------------------------------------------------

TLedEffectCharge &TLedEffectCharge::operator=(TLedEffectCharge &&other) noexcept {
  if (this != &other) {
    Release();
    FBudget = other.FBudget;
    FCost = other.FCost;
    FEffect = other.FEffect;
    FBeside = other.FBeside;
    FShared = other.FShared;
    FHeld = other.FHeld;
    FKeptBytes = other.FKeptBytes;
    other.FBudget = nullptr;
    other.FCost = {};
    other.FKeptBytes = 0;
  }
  return *this;
}

void TLedEffectCharge::Release() {
  if (FBudget)
    FBudget->release(*this);
  FBudget = nullptr;
  FCost = {};
  FKeptBytes = 0;
}

TLedEffectBudget &TLedEffectBudget::Instance() {
  static TLedEffectBudget budget;
  return budget;
}

void TLedEffectBudget::SetEngineSize(int32_t width, int32_t height) {
  const bool smaller = int64_t(width) * height < int64_t(EngineWidth()) * EngineHeight();
  FEngineWidth.store(width, std::memory_order_relaxed);
  FEngineHeight.store(height, std::memory_order_relaxed);
  if (smaller)
    FRoomGivenBack.store(true, std::memory_order_release);
}

TLedEffectCost TLedEffectBudget::Engine() const {
  const int32_t w = FEngineWidth.load(std::memory_order_relaxed), h = FEngineHeight.load(std::memory_order_relaxed);
  if (w <= 0 || h <= 0)
    return {};
  TLedEffectCost cost = LedEngineCost(w, h);
  cost.Bytes += lentSurfaces(FBesideAdmitted.load(std::memory_order_relaxed), w, h);
  return cost;
}

void TLedEffectBudget::Owe(int64_t bytes) { FOwedBytes.fetch_add(bytes, std::memory_order_relaxed); }

void TLedEffectBudget::Repay(int64_t bytes) {
  FOwedBytes.fetch_sub(bytes, std::memory_order_relaxed);
  FRoomGivenBack.store(true, std::memory_order_release);
}

bool TLedEffectBudget::take(const TLedEffectCost &cost, int64_t headroom) {
  const int64_t room =
      MEMORY_BOUND_BYTES - Engine().Bytes - keptTerm() - FOwedBytes.load(std::memory_order_relaxed);
  int64_t bytes = FUsedBytes.load(std::memory_order_relaxed);
  for (;;) {
    if (bytes + cost.Bytes + headroom > room)
      return false;
    if (FUsedBytes.compare_exchange_weak(bytes, bytes + cost.Bytes, std::memory_order_relaxed))
      return true;
  }
}

void TLedEffectBudget::release(const TLedEffectCharge &charge) {
  if (charge.FEffect)
    FAdmitted.fetch_sub(1, std::memory_order_relaxed);
  if (charge.FBeside)
    FBesideAdmitted.fetch_sub(1, std::memory_order_relaxed);
  if (charge.FKeptBytes > 0)
    FKeptBytes.fetch_sub(charge.FKeptBytes, std::memory_order_relaxed);
  if (charge.FShared)
    FSharedBytes.fetch_sub(charge.FCost.Bytes, std::memory_order_relaxed);
  if (charge.FHeld)
    FHeldBytes.fetch_sub(charge.FCost.Bytes, std::memory_order_relaxed);
  else
    FUsedBytes.fetch_sub(charge.FCost.Bytes, std::memory_order_relaxed);
  FRoomGivenBack.store(true, std::memory_order_release);
}

TLedEffectCharge TLedEffectBudget::Admit(int32_t effectId, int32_t width, int32_t height, int32_t copyBytesPerPixel) {
  TLedEffectCharge charge;
  const bool beside = copyBytesPerPixel > 0;
  TLedEffectCost cost = LedEffectKindCost(effectId, width, height);
  // Rendered beside the cycle, the picture its holder keeps counts with the pictures kept; a holder
  // of its own copies otherwise.
  const int64_t kept = perPixel(holderBytes(copyBytesPerPixel), width, height).Bytes;
  if (!beside)
    cost.Bytes += kept;
  // The kind's shared state is made with the first effect of the kind on this canvas: room for
  // it is asked until it is held. One more effect rendered beside the cycle may need one more
  // lent surface (counted with the engine), and its kept picture may raise the pictures kept.
  const int64_t shared = LedEffectSharedCost(effectId, width, height).Bytes;
  int64_t headroom = shared > 0 && !LedSharedState::Holds(effectId, width, height) ? shared : 0;
  if (beside) {
    const int32_t w = FEngineWidth.load(std::memory_order_relaxed), h = FEngineHeight.load(std::memory_order_relaxed);
    const int32_t admitted = FBesideAdmitted.load(std::memory_order_relaxed);
    headroom += lentSurfaces(admitted + 1, w, h) - lentSurfaces(admitted, w, h);
    const int64_t keptNow = FKeptBytes.load(std::memory_order_relaxed), held = FHeldBytes.load(std::memory_order_relaxed);
    headroom += std::max(keptNow + kept, held) - std::max(keptNow, held);
  }
  if (take(cost, headroom)) {
    FAdmitted.fetch_add(1, std::memory_order_relaxed);
    charge.FBudget = this;
    charge.FCost = cost;
    charge.FEffect = true;
    if (beside) {
      FBesideAdmitted.fetch_add(1, std::memory_order_relaxed);
      FKeptBytes.fetch_add(kept, std::memory_order_relaxed);
      charge.FBeside = true;
      charge.FKeptBytes = kept;
    }
    return charge;
  }
  FRefusedTotal.fetch_add(1, std::memory_order_relaxed);
  return charge;
}

TLedEffectCharge TLedEffectBudget::HoldPicture(int32_t width, int32_t height) {
  TLedEffectCharge charge;
  charge.FBudget = this;
  charge.FCost = perPixel(4, width, height);
  charge.FHeld = true;
  FHeldBytes.fetch_add(charge.FCost.Bytes, std::memory_order_relaxed);
  return charge;
}

TLedEffectCharge TLedEffectBudget::ChargeShared(int64_t bytes) {
  TLedEffectCharge charge;
  if (bytes <= 0)
    return charge;
  FUsedBytes.fetch_add(bytes, std::memory_order_relaxed);
  FSharedBytes.fetch_add(bytes, std::memory_order_relaxed);
  charge.FBudget = this;
  charge.FCost = {bytes};
  charge.FShared = true;
  return charge;
}
