/*
 * Gives the effect windows access by name to a TScripts library it refers to but does not own, so
 * that library must outlive it. Each call looks the script up afresh, and an unknown name yields
 * an empty result or changes nothing. Run-time errors come from the separate store in LedScriptApi
 * and are joined to the compile messages here.
 */
#include "ledfx/engine/LedScriptLibrary.h"

#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/engine/LedScriptApi.h"
#include "script/classScriptLibrary.h"

QStringList TLedScriptLibrary::ScriptNames() const {
  QStringList names;
  FScripts.PopulateScriptList(names);
  return names;
}

QString TLedScriptLibrary::Find(const QString &name) const {
  const TScript *s = FScripts.GetByName(name);
  return s ? s->ScriptName : QString();
}

QString TLedScriptLibrary::Source(const QString &name) const {
  const TScript *s = FScripts.GetByName(name);
  return s ? s->Sourcecode() : QString();
}

void TLedScriptLibrary::SetSourcecode(const QString &name, const QString &source) {
  if (TScript *s = FScripts.GetByName(name)) {
    // The count shows whether the call below really compiled; if not, the run-time error still
    // concerns the current source and stays.
    const int32_t compiles = s->CompileCount();
    s->SetSourcecode(source);
    // A new compile starts without the old run's error.
    if (s->CompileCount() != compiles)
      NoteLedScriptRunError(s->ScriptName, QString());
  }
}

std::vector<TLedScriptMessage> TLedScriptLibrary::CompileErrors(const QString &name) const {
  std::vector<TLedScriptMessage> list;
  const TScript *s = FScripts.GetByName(name);
  if (!s)
    return list;
  for (const TScriptCompileMessage &m : s->CompileErrors)
    list.push_back({m.Line, m.Text});
  if (const QString run = LedScriptRunError(s->ScriptName); !run.isEmpty())
    list.push_back({0, run});
  return list;
}

bool TLedScriptLibrary::AddScript(const QString &name) {
  if (name.isEmpty() || FScripts.GetByName(name))
    return false;
  // The new script has just its name until SetSourcecode gives it a text.
  FScripts.Add().ScriptName = name;
  return true;
}

void TLedScriptLibrary::RemoveByName(const QString &name) { FScripts.RemoveByName(name); }

QStringList TLedScriptLibrary::HostDeclarations() const { return SCGENDeclarations(); }

std::vector<std::pair<QString, int64_t>> TLedScriptLibrary::HostConstants() const { return SCGENConstants(); }

QString TLedScriptLibrary::EffectScriptName(const TSuperFastEffect *effect) const {
  // The cast gives null for a null effect as well as for one of another type, so both return an
  // empty name.
  const auto *script = dynamic_cast<const TSuperFastEffectScript *>(effect);
  return script ? script->ScriptName() : QString();
}

void TLedScriptLibrary::SetEffectScriptName(TSuperFastEffect *effect, const QString &name) {
  // Through the "Script" parameter, as a stored parameter text binds it.
  if (effect && dynamic_cast<TSuperFastEffectScript *>(effect))
    effect->SetParameter(QStringLiteral("Script"), TSuperFastValue(name));
}

void TLedScriptLibrary::MergeScripts(TXMLNode node) { FScripts.Define(node, true); }
