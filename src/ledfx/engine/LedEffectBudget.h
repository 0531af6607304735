#pragma once
// One budget for the LED effects in use, in memory and in the time their rendering takes in one
// output cycle. Every LED effect slot (the engine's four deck slots, and the slots of the wizards'
// matrix mode in the group wizards, scenes, playbacks, cues, scene lists, extra functions and
// free-form panels) asks it when it makes an effect: an effect that fits beside those in use is
// counted until it goes; one that does not is not made (its slot renders nothing and keeps its
// parameters, so the show saves unchanged) and is noted for the operator.
//
// The decision is made when the effect is made, from figures that do not depend on the machine's
// load: the memory from the canvases the kind keeps, the time from a table of what each kind's
// render costs per pixel (measured by bench_ledbudget on a quiet machine). The LED engine's own
// canvases and its three mixers count from the start, and its four deck slots are reserved (each
// at the dearest kind's memory and a plasma's time): an effect chosen on the LED panel always
// runs; the wizards' matrix effects share what is left.
//
// Threads: Admit and the charges' release run on any thread (the user-interface thread, or the
// tick when it applies a scene's LED text); the counts are atomics, and noting a refusal
// allocates nothing. The operator's text is taken on the user-interface thread.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Memory kept and rendering time in one output cycle.
struct TLedEffectCost {
  int64_t Bytes = 0;
  int64_t Nanos = 0;
  TLedEffectCost &operator+=(const TLedEffectCost &o) {
    Bytes += o.Bytes;
    Nanos += o.Nanos;
    return *this;
  }
};

// One effect of the kind (an effect id) on a canvas of width x height, by the table. An id the
// table does not know costs what its dearest kind costs.
TLedEffectCost LedEffectKindCost(int32_t effectId, int32_t width, int32_t height);
// The LED engine's own at a canvas size: its three mixers' pictures and preview copies and their
// mixing in every cycle, its work sets, and the four deck slots' reserve.
TLedEffectCost LedEngineCost(int32_t width, int32_t height);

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
};

class TLedEffectBudget {
public:
  // The bounds: the LED effects in use and the LED engine keep at most MEMORY_BOUND_BYTES and
  // render in at most CYCLE_SHARE_PERCENT of the output period.
  static constexpr int64_t MEMORY_BOUND_BYTES = int64_t(512) << 20;
  static constexpr int32_t CYCLE_SHARE_PERCENT = 50;

  // The program's budget.
  static TLedEffectBudget &Instance();

  // The bounds now (the time follows the output period).
  TLedEffectCost Bound() const;
  TLedEffectCost Used() const {
    return {FUsedBytes.load(std::memory_order_relaxed), FUsedNanos.load(std::memory_order_relaxed)};
  }
  // The LED engine's share (LedEngineCost of its canvas), set when the canvas is made or resized.
  void SetEngineSize(int32_t width, int32_t height);
  TLedEffectCost Engine() const;
  // The LED area as the engine has it.
  int32_t EngineWidth() const { return FEngineWidth.load(std::memory_order_relaxed); }
  int32_t EngineHeight() const { return FEngineHeight.load(std::memory_order_relaxed); }

  // An effect of the kind at width x height: a held charge when it fits beside what is in use,
  // else an empty one (nothing counted) and the refusal noted.
  TLedEffectCharge Admit(int32_t effectId, int32_t width, int32_t height);

  // The refusals noted since the last call, by kind (user-interface thread).
  struct TLeftOut {
    int32_t Id = 0;
    int Count = 0;
    bool Memory = false;  // it would have passed the memory bound
    bool Time = false;    // ... the cycle's time
  };
  std::vector<TLeftOut> TakeLeftOut();
  // The operator's text of such refusals (language tables), empty for none.
  static QString LeftOutText(const std::vector<TLeftOut> &leftOut, int32_t width, int32_t height);

  // Effects counted now, and refused since the program started.
  int32_t Admitted() const { return FAdmitted.load(std::memory_order_relaxed); }
  int64_t RefusedSinceStart() const { return FRefusedTotal.load(std::memory_order_relaxed); }

private:
  friend class TLedEffectCharge;
  void release(const TLedEffectCost &cost);
  bool take(const TLedEffectCost &cost, bool &memory, bool &time);

  std::atomic<int64_t> FUsedBytes{0}, FUsedNanos{0};
  std::atomic<int32_t> FEngineWidth{0}, FEngineHeight{0};
  std::atomic<int32_t> FAdmitted{0};
  std::atomic<int64_t> FRefusedTotal{0};
  // Refusals by the kind's place in SuperFastEffectKinds() (the last: an id of no kind), with
  // their reasons (1: memory, 2: time).
  static constexpr size_t KIND_SLOTS = 48;
  std::array<std::atomic<int32_t>, KIND_SLOTS> FRefused{};
  std::array<std::atomic<uint8_t>, KIND_SLOTS> FReasons{};
};
