#pragma once
// The engine pause: the one way the user-interface thread changes the structure of anything
// the output tick walks (fixtures, effects, scripts, list steps, interfaces, buffer sizes).
// While it lives, ticks keep running and keep feeding the interfaces with the last output, but
// compute nothing: the scope clears the processing flag, waits (bounded) until a tick that is
// computing has finished, and restores the flag as it found it when it ends. Pauses nest.
//
// The output thread never waits for a pause. Work that a tick does itself may load scenes,
// wizards or presets (a scene-list step loaded at the end of a transition, an extra function
// that starts a scene or a list while it runs), and that work takes pauses like any other
// caller. A pause taken on the thread that is running a tick, inside that tick, is inert: it
// neither waits nor touches the processing flag. The tick is already exclusive (no other tick
// can run, and every pause of the user-interface thread waits for this tick to end before it
// changes anything), so the change is safe as it stands; waiting would only wait for itself,
// and clearing the flag could let a pause of the user-interface thread that began meanwhile
// end too early. Everything that loads while a tick runs follows this one rule.
//
// A pause holds the output (TOutputHeld): no message waits for the operator while it lives.
// Errors and notices raised inside it show once the last pause (or stopped timer) has ended.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/MessageHooks.h"

class TOutputCycle;

class TEnginePause {
public:
  static constexpr int DEFAULT_TIMEOUT_MS = 1000;

  explicit TEnginePause(TOutputCycle &cycle, int timeoutMs = DEFAULT_TIMEOUT_MS);
  ~TEnginePause();
  TEnginePause(const TEnginePause &) = delete;
  TEnginePause &operator=(const TEnginePause &) = delete;

  // False when a running tick did not finish within the time limit (logged); the caller then
  // changes the show while that tick may still read it. Always true inside a tick.
  bool Acquired() const { return FAcquired; }
  // True when this pause was taken inside a tick on the output thread (and so did nothing).
  bool Inert() const { return FInert; }

  // Whether the calling thread is running a tick right now.
  static bool InsideTick();
  // Whether the calling thread holds an engine pause now (one taken outside a tick and not yet
  // ended): work that would take a pause of its own for each item it changes can run inside it as
  // it stands, the ticks already held.
  static bool HeldHere();

  // For tests: called at the end of every pause that was not inert, with the processor time the
  // taking thread spent from the moment the pause held (no tick computing any more) to its end:
  // the work done inside the pause. The time spent waiting for the running tick, and the time
  // the scheduler kept the thread off the processor, are not in it, so a loaded machine does not
  // lengthen it as it lengthens the pause on the wall. It is never told as more than the time on
  // the wall: right after a preemption the thread's processor clock can run ahead of the wall by
  // a millisecond. Unset (the program), a pause pays one atomic load for it; a tick's inert
  // pauses pay nothing.
  using THeldObserver = void (*)(std::chrono::nanoseconds heldCpu);
  static void SetHeldObserver(THeldObserver observer);
  // Called when an outermost pause of the user-interface thread begins to hold (no tick computes
  // any more), for work beside the ticks that must end before the pause changes what it reads.
  // Unset (the program: the LED renders never need stopping, LedRenderPool.h): nothing.
  using TQuiesceHook = void (*)();
  static void SetQuiesceHook(TQuiesceHook hook);

private:
  std::atomic<bool> &FFlag;
  bool FInert;
  // Destroyed after the flag is restored: kept messages show with the output computing again.
  TOutputHeld FHeld;
  bool FPrevious = false;
  bool FAcquired = true;
  // Where the pause began to hold, on the thread's processor clock and on the wall; measured
  // only while an observer is set.
  int64_t FHeldFromCpuNs = -1;
  std::chrono::steady_clock::time_point FHeldFrom;
};

// Marks the calling thread as running a tick for the scope's life (the output cycle's BaseTime
// holds one while it computes). Nests.
class TOutputTickScope {
public:
  TOutputTickScope();
  ~TOutputTickScope();
  TOutputTickScope(const TOutputTickScope &) = delete;
  TOutputTickScope &operator=(const TOutputTickScope &) = delete;

private:
  bool FOuter;
};
