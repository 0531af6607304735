#pragma once
// The LED-generator kind (TExtraFunctionSuperLED): a button that loads an LED-matrix preset into
// the main window's LED panel, once per run: the next preset into the left deck, the next into
// the right deck, or one preset by name. It writes no levels and restores nothing.
//
// The panel's widgets belong to the user-interface thread, and the output cycle never touches
// them: Execute hands the request to the panel through ILedPanel, whose implementation queues it
// for the user-interface thread (the tick neither waits nor allocates there).

#include "platform/AtomicShared.h"
#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>

// What the extra functions ask of the LED panel.
class ILedPanel {
public:
  enum TRequest : int32_t { lprNextLeft = 0, lprNextRight = 1, lprByName = 2 };
  virtual ~ILedPanel() = default;
  // Output cycle (or any thread): queues one request; name only for lprByName. Never blocks.
  virtual void Request(TRequest request, std::shared_ptr<const QString> name) = 0;
  // User-interface thread: the preset names in list order.
  virtual QStringList PresetNames() const = 0;
};

class TExtraFunctionSuperLED {
public:
  explicit TExtraFunctionSuperLED(ILedPanel *panel);
  TExtraFunctionSuperLED(const TExtraFunctionSuperLED &) = delete;
  TExtraFunctionSuperLED &operator=(const TExtraFunctionSuperLED &) = delete;

  void Reset();
  void Assign(const TExtraFunctionSuperLED &from);
  void SetFunctionId(int32_t id) { FFunctionId = id; }
  int32_t FunctionId() const { return FFunctionId; }
  void SetPresetName(const QString &name);
  QString PresetName() const;
  // executing: the function already ran in the previous cycle. Acts only in a run's first cycle.
  void Execute(bool executing);
  void RenamePIXMIXPresetName(const QString &oldName, const QString &newName);
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

private:
  ILedPanel *FSuperLED;
  std::atomic<int32_t> FFunctionId{0};
  TAtomicShared<const QString> FPresetName;
};
