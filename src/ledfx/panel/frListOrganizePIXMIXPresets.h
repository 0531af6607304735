#pragma once
// The organiser of the LED presets: reorders and renames them over the shared list organiser.
// Renaming a preset also renames the preset lists' entries that name it, and the rename event
// passes it on to whoever else refers to presets by name.
//
// User-interface thread only; the engine pauses the output cycle for every change.

#include "ledfx/panel/LedListOrganize.h"

#include <functional>

class TfrmListOrganizePIXMIXPresets : public TLedListOrganize {
  Q_OBJECT
public:
  using TReplacePIXMIXPresetsNameEvent = std::function<void(const QString &oldName, const QString &newName)>;
  explicit TfrmListOrganizePIXMIXPresets(QWidget *parent = nullptr);
  void SetOnReplacePIXMIXPresetsNameEvent(TReplacePIXMIXPresetsNameEvent handler) {
    FOnReplacePIXMIXPresetsNameEvent = std::move(handler);
  }
  void btEditClick() override;

protected:
  QStringList names() const override;
  void moveItem(int from, int to) override;

private:
  TReplacePIXMIXPresetsNameEvent FOnReplacePIXMIXPresetsNameEvent;
};
