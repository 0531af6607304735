#pragma once
// A control that stands for a master or sub-dimmer fader role. The sub-dimmer registry keeps
// every control of one role at the same level through this interface; the registry never owns
// the controls (a fader lives as long as the window that holds it).

class ISubDimmer {
public:
  virtual ~ISubDimmer() = default;
  // Whether the control is enabled.
  virtual bool IsEnabled() const = 0;
  // The control's level (a vertical fader's level grows upwards).
  virtual int GetLevel() const = 0;
  // Moves the control to the level; the control raises its own change event.
  virtual void SetLevel(int value) = 0;
};
