#include "ledfx/effects/SuperFastEffectScript.h"

#include "platform/LogRateLimit.h"
#include "script/ScriptRuntime.h"
#include "script/classScriptLibrary.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLedScripts, "veltrano.ledfx.scripts", QtWarningMsg)

namespace {

uint32_t windowsColor(TColor32 c) {
  return uint32_t(RedComponent(c)) | (uint32_t(GreenComponent(c)) << 8) | (uint32_t(BlueComponent(c)) << 16);
}

// The script effects a limit stopped, in the order they stopped. A stop is rare (once per binding
// at most): a render thread notes it under the lock, the user-interface thread reads the list.
struct TStoppedEffect {
  const TSuperFastEffectScript *Effect;
  TLedScriptStop Stop;
};
std::mutex gStoppedLock;
std::vector<TStoppedEffect> &stoppedEffects() {
  static std::vector<TStoppedEffect> stopped;
  return stopped;
}

void forgetStopped(const TSuperFastEffectScript *effect) {
  std::lock_guard lock(gStoppedLock);
  std::erase_if(stoppedEffects(), [effect](const TStoppedEffect &s) { return s.Effect == effect; });
}

} // namespace

std::vector<TLedScriptStop> StoppedLedScripts() {
  std::vector<TLedScriptStop> stops;
  std::lock_guard lock(gStoppedLock);
  for (const TStoppedEffect &s : stoppedEffects())
    if (std::find(stops.begin(), stops.end(), s.Stop) == stops.end())
      stops.push_back(s.Stop);
  return stops;
}

TSuperFastEffectScript::TSuperFastEffectScript(int32_t width, int32_t height, TSuperFastColorChanger *global,
                                               TScripts *scripts)
    : TSuperFastEffect(width, height, global), FScripts(scripts), whParams{ScriptArg(0), ScriptArg(0)} {}

TSuperFastEffectScript::~TSuperFastEffectScript() { forgetStopped(this); }

std::unique_ptr<TSuperFastEffect> MakeSuperFastEffectScript(int32_t width, int32_t height,
                                                           TSuperFastColorChanger *global, TScripts *scripts) {
  auto effect = std::make_unique<TSuperFastEffectScript>(width, height, global, scripts);
  effect->Initialize();
  return effect;
}

void TSuperFastEffectScript::InitializeEffect(TSuperFastEffectFlags &) {
  // The default flags stay as the base sets them: an effect without a script has no trail
  // parameters; binding a script with ONREGISTER replaces the whole list anyway.
  SetScriptName(QString());
}

void TSuperFastEffectScript::SetScriptName(const QString &name) {
  FOnRegisterProc = FOnStartProc = FOnExecuteProc = FOnSetValueIntegerProc = FOnSetValueStringProc = -1;
  FScriptName = name;
  TScript *script = FScripts && !name.isEmpty() ? FScripts->GetByName(name) : nullptr;
  // An unknown script keeps the runtime bound before, silent, with its parameters.
  if (!script)
    return;
  FRuntime.reset();
  // Bound again: a stop of the script before is over.
  forgetStopped(this);
  {
    std::lock_guard lock(FErrorLock);
    FLastError.clear();
  }
  if (!script->CanRun || !script->Bytecode)
    return;
  auto runtime = std::make_unique<ScriptRuntime>();
  SCGENRegisterRoutines(*runtime);
  // A failed load leaves every entry point absent; the effect then draws cleared frames.
  if (!runtime->Load(script->Bytecode))
    qCWarning(lcLedScripts) << "LED script" << name << "cannot be loaded:" << runtime->LoadError();
  FOnStartProc = runtime->FindEntry("ONSTART");
  FOnRegisterProc = runtime->FindEntry("ONREGISTER");
  FOnExecuteProc = runtime->FindEntry("ONEXECUTE", {tyInteger, tyInteger});
  FOnSetValueIntegerProc = runtime->FindEntry("ONSETPARAMETERINTEGER", {tyString, tyInteger});
  FOnSetValueStringProc = runtime->FindEntry("ONSETPARAMETERSTRING", {tyString, tyString});
  FRuntime = std::move(runtime);
  RenderBmpForDrawing();
  FContext.Bmp = &FRenderBmp;
  FContext.Color = windowsColor(GetColor());
  call(FOnStartProc, {});
  processScriptParameters();
}

void TSuperFastEffectScript::processScriptParameters() {
  Parameters().Clear();
  FOptions = TLEDScriptOptions{};
  if (FOnRegisterProc < 0)
    return;
  RenderBmpForDrawing();
  FContext.Bmp = &FRenderBmp;
  FContext.Registering = this;
  FContext.Options = &FOptions;
  call(FOnRegisterProc, {});
  FContext.Registering = nullptr;
  FContext.Options = nullptr;
  TSuperFastEffectFlags flags;
  flags.UseDefaultTrail = FOptions.UseDefaultTrail;
  flags.UseDefaultColorParameters = FOptions.UseDefaultColorParameters;
  flags.DefaultFixedColor = FOptions.DefaultFixedColor;
  flags.RandomColorOption = FOptions.RandomColorOption;
  flags.TrailEnabled = FOptions.TrailEnabled;
  CreateDefaultParameters(flags);
  // The script learns every default before its first frame.
  runSetParameters();
}

