/*
 * Forwards the bindings' cue presses to the cues controller one to one, page and index unchanged,
 * so code that presses cues needs only the IBindingCues interface.
 */
#pragma once
// The cue buttons the bindings press, over the show's cues controller.

#include "bindings/BindingCues.h"
#include "extrafunctions/classExtraFunctionController.h"

class TBindingCuesController final : public IBindingCues {
public:
  explicit TBindingCuesController(TExtraFunctionController &cues) : FCues(cues) {}
  void ActivateByValue(int32_t page, int32_t index) override { FCues.ActivateByValue(page, index); }
  void DeActivateByValue(int32_t page, int32_t index) override { FCues.DeActivateByValue(page, index); }
  void Activate(int32_t page, int32_t index) override { FCues.Activate(page, index); }
  void DeActivateWithTest(int32_t page, int32_t index) override { FCues.DeActivateWithTest(page, index); }
  void MidiIsPressed(int32_t page, int32_t index, bool pressed) override { FCues.MidiIsPressed(page, index, pressed); }

private:
  // Borrowed, not owned: the controller must outlive this object, since every call goes through
  // the reference.
  TExtraFunctionController &FCues;
};
