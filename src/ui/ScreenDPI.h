#pragma once
// Screen scale helpers: the pixels per inch that sizes follow, and the glyph scaling of the
// program's buttons on screens scaled above 150 %.

class QWidget;
class QAbstractButton;

// n × numerator / denominator rounded to the nearest integer (halves away from zero).
constexpr int MulDiv(int n, int numerator, int denominator) {
  if (denominator == 0)
    return -1;
  const long long p = static_cast<long long>(n) * numerator;
  const long long half = (denominator > 0 ? denominator : -denominator) / 2;
  const bool negative = (p < 0) != (denominator < 0);
  const long long a = p < 0 ? -p : p;
  const long long d = denominator < 0 ? -denominator : denominator;
  const long long q = (a + half) / d;
  return static_cast<int>(negative ? -q : q);
}

// Pixels per inch of the primary screen in Qt's device-independent pixels (96 unless the
// platform reports another logical DPI).
int ScreenPixelsPerInch();
// Fixes the value ScreenPixelsPerInch returns (tests); 0 reads the screen again.
void SetScreenPixelsPerInchOverride(int ppi);

// n pixels at 96 dpi scaled to the screen: MulDiv(n, ScreenPixelsPerInch(), 96).
inline int ScaleToScreen(int n) { return MulDiv(n, ScreenPixelsPerInch(), 96); }

// Tag of a button whose glyph HDPIResizeButtons leaves alone (the buttons' Tag property).
inline constexpr int HDPI_KEEP_GLYPH_TAG = 9999;

// Redraws the glyphs of the program's bitmap and speed buttons in the control and its children
// at a size that suits screens above 150 % (more than 144 pixels per inch).
void HDPIResizeButtons(QWidget *control);
// One button: its glyph (cells side by side) stretched to 16 pixels scaled per cell.
void ResizeGlyph(QAbstractButton *button);
