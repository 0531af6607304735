#pragma once
// The value buffer of the extended channel space (ordinary channels and LED pixels above them);
// -1 = not set.

#include "model/DMXPublic.h"

class TProcessOutputExt {
public:
  TProcessOutputExt();

  TDMXArrayExt channels; // 1-based; channels[0] is unused

  void ResetChannels();     // channels 1..ChannelCountExt := -1
  void ResetChannelsFull(); // every channel := -1
};
