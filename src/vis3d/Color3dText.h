#pragma once
// Colours of 3D objects as the editors' grids show and take them: the platform's name of a
// standard colour ("clRed"), else "$" and eight hexadecimal digits 00BBGGRR ("$00C0FFEE").

#include "platform/WinColor.h"

#include <QString>

QString ColorToString3d(TColor color);
// A colour name (letter case ignored), "$" hexadecimal, or a decimal integer; false (and color
// untouched) for anything else.
bool StringToColor3d(const QString &text, TColor &color);