void TSuperFastEffectScript::SetParameterEffect(const QString &name, const TSuperFastValue &value) {
  if (name == QLatin1String("Script")) {
    SetScriptName(SuperFastValueText(value));
    return;
  }
  const uint32_t write = FWrite.load(std::memory_order_relaxed);
  if (write - FRead.load(std::memory_order_acquire) >= QUEUE_SIZE) {
    qCDebug(lcLedScripts) << "LED script" << FScriptName << "has" << QUEUE_SIZE
                          << "changes pending; dropped the change of" << name.left(64);
    return;
  }
  // The parameter's own text (its kind's form: "true"/"false" for a check box); a name that is
  // no parameter is queued as given and skipped at delivery.
  const TSuperFastEffectParameter *p = Parameters().GetParameter(name);
  TChange &slot = FSetParameter[write % QUEUE_SIZE];
  slot.Name = name;
  slot.Value = p ? p->Value : SuperFastValueText(value);
  FWrite.store(write + 1, std::memory_order_release);
}

void TSuperFastEffectScript::runSetParameters() {
  FContext.Bmp = &FRenderBmp;
  for (uint32_t read = FRead.load(std::memory_order_relaxed); read != FWrite.load(std::memory_order_acquire);
       FRead.store(++read, std::memory_order_release)) {
    TChange &change = FSetParameter[read % QUEUE_SIZE];
    const QString name = std::move(change.Name);
    const QString value = std::move(change.Value);
    if (name.isEmpty() || !FRuntime)
      continue;
    const TSuperFastEffectParameter *p = Parameters().GetParameter(name);
    if (!p)
      continue;
    int32_t entry = FOnSetValueIntegerProc;
    int32_t number = 0;
    switch (p->ValueType) {
    case evtBoolean:
      number = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
      break;
    case evtInteger:
    case evtListOption:
      number = value.trimmed().toInt();
      break;
    case evtColor: {
      uint32_t colour = 0;
      number = ConvertStringToColor(value, colour) ? int32_t(colour) : value.trimmed().toInt();
      break;
    }
    case evtFreeText:
      entry = FOnSetValueStringProc;
      break;
    default:
      continue; // colour texts, fonts, areas and files are the effect's own
    }
    if (entry < 0)
      continue;
    ScriptRunStatus status = ScriptRunStatus::rsOk;
    const bool ok = p->ValueType == evtFreeText ? call(entry, {ScriptArg(name), ScriptArg(value)}, &status)
                                                : call(entry, {ScriptArg(name), ScriptArg(number)}, &status);
    // A handler that fails stops the script until one is bound again.
    if (!ok) {
      FRuntime.reset();
      FOnRegisterProc = FOnStartProc = FOnExecuteProc = FOnSetValueIntegerProc = FOnSetValueStringProc = -1;
      if (status == ScriptRunStatus::rsBudget || status == ScriptRunStatus::rsProcessorTime)
        noteStopped(status);
    }
  }
}

void TSuperFastEffectScript::GetParameters(const QString &prefix, QString &text) const {
  // First, so that reading the text binds the script before its parameters are set.
  text = SuperFastParameterItem(prefix, QStringLiteral("Script"), FScriptName);
}

void TSuperFastEffectScript::RenderEffectFrame() {
  runSetParameters();
  FContext.Color = windowsColor(GetColor());
  ClearFrame();
  if (!FRuntime || FOnExecuteProc < 0 || FRuntime->Disabled())
    return;
  whParams[0].Int = FRenderBmp.Width();
  whParams[1].Int = FRenderBmp.Height();
  if (!call(FOnExecuteProc, whParams))
    ClearFrame();
}

bool TSuperFastEffectScript::call(int32_t entry, const std::vector<ScriptArg> &args, ScriptRunStatus *status) {
  if (entry < 0 || !FRuntime)
    return true;
  const ScriptRunError error = FRuntime->Call(entry, args, &FContext);
  if (status)
    *status = error.Status;
  if (error.Status == ScriptRunStatus::rsOk || error.Status == ScriptRunStatus::rsAbsent)
    return true;
  keepError(error);
  // The call that made it three overruns in a row stopped the runtime.
  if (error.Status != ScriptRunStatus::rsDisabled && FRuntime->Disabled())
    noteStopped(FRuntime->DisabledBy());
  return false;
}

void TSuperFastEffectScript::noteStopped(ScriptRunStatus limit) {
  qCWarning(lcLedScripts).noquote() << "LED script" << FScriptName << "stopped:"
                                    << (limit == ScriptRunStatus::rsProcessorTime
                                            ? "three frames in a row past the processor time allowed"
                                            : "three frames in a row past the unit budget");
  std::lock_guard lock(gStoppedLock);
  std::vector<TStoppedEffect> &stopped = stoppedEffects();
  std::erase_if(stopped, [this](const TStoppedEffect &s) { return s.Effect == this; });
  stopped.push_back({this, {FScriptName, limit}});
}

void TSuperFastEffectScript::keepError(const ScriptRunError &error) {
  QString text = error.Formatted();
  if (FRuntime && FRuntime->Disabled())
    text = QStringLiteral("stopped: ") + text;
  // One line a second at most: a script failing every frame would flood the log.
  static TLogRateLimit limit;
  if (const TLogRateDecision d = limit.Admit(); d.Log)
    qCWarning(lcLedScripts).noquote() << "LED script" << FScriptName << text + TLogRateLimit::RepeatText(d, "failed");
  NoteLedScriptRunError(FScriptName, text);
  std::lock_guard lock(FErrorLock);
  FLastError = std::move(text);
}

QString TSuperFastEffectScript::LastError() const {
  std::lock_guard lock(FErrorLock);
  return FLastError;
}
