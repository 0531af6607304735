#pragma once
// Gives an effect window the program's choosers for its complex colour, screen area and pattern
// parameters: the complex colour window, the screen area picker and the pattern editor.

class TfrmSuperFastEffectParameters;

void UseSuperFastEffectChoosers(TfrmSuperFastEffectParameters &window);
