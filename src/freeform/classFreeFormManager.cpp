/*
 * Passes show-wide events on to the free-form panels in a fixed table whose slots may be null.
 * Calls are addressed by slot number, by MIDI id or to every panel present.
 */
#include "freeform/classFreeFormManager.h"

#include "engine/ShowDefinition.h"

void TFreeFormManager::OS2LCommand(int32_t freeFormId, const QString &sName, int32_t sValue, bool bState) {
  // The range check must come before the cast, which would turn a negative id into a huge index.
  if (freeFormId < 0 || freeFormId >= FREE_FORM_COUNT)
    return;
  IFreeFormManagedPanel *panel = frmFreeForm[static_cast<size_t>(freeFormId)];
  if (panel && panel->FreeFormActive())
    panel->OS2LCommand(sName, sValue, bState);
}

void TFreeFormManager::ProcessMIDIFeedback(int32_t MIDIId) {
  for (IFreeFormManagedPanel *panel : frmFreeForm)
    if (panel && panel->FreeFormActive() && panel->MIDIId() == MIDIId)
      panel->ProcessMIDIFeedback();
}

// Unlike ProcessMIDIFeedback, this and RemoveAllFeedbackMidi also reach inactive panels. Matching
// panels all get the same list.
void TFreeFormManager::FillMidiFeedbackList(int32_t MIDIId, QStringList &sl) {
  for (IFreeFormManagedPanel *panel : frmFreeForm)
    if (panel && panel->MIDIId() == MIDIId)
      panel->FillMidiFeedbackList(sl);
}

void TFreeFormManager::RemoveAllFeedbackMidi(int32_t MIDIId) {
  for (IFreeFormManagedPanel *panel : frmFreeForm)
    if (panel && panel->MIDIId() == MIDIId)
      panel->RemoveAllFeedbackMidi();
}

void TFreeFormManager::TestKiosk() {
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    IFreeFormManagedPanel *panel = frmFreeForm[static_cast<size_t>(i)];
    // Only switches kiosk mode on; a setting that matches no slot changes nothing.
    if (panel && panel->FreeFormActive() && i == wpFreeFormKiosk)
      panel->SetKiosk(true);
  }
}

void TFreeFormManager::DisableEditing() {
  for (IFreeFormManagedPanel *panel : frmFreeForm)
    if (panel)
      panel->ReleaseMenuButton();
}

void TFreeFormManager::UpdateBackground() {
  for (IFreeFormManagedPanel *panel : frmFreeForm)
    if (panel)
      panel->UpdateBackground();
}
