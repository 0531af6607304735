#pragma once
// The cue buttons as the bindings press them.

#include <cstdint>

// The cue buttons, by page and button index: the operations of the cues controller the bindings use.
class IBindingCues {
public:
  virtual ~IBindingCues() = default;
  // Level-driven start and end (DMX input).
  virtual void ActivateByValue(int32_t page, int32_t index) = 0;
  virtual void DeActivateByValue(int32_t page, int32_t index) = 0;
  // Press and release (MIDI controllers and faders).
  virtual void Activate(int32_t page, int32_t index) = 0;
  virtual void DeActivateWithTest(int32_t page, int32_t index) = 0;
  virtual void MidiIsPressed(int32_t page, int32_t index, bool pressed) = 0;
};
