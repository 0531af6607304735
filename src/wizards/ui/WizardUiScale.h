#pragma once
// Pixel sizes of the wizard windows are given at 96 dots per inch; S scales one to the screen.

#include "ui/ScreenDPI.h"

namespace wizardui {
inline int S(int n) { return ScaleToScreen(n); }
}  // namespace wizardui
