/*
 * Computes which DMX channels LED pixels occupy, taking per-pixel counts from TDevice, and sets up
 * the cursor for a grid's fill order.
 */
#include "ledfx/engine/LedFrameDMXChannels.h"

#include "model/classDevice.h"


int LedChannelsPerPixel(int colorMode) { return TDevice::DMXChannelCountPerPixel(colorMode); }

// In color modes 5 and 9 a pixel's channels lie apart, so its end depends on n: for c = 1, n = 10
// they end at 21 and 42.
int64_t LedPixelLastChannel(int colorMode, int64_t c, int64_t n) {
  if (colorMode == 5)
    return c + 2 * n;
  if (colorMode == 9)
    return c + 4 * n + 1;
  return c + LedChannelsPerPixel(colorMode) - 1;
}

// Less than the pixel's whole span in modes 5 and 9, because neighbouring pixels interleave.
int LedPixelAdvance(int colorMode) {
  if (colorMode == 5)
    return 1;
  if (colorMode == 9)
    return 2;
  return LedChannelsPerPixel(colorMode);
}




void LedFrameDMXChannelCount(int32_t colorMode, int32_t fillMode, int32_t colCount, int32_t rowCount,
                             int32_t pixelCount, int32_t &channelsPerPixel, int32_t &totalChannels) {
  channelsPerPixel = LedChannelsPerPixel(colorMode);
  totalChannels = fillMode == 4 || fillMode == 5 ? channelsPerPixel * pixelCount : channelsPerPixel * colCount * rowCount;
}

// ---------------------------------------------------------------------------------------------
// Fill order

void TLedFillCursor::Start(const TSetup &setup) {
  F = setup;
  FRunning = setup.StartChannel;
  FInner = FOuter = FEntry = 0;
  // With 4 columns and 3 rows, modes 1 and 3 give inner 3, outer 4; the others the reverse.
  const bool byColumns = F.FillMode == 1 || F.FillMode == 3;
  FInnerCount = byColumns ? F.Rows : F.Cols;
  FOuterCount = byColumns ? F.Cols : F.Rows;
  if (F.Cols <= 0 || F.Rows <= 0 || F.FillMode < 0 || F.FillMode > 4)
    FOuterCount = 0;
}

