#include "extrafunctions/classExtraFunctionScript.h"

#include "model/classProcessOutput.h"
#include "script/ScriptRuntime.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcScriptKind, "veltrano.extrafunctions.script")

// One built runtime with everything a run needs: entry points, the run's own parameter list,
// its walks and call context. Built and freed on the user-interface thread, used by the tick.
struct TSCScriptRun {
  QString Name;  // for the log: the function's name may change while the tick runs
  ScriptRuntime Runtime;
  int32_t OnRegister = -1, OnStart = -1, OnExecute = -1, OnTerminate = -1;
  TSCParameterList Parameters;
  TSCWalkStates Walks;
  TSCRunContext Context;

  // Values the editor changed, taken by the next cycle.
  std::mutex PendingLock;
  QString PendingValues;
  std::atomic<bool> HasPending{false};

  // Set by the tick, under the publish lock, while it runs this one: a replaced run is freed only
  // once it is clear (the tick holds no reference count, so it never frees anything itself).
  std::atomic<bool> InTick{false};

  // Set once by the tick when the budget stopped the runtime.
  std::atomic<bool> Stopped{false};
  int32_t StopEntry = -1;  // index into kEntryNames
  int32_t StopLine = 0;

  // A run replaced or freed while it was going still says what it was refused.
  ~TSCScriptRun() { SCEndRun(Context); }
};

namespace {

const char *const kEntryNames[] = {"ONREGISTER", "ONSTART", "ONEXECUTE", "ONTERMINATE"};

// Channel writes of ONREGISTER land here and are never merged (user-interface thread only).
TProcessOutput &scratchBuffer() {
  thread_local std::unique_ptr<TProcessOutput> scratch;
  if (!scratch) {
    scratch = std::make_unique<TProcessOutput>();
    scratch->ResetChannelsFull();
  }
  return *scratch;
}

// A copy of a registered list with its values (the run gets its own, the editor keeps this one).
void copyList(const TSCParameterList &from, TSCParameterList &to) {
  to.Clear();
  for (int i = 0; i < from.Count(); ++i) {
    const TSCParameterListItem &s = from.Item(i);
    TSCParameterListItem &d = to.AddParameter(s.Id, s.ItemType, s.Text, s.Items, s.DefaultValue, s.Min, s.Max);
    d.Value = s.Value;
  }
}

// At most one stop message a second for the whole desk: many functions stopping at once must
// not flood the log from the output thread.
bool logAllowed() {
  static std::atomic<int64_t> last{INT64_MIN / 2};
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  int64_t prev = last.load(std::memory_order_relaxed);
  return now - prev >= 1000 && last.compare_exchange_strong(prev, now, std::memory_order_relaxed);
}

} // namespace

TExtraFunctionScript::TExtraFunctionScript(TProcessOutput *buffer, TScripts *scripts)
    : FProcessOutputEF(buffer), FScripts(scripts) {
  Reset();
}

TExtraFunctionScript::~TExtraFunctionScript() = default;

std::shared_ptr<TSCScriptRun> TExtraFunctionScript::current() const {
  std::lock_guard lock(FPublishLock);
  return FRun;
}

void TExtraFunctionScript::freeRetired() {
  // A retired run can no longer be taken by a tick; once the tick that had it is done, it goes.
  std::erase_if(FRetired, [](const std::shared_ptr<TSCScriptRun> &r) { return !r->InTick.load(std::memory_order_acquire); });
}

void TExtraFunctionScript::publish(std::shared_ptr<TSCScriptRun> run) {
  {
    std::lock_guard lock(FPublishLock);
    FRun.swap(run);
  }
  // The old runtime may still be running in this cycle: it is freed later, here, never on the tick.
  if (run)
    FRetired.push_back(std::move(run));
  freeRetired();
}

void TExtraFunctionScript::Reset() {
  SetExecutionState(esOff);
  publish(nullptr);
  FScriptName.clear();
  UserParametersValues.clear();
  FParameterList.Clear();
}

