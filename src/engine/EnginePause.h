#pragma once
// The engine pause: the one way the user-interface thread changes the structure of anything
// the output tick walks (fixtures, effects, scripts, list steps, interfaces, buffer sizes).
// While it lives, ticks keep running and keep feeding the interfaces with the last output, but
// compute nothing: the scope clears the processing flag, waits (bounded) until a tick that is
// computing has finished, and restores the flag as it found it when it ends. Pauses nest.

#include <atomic>

class TOutputCycle;

class TEnginePause {
public:
  static constexpr int DEFAULT_TIMEOUT_MS = 1000;

  explicit TEnginePause(TOutputCycle &cycle, int timeoutMs = DEFAULT_TIMEOUT_MS);
  ~TEnginePause();
  TEnginePause(const TEnginePause &) = delete;
  TEnginePause &operator=(const TEnginePause &) = delete;

  // False when a running tick did not finish within the time limit (logged); the caller then
  // changes the show while that tick may still read it.
  bool Acquired() const { return FAcquired; }

private:
  std::atomic<bool> &FFlag;
  bool FPrevious;
  bool FAcquired = true;
};
