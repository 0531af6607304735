// The mixers' merge modes (OR, XOR Right, XOR Left) and the additive mix of sources of another
// size are worked several pixels at a time. Each must give exactly the bytes of the per-pixel
// mix: a case mixes pictures of every kind of pixel (opaque, translucent, transparent, black,
// black with an alpha) at a table of crossfader positions and holds the fingerprint of all the
// results against the one the per-pixel mix gave, on both widths of the vector loops.
#include "ledfx/PixelFingerprint.h"

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastMixer.h"
#include "ledfx/engine/SuperFastPixelKernels.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace {

// A picture whose pixels are drawn from a fixed mix of kinds: runs of one colour (as effects
// draw) among single pixels of any value.
void fillPicture(TSuperFastImage &image, TRandomGenerator &random) {
  TColor32 run = clBlack32;
  for (int32_t i = 0; i < image.Width() * image.Height(); ++i) {
    const auto byte = [&] { return uint8_t(random.Random(256)); };
    // The draws are named in their order (the last channel first): the order in which a call's
    // arguments are worked out differs from one compiler to the next.
    const auto rgb = [&] {
      const uint8_t b = byte(), g = byte(), r = byte();
      return Color32(r, g, b);
    };
    const auto rgba = [&] {
      const uint8_t a = byte(), b = byte(), g = byte(), r = byte();
      return Color32(r, g, b, a);
    };
    const auto rgbClear = [&] {
      const uint8_t b = byte(), g = byte(), r = byte();
      return Color32(r, g, b, 0);
    };
    switch (random.Random(12)) {
    case 0: run = clBlack32; break;
    case 1: run = rgb(); break;
    case 2: image.Bits()[i] = rgba(); continue;
    case 3: image.Bits()[i] = rgbClear(); continue;
    case 4: image.Bits()[i] = Color32(0, 0, 0, byte()); continue;
    case 5: {
      const uint8_t a = byte(), b = byte() & 1, r = byte() & 3;
      image.Bits()[i] = Color32(r, 0, b, a);
      continue;
    }
    default: break;
    }
    image.Bits()[i] = run;
  }
}

struct TMixCase {
  int32_t mode;
  int32_t width, height;
  // Each source's size (0 x 0: a picture of no pixels, black wherever the mixer reads it).
  int32_t leftWidth, leftHeight, rightWidth, rightHeight;
  uint64_t want;
};

uint64_t mixFingerprint(const TMixCase &c) {
  TRandomGenerator random(31337);
  TSuperFastColorChanger colours;
  TSuperFastMixer mixer(c.width, c.height, &colours, &random);
  TSuperFastImage left(c.leftWidth, c.leftHeight), right(c.rightWidth, c.rightHeight);
  mixer.SetMasterImageLeft(&left);
  mixer.SetMasterImageRight(&right);
  mixer.SetMixModeIndex(c.mode);
  TPixelFingerprint print;
  for (const int32_t position : {0, -127, 127, 1, -1, -64, 90, 126, -126, 300, -300}) {
    fillPicture(left, random);
    fillPicture(right, random);
    mixer.SetCrossfaderPosition(position);
    mixer.Render(false, false);
    print.Add(mixer);
  }
  return print.Hash;
}

TEST(SuperFastMixerFingerprints, MergeModesOverEveryKindOfPixel) {
  const TMixCase cases[] = {
      {SUPERFAST_MIX_OR, 61, 37, 61, 37, 61, 37, 0x2034b697ed98d5d5},
      {SUPERFAST_MIX_XOR_RIGHT, 61, 37, 61, 37, 61, 37, 0xb7c2cdc6e377874b},
      {SUPERFAST_MIX_XOR_LEFT, 61, 37, 61, 37, 61, 37, 0x1fbf1f9bd566c3a2},
      // Sources smaller and larger than the mixer, and one of no pixels.
      {SUPERFAST_MIX_OR, 61, 37, 30, 20, 70, 41, 0x3eaff51124d7b10f},
      {SUPERFAST_MIX_XOR_RIGHT, 61, 37, 70, 41, 29, 37, 0x702b880a9a6abe58},
      {SUPERFAST_MIX_XOR_LEFT, 61, 37, 61, 12, 3, 50, 0xc967bc069a473af7},
      {SUPERFAST_MIX_OR, 61, 37, 61, 37, 0, 0, 0x4e1861e92388fb47},
      {SUPERFAST_MIX_XOR_LEFT, 61, 37, 0, 0, 61, 37, 0xb01a7c4de6030ad7},
      {SUPERFAST_MIX_ADDICTIVE, 61, 37, 30, 20, 70, 41, 0xf9f22a28c063915e},
      {SUPERFAST_MIX_ADDICTIVE, 61, 37, 61, 37, 61, 37, 0x817a786ccaa18de5},
      // Fewer pixels than one vector step, and one row.
      {SUPERFAST_MIX_OR, 3, 1, 3, 1, 3, 1, 0xba0c96991ef0cdd6},
      {SUPERFAST_MIX_XOR_RIGHT, 13, 1, 13, 1, 13, 1, 0x4a9ec824dccd0a28},
  };
  for (const TMixCase &c : cases) {
    SetSuperFastKernelsPortableOnly(true);
    const uint64_t perPixel = mixFingerprint(c);
    SetSuperFastKernelsPortableOnly(false);
    const uint64_t got = mixFingerprint(c);
    const auto what = [&] {
      return ::testing::Message() << std::hex << "0x" << got << " (per pixel 0x" << perPixel << ")" << std::dec
                                  << " mode " << c.mode << " " << c.width << " x " << c.height << " from "
                                  << c.leftWidth << " x " << c.leftHeight << " and " << c.rightWidth << " x "
                                  << c.rightHeight;
    };
    EXPECT_EQ(got, perPixel) << what();
    EXPECT_EQ(perPixel, c.want) << what();
  }
  SetSuperFastKernelsPortableOnly(false);
}

} // namespace
