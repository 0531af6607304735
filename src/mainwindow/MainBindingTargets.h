#pragma once
// The main window as the target of the bindings.

#include "mainwindow/frMain.h"

#include "bindings/BindingCues.h"
#include "bindings/BindingTargets.h"
#include "bindings/frPlayback.h"

// What target bindings press: the main window's scenes, the cues controller, the playback window
// and the free-form panels. The scenes and the cues are reachable (the cues through BindingCues);
// the others are logged until their windows exist.
class TMainBindingTargets final : public IBindingTargets {
public:
  explicit TMainBindingTargets(TfrmMain &main) : FMain(main) {}
  void ChangeStateExternal(int32_t page, int32_t index) override { FMain.ChangeStateExternal(page, index); }
  IBindingCues *Cues() override { return FMain.BindingCues.get(); }
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool isMidi) override {
    if (FMain.frmPlayback)
      FMain.frmPlayback->ActivatePlayback(page, index, level, isMidi);
  }
  void FreeFormExternalDMX(int32_t panel, int32_t tag, int32_t level) override {
    FMain.FreeFormExternalDMX(panel, tag, level);
  }
  void FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t tag, int32_t value) override {
    FMain.FreeFormExternalMIDI(device, panel, tag, value);
  }
  void FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t tag, bool pressed) override {
    FMain.FreeFormExternalMidiIsPressed(device, panel, tag, pressed);
  }

private:
  TfrmMain &FMain;
};
