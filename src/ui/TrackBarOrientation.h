#pragma once
// The orientation of the desk's faders, shared by the drawn track bar and the panel fader model.

#include <cstdint>

enum TTrackBarOrientation : int32_t { trHorizontal = 0, trVertical = 1 };
