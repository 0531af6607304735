#include "ledfx/engine/LedScriptLibrary.h"

#include "script/ScriptCompiler.h"

#include <algorithm>

const TLedScriptLibraryStandIn::TEntry *TLedScriptLibraryStandIn::entry(const QString &name) const {
  const auto it = std::find_if(FScripts.begin(), FScripts.end(),
                               [&](const TEntry &e) { return e.Name.compare(name, Qt::CaseInsensitive) == 0; });
  return it == FScripts.end() ? nullptr : &*it;
}

TLedScriptLibraryStandIn::TEntry *TLedScriptLibraryStandIn::entry(const QString &name) {
  return const_cast<TEntry *>(std::as_const(*this).entry(name));
}

QStringList TLedScriptLibraryStandIn::ScriptNames() const {
  QStringList names;
  for (const TEntry &e : FScripts)
    names << e.Name;
  return names;
}

QString TLedScriptLibraryStandIn::Find(const QString &name) const {
  const TEntry *e = entry(name);
  return e ? e->Name : QString();
}

QString TLedScriptLibraryStandIn::Source(const QString &name) const {
  const TEntry *e = entry(name);
  return e ? e->Source : QString();
}

void TLedScriptLibraryStandIn::SetSourcecode(const QString &name, const QString &source) {
  TEntry *e = entry(name);
  if (!e || (e->Source == source && !e->Source.isEmpty()))
    return;
  e->Source = source;
  e->Messages.clear();
  const ScriptCompileResult r = CompileScriptSource(source, [](ScriptCompiler &, const QByteArray &unit) {
    return unit == "SYSTEM";
  });
  for (const ScriptMessage &m : r.Messages)
    if (m.IsError)
      e->Messages.push_back({m.Line, m.Formatted()});
}

std::vector<TLedScriptMessage> TLedScriptLibraryStandIn::CompileErrors(const QString &name) const {
  const TEntry *e = entry(name);
  return e ? e->Messages : std::vector<TLedScriptMessage>{};
}

bool TLedScriptLibraryStandIn::AddScript(const QString &name) {
  if (name.isEmpty() || entry(name))
    return false;
  FScripts.push_back({name, QString(), {}});
  return true;
}

void TLedScriptLibraryStandIn::RemoveByName(const QString &name) {
  std::erase_if(FScripts, [&](const TEntry &e) { return e.Name.compare(name, Qt::CaseInsensitive) == 0; });
}

QString TLedScriptLibraryStandIn::EffectScriptName(const TSuperFastEffect *effect) const {
  const auto it = FEffectScripts.find(effect);
  return it == FEffectScripts.end() ? QString() : it->second;
}

void TLedScriptLibraryStandIn::SetEffectScriptName(TSuperFastEffect *effect, const QString &name) {
  if (name.isEmpty())
    FEffectScripts.erase(effect);
  else
    FEffectScripts[effect] = name;
}
