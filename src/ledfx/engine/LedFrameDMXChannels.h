#pragma once
// LED pixel formats: how one picture pixel becomes DMX values (the 36 colour modes) and in which
// order a frame's pixels take their channels (the fill modes). Every writer and reader of pixel
// channels follows these definitions.
//
// Nothing here allocates or checks bounds: the callers check a pixel's first and last channel
// (LedPixelLastChannel) against their buffer before they write it.

#include <cstddef>
#include <cstdint>

class TXYChannelList;

inline constexpr int LED_COLOR_MODE_COUNT = 36;

// Brightness of a colour: 0.114 x red + 0.587 x green + 0.299 x blue, rounded half to even. The
// weights of red and blue are the system's own and are kept as they are.
uint8_t LedMonoValue(uint8_t r, uint8_t g, uint8_t b);

// The components of one pixel as the colour modes read them.
struct TLedPixel {
  uint8_t R = 0, G = 0, B = 0;
  uint8_t W = 0, A = 0;
  uint8_t Mono = 0;   // colour mode 0
  uint8_t Dimmer = 255; // colour modes 3 and 4
};

// Channels one pixel takes (0 for a colour mode outside 0..35).
int LedChannelsPerPixel(int colorMode);
// How far the running channel moves after a pixel: the channel count, 1 in mode 5 and 2 in
// mode 9 (whose colours lie in planes of n = pixels of the frame).
int LedPixelAdvance(int colorMode);
// The highest channel a pixel at channel c writes (n = pixels of the frame).
int64_t LedPixelLastChannel(int colorMode, int64_t c, int64_t n);
// Writes one pixel at channel c; channels[k] is channel k. Colour modes outside 0..35 write
// nothing.
void LedWritePixel(int32_t *channels, int colorMode, int64_t c, int64_t n, const TLedPixel &p);

// Channels per pixel and in total of a frame; fill modes 4 and 5 count pixelCount pixels, the
// others colCount x rowCount.
void LedFrameDMXChannelCount(int32_t colorMode, int32_t fillMode, int32_t colCount, int32_t rowCount,
                             int32_t pixelCount, int32_t &channelsPerPixel, int32_t &totalChannels);

// The order in which a frame's pixels are visited and the first channel of each, without
// allocating: Start, then Next until it returns false; after writing a pixel of fill modes 0..3
// the caller moves the running channel on with Advance.
class TLedFillCursor {
public:
  struct TSetup {
    int32_t FillMode = 0;
    int32_t PosX = 0, PosY = 0; // canvas cell of the frame's top-left pixel
    int32_t Cols = 0, Rows = 0;
    bool InvertHorizontal = false, InvertVertical = false;
    int64_t StartChannel = 0;
    const int32_t *CustomMap = nullptr; // fill mode 4: entry (row x Cols + col); m > 0 is channel start + m - 1
    size_t CustomMapSize = 0;
    const TXYChannelList *PixelMap = nullptr; // fill mode 5
  };

  void Start(const TSetup &setup);
  // The next pixel: X, Y (canvas cell) and Channel (its first channel); false at the end.
  bool Next();
  void Advance(int64_t channels) { FRunning += channels; }

  int32_t X = 0, Y = 0;
  int64_t Channel = 0;

private:
  TSetup F;
  int64_t FRunning = 0;
  int32_t FInner = 0, FOuter = 0, FInnerCount = 0, FOuterCount = 0;
  int32_t FEntry = 0;
};
