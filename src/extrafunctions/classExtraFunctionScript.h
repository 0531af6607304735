#pragma once
// The script kind (TExtraFunctionScript): runs a script of the extra-function script library.
// Compile builds a runtime from the named script with every host routine registered, lets the
// script register its UI parameters (ONREGISTER) and applies the stored values; Execute runs
// ONSTART, ONEXECUTE and ONTERMINATE from the output cycle until the script calls DoTerminate.
//
// Threads. Execute runs on the output thread; Compile (with ONREGISTER), Define, Assign, Reset
// and the editor's value changes run on the user-interface thread. Compile never touches the
// runtime a tick may be using: it builds a new one (runtime, entry points, its own copy of the
// parameter list) and publishes it whole; the tick takes the published one at its start and
// keeps it for the cycle. A replaced runtime is freed on the user-interface thread once no tick
// holds it any more. ONREGISTER runs in a context of its own whose channel writes go to a
// scratch buffer, so it never shares anything with a run.
//
// Values the editor changes later reach the run as text that the next cycle picks up; the tick
// never waits for the editor (it skips a cycle's pick-up while the editor is writing).
//
// Budget. Every call has the runtime's budget; after three overruns in a row the runtime stops,
// the function ends as if it had no runtime and keeps the reason for the editor (StopReason).
// The run state survives a rebuild: a running function goes on with the new runtime without a
// new ONSTART.

#include "extrafunctions/classExtraFunctionTypes.h"
#include "model/XMLUtil.h"
#include "script/SCParameterList.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TProcessOutput;
class TScripts;
struct TSCScriptRun;

class TExtraFunctionScript {
public:
  TExtraFunctionScript(TProcessOutput *buffer, TScripts *scripts);
  ~TExtraFunctionScript();
  TExtraFunctionScript(const TExtraFunctionScript &) = delete;
  TExtraFunctionScript &operator=(const TExtraFunctionScript &) = delete;

  void SetBuffer(TProcessOutput *buffer) { FProcessOutputEF.store(buffer, std::memory_order_release); }
  TScripts *Scripts() const { return FScripts; }

  // ---- contents (user-interface thread)
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;
  void Reset();
  void Assign(const TExtraFunctionScript &from);
  const QString &ScriptName() const { return FScriptName; }
  // Stores the name and compiles, also when the name is unchanged.
  void SetScriptName(const QString &name);
  void Compile();
  // The registered parameters with their values, for the editor.
  TSCParameterList &ParameterList() { return FParameterList; }
  // The value text becomes the list's; the next run reads the new values.
  void UpdateUserParametersValues();
  QString UserParametersValues;

  // A runtime was built for the named script (and has not stopped).
  bool CanRun() const;
  // Why the runtime stopped ("stopped: time budget exceeded in ONEXECUTE, line 3"); empty while
  // it runs or when there is none.
  QString StopReason() const;

  // ---- output cycle
  void Execute(uint8_t dimmer, bool blackout, bool &finished);
  // ONTERMINATE runs from the next Execute.
  void TurnOff() { SetExecutionState(esTurnOff); }
  // Back to idle without ONTERMINATE.
  void TurnOffWithoutTerminate() { SetExecutionState(esOff); }
  void SetExecutionState(TExtraFunctionExecState state) { FExecutionState.store(state, std::memory_order_release); }
  TExtraFunctionExecState ExecutionState() const { return FExecutionState.load(std::memory_order_acquire); }

private:
  std::shared_ptr<TSCScriptRun> current() const;
  void publish(std::shared_ptr<TSCScriptRun> run);
  void freeRetired();

  std::atomic<TProcessOutput *> FProcessOutputEF;
  TScripts *FScripts;
  QString FScriptName;
  TSCParameterList FParameterList;
  std::atomic<TExtraFunctionExecState> FExecutionState{esOff};

  mutable std::mutex FPublishLock;  // guards FRun (the pointer only)
  std::shared_ptr<TSCScriptRun> FRun;
  std::vector<std::shared_ptr<TSCScriptRun>> FRetired;  // user-interface thread only
};
