#pragma once
// The value buffer of one source of DMX levels over the ordinary channels, and the merges
// that combine the sources into the master buffer by the rules of each channel type.
//
// A level of -1 means that the source does not set the channel. Merging never writes -1 over a
// level, so a source that leaves a channel unset lets the sources below it show through.
// Every operation works on channels 1..ChannelCount only and runs on the output thread without
// allocating, except when an LED-panel array has to follow a change of the device count.

#include "model/DMXPublic.h"

#include <array>
#include <cstdint>
#include <vector>

class TChannelFadePriority;

// The colour an LED-panel fixture is to show: red, green, blue, white, amber; -1 = not set.
struct TRecRGBWA {
  std::array<int32_t, 5> c{-1, -1, -1, -1, -1};
};

class TProcessOutput {
public:
  TProcessOutput();

  TDMXArray channels; // 1-based; channels[0] is unused
  // Indexed by the fixture's position in the device list.
  std::vector<TRecRGBWA> ledPanelColors;
  // Set when a wizard has already drawn that panel in this buffer; the LED frames leave it.
  std::vector<bool> ledPanelWasUsedByWizard;

  void ResetChannels();     // channels in use := -1, LED-panel colours reset
  void ResetChannelsFull(); // every channel := -1, LED-panel colours reset
  void ResetLedPanelColors();
  // Follows the show's device count: when the LED-panel arrays have another length they take
  // this one and are reset.
  void TesteLedPanelArraySize(int deviceCount);
  // Channels in use := the show's default levels.
  void ResetToDefault();
  // Channels in use and the LED-panel colours (not the wizard flags).
  void CopyFrom(const TProcessOutput &source);

  // Every level the source sets overwrites, whatever the channel type.
  void MergeWithOtherPOWithMorePriority(const TProcessOutput &source);
  // HTP or LTP by channel type; with both blackout flags set, the types that blackout cuts are
  // left out.
  void MergeWith(const TProcessOutput &source, const TChannelFadePriority &table, bool testBlackout,
                 bool blackoutActive);
  // As MergeWith with the source scaled by a dimmer 0..255: HTP fade types are scaled, LTP
  // fade types move from the current level toward the source's in proportion to the dimmer.
  void MergeWithDimmer(const TProcessOutput &source, const TChannelFadePriority &table, int32_t dimmer,
                       bool testBlackout, bool blackoutActive);

private:
  void alignLedPanels(const TProcessOutput &source);
};
