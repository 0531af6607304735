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
