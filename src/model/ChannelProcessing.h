#pragma once
// The program-wide output buffers. They exist from program start to program end and keep their
// identity for the whole run (other objects hold references to them): a new or opened show
// clears them in place, nothing replaces them.

#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"

// Levels set by hand for the selected scene and the pads' positions; they override everything
// else on the edit-DMX path.
extern TProcessOutput &POEditDMXManual;
// Edit-DMX output of one cycle.
extern TProcessOutput &POEditDMX;
// Base of the pan/tilt pads and pan/tilt wizard positions; set to the defaults every cycle.
extern TProcessOutput &POPanTilt;
// Snapshot of the edit-DMX output: the old scene of the next crossfade.
extern TProcessOutput &POEditDMXCopyForFade;
// The merged show output of one cycle for the ordinary channels, before the final limits.
extern TProcessOutput &POMaster;
// Copy of POMaster before the pan/tilt-position highlighting, for the position editor.
extern TProcessOutput &POMasterWPT;
// The show's default level of every channel.
extern TProcessOutput &PODefaultChannelValues;

// Pixel output of the LED frames of one cycle.
extern TProcessOutputExt &POMasterExt;
// Final output handed to the network interfaces.
extern TProcessOutputExt &POMasterOutput;
// Final output for the 3D view (without pan/tilt correction).
extern TProcessOutputExt &POMasterOutput3D;
// Output of the fixture test mode of the show set-up.
extern TProcessOutputExt &POTestDMXFixtures;
// Output of the LED locator.
extern TProcessOutputExt &POLocateLEDs;

// Clears POMaster, POMasterWPT and the five extended buffers completely.
void ResetAllPOs();
// The same after a patch change, inside the engine pause that hands the patch to the output: the
// final output buffers keep the channels in use (the ticks the pause holds send them again, and the
// next cycle writes every one of them), so that the wire never carries a cleared level of a channel
// the show still drives; past them, where no cycle writes any more, they are cleared. The LED-panel
// arrays are sized as SizeLedPanelArrays does.
void ResetAllPOsAfterPatch(int deviceCount);
// The LED-panel arrays of the program's ordinary buffers take the show's fixture count, inside the
// engine pause in which fixtures join or leave: the output cycle then only fills them, and never
// resizes a buffer the user-interface thread also writes.
void SizeLedPanelArrays(int deviceCount);
