#pragma once
// The value buffer of one source of DMX levels over the ordinary channels, and the merges
// that combine the sources into the master buffer by the rules of each channel type.
//
// A level of -1 means that the source does not set the channel. Merging never writes -1 over a
// level, so a source that leaves a channel unset lets the sources below it show through.
// Every operation works on channels 1..ChannelCount only and runs on the output thread without
// allocating. The LED-panel arrays follow the show's device count only through
// TesteLedPanelArraySize, on the user-interface thread inside the engine pause in which fixtures
// join or leave: the cycle never resizes them, and a merge or copy between buffers of different
// lengths takes the panels both hold (noted, see LedPanelSizeMisses).

#include "model/DMXPublic.h"

#include <algorithm>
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

  // Channels in use := -1, LED-panel colours reset (with an index: only what it lists).
  void ResetChannels();
  void ResetChannelsFull(); // every channel := -1, LED-panel colours reset
  void ResetLedPanelColors();
  // Follows the show's device count: when the LED-panel arrays have another length they take
  // this one and are reset. Outside the output cycle (inside an engine pause while it runs).
  void TesteLedPanelArraySize(int deviceCount);
  // The cycle's check of the same: true when the arrays have the device count's length; false
  // (counted) when a buffer escaped the sizing, and the caller leaves its panels out.
  bool LedPanelArraysFit(int deviceCount) const;
  // How many times the cycle met a buffer whose LED-panel arrays did not follow the patch.
  static uint64_t LedPanelSizeMisses();
  // Logs the first such miss, once per run. On the user-interface thread: a log line allocates,
  // which the cycle that counts the misses never does.
  static void LogFirstPanelSizeMiss();
  // Channels in use := the show's default levels.
  void ResetToDefault();
  // Channels in use and the LED-panel colours (not the wizard flags).
  void CopyFrom(const TProcessOutput &source);

  // Every level the source sets overwrites, whatever the channel type.
  void MergeWithOtherPOWithMorePriority(const TProcessOutput &source);
  // This buffer := the levels and LED-panel colours the source sets (-1 elsewhere), with the
  // source's index: what ResetChannels, StartIndex and MergeWithOtherPOWithMorePriority make
  // together, but a block the source lists is written once instead of reset and then merged.
  // A source without an index (or with panel arrays of another length) takes those three steps,
  // and a scan lists what they left.
  void TakeSetLevelsOf(const TProcessOutput &source);
  // HTP or LTP by channel type; with both blackout flags set, the types that blackout cuts are
  // left out.
  void MergeWith(const TProcessOutput &source, const TChannelFadePriority &table, bool testBlackout,
                 bool blackoutActive);
  // As MergeWith with the source scaled by a dimmer 0..255: HTP fade types are scaled, LTP
  // fade types move from the current level toward the source's in proportion to the dimmer.
  void MergeWithDimmer(const TProcessOutput &source, const TChannelFadePriority &table, int32_t dimmer,
                       bool testBlackout, bool blackoutActive);

  // ---- the index of set channels
  // A source sets few of its channels (a scene's fixtures, a cue's channels), and most sources
  // keep the same ones from cycle to cycle. Its owner may list the blocks of eight channels that
  // can hold a level (block k: channels 8k+1 .. 8k+8); the merges out of it and its next reset
  // then touch those blocks only, instead of all 24,576 channels. The index holds while nothing
  // but its owner writes the buffer, and the owner keeps it true: a write it does not mark
  // needs DropIndex first. The buffer's own operations that write it (resets, merges into it,
  // copies) drop the index themselves. Without an index every operation covers every channel.

  // Lists the blocks that hold a level now, and whether an LED-panel colour is set.
  void IndexSetBlocks();
  // The buffer holds no level (just reset): an empty index, which the owner extends with
  // MarkChannel for each level it writes from now on (and MarkPanels when it sets a colour).
  void StartIndex();
  static constexpr int32_t kIndexBlock = 8;  // channels per listed block
  // Asks the processor for channel ch's line ahead of a write to it: the walks over fixtures
  // write all over the buffer, whose lines the LED render pushed out of the caches since the
  // last tick. A channel outside the buffer (a stale patch) asks for nothing.
  void PrefetchForWrite(int64_t ch) const {
    if (ch >= 1 && ch <= CHANNEL_COUNT_CONST)
      __builtin_prefetch(channels.data() + ch, 1);
  }
  void MarkChannel(int32_t ch) {
    if (ch >= 1 && ch <= FIndexCount)
      MarkBlock((ch - 1) / kIndexBlock);
  }
  // Lists block k (channels 8k+1 .. 8k+8); true when it was not listed before. False without an
  // index.
  bool MarkBlock(int32_t block) {
    if (!FIndexed || block < 0 || block * kIndexBlock >= FIndexCount || FBlockListed[static_cast<size_t>(block)])
      return false;
    FBlockListed[static_cast<size_t>(block)] = 1;
    FSetBlocks.push_back(block);  // capacity reserved for every block: no allocation
    return true;
  }
  void MarkPanels() { FPanelsSet = true; }
  void DropIndex() { FIndexed = false; }
  // True while the index is in force for the show's channel count.
  bool Indexed() const { return FIndexed && FIndexCount == ChannelsInUse(); }
  // The listed blocks (meaningful while Indexed()).
  const std::vector<int32_t> &SetBlocks() const { return FSetBlocks; }
  // Calls f(ch) for every channel 1..n of the listed blocks (meaningful while Indexed()).
  template <class F>
  void ForListedChannels(int32_t n, F f) const {
    for (const int32_t block : FSetBlocks) {
      const int32_t first = block * kIndexBlock + 1;
      const int32_t last = std::min(first + kIndexBlock - 1, n);
      for (int32_t ch = first; ch <= last; ++ch)
        f(ch);
    }
  }
  bool PanelsMayBeSet() const { return !Indexed() || FPanelsSet; }

private:
  static void notePanelSizeMiss();
  void alignLedPanels(const TProcessOutput &source);
  void clearIndex();

  std::vector<int32_t> FSetBlocks;  // reserved for every block, ascending or in marking order
  std::vector<uint8_t> FBlockListed;  // per block: 1 when listed in FSetBlocks
  int32_t FIndexCount = 0;          // the channel count the index was made for
  bool FIndexed = false;
  bool FPanelsSet = true;           // with an index: some LED-panel colour may be set
};
