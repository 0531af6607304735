#pragma once
// What the LED effect windows use of the LED script library and of the script effect: the
// scripts by name with their source and compile messages, the LED host's declarations for the
// code reference, and the script an effect runs.
//
// User-interface thread only.

#include <QString>

#include "model/XMLUtil.h"
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class TSuperFastEffect;

struct TLedScriptMessage {
  int32_t Line = 0; // 1-based line of the source
  QString Text;
};

class ILedScriptLibrary {
public:
  virtual ~ILedScriptLibrary() = default;
  // The script names in library order.
  virtual QStringList ScriptNames() const = 0;
  // The stored name of a script (names compare ignoring case); empty when there is none.
  virtual QString Find(const QString &name) const = 0;
  virtual QString Source(const QString &name) const = 0;
  // Stores the source and compiles it when it changed.
  virtual void SetSourcecode(const QString &name, const QString &source) = 0;
  // The last compile's messages, then the last run-time error, if any.
  virtual std::vector<TLedScriptMessage> CompileErrors(const QString &name) const = 0;
  // A new, empty LED script; false when the name is taken.
  virtual bool AddScript(const QString &name) = 0;
  virtual void RemoveByName(const QString &name) = 0;
  // The LED host's routine declarations and integer constants, for completion and reference.
  virtual QStringList HostDeclarations() const = 0;
  virtual std::vector<std::pair<QString, int64_t>> HostConstants() const = 0;
  // The script a script effect runs (empty for any other effect) and choosing it.
  virtual QString EffectScriptName(const TSuperFastEffect *effect) const = 0;
  virtual void SetEffectScriptName(TSuperFastEffect *effect, const QString &name) = 0;
  // Reads the "script" children of an imported file's section into the library; a script of
  // the same name (case ignored) is replaced.
  virtual void MergeScripts(TXMLNode node) = 0;
};

class TScripts;

// The show's LED script library ("genscripts") as the effect windows see it: the scripts of a
// TScripts compiled with the LED host, their compile messages followed by the last run-time
// error of an effect running them, and the script effects' bound names.
class TLedScriptLibrary final : public ILedScriptLibrary {
public:
  explicit TLedScriptLibrary(TScripts &scripts) : FScripts(scripts) {}
  QStringList ScriptNames() const override;
  QString Find(const QString &name) const override;
  QString Source(const QString &name) const override;
  void SetSourcecode(const QString &name, const QString &source) override;
  std::vector<TLedScriptMessage> CompileErrors(const QString &name) const override;
  bool AddScript(const QString &name) override;
  void RemoveByName(const QString &name) override;
  QStringList HostDeclarations() const override;
  std::vector<std::pair<QString, int64_t>> HostConstants() const override;
  QString EffectScriptName(const TSuperFastEffect *effect) const override;
  void SetEffectScriptName(TSuperFastEffect *effect, const QString &name) override;
  void MergeScripts(TXMLNode node) override;

private:
  TScripts &FScripts;
};
