/*
 * Owns the program's output buffers and gives them out as global references. The seven ordinary
 * buffers carry LED-panel arrays that follow the fixture count; the five extended ones are left
 * out of that sizing. Two resets clear the merge results in place: one wipes them completely, the
 * other spares the final output of channels still in use. Neither clears the edit, pan/tilt or
 * default-value buffers.
 */
#include "model/ChannelProcessing.h"

#include <algorithm>
#include <memory>

namespace {
// Created once when the program starts, in this order, before any other code runs; freed when
// it ends.
struct TProgramBuffers {
  std::unique_ptr<TProcessOutput> editDMXManual = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> editDMX = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> panTilt = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> editDMXCopyForFade = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> master = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> masterWPT = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> defaultChannelValues = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutputExt> masterExt = std::make_unique<TProcessOutputExt>();
  std::unique_ptr<TProcessOutputExt> masterOutput = std::make_unique<TProcessOutputExt>();
  std::unique_ptr<TProcessOutputExt> masterOutput3D = std::make_unique<TProcessOutputExt>();
  std::unique_ptr<TProcessOutputExt> testDMXFixtures = std::make_unique<TProcessOutputExt>();
  std::unique_ptr<TProcessOutputExt> locateLEDs = std::make_unique<TProcessOutputExt>();
};

// The first call, made while POEditDMXManual is initialised, builds all the buffers, so each
// reference below binds to an existing object.
TProgramBuffers &buffers() {
  static TProgramBuffers b;
  return b;
}
} // namespace

// A reference cannot be bound again, so replacing a buffer inside its unique_ptr would leave this
// name and its other holders dangling.
TProcessOutput &POEditDMXManual = *buffers().editDMXManual;
TProcessOutput &POEditDMX = *buffers().editDMX;
TProcessOutput &POPanTilt = *buffers().panTilt;
TProcessOutput &POEditDMXCopyForFade = *buffers().editDMXCopyForFade;
TProcessOutput &POMaster = *buffers().master;
TProcessOutput &POMasterWPT = *buffers().masterWPT;
TProcessOutput &PODefaultChannelValues = *buffers().defaultChannelValues;
TProcessOutputExt &POMasterExt = *buffers().masterExt;
TProcessOutputExt &POMasterOutput = *buffers().masterOutput;
TProcessOutputExt &POMasterOutput3D = *buffers().masterOutput3D;
TProcessOutputExt &POTestDMXFixtures = *buffers().testDMXFixtures;
TProcessOutputExt &POLocateLEDs = *buffers().locateLEDs;

void SizeLedPanelArrays(int deviceCount) {
  for (TProcessOutput *po : {&POEditDMXManual, &POEditDMX, &POPanTilt, &POEditDMXCopyForFade, &POMaster, &POMasterWPT,
                             &PODefaultChannelValues})
    po->TesteLedPanelArraySize(deviceCount);
}

// Sizes the arrays first, then clears the intermediate buffers in full and the two final ones only
// in part.
void ResetAllPOsAfterPatch(int deviceCount) {
  SizeLedPanelArrays(deviceCount);
  POMaster.ResetChannelsFull();
  POMasterWPT.ResetChannelsFull();
  POMasterExt.ResetChannelsFull();
  POTestDMXFixtures.ResetChannelsFull();
  POLocateLEDs.ResetChannelsFull();
  // Takes the larger of the two counts, read at the time of the call, so that neither range loses
  // a level. It must be smaller than the size of channels, or the fill would start beyond its end.
  const size_t inUse = static_cast<size_t>(std::max(ChannelsInUseExt(), ChannelsInUse()));
  // Channel numbers are used directly as indexes. With 512 in use, elements 0 to 512 stay and -1
  // is written from 513 on.
  for (TProcessOutputExt *po : {&POMasterOutput, &POMasterOutput3D})
    std::fill(po->channels.begin() + inUse + 1, po->channels.end(), -1);
}

// Also wipes both final output buffers, including channels in use, and leaves the LED-panel arrays
// unsized.
void ResetAllPOs() {
  POMaster.ResetChannelsFull();
  POMasterWPT.ResetChannelsFull();
  POMasterExt.ResetChannelsFull();
  POMasterOutput.ResetChannelsFull();
  POMasterOutput3D.ResetChannelsFull();
  POTestDMXFixtures.ResetChannelsFull();
  POLocateLEDs.ResetChannelsFull();
}
