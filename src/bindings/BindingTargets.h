#pragma once
// What target bindings press, and the DMX-input drain's view of the DMX binding set.
//
// The cue buttons are the cues window's extra-function controller; scenes change through the main
// window; playback scenes and free-form controls through their windows. The main window hands one
// IBindingTargets over them; a window that does not exist (yet, or any more) takes nothing.

#include <cstdint>
#include <vector>

#include "bindings/BindingCues.h"
#include "engine/DMXActionQueue.h"

class TActionMIDIDMX;
class TActionsList;

class IBindingTargets {
public:
  virtual ~IBindingTargets() = default;
  // The main window's scene (page, index 0..15).
  virtual void ChangeStateExternal(int32_t page, int32_t index) = 0;
  // The cues controller; null while there is none.
  virtual IBindingCues *Cues() = 0;
  // Loads the scene into the playback at the level.
  virtual void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool flag) = 0;
  // A free-form panel's control (panel 0..7, control tag).
  virtual void FreeFormExternalDMX(int32_t panel, int32_t tag, int32_t level) = 0;
  // MIDI to a free-form control: the panel takes it only when its MIDI device is `device` (1, 2).
  virtual void FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t tag, int32_t value) = 0;
  virtual void FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t tag, bool pressed) = 0;
};

// The DMX-input drain's target: the DMX binding set's actions and target bindings, pressing the
// main window's targets.
class TBindingsDMXTarget final : public IDMXActionTarget {
public:
  TBindingsDMXTarget(TActionsList &dmxSet, IBindingTargets &targets) : FSet(dmxSet), FTargets(targets) {}
  void doAction(uint16_t channel, int32_t level, bool flag) override;
  void GetDMXActions(int32_t channel, std::vector<TDMXBinding> &out) override;
  void ChangeStateExternal(int32_t page, int32_t index) override { FTargets.ChangeStateExternal(page, index); }
  void ActivateByValue(int32_t page, int32_t index) override;
  void DeActivateByValue(int32_t page, int32_t index) override;
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool flag) override {
    FTargets.ActivatePlayback(page, index, level, flag);
  }
  void FreeFormExternalDMX(int32_t panel, int32_t index, int32_t level) override {
    FTargets.FreeFormExternalDMX(panel, index, level);
  }

private:
  TActionsList &FSet;
  IBindingTargets &FTargets;
  std::vector<const TActionMIDIDMX *> FFound;  // reused by every channel
};
