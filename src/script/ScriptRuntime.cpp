/*
 * Stands between a host object and the ScriptEngine it owns, adding the binding of host routines,
 * error texts and logging. Register fills a table, Load looks up in it every routine the module
 * declares and hands the engine the matches in declaration order, and Call passes an entry point
 * on and logs certain failures. Strings cross this border as 8-bit code page text on the script
 * side and QString on the host side.
 */
#include "script/ScriptRuntime.h"

#include "platform/CodePage.h"
#include "platform/LogRateLimit.h"
#include "script/ScriptEngine.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScriptRun, "veltrano.script.run")

namespace ScriptHostTypes {
QByteArray ByteStringArg(const ScriptCell& c) { return ScriptEngine::StringOf(c); }
ScriptHostText TextArg(const ScriptCell& c) { return ScriptEngine::TextOf(c); }
QString StringArg(const ScriptCell& c) { return FromCodePage1252(ScriptEngine::StringOf(c)); }
void Conv<QString>::Set(ScriptHostCall& h, const QString& v) { h.ResultString = ToCodePage1252(v); }
} // namespace ScriptHostTypes

ScriptArg::ScriptArg(const QString& s) : IsString(true), Str(ToCodePage1252(s)) {}

// Success gives an empty text, and an absent or disabled script gets a text without a position;
// the remaining states name the routine, line and column.
QString ScriptRunError::Formatted() const {
  switch (Status) {
    case ScriptRunStatus::rsOk: return QString();
    case ScriptRunStatus::rsAbsent: return QStringLiteral("%1 is absent").arg(Routine);
    case ScriptRunStatus::rsDisabled:
      return QStringLiteral("Stopped: %1").arg(Kind);
    default: break;
  }
  return QStringLiteral("%1 in %2 at line %3, column %4").arg(Kind, Routine).arg(Line).arg(Column);
}

ScriptRuntime::ScriptRuntime() : engine_(std::make_unique<ScriptEngine>()) {}
ScriptRuntime::~ScriptRuntime() = default;

// Replacing a row in place keeps names unique, so the search in Load finds at most one match.
void ScriptRuntime::Register(ScriptHostRow row) {
  for (ScriptHostRow& r : rows_) {
    if (r.UpperName == row.UpperName) {
      r = std::move(row);
      return;
    }
  }
  rows_.push_back(std::move(row));
}

bool ScriptRuntime::Load(std::shared_ptr<const ScriptModule> module) {
  loadError_.clear();
  // The old module goes first, so a failed load leaves nothing of it running. A null module ends
  // here with an empty load error.
  engine_->Unload();
  if (!module) return false;
  // These pointers lead into rows_, whose elements may move when Register appends, so registration
  // has to be finished before loading.
  std::vector<const ScriptHostFunction*> bound;
  for (const ScriptHostRoutine& h : module->HostRoutines) {
    const ScriptHostFunction* fn = nullptr;
    for (const ScriptHostRow& r : rows_)
      if (r.UpperName == h.UpperName) fn = &r.Function;
    if (!fn) {
      loadError_ = QStringLiteral("No implementation of %1").arg(QString::fromLatin1(h.Name));
      break;
    }
    // Equal parameter counts are established first, because the loop below indexes the callable's
    // kinds by the declaration's positions.
    bool same = fn->ParamKinds.size() == h.Sig.Params.size() &&
                (h.Sig.Result == tyNone ? fn->ResultKind == stkNone
                                        : module->TypeOf(h.Sig.Result).Kind == fn->ResultKind);
    for (size_t i = 0; same && i < h.Sig.Params.size(); ++i) {
      const ScriptParam& p = h.Sig.Params[i];
      // Both var and out match a reference parameter of the callable, which has no separate form
      // for out.
      const bool isVar = p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut;
      same = module->TypeOf(p.Type).Kind == fn->ParamKinds[i] && isVar == fn->ParamVar[i];
    }
    if (!same) {
      loadError_ = QStringLiteral("The implementation of %1 does not match its declaration")
                       .arg(QString::fromLatin1(h.Name));
      break;
    }
    bound.push_back(fn);
  }
  if (!loadError_.isEmpty()) {
    qCWarning(lcScriptRun) << "Script load failed:" << loadError_;
    return false;
  }
  if (!engine_->Load(std::move(module), std::move(bound), &loadError_)) {
    qCWarning(lcScriptRun) << "Script load failed:" << loadError_;
    return false;
  }
  return true;
}

bool ScriptRuntime::Loaded() const { return engine_->Loaded(); }
std::shared_ptr<const ScriptModule> ScriptRuntime::Module() const { return engine_->Module(); }

int32_t ScriptRuntime::FindEntry(const QByteArray& upperName,
                                 const std::vector<ScriptTypeId>& args) const {
  const auto m = engine_->Module();
  // A failed load or an unloaded engine answers -1, like a name that does not exist.
  if (!m || !engine_->Loaded()) return -1;
  return m->FindEntry(upperName, args);
}

ScriptRunError ScriptRuntime::Call(int32_t entry, const std::vector<ScriptArg>& args,
                                   void* context) {
  ScriptRunError e = engine_->Call(entry, args, context);
  // Absent and disabled results are returned without a log line, so a stopped script stays quiet.
  if (e.Status == ScriptRunStatus::rsError || e.Status == ScriptRunStatus::rsBudget ||
      e.Status == ScriptRunStatus::rsProcessorTime) {
    // A script failing every cycle must not flood the log.
    static TLogRateLimit limit;
    // The limiter is static and therefore shared by all runtimes: a noisy script can also hold
    // back the messages of another.
    const TLogRateDecision d = limit.Admit();
    if (d.Log) qCWarning(lcScriptRun).noquote() << e.Formatted() + TLogRateLimit::RepeatText(d, "failed");
  }
  return e;
}

void ScriptRuntime::SetLimits(const ScriptLimits& limits) { engine_->Limits = limits; }
const ScriptLimits& ScriptRuntime::Limits() const { return engine_->Limits; }
bool ScriptRuntime::Disabled() const { return engine_->Disabled(); }
ScriptRunStatus ScriptRuntime::DisabledBy() const {
  return engine_->Disabled() ? engine_->DisabledBy() : ScriptRunStatus::rsOk;
}
int32_t ScriptRuntime::ConsecutiveOverruns() const { return engine_->Overruns(); }
int64_t ScriptRuntime::UnitsUsed() const { return engine_->UnitsUsed(); }
int64_t ScriptRuntime::MemoryInUse() const { return engine_->MemoryInUse(); }
