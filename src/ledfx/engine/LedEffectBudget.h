#pragma once
// One budget for the memory of the LED effects in use. Every LED effect slot (the engine's four
// deck slots, and the slots of the wizards' matrix mode in the group wizards, scenes, playbacks,
// cues, scene lists, extra functions and free-form panels) asks it when it makes an effect: an
// effect whose canvases fit beside what is held is charged until it goes; one that does not is
// not made (its slot renders nothing and keeps its parameters, so the show saves unchanged) and
// waits for room (LedEffectRoom.h offers what is given back to the slots left out, in the show's
// order).
//
// Only memory decides: how long a render takes depends on the effect's settings, the matrix
// speed, the mix modes and the scripts, which no table made ahead can follow; the LED work that
// does not fit the output period lowers the LED picture rate, never the DMX send. The LED
// engine's own canvases and its three mixers count from the start, and its four deck slots are
// reserved at the dearest kind's memory: an effect chosen on the LED panel always runs; the
// wizards' matrix effects share what is left.
//
// What is made once and shared is counted once. The state an effect derives from its kind, the
// area and its parameters alone (LedSharedState.h) is charged when it is made (ChargeShared) and
// given back when it goes; an effect of such a kind is admitted only where that state fits beside
// it too, unless it is held already for the area. The drawing surfaces that the effects rendered
// beside the cycle borrow (LedWorkCanvases.h) count with the engine: one at the engine's size for
// each such effect, up to LED_LENT_SURFACES (the renders beyond them wait for one), the same on
// every machine.
//
// Pictures kept. A holder rendering beside the cycle keeps its effect's last finished picture
// (mapped while a render is still out), and a holder that lets its effect go to give its room to
// the next keeps that picture as its look until the next shows (HoldPicture): one picture each.
// Both count as one term, the larger of the two sums: the pictures the effects' holders keep, and
// the looks held. So the looks an outgoing set holds while an incoming set is made take the room
// the outgoing set's kept pictures took, and the incoming set gets what a fresh recall of it gets:
// a list whose steps do not fit beside each other plays each step with what fits alone.
//
// Threads: Admit and the charges' release run on any thread (the user-interface thread, or the
// tick when it applies a scene's LED text); the counts are atomics.

#include <algorithm>
#include <atomic>
#include <cstdint>

// Memory an effect keeps.
struct TLedEffectCost {
  int64_t Bytes = 0;
  TLedEffectCost &operator+=(const TLedEffectCost &o) {
    Bytes += o.Bytes;
    return *this;
  }
};

// One effect of the kind (an effect id) on a canvas of width x height: its own pictures and own
// state. An id of no kind costs what the dearest kind costs.
TLedEffectCost LedEffectKindCost(int32_t effectId, int32_t width, int32_t height);
// The pictures any effect keeps on such a canvas, whatever its kind (the least one takes).
TLedEffectCost LedEffectPicturesCost(int32_t width, int32_t height);
// What the kind makes once for all its effects on such a canvas (nothing for most kinds).
TLedEffectCost LedEffectSharedCost(int32_t effectId, int32_t width, int32_t height);
// The LED engine's own at a canvas size: its three mixers' pictures and preview copies, its work
// sets, and the four deck slots' reserve.
TLedEffectCost LedEngineCost(int32_t width, int32_t height);
// How many effects of the kind fit beside the LED engine of that canvas in an empty budget, each
// admitted as Admit admits it (with its holder's copies, its kind's shared state once, and the
// lent surfaces of its renders beside the cycle where it has copies).
int32_t LedEffectsFitting(int32_t effectId, int32_t width, int32_t height, int32_t copyBytesPerPixel = 0);
// The renders that may borrow a lent surface at once (LED_LENT_SURFACES), on every machine.
int32_t LedSurfaceRenders();

class TLedEffectBudget;

// What one effect in use holds of the budget; given back when it goes (move only).
class TLedEffectCharge {
public:
  TLedEffectCharge() = default;
  ~TLedEffectCharge() { Release(); }
  TLedEffectCharge(TLedEffectCharge &&other) noexcept { *this = std::move(other); }
  TLedEffectCharge &operator=(TLedEffectCharge &&other) noexcept;
  TLedEffectCharge(const TLedEffectCharge &) = delete;
  TLedEffectCharge &operator=(const TLedEffectCharge &) = delete;

  explicit operator bool() const { return FBudget != nullptr; }
  const TLedEffectCost &Cost() const { return FCost; }
  void Release();

private:
  friend class TLedEffectBudget;
  TLedEffectBudget *FBudget = nullptr;
  TLedEffectCost FCost;
  // An effect admitted (counted in Admitted); one rendered beside the cycle, with the picture its
  // holder keeps (FKeptBytes); shared state (ChargeShared); a look held (HoldPicture).
  bool FEffect = false;
  bool FBeside = false;
  bool FShared = false;
  bool FHeld = false;
  int64_t FKeptBytes = 0;
};

