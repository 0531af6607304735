/*
 * Turns pointer, key, wheel, PC key and MIDI or DMX input into fader values, and the value into
 * rectangles to draw. The input methods only work out a value; SetValue clamps and stores it and
 * refreshes the geometry through RecalcRects, as SetSize and SetOrientation do. FMin and FMax are
 * plain fields, so after changing them RecalcRects has to be called for the rectangles to follow.
 * The free functions give ranges and texts per role.
 */
#include "freeform/FreeFormFaderModel.h"

#include "platform/Rtl.h"

bool TFreeFormFaderModel::SetValue(int32_t v) {
  if (v == FValue)
    return false;
  FValue = v < FMin ? FMin : (v > FMax ? FMax : v);
  RecalcRects();
  return true;
}

void TFreeFormFaderModel::SetSize(int width, int height) {
  Width = width;
  Height = height;
  RecalcRects();
}

void TFreeFormFaderModel::SetOrientation(TTrackBarOrientation o) {
  if (o == FOrientation)
    return;
  FOrientation = o;
  RecalcRects();
}

void TFreeFormFaderModel::RecalcRects() {
  const int r = FMax - FMin;
  // An empty range would divide by zero below; the rectangles then keep their previous contents.
  if (r == 0)
    return;
  const int W = Width, H = Height;
  const int marks = r >= 16 ? 5 : r + 1;
  FRectCaption = {2, 2, W - 2, 14};
  int span = 0;
  int trackStart = 0, trackLength = 0;
  if (FOrientation == trVertical) {
    FRectCaptionValue = {2, H - 14, W - 2, H - 2};
    FRectSlider = {W / 2 - 3, 21, W / 2 + 3, H - 21};
    FRectTrackBar = {2, 21, W - 2, H - 21};
    span = H - 42;
    trackStart = FRectSlider.Top;
    trackLength = FRectSlider.Bottom - FRectSlider.Top;
  } else {
    FRectSlider = {9, (H - 18) / 2 + 14, W - 9, (H - 18) / 2 + 20};
    FRectTrackBar = {9, 2, W - 9, H - 2};
    span = W - 18;
    trackStart = FRectSlider.Left;
    trackLength = FRectSlider.Right - FRectSlider.Left;
  }
  // Vertical example: H = 142 gives a span of 100; at 50 in a range of 0..100, t is 50 and the
  // thumb covers 64..78, centred on 71, the middle of the control.
  const int t = static_cast<int>(Trunc(static_cast<double>(span) / r * (FValue - FMin)));
  if (FOrientation == trVertical)
    FRectThumb = {2, t + 14, W - 2, t + 28};
  else
    FRectThumb = {t + 2, 14, t + 16, H - 2};
  FRectPos.resize(static_cast<size_t>(marks));
  // The 2 px taken off let the last mark end with the slider: for 21..121 and 5 marks the step is
  // 24.5 and the marks start at 21, 45, 70, 94 and 119.
  const double step = marks > 1 ? static_cast<double>(trackLength - 2) / (marks - 1) : 0.0;
  double p = trackStart;
  for (int i = 0; i < marks; ++i) {
    const int pi = static_cast<int>(Trunc(p));
    if (FOrientation == trVertical)
      FRectPos[static_cast<size_t>(i)] = {FRectSlider.Right + 4, pi, FRectSlider.Right + 6, pi + 2};
    else
      FRectPos[static_cast<size_t>(i)] = {pi, FRectSlider.Bottom + 4, pi + 2, FRectSlider.Bottom + 6};
    p += step;
  }
}

int32_t TFreeFormFaderModel::ValueAtPointer(int pos) const {
  const bool vertical = FOrientation == trVertical;
  const int lo = vertical ? FRectTrackBar.Top : FRectTrackBar.Left;
  const int hi = vertical ? FRectTrackBar.Bottom : FRectTrackBar.Right;
  if (pos <= lo)
    return FMin;
  if (pos > hi || hi == lo)
    return FMax;
  return FMin + static_cast<int32_t>(Trunc(static_cast<double>(FMax - FMin) / (hi - lo) * (pos - lo)));
}