void TExtraFunctionScript::Define(TXMLNode function) {
  Reset();
  const TXMLNode node = function ? function.child("extraFunctionScript") : TXMLNode();
  if (!node)
    return;
  // The values first, so that the compile applies them.
  UserParametersValues = getAttributeString(node, "userParametersValues", QString());
  SetScriptName(getAttributeString(node, "scriptName", QString()));
}

void TExtraFunctionScript::getXML(TXMLNode function) const {
  TXMLNode node = AddChild(function, "extraFunctionScript");
  addAttributeString(node, "userParametersValues", UserParametersValues);
  addAttributeString(node, "scriptName", FScriptName);
}

void TExtraFunctionScript::Assign(const TExtraFunctionScript &from) {
  if (&from == this)
    return;
  UserParametersValues = from.UserParametersValues;
  SetScriptName(from.FScriptName);
}

void TExtraFunctionScript::SetScriptName(const QString &name) {
  FScriptName = name;
  Compile();
}

void TExtraFunctionScript::Compile() {
  FParameterList.Clear();
  const TScript *script = FScripts && !FScriptName.isEmpty() ? FScripts->GetByName(FScriptName) : nullptr;
  if (!script || !script->CanRun || !script->Bytecode) {
    publish(nullptr);
    return;
  }
  auto run = std::make_shared<TSCScriptRun>();
  run->Name = FScriptName;
  SCRegisterRoutines(run->Runtime);
  if (run->Runtime.Load(script->Bytecode)) {
    run->OnExecute = run->Runtime.FindEntry("ONEXECUTE");
    run->OnTerminate = run->Runtime.FindEntry("ONTERMINATE");
    run->OnStart = run->Runtime.FindEntry("ONSTART");
    run->OnRegister = run->Runtime.FindEntry("ONREGISTER");
  } else {
    qCInfo(lcScriptKind) << "script" << FScriptName << "does not load:" << run->Runtime.LoadError();
  }
  if (run->OnRegister >= 0) {
    // A registration of its own: the editor's list, a scratch buffer, walks of its own.
    TSCWalkStates walks;
    TSCRunContext c;
    c.Channels = &scratchBuffer();
    c.Parameters = &FParameterList;
    c.Walks = &walks;
    c.TakeFixtures();
    // The user-interface thread may wait longer than a tick; the unit budget stays the same.
    ScriptLimits registration = run->Runtime.Limits();
    registration.ProcessorTime = std::chrono::milliseconds(100);
    run->Runtime.SetLimits(registration);
    const ScriptRunError e = run->Runtime.Call(run->OnRegister, {}, &c);
    run->Runtime.SetLimits(ScriptLimits{});
    if (e.Status != ScriptRunStatus::rsOk)
      qCInfo(lcScriptKind) << "script" << FScriptName << "ONREGISTER:" << e.Formatted();
    if (c.ParametersCapped)
      qCWarning(lcScriptKind) << "script" << FScriptName << "registers more than" << SC_MAX_PARAMETERS
                              << "parameters; the rest are left out";
    FParameterList.SetParameterValuesAsString(UserParametersValues);
  }
  copyList(FParameterList, run->Parameters);
  publish(std::move(run));
}

void TExtraFunctionScript::UpdateUserParametersValues() {
  UserParametersValues = FParameterList.GetParameterValuesAsString();
  if (const std::shared_ptr<TSCScriptRun> run = current()) {
    std::lock_guard lock(run->PendingLock);
    run->PendingValues = UserParametersValues;
    run->HasPending.store(true, std::memory_order_release);
  }
}

bool TExtraFunctionScript::CanRun() const {
  const std::shared_ptr<TSCScriptRun> run = current();
  return run && !run->Stopped.load(std::memory_order_acquire);
}

