#pragma once
// The fine mode shared by every parameter fader: while it is on, faders that have a fine value
// show and edit it. Faders register themselves and leave in their destructor (not owned).
// User-interface thread.

#include <functional>
#include <vector>

class IParameterShift {
public:
  virtual ~IParameterShift() = default;
  virtual void SetShift(bool on) = 0;
};

class TParameterShiftController {
public:
  bool GetShift() const { return FShift; }
  // The Shift key: changes the state, passes it on and raises OnChange.
  void KeyboardShiftOn() { change(true, true); }
  void KeyboardShiftOff() { change(false, true); }
  // The "Fine" button and the fader panel's rebuild: the same without the event.
  void ManualShiftOn() { change(true, false); }
  void ManualShiftOff() { change(false, false); }
  // The remote toggle: invert and pass on, without the event.
  void Toggle() {
    FShift = !FShift;
    UpdateShift();
  }
  void UpdateShift() {
    for (IParameterShift *f : FFaders)
      f->SetShift(FShift);
  }
  void Add(IParameterShift *fader) { FFaders.push_back(fader); }
  void Remove(IParameterShift *fader) { std::erase(FFaders, fader); }
  int Count() const { return static_cast<int>(FFaders.size()); }
  std::function<void()> OnChange;

private:
  void change(bool on, bool notify) {
    if (FShift == on)
      return;
    FShift = on;
    UpdateShift();
    if (notify && OnChange)
      OnChange();
  }
  bool FShift = false;
  std::vector<IParameterShift *> FFaders;
};
