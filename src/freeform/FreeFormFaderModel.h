#pragma once
// The value, range, geometry and input arithmetic of a panel fader, kept apart from the widget
// so that it can be checked without a window. The widget draws from the rectangles and turns its
// mouse, key and wheel events into the calls below.
//
// The level is what the fader stands for: FValue on a horizontal fader, FMax + FMin - FValue on
// a vertical one (the top end is the highest level while FValue grows downwards).

#include "engine/classSubDimmers.h"
#include "ui/ControlsMath.h"
#include "ui/TrackBarOrientation.h"

#include <QString>
#include <cstdint>
#include <vector>


// A rectangle as (left, top, right, bottom), right and bottom exclusive.
struct TFreeFormRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TFreeFormRect &) const = default;
};

class TFreeFormFaderModel {
public:
  // Stores v clamped into FMin..FMax and recomputes the geometry; false (nothing done) when v
  // equals FValue. The comparison comes before the clamping, so an out-of-range call reports a
  // change even when the clamped value is the old one.
  bool SetValue(int32_t v);
  void SetSize(int width, int height);
  // Vertical when the control is taller than wide.
  void SetOrientation(TTrackBarOrientation o);
  void RecalcRects();
  bool EmptyRange() const { return FMax == FMin; }

  int32_t GetLevel() const { return FOrientation == trVertical ? FMax + FMin - FValue : FValue; }
  int32_t ValueForLevel(int32_t level) const { return FOrientation == trVertical ? FMax + FMin - level : level; }

  // The value a pointer position gives (x or y along the fader's axis).
  int32_t ValueAtPointer(int pos) const;
  // The value after an arrow key (virtual keys 37..40) at nowMs; other keys give FValue.
  int32_t ValueAfterKey(int virtualKey, int64_t nowMs);
  void KeyReleased() { FKeyRepeat.Release(); }
  // The value after a wheel turn of delta (120 per notch); an empty range gives FValue.
  int32_t ValueAfterWheel(int delta) const;
  // The value a PC key bound to the fader gives: lowest level to highest, else to lowest.
  int32_t ValueFromKeyboard() const;
  // The value MIDI (maxValue 127) or DMX (255) input x gives; false for an empty range or a zero
  // maxValue, where the input is ignored.
  bool ExternalValue(uint8_t x, uint8_t maxValue, int32_t &value) const;
  int32_t ValueTurnOn() const { return FOrientation == trVertical ? 0 : FMax; }
  int32_t ValueTurnOff() const { return FOrientation == trVertical ? FMax : 0; }

  int Width = 45, Height = 60;
  int32_t FValue = 0;
  int32_t FMin = 0, FMax = 0;
  TTrackBarOrientation FOrientation = trVertical;
  TFreeFormRect FRectTrackBar, FRectThumb, FRectSlider, FRectCaption, FRectCaptionValue;
  std::vector<TFreeFormRect> FRectPos;

private:
  TFaderKeyRepeat FKeyRepeat;
};

// The range of a masters/sub-dimmer role.
void FreeFormRoleRange(TSubDimmersTypes role, int32_t &min, int32_t &max);
// The value text of a masters/sub-dimmer fader at level v (fader maximum max, output period
// clockTime ms).
QString FreeFormRoleValueText(TSubDimmersTypes role, int32_t v, int32_t max, int32_t clockTime);
// The value text of any other fader: its level in percent of 255, without a "%" sign.
QString FreeFormPlainValueText(const TFreeFormFaderModel &m);
