#include "model/classProcessOutput.h"

#include "model/ChannelProcessing.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstring>

Q_LOGGING_CATEGORY(lcProcessOutput, "veltrano.model.output.buffer")

namespace {
constexpr int kTypeCount = LAST_CHANNEL + 1;


// The type table only ever holds 0..40; anything else is merged as an ordinary channel.
inline uint32_t typeOf(const int32_t *types, int32_t ch) {
  const auto t = static_cast<uint32_t>(types[ch]);
  return t < static_cast<uint32_t>(kTypeCount) ? t : static_cast<uint32_t>(CHANNEL_OTHER);
}

// Signed 32-bit arithmetic that wraps instead of overflowing, as the output path's integer
// formulas are defined; levels in range never come near the limits.
inline int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// A source sets few of its channels (a scene's fixtures, a cue's channels): the merges step over
// blocks of channels it leaves unset (-1, or any level below 0) eight at a time. The sign bit of
// the AND of eight levels is set exactly when all eight are below 0.
constexpr int32_t kMergeBlock = TProcessOutput::kIndexBlock;
inline bool noneSet(const int32_t *src) {
  return (src[0] & src[1] & src[2] & src[3] & src[4] & src[5] & src[6] & src[7]) < 0;
}

// Calls merge(first, last) for each block of channels 1..n the source may set, skipping whole
// blocks it leaves unset; a block is eight channels except the last one below n.
template <class Merge>
inline void forSetBlocks(const int32_t *src, int32_t n, Merge merge) {
  int32_t ch = 1;
  for (; ch + kMergeBlock - 1 <= n; ch += kMergeBlock) {
    if (noneSet(src + ch))
      continue;
    merge(ch, ch + kMergeBlock - 1);
  }
  if (ch <= n)
    merge(ch, n);
}

constexpr size_t kBlockCount = (CHANNEL_COUNT_CONST + kMergeBlock - 1) / kMergeBlock;

// Calls merge(first, last) for each block of channels 1..n the source may set: the blocks its
// index lists, or every block it does not leave wholly unset.
template <class Merge>
inline void forSourceBlocks(const TProcessOutput &source, int32_t n, Merge merge) {
  if (source.Indexed()) {
    for (const int32_t block : source.SetBlocks()) {
      const int32_t first = block * kMergeBlock + 1;
      merge(first, std::min(first + kMergeBlock - 1, n));
    }
  } else {
    forSetBlocks(source.channels.data(), n, merge);
  }
}

// Calls one(ch) for each channel first..last: a whole block as a loop of fixed length, which the
// compiler unrolls.
template <class One>
inline void forBlock(int32_t first, int32_t last, One one) {
  if (last - first + 1 == kMergeBlock) {
    for (int32_t k = 0; k < kMergeBlock; ++k)
      one(first + k);
  } else {
    for (int32_t ch = first; ch <= last; ++ch)
      one(ch);
  }
}

// Four levels at a time (GCC's vector extension: SSE2 on every x86-64, a plain loop elsewhere),
// for the merges whose rule per channel is a select; a block of eight is two of them.
typedef int32_t TLanes4 __attribute__((vector_size(16)));
inline TLanes4 loadLanes(const int32_t *p) {
  TLanes4 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
inline void storeLanes(int32_t *p, TLanes4 v) { std::memcpy(p, &v, sizeof(v)); }

// Sets one listed block of channels first.. back to unset (none past n): a whole block is two
// stores, where a loop would become a call of the library's fill for each block, which costs
// more than the block.
static_assert(TProcessOutput::kIndexBlock == 8, "a listed block is two lanes of four");
inline void unsetBlock(int32_t *c, int32_t first, int32_t n) {
  if (first + TProcessOutput::kIndexBlock - 1 <= n) {
    const TLanes4 unset = {-1, -1, -1, -1};
    storeLanes(c + first, unset);
    storeLanes(c + first + 4, unset);
  } else {
    for (int32_t ch = first; ch <= n; ++ch)
      c[ch] = -1;
  }
}

// The same for the LED-panel colours, one record per fixture of the show: most fixtures are no
// panel, and a panel's colour is rarely set; a record with all five below 0 is stepped over.
inline bool noColourSet(const TRecRGBWA &p) { return (p.c[0] & p.c[1] & p.c[2] & p.c[3] & p.c[4]) < 0; }

// How a merge treats one channel type, decided once per merge.
enum Mode : uint8_t {
  mSkip,       // blackout cuts the type
  mHTP,        // highest wins
  mHTPScaled,  // source scaled by the dimmer, then highest wins
  mLTP,        // latest wins
  mLTPFade,    // moves from the current level toward the source's by dimmer / 255
  mLTPFadePT,  // the same, starting from the default level when the channel is unset
};

inline bool blackoutCuts(const TChannelFadePriority &table, int t, bool testBlackout, bool blackoutActive) {
  return testBlackout && blackoutActive && table.Blackout[t];
}

inline bool isPanTilt(int t) {
  return t == CHANNEL_PAN || t == CHANNEL_PANFINE || t == CHANNEL_TILT || t == CHANNEL_TILTFINE;
}

void mergeModes(const TChannelFadePriority &table, bool testBlackout, bool blackoutActive,
                Mode (&modes)[kTypeCount]) {
  for (int t = 0; t < kTypeCount; ++t)
    modes[t] = blackoutCuts(table, t, testBlackout, blackoutActive) ? mSkip
               : table.Priority[t] == cpLTP                         ? mLTP
                                                                    : mHTP;
}

void dimmerModes(const TChannelFadePriority &table, int32_t dimmer, bool testBlackout, bool blackoutActive,
                 Mode (&modes)[kTypeCount]) {
  for (int t = 0; t < kTypeCount; ++t) {
    if (blackoutCuts(table, t, testBlackout, blackoutActive))
      modes[t] = mSkip;
    else if (table.Priority[t] == cpHTP)
      modes[t] = table.Fade[t] && dimmer != 255 ? mHTPScaled : mHTP;
    else if (table.Fade[t])
      modes[t] = isPanTilt(t) ? mLTPFadePT : mLTPFade;
    else
      modes[t] = mLTP;
  }
}

// One level of the source onto the target's level; def is the channel's default level.
inline int32_t mergeOne(Mode mode, int32_t v, int32_t cur, int32_t dimmer, int32_t def) {
  switch (mode) {
  case mSkip:
    return cur;
  case mHTPScaled:
    v = mul32(v, dimmer) / 255;
    [[fallthrough]];
  case mHTP:
    return v > cur ? v : cur;
  case mLTP:
    return v;
  case mLTPFadePT:
    if (cur == -1)
      return add32(def, mul32(sub32(v, def), dimmer) / 255);
    [[fallthrough]];
  case mLTPFade:
    return add32(cur, mul32(sub32(v, cur), dimmer) / 255);
  }
  return cur;
}

// mergeOne for a level of the source, in selects instead of a switch: a source's blocks mix the
// channel types of a fixture, and a branch per channel on its mode mispredicts. Every result is
// worked out and the mode picks one; the same value as mergeOne for every input.
inline int32_t mergeOneSelect(Mode mode, int32_t v, int32_t cur, int32_t dimmer, int32_t def) {
  const int32_t scaled = mul32(v, dimmer) / 255;
  const int32_t hv = mode == mHTPScaled ? scaled : v;
  const int32_t htp = hv > cur ? hv : cur;
  const int32_t from = mode == mLTPFadePT && cur == -1 ? def : cur;
  const int32_t fade = add32(from, mul32(sub32(v, from), dimmer) / 255);
  const int32_t ltp = mode == mLTP ? v : fade;
  const int32_t set = mode == mHTP || mode == mHTPScaled ? htp : ltp;
  return mode == mSkip ? cur : set;
}
} // namespace

TProcessOutput::TProcessOutput() {
  channels.fill(-1);
  FSetBlocks.reserve(kBlockCount);
  FBlockListed.assign(kBlockCount, 0);
}

void TProcessOutput::clearIndex() {
  for (const int32_t block : FSetBlocks)
    FBlockListed[static_cast<size_t>(block)] = 0;
  FSetBlocks.clear();
}

void TProcessOutput::StartIndex() {
  clearIndex();
  FIndexCount = ChannelsInUse();
  FIndexed = true;
  FPanelsSet = false;
}

void TProcessOutput::IndexSetBlocks() {
  StartIndex();
  const int32_t n = FIndexCount;
  const int32_t *src = channels.data();
  int32_t ch = 1;
  // Four blocks at a time first: most of a source is unset, and one AND over 32 levels tells.
  for (; ch + 4 * kMergeBlock - 1 <= n; ch += 4 * kMergeBlock) {
    TLanes4 lanes = loadLanes(src + ch);
    for (int32_t k = 4; k < 4 * kMergeBlock; k += 4)
      lanes &= loadLanes(src + ch + k);
    if ((lanes[0] & lanes[1] & lanes[2] & lanes[3]) < 0)
      continue;
    for (int32_t b = ch; b < ch + 4 * kMergeBlock; b += kMergeBlock)
      if (!noneSet(src + b))
        MarkChannel(b);
  }
  for (; ch + kMergeBlock - 1 <= n; ch += kMergeBlock)
    if (!noneSet(src + ch))
      MarkChannel(ch);
  for (; ch <= n; ++ch)
    if (src[ch] >= 0)
      MarkChannel(ch);
  for (const TRecRGBWA &p : ledPanelColors)
    if (!noColourSet(p)) {
      FPanelsSet = true;
      break;
    }
}

void TProcessOutput::ResetChannels() {
  if (Indexed()) {
    // Only the listed blocks can hold a level: the rest of the buffer is -1 already.
    int32_t *c = channels.data();
    for (const int32_t block : FSetBlocks)
      unsetBlock(c, block * kIndexBlock + 1, FIndexCount);
    if (FPanelsSet)
      ResetLedPanelColors();
  } else {
    std::fill_n(channels.begin() + 1, ChannelsInUse(), -1);
    ResetLedPanelColors();
  }
  FIndexed = false;
}

void TProcessOutput::ResetChannelsFull() {
  channels.fill(-1);
  ResetLedPanelColors();
  FIndexed = false;
}

void TProcessOutput::ResetLedPanelColors() {
  for (TRecRGBWA &p : ledPanelColors)
    p.c.fill(-1);
  std::fill(ledPanelWasUsedByWizard.begin(), ledPanelWasUsedByWizard.end(), false);
}

void TProcessOutput::TesteLedPanelArraySize(int deviceCount) {
  const auto n = static_cast<size_t>(std::max(deviceCount, 0));
  if (ledPanelColors.size() == n && ledPanelWasUsedByWizard.size() == n)
    return;
  ledPanelColors.resize(n);
  ledPanelWasUsedByWizard.resize(n);
  ResetLedPanelColors();
}

namespace {
std::atomic<uint64_t> gPanelSizeMisses{0};
std::atomic<bool> gPanelSizeLogged{false};
}  // namespace

void TProcessOutput::notePanelSizeMiss() { gPanelSizeMisses.fetch_add(1, std::memory_order_relaxed); }

void TProcessOutput::LogFirstPanelSizeMiss() {
  if (gPanelSizeMisses.load(std::memory_order_relaxed) == 0 || gPanelSizeLogged.exchange(true, std::memory_order_relaxed))
    return;
  qCWarning(lcProcessOutput) << "an LED-panel array of an output buffer does not follow the patch: its panel colours"
                                " are left out until the buffer is sized outside the output cycle";
}

uint64_t TProcessOutput::LedPanelSizeMisses() { return gPanelSizeMisses.load(std::memory_order_relaxed); }

bool TProcessOutput::LedPanelArraysFit(int deviceCount) const {
  const auto n = static_cast<size_t>(std::max(deviceCount, 0));
  if (ledPanelColors.size() == n && ledPanelWasUsedByWizard.size() == n)
    return true;
  notePanelSizeMiss();
  return false;
}

void TProcessOutput::ResetToDefault() {
  if (this == &PODefaultChannelValues)
    return;
  FIndexed = false;
  std::copy_n(PODefaultChannelValues.channels.begin() + 1, ChannelsInUse(), channels.begin() + 1);
}

void TProcessOutput::CopyFrom(const TProcessOutput &source) {
  if (&source == this)
    return;
  FIndexed = false;
  std::copy_n(source.channels.begin() + 1, ChannelsInUse(), channels.begin() + 1);
  // The colours of the panels both buffers hold; the arrays are sized outside the cycle.
  if (ledPanelColors.size() != source.ledPanelColors.size())
    notePanelSizeMiss();
  std::copy_n(source.ledPanelColors.begin(), std::min(ledPanelColors.size(), source.ledPanelColors.size()),
              ledPanelColors.begin());
}

void TProcessOutput::alignLedPanels(const TProcessOutput &source) {
  // What the source brings: with an index here, the source's blocks join it (a merge writes
  // nowhere else); a source without one leaves this buffer without one too.
  if (FIndexed) {
    if (source.Indexed() && FIndexCount == source.FIndexCount) {
      for (const int32_t block : source.FSetBlocks)
        MarkChannel(block * kMergeBlock + 1);
      if (source.FPanelsSet)
        FPanelsSet = true;
    } else {
      FIndexed = false;
    }
  }
  // The arrays are sized outside the cycle; a source of another length merges the panels both
  // buffers hold.
  if (ledPanelColors.size() != source.ledPanelColors.size())
    notePanelSizeMiss();
}

void TProcessOutput::MergeWithOtherPOWithMorePriority(const TProcessOutput &source) {
  if (&source == this)
    return;
  const int32_t n = ChannelsInUse();
  const int32_t *src = source.channels.data();
  int32_t *dst = channels.data();
  alignLedPanels(source);
  forSourceBlocks(source, n, [&](int32_t first, int32_t last) {
    if (last - first + 1 < kMergeBlock) {
      for (int32_t ch = first; ch <= last; ++ch)
        dst[ch] = src[ch] >= 0 ? src[ch] : dst[ch];
      return;
    }
    for (int32_t k = first; k < first + kMergeBlock; k += 4) {
      const TLanes4 v = loadLanes(src + k);
      const TLanes4 unset = v >> 31;  // all ones where the source leaves the channel
      storeLanes(dst + k, (v & ~unset) | (loadLanes(dst + k) & unset));
    }
  });
  if (!source.PanelsMayBeSet())
    return;
  for (size_t i = 0, panels = std::min(ledPanelColors.size(), source.ledPanelColors.size()); i < panels; ++i) {
    if (noColourSet(source.ledPanelColors[i]))
      continue;
    for (int k = 0; k < 5; ++k)
      if (source.ledPanelColors[i].c[k] >= 0)
        ledPanelColors[i].c[k] = source.ledPanelColors[i].c[k];
  }
}

void TProcessOutput::TakeSetLevelsOf(const TProcessOutput &source) {
  if (&source == this)
    return;
  const int32_t n = ChannelsInUse();
  if (!source.Indexed() || source.FIndexCount != n || ledPanelColors.size() != source.ledPanelColors.size()) {
    ResetChannels();
    StartIndex();
    MergeWithOtherPOWithMorePriority(source);
    if (!Indexed())
      IndexSetBlocks();
    return;
  }
  int32_t *dst = channels.data();
  const int32_t *src = source.channels.data();
  // What this buffer held outside the source's blocks goes back to unset; the source's blocks
  // are overwritten whole below.
  if (Indexed()) {
    for (const int32_t block : FSetBlocks) {
      if (!source.FBlockListed[static_cast<size_t>(block)])
        unsetBlock(dst, block * kIndexBlock + 1, n);
    }
    if (FPanelsSet)
      ResetLedPanelColors();
  } else {
    std::fill_n(channels.begin() + 1, n, -1);
    ResetLedPanelColors();
  }
  clearIndex();
  FIndexCount = n;
  FIndexed = true;
  FPanelsSet = source.FPanelsSet;
  // The source's list as it stands (capacity is reserved for every block: no allocation).
  FSetBlocks.assign(source.FSetBlocks.begin(), source.FSetBlocks.end());
  for (const int32_t block : source.FSetBlocks) {
    FBlockListed[static_cast<size_t>(block)] = 1;
    const int32_t first = block * kIndexBlock + 1;
    // Every level below 0 counts as unset: it arrives as -1, as over a reset buffer (x | x >> 31
    // is x from 0 up, all ones below).
    if (first + kIndexBlock - 1 <= n) {
      const TLanes4 a = loadLanes(src + first), b = loadLanes(src + first + 4);
      storeLanes(dst + first, a | (a >> 31));
      storeLanes(dst + first + 4, b | (b >> 31));
    } else {
      for (int32_t ch = first; ch <= n; ++ch)
        dst[ch] = std::max(src[ch], -1);
    }
  }
  if (!source.FPanelsSet)
    return;
  // The colours are unset here now (reset, or never set since the last reset).
  for (size_t i = 0, panels = std::min(ledPanelColors.size(), source.ledPanelColors.size()); i < panels; ++i)
    for (int k = 0; k < 5; ++k)
      ledPanelColors[i].c[k] = std::max(source.ledPanelColors[i].c[k], -1);
}

void TProcessOutput::MergeWith(const TProcessOutput &source, const TChannelFadePriority &table,
                               bool testBlackout, bool blackoutActive) {
  if (&source == this)
    return;
  alignLedPanels(source);
  Mode modes[kTypeCount];
  mergeModes(table, testBlackout, blackoutActive, modes);

  const int32_t n = ChannelsInUse();
  const int32_t *src = source.channels.data();
  const int32_t *types = wpChannelType.data();
  int32_t *dst = channels.data();
  forSourceBlocks(source, n, [&](int32_t first, int32_t last) {
    forBlock(first, last, [&](int32_t ch) {
      const int32_t v = src[ch];
      const Mode m = modes[typeOf(types, ch)];
      const int32_t cur = dst[ch];
      const bool take = v >= 0 && (m == mLTP || (m == mHTP && v > cur));
      dst[ch] = take ? v : cur;
    });
  });

  if (!source.PanelsMayBeSet())
    return;
  for (size_t i = 0, panels = std::min(ledPanelColors.size(), source.ledPanelColors.size()); i < panels; ++i) {
    if (noColourSet(source.ledPanelColors[i]))
      continue;
    for (int k = 0; k < 5; ++k) {
      const int32_t v = source.ledPanelColors[i].c[k];
      if (v >= 0)
        ledPanelColors[i].c[k] = mergeOne(modes[CHANNEL_CYANRED + k], v, ledPanelColors[i].c[k], 255, -1);
    }
  }
}

void TProcessOutput::MergeWithDimmer(const TProcessOutput &source, const TChannelFadePriority &table,
                                     int32_t dimmer, bool testBlackout, bool blackoutActive) {
  if (&source == this)
    return;
  alignLedPanels(source);
  Mode modes[kTypeCount];
  dimmerModes(table, dimmer, testBlackout, blackoutActive, modes);

  const int32_t n = ChannelsInUse();
  const int32_t *src = source.channels.data();
  const int32_t *types = wpChannelType.data();
  const int32_t *defaults = PODefaultChannelValues.channels.data();
  int32_t *dst = channels.data();
  forSourceBlocks(source, n, [&](int32_t first, int32_t last) {
    forBlock(first, last, [&](int32_t ch) {
      const int32_t v = src[ch];
      const int32_t cur = dst[ch];
      const int32_t merged = mergeOneSelect(modes[typeOf(types, ch)], v, cur, dimmer, defaults[ch]);
      dst[ch] = v >= 0 ? merged : cur;
    });
  });

  if (!source.PanelsMayBeSet())
    return;
  const Mode panel = modes[CHANNEL_LEDPANEL];
  for (size_t i = 0, panels = std::min(ledPanelColors.size(), source.ledPanelColors.size()); i < panels; ++i) {
    if (noColourSet(source.ledPanelColors[i]))
      continue;
    for (int k = 0; k < 5; ++k) {
      const int32_t v = source.ledPanelColors[i].c[k];
      if (v >= 0)
        ledPanelColors[i].c[k] = mergeOne(panel, v, ledPanelColors[i].c[k], dimmer, -1);
    }
  }
}
