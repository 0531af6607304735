#pragma once
// The show of the 3D desk cases: a moving head (pan 1, tilt 2, red, green, blue 3..5) and
// a 2 x 1 RGB LED frame at 101.
inline constexpr const char *kDesk3dShow =
    "<devices>"
    "<device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" FixtureType=\"3\" PanAvailable=\"True\" "
    "PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" IsRGB=\"True\" CChannel=\"3\" MChannel=\"4\" "
    "YChannel=\"5\"/>"
    "<device name=\"Frame\" StartChannel=\"101\" ChannelCount=\"6\" FixtureType=\"8\" LedFrameCols=\"2\" "
    "LedFrameRows=\"1\" LedFrameColorMode=\"2\"/>"
    "</devices>";

#include "platform/Clock.h"

// The program's clock, faked while it lives: the 3D timer's 75 ms guard reads it, so a case
// advances it instead of sleeping.
struct TFaked3dClock {
  TFaked3dClock() { InstallClock(&Clock); }
  ~TFaked3dClock() { InstallClock(nullptr); }
  TFaked3dClock(const TFaked3dClock &) = delete;
  TFaked3dClock &operator=(const TFaked3dClock &) = delete;
  // Past the guard: the next timer tick refreshes.
  void NextRefresh() { Clock.Advance(80); }
  TFakeClock Clock{1000};
};