class TLedEffectBudget {
public:
  // The bound: the LED effects in use and the LED engine keep at most this much.
  static constexpr int64_t MEMORY_BOUND_BYTES = int64_t(512) << 20;

  // The program's budget.
  static TLedEffectBudget &Instance();

  TLedEffectCost Bound() const { return {MEMORY_BOUND_BYTES}; }
  // What the effects, their shared state, the pictures kept and the effects let go but not yet
  // freed take.
  TLedEffectCost Used() const {
    return {FUsedBytes.load(std::memory_order_relaxed) + keptTerm() + FOwedBytes.load(std::memory_order_relaxed)};
  }
  // Of Used, the pictures kept: the larger of the pictures the holders of effects rendered beside
  // the cycle keep and the looks held.
  TLedEffectCost Kept() const { return {keptTerm()}; }
  TLedEffectCost Held() const { return {FHeldBytes.load(std::memory_order_relaxed)}; }
  // The LED engine's share (LedEngineCost of its canvas, and the lent surfaces of the effects
  // rendered beside the cycle), set when the canvas is made or resized.
  void SetEngineSize(int32_t width, int32_t height);
  TLedEffectCost Engine() const;
  // The LED area as the engine has it.
  int32_t EngineWidth() const { return FEngineWidth.load(std::memory_order_relaxed); }
  int32_t EngineHeight() const { return FEngineHeight.load(std::memory_order_relaxed); }

  // An effect of the kind at width x height: a held charge when it fits beside what is held, else
  // an empty one (nothing counted).
  // copyBytesPerPixel: what the holder keeps beside the effect's own, per pixel; a holder that
  // renders beside the cycle (a wizard's matrix effect) declares with its last finished picture
  // the drawing surface its effect once kept there, which its renders now borrow (charged with
  // the lent surfaces), so that part of it is not charged with the effect.
  TLedEffectCharge Admit(int32_t effectId, int32_t width, int32_t height, int32_t copyBytesPerPixel = 0);
  // The last picture of an effect a holder let go to give its room to the next (4 bytes a pixel),
  // held until the next shows: counted with the pictures kept (where the effect it comes from kept
  // one, it takes that one's room), never refused, not counted as an effect.
  TLedEffectCharge HoldPicture(int32_t width, int32_t height);
  // What is made once and shared: charged as it is made, never refused (the effects that use it
  // were admitted with room for it).
  TLedEffectCharge ChargeShared(int64_t bytes);
  // Room an effect let go still takes while a render holds it (LedHandBack.h, FollowLetGo): owed
  // until it is freed, then repaid.
  void Owe(int64_t bytes);
  void Repay(int64_t bytes);
  TLedEffectCost Owed() const { return {FOwedBytes.load(std::memory_order_relaxed)}; }
  // Of Used, what shared state holds.
  TLedEffectCost Shared() const { return {FSharedBytes.load(std::memory_order_relaxed)}; }

  // Effects counted now (those rendered beside the cycle), and refused since the program started.
  int32_t Admitted() const { return FAdmitted.load(std::memory_order_relaxed); }
  int32_t BesideAdmitted() const { return FBesideAdmitted.load(std::memory_order_relaxed); }
  int64_t RefusedSinceStart() const { return FRefusedTotal.load(std::memory_order_relaxed); }
  // Whether room was given back since the last call (the slots left out may fit now).
  bool TakeRoomGivenBack() { return FRoomGivenBack.exchange(false, std::memory_order_acq_rel); }

private:
  friend class TLedEffectCharge;
  void release(const TLedEffectCharge &charge);
  int64_t keptTerm() const {
    return std::max(FKeptBytes.load(std::memory_order_relaxed), FHeldBytes.load(std::memory_order_relaxed));
  }
  // Charges cost when headroom more fits too.
  bool take(const TLedEffectCost &cost, int64_t headroom = 0);

  std::atomic<int64_t> FUsedBytes{0};
  std::atomic<int64_t> FSharedBytes{0};
  std::atomic<int64_t> FKeptBytes{0};
  std::atomic<int64_t> FHeldBytes{0};
  std::atomic<int64_t> FOwedBytes{0};
  std::atomic<int32_t> FEngineWidth{0}, FEngineHeight{0};
  std::atomic<int32_t> FAdmitted{0};
  std::atomic<int32_t> FBesideAdmitted{0};
  std::atomic<int64_t> FRefusedTotal{0};
  std::atomic<bool> FRoomGivenBack{false};
};
