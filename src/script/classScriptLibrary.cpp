/*
 * Keeps a list of named scripts, loads and saves them as XML, and compiles a script when its
 * source changes. Loading goes from TScripts::Define through TScript::Define to SetSourcecode and
 * Compile, which sets CanRun, CompileErrors and Bytecode from one result so that they agree. Each
 * script gets its own copy of the library's callback.
 */
#include "script/classScriptLibrary.h"

#include "platform/Rtl.h"

#include <algorithm>

TScript::TScript(ScriptUsesCallback onUses) : FScriptOnUses(std::move(onUses)) {}

void TScript::SetSourcecode(const QString &source) {
  if (source == FSourcecode)
    return;
  FSourcecode = source;
  Compile();
}

void TScript::Compile() {
  ++FCompileCount;
  CompileErrors.clear();
  ScriptCompileResult result = CompileScriptSource(FSourcecode, FScriptOnUses);
  CanRun = result.CanRun;
  CompileErrors.reserve(result.Messages.size());
  for (const ScriptMessage &m : result.Messages)
    CompileErrors.push_back({m.Formatted(), m.Line});
  Bytecode = std::move(result.Module);
}

void TScript::Define(TXMLNode node) {
  ScriptName = getAttributeString(node, "scriptName", QString());
  // A missing or empty source equals a new script's empty FSourcecode, so nothing is compiled and
  // CanRun stays false.
  SetSourcecode(getAttributeString(node, "sourceCode", QString()));
}

void TScript::getXML(TXMLNode node) const {
  TXMLNode child = node.append_child("script");
  addAttributeString(child, "scriptName", ScriptName);
  addAttributeString(child, "sourceCode", FSourcecode);
}

// ---- library

TScripts::TScripts(ScriptUsesCallback onUses) : FScriptOnUses(std::move(onUses)) {}

TScripts::~TScripts() = default;

TScript &TScripts::Add() {
  // Each script has its own allocation, so the returned reference survives later growth of the
  // list.
  FItems.push_back(std::make_unique<TScript>(FScriptOnUses));
  return *FItems.back();
}

void TScripts::Define(TXMLNode node, bool merge) {
  if (!merge)
    Clear();
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::string_view(child.name()) != "script")
      continue;
    auto script = std::make_unique<TScript>(FScriptOnUses);
    script->Define(child);
    // Has to run before the push, or the search could find and remove the new script itself. With
    // A and B held, loading "b" leaves A, b.
    RemoveByName(script->ScriptName);
    FItems.push_back(std::move(script));
  }
}

void TScripts::getXML(TXMLNode node) const {
  for (const auto &script : FItems)
    script->getXML(node);
}

TScript *TScripts::GetByName(const QString &name) const {
  for (const auto &script : FItems)
    if (SameText(script->ScriptName, name))
      return script.get();
  return nullptr;
}

void TScripts::PopulateScriptList(QStringList &list) const {
  list.clear();
  for (const auto &script : FItems)
    list.append(script->ScriptName);
}

bool TScripts::RemoveByName(const QString &name) {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const std::unique_ptr<TScript> &s) { return SameText(s->ScriptName, name); });
  if (it == FItems.end())
    return false;
  FItems.erase(it);
  return true;
}
