#pragma once
// The compiler of the script dialect: a one-pass parser and type checker that turns 8-bit
// program text into an immutable ScriptModule (see ScriptModule.h for its representation).
//
// The host describes its unit SYSTEM through the "uses" callback, which the compiler calls with
// "SYSTEM" at the start of every compile; the callback declares Integer constants and host
// routines (from their declaration texts, exactly as written) and the entry points the host
// will call, and returns true. A "uses" clause in a script is always refused: SYSTEM is already
// in scope, and any other unit is passed to the callback (in upper case) and reported unknown.
#include "script/ScriptModule.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct ScriptMessage {
  bool IsError = true;
  int32_t Line = 0;    // 1-based line of the user's source
  int32_t Column = 0;  // 1-based column
  QString Text;
  // "Error at line L, column C: text" or "Warning at line L, column C: text".
  QString Formatted() const;
};

class ScriptCompiler;
using ScriptUsesCallback = std::function<bool(ScriptCompiler& compiler, const QByteArray& unitName)>;

class ScriptParser;

class ScriptCompiler {
public:
  explicit ScriptCompiler(ScriptUsesCallback onUses);
  ~ScriptCompiler();
  ScriptCompiler(const ScriptCompiler&) = delete;
  ScriptCompiler& operator=(const ScriptCompiler&) = delete;

  // For the uses callback, while it declares unit SYSTEM:
  // an Integer constant of that name and value;
  void AddConstant(const QByteArray& name, int64_t value);
  // a host routine from its declaration text ("function GetDimmer: byte;"). Returns false (and
  // the compile fails with a message naming the text) when the text is not a routine heading.
  bool AddRoutine(const QByteArray& declaration);
  // an entry point the host looks up by upper-case name and calls with arguments of these types
  // (tyInteger or tyString); a script routine of that name that cannot receive them gets a
  // warning, and the host will treat it as absent.
  void AddEntryPoint(const QByteArray& upperName, std::vector<ScriptTypeId> args);

  // Compiles complete 8-bit program text. Returns true on success.
  bool Compile(const QByteArray& text);
  const std::vector<ScriptMessage>& Messages() const { return messages_; }
  // The compiled module; null after a failed compile.
  std::shared_ptr<const ScriptModule> Module() const { return module_; }

private:
  friend class ScriptParser;
  ScriptUsesCallback onUses_;
  ScriptParser* active_ = nullptr;  // the parse in progress, while the callback runs
  std::vector<ScriptMessage> messages_;
  std::shared_ptr<const ScriptModule> module_;
};

struct ScriptCompileResult {
  bool CanRun = false;
  std::vector<ScriptMessage> Messages;
  std::shared_ptr<const ScriptModule> Module;  // null when CanRun is false
};

// The script library's compile step: the source followed directly by " begin end." (so that a
// library script of declarations becomes a program whose messages all fall on lines of the
// user's source), converted to the 8-bit code page, then compiled. Sources over 1 MiB are
// refused. A message inside the appended block is placed at the end of the last line.
ScriptCompileResult CompileScriptSource(const QString& source, const ScriptUsesCallback& onUses);
