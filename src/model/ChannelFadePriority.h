#pragma once
// Per channel type: does it follow fades and dimmers, does the highest or the latest value win
// a merge, does blackout cut it. The output merge reads these flags for every channel of every
// tick, so the table is three plain arrays indexed by channel type, read without a lock and
// changed in place on the user-interface thread.

#include "model/ChannelDefinition.h"
#include "model/XMLUtil.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Merge rule of a channel type (one byte).
enum TChannelPriority : uint8_t {
  cpHTP = 0, // highest takes precedence
  cpLTP = 1, // latest takes precedence
};

class TChannelFadePriority {
public:
  std::array<bool, CHANNEL_TYPE_COUNT> Fade{};
  std::array<TChannelPriority, CHANNEL_TYPE_COUNT> Priority{};
  std::array<bool, CHANNEL_TYPE_COUNT> Blackout{};

  // Copies the three settings of every type into target.
  void AssignTo(TChannelFadePriority &target) const;
  // Every type becomes latest-takes-precedence.
  void AllLTP();
  // Starts from the show's table (GlobalChannelFadePriority), then reads the "fadePriority"
  // child of node when it has one written with all 41 types (attribute "fade40"). A value that
  // is not a boolean throws EConvertError and leaves this table as it was before the call.
  void Define(TXMLNode node);
  // Adds a "fadePriority" child to node with the 123 attributes, then brings the fine types of
  // this table into line with their coarse types.
  void getXML(TXMLNode node);
};

// The show's table; created with the program and filled by ChannelDefinitionDefaults().
extern TChannelFadePriority GlobalChannelFadePriority;

// For every type with a fine partner, copies its three settings onto the fine type.
void CopyChannelFadePriorityToFine(TChannelFadePriority &table);
// Whether every fine type already has its coarse type's settings.
bool ChannelFadePriorityFineInLine(const TChannelFadePriority &table);

// While one lives (a save taking the show into its document, on the user-interface thread), the
// tables getXML writes are brought into line only when AlignNow is called, not by getXML itself:
// the output computes from them meanwhile, and the save makes the change in a pause of its own.
// A table already in line is never written. Nests; the outermost scope aligns.
class TFineTypesAlignedAfterWriting {
public:
  TFineTypesAlignedAfterWriting();
  ~TFineTypesAlignedAfterWriting();
  TFineTypesAlignedAfterWriting(const TFineTypesAlignedAfterWriting &) = delete;
  TFineTypesAlignedAfterWriting &operator=(const TFineTypesAlignedAfterWriting &) = delete;
  // Whether a table written in this scope waits to be brought into line.
  bool Pending() const;
  // Brings the waiting tables into line (in the outermost scope; an inner one leaves them).
  void AlignNow();

private:
  friend class TChannelFadePriority;
  static int gDepth;
  static std::vector<TChannelFadePriority *> gPending;
};

// A boolean attribute of the channel-type sections, read strictly: "true"/"false" in any letter
// case, or a number (0 is false, anything else true). Anything else throws EConvertError naming
// the attribute. The attribute must exist.
bool ReadChannelBoolean(TXMLNode node, const char *name);
