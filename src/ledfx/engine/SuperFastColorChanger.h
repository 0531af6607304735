#pragma once
// The colour source of the LED effects: a fixed colour or a timed sequence of colours with fades
// (the complex colour), a slowly drifting colour, a colour that jumps every 21 calls and random
// solid colours on demand. Every effect owns one; the main window owns the global one that the
// LED panel's colour controls and the red/green/blue commands set.
//
// Threads: Calculate and the getters run on the output cycle; the setters on the user-interface
// thread while the tick reads. The single colour and R, G, B are atomics. A sequence is never
// edited in place: every change builds the new steps aside and publishes them whole, so the tick
// reads either the old or the new sequence, never one half-built. The play position carries on
// across changes (Calculate brings it back into range).

#include "platform/AtomicShared.h"
#include "ledfx/engine/SuperFastImage.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// One step of a sequence: the colour and how many Calculate calls the step lasts, fade included.
struct TSuperFastColorComplexItem {
  TColor32 FColor = clBlack32;
  int32_t FTime = 25;
  TColor32 Color() const { return FColor; }
  int32_t Time() const { return FTime; }
};

class TSuperFastColorComplexItemList {
public:
  TSuperFastColorComplexItemList();

  int32_t Count() const { return static_cast<int32_t>(steps()->Items.size()); }
  // A copy of step index (a default step outside the list).
  TSuperFastColorComplexItem Item(int32_t index) const;

  void AddColor(uint8_t r, uint8_t g, uint8_t b, int32_t time);
  void DeleteColor(int32_t index);
  void UpdateColor(int32_t index, uint8_t r, uint8_t g, uint8_t b);
  void UpdateTime(int32_t index, int32_t time);
  void SetFadeTime(int32_t value);
  int32_t FadeTime() const { return steps()->FadeTime; }
  void SetSingleColor(TColor32 value) { FSingleColor.store(value, std::memory_order_relaxed); }
  TColor32 SingleColor() const { return FSingleColor.load(std::memory_order_relaxed); }
  // Destroys the steps; the single colour, the fade time and the play position stay.
  void Clear();

  // One call of the sequence: holds, fades and moves to the next step (output cycle).
  void Calculate();
  // The single colour as an unsigned number, or "fade,colour,time,colour,time,...".
  QString GetAsString() const;
  // Reads the text form; malformed text gives black or a partial sequence, never a failure.
  void SetAsString(const QString &text);

  int32_t ExecuteCurrentItem() const { return FExecuteCurrentItem.load(std::memory_order_relaxed); }
  int32_t ExecuteCurrentItemCount() const { return FExecuteCurrentItemCount.load(std::memory_order_relaxed); }

private:
  struct TSteps {
    int32_t FadeTime = 0;
    std::vector<TSuperFastColorComplexItem> Items;
  };
  std::shared_ptr<const TSteps> steps() const { return FSteps.load(); }
  void publish(std::shared_ptr<const TSteps> steps) { FSteps.store(std::move(steps)); }
  // A copy of the current steps to change and publish.
  std::shared_ptr<TSteps> editable() const { return std::make_shared<TSteps>(*steps()); }

  TAtomicShared<const TSteps> FSteps;
  std::atomic<int32_t> FExecuteCurrentItem{0};
  std::atomic<int32_t> FExecuteCurrentItemCount{0};
  std::atomic<TColor32> FSingleColor{clBlack32};
};

class TSuperFastColorChanger {
public:
  TSuperFastColorChanger();
  TSuperFastColorChanger(const TSuperFastColorChanger &) = delete;
  TSuperFastColorChanger &operator=(const TSuperFastColorChanger &) = delete;

  // Advances the slow, fast and sequence colours by one call.
  void Calculate();
  TColor32 GetColor() const { return FCList.SingleColor(); }
  // The colours of the last Calculate: a render on another thread may read them meanwhile.
  TColor32 GetSlowColor() const { return FSlowShown.load(std::memory_order_relaxed); }
  TColor32 GetFastColor() const { return FFastShown.load(std::memory_order_relaxed); }
  // Red, green and blue each 0 or 255, never black; a new one at every call.
  static TColor32 GetRandomSolidColor();
  QString GetComplexColor() const { return FCList.GetAsString(); }
  void SetComplexColor(const QString &text) { FCList.SetAsString(text); }
  // The sequence cleared and the single colour set (alpha included / opaque). While held, a
  // colour from outside the render waits for the hold's end.
  void SetColor(TColor32 color);
  // Held while the LED generator renders beside the output cycle: a colour the cycle's colour
  // wizards set meanwhile (from any thread but the render's) is set when the render has ended,
  // so that the render sees the colour it would see had it run before the wizards, and the next
  // render sees theirs.
  void Hold() { FHeld.store(true, std::memory_order_relaxed); }
  void Release();
  // The calling thread is one the LED generator renders on.
  static void MarkRenderThread();
  static bool IsRenderThread();
  void SetRGB(uint8_t r, uint8_t g, uint8_t b);
  // The sequence cleared; one channel of the single colour becomes value's low 8 bits.
  void SetR(int32_t value);
  void SetG(int32_t value);
  void SetB(int32_t value);
  // SetR, SetG or SetB by the channel's index (0 red, 1 green, 2 blue); another index sets nothing.
  void SetChannel(int channel, int32_t value);
  int32_t R() const { return FR.load(std::memory_order_relaxed); }
  int32_t G() const { return FG.load(std::memory_order_relaxed); }
  int32_t B() const { return FB.load(std::memory_order_relaxed); }
  // Each channel scaled by a random percentage 0..99 (random brightness), opaque.
  static TColor32 GetScale(TColor32 color);
  // Each channel scaled by level / 255, opaque.
  static TColor32 FadeOutColor(TColor32 color, uint8_t level);

  TSuperFastColorComplexItemList &CList() { return FCList; }
  const TSuperFastColorComplexItemList &CList() const { return FCList; }

private:
  void setChannel(int shift, int32_t value);

  uint8_t FSlowR = 0, FSlowG = 0, FSlowB = 0;
  uint8_t FSlowNR = 0, FSlowNG = 0, FSlowNB = 0;
  TColor32 FFastColor = clBlack32;
  bool FSlowChange = true;
  int32_t FFastCount = 99999;
  std::atomic<TColor32> FSlowShown{clBlack32};
  std::atomic<TColor32> FFastShown{clBlack32};
  std::atomic<int32_t> FG{0}, FR{0}, FB{0};
  TSuperFastColorComplexItemList FCList;
  std::atomic<bool> FHeld{false};
  // The colour set while held, with bit 32 set; 0: none.
  std::atomic<uint64_t> FHeldColor{0};
};
