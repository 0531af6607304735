#pragma once
// Gives an effect window the program's choosers for its complex colour, screen area and pattern
// parameters: the complex colour window, the screen area picker and the pattern editor.

#include <cstdint>

class QWidget;
class TfrmSuperFastEffectParameters;

void UseSuperFastEffectChoosers(TfrmSuperFastEffectParameters &window);

// The one way the effect windows show a colour swatch: the widget's background.
void SetSuperFastSwatch(QWidget *swatch, uint8_t r, uint8_t g, uint8_t b);
