/*
 * Lights selected fixtures with fixed levels in a separate output buffer. ProcessFixtureTest
 * resets the buffer, lets HighlightDevice write each fixture by its type, and raises the flag
 * last, after the levels are in place. Channel writes pass through setOutValue, which drops those
 * outside the output.
 */
#include "setup/FixtureTest.h"

#include "engine/ParametersUtils.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelDefinition.h"
#include "model/classDevice.h"

namespace {

// Fixture channel (from 1) to value, through the one check of an output channel.
void setOutValue(TProcessOutputExt &buffer, const TDevice &device, int64_t fixtureChannel, int32_t value) {
  // Without this test, channel 0 of a fixture starting at 101 would land on 100, outside the
  // fixture.
  if (fixtureChannel < 1)
    return;
  // The sum is made in 64 bits so that it cannot overflow before the check; a result of 0 means no
  // such output channel. Start 101 with fixture channel 3 gives 103.
  if (const int32_t n = CheckedOutputChannel(int64_t(device.StartChannel) + fixtureChannel - 1))
    buffer.channels[static_cast<size_t>(n)] = value & 0xFF;
}

void setRole(TProcessOutputExt &buffer, const TDevice &device, int type, int32_t value) {
  if (device.GetChannelAvailable(type))
    setOutValue(buffer, device, device.ChannelType[static_cast<size_t>(type)], value);
}

} // namespace

bool HighlightDevice(TProcessOutputExt &buffer, const TDevice *device) {
  if (!device || device->IsForSuperColor)
    return false;
  const TDevice &d = *device;
  // These come first so that the values by type win: a moving head's main dimmer ends at 255 even
  // if it is also listed here.
  for (int k = 0; k < d.DimmerChannels.Count(); ++k)
    setOutValue(buffer, d, d.DimmerChannels[k], 127);
  switch (d.FixType) {
  case ftScan:
  case ftMovingHead:
    for (int type : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE})
      setRole(buffer, d, type, 127);
    setRole(buffer, d, CHANNEL_DIMMER, 255);
    setRole(buffer, d, CHANNEL_STROBE, 255);
    break;
  case ftLEDRGBRound:
  case ftLEDRGBRect:
    setRole(buffer, d, CHANNEL_DIMMER, 255);
    // The three mixing roles share the availability flag of the first.
    if (d.GetChannelAvailable(CHANNEL_CYANRED))
      for (int32_t c : {d.GetCChannel(), d.GetMChannel(), d.GetYChannel()})
        setOutValue(buffer, d, c, 255);
    break;
  case ftLEDPanel:
    setRole(buffer, d, CHANNEL_DIMMER, 200);
    // There is one frame pointer for the whole test, so with several panels selected the last one
    // written is kept.
    wpTestFixturesLEDFrame.store(d.LedFrame);
    break;
  case ftMovingPanel:
  case ftMovingPanelRound:
    setRole(buffer, d, CHANNEL_DIMMER, 200);
    for (int64_t c = d.LedFrameStartChannel; c <= d.ChannelCount; ++c)
      setOutValue(buffer, d, c, 63);
    break;
  default:
    for (int64_t c = 1; c <= d.ChannelCount; ++c)
      setOutValue(buffer, d, c, 128);
    break;
  }
  return true;
}

void ProcessFixtureTest(bool testing, const std::vector<TDevice *> &fixtures, TProcessOutputExt &buffer,
                        std::atomic<bool> &flag) {
  if (!testing) {
    wpTestFixturesLEDFrame.store(nullptr);
    flag.store(false);
    return;
  }
  // Starting from a reset buffer makes fixtures that have left the selection lose their test
  // levels.
  buffer.ResetChannelsFull();
  // A panel lit by an earlier refresh stays lit until testing ends: the frame is replaced only
  // when another panel is lit.
  int lit = 0;
  for (const TDevice *d : fixtures)
    if (HighlightDevice(buffer, d))
      ++lit;
  if (lit > 0)
    flag.store(true);
}
