#pragma once
// The show's named collections of user scripts (TScripts), one per host interface: the extra
// functions' scripts ("dmxscripts") and the LED effects' scripts ("genscripts"). A library holds
// no runtime and runs nothing: it compiles each script whenever its source changes, keeps the
// compiler's messages for the editor and the compiled module for whoever runs the script.
//
// A library does not know its host interface: it receives the compiler's "uses" callback when it
// is created and hands it to every script, so a script can call only its own library's routines.
//
// The compiled module is shared: a runtime built from it keeps running it after the script is
// compiled again, removed or the library cleared.
//
// User-interface thread only.

#include "model/XMLUtil.h"
#include "script/ScriptCompiler.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One message of the last compile: its text and the line of the user's source it concerns.
struct TScriptCompileMessage {
  QString Text;
  int32_t Line = 0;
};

class TScript {
public:
  explicit TScript(ScriptUsesCallback onUses);

  QString ScriptName;
  // The last compile's module; null after a failed compile or before any compile.
  std::shared_ptr<const ScriptModule> Bytecode;
  bool CanRun = false;
  std::vector<TScriptCompileMessage> CompileErrors;

  const QString &Sourcecode() const { return FSourcecode; }
  // Replaces the source and compiles it, unless the text is the current one exactly.
  void SetSourcecode(const QString &source);
  void Compile();
  // How many compiles ran (the editor and tests see whether a change compiled).
  int32_t CompileCount() const { return FCompileCount; }

  // "scriptName" and "sourceCode" (missing: empty).
  void Define(TXMLNode node);
  // Appends a "script" child with both attributes.
  void getXML(TXMLNode node) const;

private:
  ScriptUsesCallback FScriptOnUses;
  QString FSourcecode;
  int32_t FCompileCount = 0;
};

class TScripts {
public:
  explicit TScripts(ScriptUsesCallback onUses);
  ~TScripts();
  TScripts(const TScripts &) = delete;
  TScripts &operator=(const TScripts &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TScript *Get(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  // Appends a new empty script bound to the library's callback.
  TScript &Add();
  const ScriptUsesCallback &OnUses() const { return FScriptOnUses; }

  // Reads the "script" children of node (others are ignored). Without merge the library is
  // cleared first. A script whose name the library holds already (case ignored) replaces that
  // one and goes to the end.
  void Define(TXMLNode node, bool merge);
  // Every script in list order as a "script" child of node.
  void getXML(TXMLNode node) const;

  // The first script of that name, case ignored; null when none.
  TScript *GetByName(const QString &name) const;
  void PopulateScriptList(QStringList &list) const;
  bool RemoveByName(const QString &name);
  void Clear() { FItems.clear(); }

private:
  ScriptUsesCallback FScriptOnUses;
  std::vector<std::unique_ptr<TScript>> FItems;
};
