/*
 * Turns the first cycle of a run into one preset request to the LED panel, chosen by the function
 * id. The preset name is a shared constant string that is replaced whole and never edited, so the
 * user-interface thread can rename it while the output cycle passes the old pointer on.
 */
#include "extrafunctions/classExtraFunctionSuperLED.h"

TExtraFunctionSuperLED::TExtraFunctionSuperLED(ILedPanel *panel) : FSuperLED(panel) { Reset(); }

void TExtraFunctionSuperLED::Reset() {
  FFunctionId = 0;
  FPresetName.store(std::make_shared<const QString>());
}

void TExtraFunctionSuperLED::Assign(const TExtraFunctionSuperLED &from) {
  if (&from == this)
    return;
  FFunctionId = from.FFunctionId.load();
  FPresetName.store(from.FPresetName.load());
}

void TExtraFunctionSuperLED::SetPresetName(const QString &name) {
  FPresetName.store(std::make_shared<const QString>(name));
}

QString TExtraFunctionSuperLED::PresetName() const {
  const auto name = FPresetName.load();
  return name ? *name : QString();
}

void TExtraFunctionSuperLED::Execute(bool executing) {
  // A true flag means the run has already sent its request; without this test the deck would step
  // on at every cycle.
  if (executing || !FSuperLED)
    return;
  switch (FFunctionId.load(std::memory_order_relaxed)) {
  case 0:
    FSuperLED->Request(ILedPanel::lprNextLeft, nullptr);
    break;
  case 1:
    FSuperLED->Request(ILedPanel::lprNextRight, nullptr);
    break;
  case 2:
    FSuperLED->Request(ILedPanel::lprByName, FPresetName.load());
    break;
  // Define takes any integer from the XML, so an id outside 0 to 2 ends here and requests nothing.
  default:
    break;
  }
}

void TExtraFunctionSuperLED::RenamePIXMIXPresetName(const QString &oldName, const QString &newName) {
  if (PresetName().compare(oldName, Qt::CaseInsensitive) == 0)
    SetPresetName(newName);
}

void TExtraFunctionSuperLED::Define(TXMLNode function) {
  const TXMLNode part = FindNode(function, "extraFunctionSuperLED");
  if (!part)
    return;
  FFunctionId = getAttributeInteger(part, "functionId", 0);
  SetPresetName(getAttributeString(part, "presetName", QString()));
}

void TExtraFunctionSuperLED::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionSuperLED");
  addAttributeInteger(part, "functionId", FFunctionId);
  addAttributeString(part, "presetName", PresetName());
}
