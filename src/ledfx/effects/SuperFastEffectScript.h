#pragma once
// The script effect: draws with a user script of the show's LED script library. The script
// declares its own parameters (ONREGISTER), hears every change of them (ONSETPARAMETERINTEGER,
// ONSETPARAMETERSTRING) and draws each frame (ONEXECUTE with the bitmap's width and height).
//
// Whatever a script does, the output goes on: every call runs under the runtime's budget; an
// ONEXECUTE that fails or overruns leaves a cleared frame and is called again next frame; a
// parameter handler that fails drops the runtime until a script is bound again; a runtime the
// budget disabled counts as stopped. Errors are logged (rate-limited) and kept for the editor; a
// script a limit stopped (its unit budget, or the backstop on its processor time) is listed in
// StoppedLedScripts until it is bound again, for the operator to be told.
//
// Threads. Binding a script (SetScriptName: a new runtime, ONSTART, ONREGISTER, the first
// delivery) runs where parameters are set: on the user-interface thread inside an engine pause,
// or on the output cycle when it applies a scene; the old runtime goes only then, never during a
// call. Parameter changes pass to the script through a fixed ring of 150 changes (one producer
// at a time, the output cycle consumes at the start of each frame); a full ring drops a change.

#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/SuperFastEffect.h"
#include "script/ScriptRuntime.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TScripts;

// A script effect a limit stopped: the script's name and the limit (rsBudget: its unit budget in
// three frames in a row; rsProcessorTime: the backstop on its processor time).
struct TLedScriptStop {
  QString Script;
  ScriptRunStatus Limit = ScriptRunStatus::rsBudget;
  bool operator==(const TLedScriptStop &) const = default;
};
// The script effects stopped now (not bound again since), one entry per script and limit, in the
// order they stopped. Any thread.
std::vector<TLedScriptStop> StoppedLedScripts();

class TSuperFastEffectScript : public TSuperFastEffect {
public:
  static constexpr uint32_t QUEUE_SIZE = 150;

  TSuperFastEffectScript(int32_t width, int32_t height, TSuperFastColorChanger *global, TScripts *scripts);
  ~TSuperFastEffectScript() override;

  void SetScriptName(const QString &name);
  const QString &ScriptName() const { return FScriptName; }
  // A runtime is bound (it may still have been disabled by the budget).
  bool HasRuntime() const { return FRuntime != nullptr; }
  uint32_t PendingChanges() const { return FWrite.load() - FRead.load(); }
  // The last run-time error or overrun, formatted for the editor; empty when none.
  QString LastError() const;

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void GetParameters(const QString &prefix, QString &text) const override;
  void RenderEffectFrame() override;
  // Without a trail every frame starts cleared (see RenderEffectFrame).
  bool DrawsWholeFrame() const override { return !ShowTrail(); }

private:
  void processScriptParameters();
  void runSetParameters();
  // Calls an entry point; false when it failed (the failure is logged and kept; status, when
  // given, says how).
  bool call(int32_t entry, const std::vector<ScriptArg> &args, ScriptRunStatus *status = nullptr);
  void keepError(const ScriptRunError &error);
  // The script stopped for good by a limit: listed for the operator until it is bound again.
  void noteStopped(ScriptRunStatus limit);

  TScripts *FScripts;
  QString FScriptName;
  std::unique_ptr<ScriptRuntime> FRuntime;
  int32_t FOnRegisterProc = -1, FOnStartProc = -1, FOnExecuteProc = -1;
  int32_t FOnSetValueIntegerProc = -1, FOnSetValueStringProc = -1;
  TLEDScriptContext FContext;
  TLEDScriptOptions FOptions;
  // The frame call's arguments, kept so that a frame allocates nothing.
  std::vector<ScriptArg> whParams;
  struct TChange {
    QString Name, Value;
  };
  std::array<TChange, QUEUE_SIZE> FSetParameter;
  std::atomic<uint32_t> FWrite{0}, FRead{0};
  mutable std::mutex FErrorLock;
  QString FLastError;
};

// The script effect (id 999) as the factory makes it.
std::unique_ptr<TSuperFastEffect> MakeSuperFastEffectScript(int32_t width, int32_t height,
                                                           TSuperFastColorChanger *global, TScripts *scripts);
