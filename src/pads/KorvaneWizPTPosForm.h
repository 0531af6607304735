#pragma once
// What the bindings facade drives of the wizard position editor (bindings/classKorvaneBindingsNeighbours.h
// holds the other neighbours' ports). User-interface thread only.

#include <cstdint>

// The wizard position editor window implements this beside its window class; the facade finds it
// by a typed check on the window it is given.
class IKorvaneWizPTPosForm {
public:
  virtual ~IKorvaneWizPTPosForm() = default;
  virtual int32_t GetFixCount() = 0;
  virtual int32_t GetSelectedFixture() = 0;
  virtual void SelectFix(int32_t index) = 0;
  virtual void NextPos() = 0;
  virtual void PriorPos() = 0;
  virtual void NextWizGroup() = 0;
  virtual void PriorWizGroup() = 0;
  virtual bool GetHighlight() = 0;
  virtual void ToggleHighlight() = 0;
  virtual bool GetMoveAll() = 0;
  virtual void SetMoveAll(bool value) = 0;
  // Pan (x) or tilt, coarse or fine, 0..255; ignored while that value is disabled.
  virtual void SetValue(bool tilt, bool fine, int32_t value) = 0;
};
