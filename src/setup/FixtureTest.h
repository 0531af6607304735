#pragma once
// The fixture test of the patch window: the selected fixtures lit with fixed test values in the
// test buffer, which the output cycle sends instead of the show while the test flag is set (its
// unset channels, -1, go out at their default values). No widget here.
//
// Threads: written on the user-interface thread while the output cycle reads the buffer, the
// flag and the LED frame to light without a lock; a tick may see a buffer being rebuilt. The
// LED frame is cleared by the frame list itself, inside the engine pause, before a frame is freed.

#include <atomic>
#include <vector>

class TDevice;
class TProcessOutputExt;

// Writes the fixture's test values into the buffer at StartChannel + fixture channel - 1, only on
// channels 1..24,576, masked to 0..255; an LED panel also becomes the LED frame to light.
// Returns whether the fixture was lit (never for null or the LED generator).
bool HighlightDevice(TProcessOutputExt &buffer, const TDevice *device);

// One test refresh. Off: the LED frame and the flag are cleared. On: the buffer and the LED frame
// are reset, the fixtures lit, and the flag set when at least one was; with none lit the flag
// keeps its value (a running test stays on the empty buffer).
void ProcessFixtureTest(bool testing, const std::vector<TDevice *> &fixtures, TProcessOutputExt &buffer,
                        std::atomic<bool> &flag);