QString TExtraFunctionScript::StopReason() const {
  const std::shared_ptr<TSCScriptRun> run = current();
  if (!run || !run->Stopped.load(std::memory_order_acquire))
    return {};
  return QStringLiteral("stopped: time budget exceeded in %1, line %2")
      .arg(QLatin1String(kEntryNames[std::clamp(run->StopEntry, 0, 3)]))
      .arg(run->StopLine);
}

namespace {

// The run the tick uses for one cycle, marked in use while the tick holds it.
class TTickRun {
public:
  TTickRun(std::mutex &lock, const std::shared_ptr<TSCScriptRun> &published) {
    std::lock_guard guard(lock);
    FRun = published.get();
    if (FRun)
      FRun->InTick.store(true, std::memory_order_relaxed);
  }
  ~TTickRun() {
    if (FRun)
      FRun->InTick.store(false, std::memory_order_release);
  }
  TTickRun(const TTickRun &) = delete;
  TTickRun &operator=(const TTickRun &) = delete;
  TSCScriptRun *get() const { return FRun; }

private:
  TSCScriptRun *FRun = nullptr;
};

} // namespace

void TExtraFunctionScript::Execute(uint8_t dimmer, bool, bool &finished) {
  const TTickRun held(FPublishLock, FRun);
  TSCScriptRun *const run = held.get();
  const auto end = [&] {
    finished = true;
    SetExecutionState(esOff);
    if (run)
      SCEndRun(run->Context);
  };
  if (!run || run->Stopped.load(std::memory_order_relaxed)) {
    end();
    return;
  }
  // The editor's latest values; taken next cycle when the editor is writing them just now.
  if (run->HasPending.load(std::memory_order_acquire))
    if (std::unique_lock lock(run->PendingLock, std::try_to_lock); lock.owns_lock()) {
      run->Parameters.SetParameterValuesAsString(run->PendingValues);
      run->HasPending.store(false, std::memory_order_relaxed);
    }
  TSCRunContext &c = run->Context;
  c.Channels = FProcessOutputEF.load(std::memory_order_acquire);
  c.Parameters = &run->Parameters;
  c.Walks = &run->Walks;
  c.TakeFixtures();
  // Runs one entry point; true when it called DoTerminate. False also once the budget stopped it.
  const auto call = [&](int32_t entry, int which) {
    if (entry < 0)
      return false;
    c.Terminate = false;
    c.Dimmer = dimmer;
    const ScriptRunError e = run->Runtime.Call(entry, {}, &c);
    if (run->Runtime.Disabled()) {
      run->StopEntry = which;
      run->StopLine = e.Line;
      run->Stopped.store(true, std::memory_order_release);
      if (logAllowed())
        qCWarning(lcScriptKind).noquote() << "script" << run->Name << "stopped: time budget exceeded in"
                                          << kEntryNames[which] << "line" << e.Line;
      return false;
    }
    return c.Terminate;
  };
  const auto stopped = [&] { return run->Stopped.load(std::memory_order_relaxed); };

  TExtraFunctionExecState state = ExecutionState();
  if (state == esOff) {
    state = call(run->OnStart, 1) ? esTurnOff : esNormal;
    if (stopped())
      return end();
  }
  if (state == esNormal) {
    // A turn-off from the user-interface thread during this cycle wins over the running state.
    if (call(run->OnExecute, 2))
      state = esTurnOff;
    else if (ExecutionState() == esTurnOff)
      state = esTurnOff;
    if (stopped())
      return end();
  }
  if (state == esTurnOff) {
    if (run->OnTerminate < 0 || call(run->OnTerminate, 3)) {
      finished = true;
      state = esOff;
    } else if (stopped()) {
      return end();
    }
  }
  // A turn-off that arrived while the entry points ran is kept for the next cycle.
  if (!(state == esNormal && ExecutionState() == esTurnOff))
    SetExecutionState(state);
  if (finished)
    SCEndRun(c);
  c.Fixtures.reset();
}
