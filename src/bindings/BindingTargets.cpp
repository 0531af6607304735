/*
 * Passes DMX input on to the binding set and, when there are any, the cue buttons.
 */
#include "bindings/BindingTargets.h"

#include "bindings/classAction.h"

void TBindingsDMXTarget::doAction(uint16_t channel, int32_t level, bool flag) { FSet.doAction(channel, level, flag); }

void TBindingsDMXTarget::GetDMXActions(int32_t channel, std::vector<TDMXBinding> &out) {
  FFound.clear();
  FSet.ActionMIDIDMXList().GetDMXActions(channel, FFound);
  // Appends; entries already in out stay.
  for (const TActionMIDIDMX *e : FFound)
    out.push_back({e->Data, static_cast<int32_t>(e->Page), static_cast<int32_t>(e->Index), e->ActionType});
  // Keeps no entry pointers between calls, where a changed list could leave them dangling.
  FFound.clear();
}

void TBindingsDMXTarget::ActivateByValue(int32_t page, int32_t index) {
  // Looked up on each call; null means the press is dropped.
  if (IBindingCues *cues = FTargets.Cues())
    cues->ActivateByValue(page, index);
}

void TBindingsDMXTarget::DeActivateByValue(int32_t page, int32_t index) {
  if (IBindingCues *cues = FTargets.Cues())
    cues->DeActivateByValue(page, index);
}