int32_t TFreeFormFaderModel::ValueAfterKey(int virtualKey, int64_t nowMs) {
  const int step = FKeyRepeat.Step(nowMs);
  switch (virtualKey) {
    case 37:
    case 38:
      // Left and up lower FValue, which on a vertical fader raises the level. The result may leave
      // the range; SetValue clamps it.
      return FValue - step;
    case 39:
    case 40:
      return FValue + step;
    default:
      return FValue;
  }
}

int32_t TFreeFormFaderModel::ValueAfterWheel(int delta) const {
  if (EmptyRange())
    return FValue;
  // A wider range moves further per notch: 0..255 gives n = 5 and a move of 24, 0..100 gives n =
  // 13 and a move of 9.
  const int n = 1200 / (FMax - FMin) + 1;
  return FOrientation == trVertical ? FValue - delta / n : FValue + delta / n;
}

int32_t TFreeFormFaderModel::ValueFromKeyboard() const {
  if (FOrientation == trHorizontal)
    return FValue == FMin ? FMax : FMin;
  return FValue == FMax ? FMin : FMax;
}

bool TFreeFormFaderModel::ExternalValue(uint8_t x, uint8_t maxValue, int32_t &value) const {
  if (EmptyRange() || maxValue == 0)
    return false;
  // Multiplying first keeps the precision: MIDI 64 on 0..100 gives 6400 / 127 = 50.
  const int32_t k = (FMax - FMin) * x / maxValue;
  value = FOrientation == trHorizontal ? FMin + k : FMax - k;
  return true;
}

void FreeFormRoleRange(TSubDimmersTypes role, int32_t &min, int32_t &max) {
  min = 0;
  switch (role) {
    case ssMasterStrobe:
    case ssPIXMIXMasterStrobe:
      max = 12;
      break;
    case ssWizardPanTiltSpeedOverride:
      max = 246;
      break;
    case ssWizardPanTiltZoomOverride:
      max = 350;
      break;
    case ssBPM:
      min = 30;
      max = 200;
      break;
    case ssPIXMIXSpeedDeck1:
    case ssPIXMIXSpeedDeck2:
      min = -40;
      max = 40;
      break;
    case ssPIXMIXMasterCrossfader:
      min = -127;
      max = 127;
      break;
    case ssPIXMIXR:
    case ssPIXMIXG:
    case ssPIXMIXB:
      max = 255;
      break;
    default:
      max = 100;
      break;
  }
}

QString FreeFormRoleValueText(TSubDimmersTypes role, int32_t v, int32_t max, int32_t clockTime) {
  const QString off = QStringLiteral("Off");
  switch (role) {
    case ssMasterStrobe:
    case ssPIXMIXMasterStrobe:
    case ssWizardPanTiltZoomOverride:
      return v == 0 ? off : QString::number(v);
    case ssWizardPanTiltSpeedOverride:
      // The highest value stands for one output period: with max 246 and a 25 ms clock, 246 shows
      // 25 ms and 1 shows 6150 ms.
      return v == 0 ? off : QString::number((max - v + 1) * clockTime) + QStringLiteral(" ms");
    case ssPIXMIXSpeedDeck1:
    case ssPIXMIXSpeedDeck2:
      return QString::number(-10 * v) + QLatin1Char('%');
    case ssPIXMIXMasterCrossfader:
      return QString::number(v * 100 / 127) + QLatin1Char('%');
    case ssSceneListCrossfader1:
      // The middle, 50, reads as 0%; the ends 0 and 100 read as -100% and 100%.
      return QString::number((v - 50) * 2) + QLatin1Char('%');
    default:
      return QString::number(v);
  }
}

QString FreeFormPlainValueText(const TFreeFormFaderModel &m) {
  const int32_t level = m.FOrientation == trHorizontal ? m.FValue : m.FMax - m.FValue;
  return QString::number(level * 100 / 255);
}
