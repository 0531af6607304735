#pragma once
// Show-wide settings: values that belong to the show file rather than to the program.
// (User-interface thread; the output cycle only reads them.)

#include <cstdint>

// Size in pixels of the show's LED-matrix area: the LED frames, the LED effects and the
// bounds of every fixture's pixel matrix. 20 x 20 unless the show says otherwise.
extern int32_t LEDMaxWidth;
extern int32_t LEDMaxHeight;
