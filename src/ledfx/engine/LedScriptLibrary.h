#pragma once
// What the LED effect windows use of the LED script library and of the script effect: the
// scripts by name with their source and compile messages, the LED host's declarations for the
// code reference, and the script an effect runs. The script host implements it; until it is
// built the main window holds TLedScriptLibraryStandIn, which keeps the scripts in memory and
// compiles them with the script compiler against an empty host unit.
//
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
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
};

class TLedScriptLibraryStandIn final : public ILedScriptLibrary {
public:
  QStringList ScriptNames() const override;
  QString Find(const QString &name) const override;
  QString Source(const QString &name) const override;
  void SetSourcecode(const QString &name, const QString &source) override;
  std::vector<TLedScriptMessage> CompileErrors(const QString &name) const override;
  bool AddScript(const QString &name) override;
  void RemoveByName(const QString &name) override;
  QStringList HostDeclarations() const override { return {}; }
  std::vector<std::pair<QString, int64_t>> HostConstants() const override { return {}; }
  QString EffectScriptName(const TSuperFastEffect *effect) const override;
  void SetEffectScriptName(TSuperFastEffect *effect, const QString &name) override;

private:
  struct TEntry {
    QString Name, Source;
    std::vector<TLedScriptMessage> Messages;
  };
  TEntry *entry(const QString &name);
  const TEntry *entry(const QString &name) const;
  std::vector<TEntry> FScripts;
  std::map<const TSuperFastEffect *, QString> FEffectScripts;
};
