#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// Channel 1 .. 41 carry the types 0 .. 40 (channel t + 1 has type t); two universes in use.
class ProcessOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedCount = ChannelCount.load();
    ChannelCount = 1024;
    ChannelDefinitionDefaults();
    // Pan and tilt fade in these tests (they do not by default), to show where an unset
    // channel's fade starts.
    for (int t : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_PAN2})
      GlobalChannelFadePriority.Fade[t] = true;
    wpChannelType.fill(CHANNEL_OTHER);
    for (int t = 0; t <= LAST_CHANNEL; ++t)
      wpChannelType[chOf(t)] = t;
    PODefaultChannelValues.ResetChannelsFull();
  }
  void TearDown() override {
    ChannelDefinitionDefaults();
    ChannelCount = savedCount;
    wpChannelType.fill(CHANNEL_OTHER);
    PODefaultChannelValues.ResetChannelsFull();
  }
  static int chOf(int type) { return type + 1; }
  const TChannelFadePriority &table() const { return GlobalChannelFadePriority; }

  std::unique_ptr<TProcessOutput> target = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> source = std::make_unique<TProcessOutput>();
  int32_t savedCount = 0;
};

struct MergeCase {
  const char *what;
  int type;
  int32_t cur, v;
  int32_t dimmer; // 255 = MergeWith
  int32_t def;    // default level of the channel
  int32_t expected;
};

class MergeCases : public ProcessOutputTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeCases, GiveTheLevel) {
  const MergeCase &c = GetParam();
  const int ch = chOf(c.type);
  target->channels[ch] = c.cur;
  source->channels[ch] = c.v;
  PODefaultChannelValues.channels[ch] = c.def;
  if (c.dimmer == 255) {
    auto viaMerge = std::make_unique<TProcessOutput>(*target);
    viaMerge->MergeWith(*source, table(), false, false);
    EXPECT_EQ(viaMerge->channels[ch], c.expected) << c.what << " (MergeWith)";
  }
  target->MergeWithDimmer(*source, table(), c.dimmer, false, false);
  EXPECT_EQ(target->channels[ch], c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    ProcessOutput, MergeCases,
    ::testing::Values(
        MergeCase{"HTP keeps the higher target", CHANNEL_DIMMER, 100, 80, 255, -1, 100},
        MergeCase{"HTP takes the higher source", CHANNEL_DIMMER, 100, 120, 255, -1, 120},
        MergeCase{"HTP over unset", CHANNEL_OTHER, -1, 0, 255, -1, 0},
        MergeCase{"LTP takes the source", CHANNEL_FOCUS, 100, 80, 255, -1, 80},
        MergeCase{"LTP pan takes the source", CHANNEL_PAN, 100, 80, 255, -1, 80},
        MergeCase{"unset source leaves HTP", CHANNEL_DIMMER, 100, -1, 128, -1, 100},
        MergeCase{"unset source leaves LTP", CHANNEL_COLOR1, 100, -1, 128, -1, 100},
        MergeCase{"HTP fade scaled, truncated", CHANNEL_DIMMER, 50, 200, 128, -1, 100},
        MergeCase{"HTP fade scaled stays below target", CHANNEL_DIMMER, 120, 200, 128, -1, 120},
        MergeCase{"HTP fade at dimmer 0 lights an unset channel at 0", CHANNEL_DIMMER, -1, 200, 0, -1, 0},
        MergeCase{"HTP without fade is not scaled", CHANNEL_SPECIAL2, 10, 200, 128, -1, 200},
        MergeCase{"LTP fade toward a lower level truncates toward zero", CHANNEL_COLOR1, 200, 100, 128, -1, 150},
        MergeCase{"LTP fade toward a higher level", CHANNEL_GOBO1, 100, 200, 128, -1, 150},
        MergeCase{"LTP fade of an unset channel starts at -1", CHANNEL_COLOR1, -1, 254, 128, 7, 127},
        MergeCase{"pan fade of an unset channel starts at the default", CHANNEL_PAN, -1, 255, 51, 128, 153},
        MergeCase{"tilt fine fade starts at the default", CHANNEL_TILTFINE, -1, 0, 128, 200, 100},
        MergeCase{"pan fade from a set level ignores the default", CHANNEL_PAN, 0, 255, 51, 128, 51},
        MergeCase{"pan 2 fades from -1, not from the default", CHANNEL_PAN2, -1, 255, 51, 128, 50},
        MergeCase{"LTP without fade takes the source", CHANNEL_ZOOM, 200, 10, 128, -1, 10},
        MergeCase{"dimmer 255 is MergeWith on a fade LTP type", CHANNEL_STROBE, 200, 100, 255, -1, 100},
        MergeCase{"dimmer 255 is MergeWith on a fade HTP type", CHANNEL_CYANRED, 30, 20, 255, -1, 30}));

TEST_F(ProcessOutputTest, UnsetSourceLeavesTheTargetUnchanged) {
  for (int ch = 1; ch <= 1024; ++ch)
    target->channels[ch] = ch % 256;
  target->ledPanelColors.resize(2);
  target->ledPanelColors[1].c = {1, 2, 3, 4, 5};
  source->TesteLedPanelArraySize(2);
  const TDMXArray before = target->channels;
  const auto panelsBefore = target->ledPanelColors;

  target->MergeWithOtherPOWithMorePriority(*source);
  target->MergeWith(*source, table(), true, true);
  target->MergeWithDimmer(*source, table(), 100, false, false);
  EXPECT_EQ(target->channels, before);
  ASSERT_EQ(target->ledPanelColors.size(), 2u);
  EXPECT_EQ(target->ledPanelColors[1].c, panelsBefore[1].c);
}

TEST_F(ProcessOutputTest, MorePriorityOverwritesWhateverTheType) {
  target->channels[chOf(CHANNEL_DIMMER)] = 200;
  source->channels[chOf(CHANNEL_DIMMER)] = 10;
  target->channels[chOf(CHANNEL_PAN)] = 5;
  target->MergeWithOtherPOWithMorePriority(*source);
  EXPECT_EQ(target->channels[chOf(CHANNEL_DIMMER)], 10);
  EXPECT_EQ(target->channels[chOf(CHANNEL_PAN)], 5);
}

TEST_F(ProcessOutputTest, BlackoutCutsOnlyWhenBothFlagsAreSet) {
  const int dim = chOf(CHANNEL_DIMMER), focus = chOf(CHANNEL_FOCUS);
  source->channels[dim] = 255;
  source->channels[focus] = 77;
  for (auto [testBlackout, blackoutActive] : {std::pair{true, true}, {true, false}, {false, true}}) {
    for (int dimmer : {255, 128}) {
      auto t = std::make_unique<TProcessOutput>();
      t->channels[dim] = 40;
      if (dimmer == 255)
        t->MergeWith(*source, table(), testBlackout, blackoutActive);
      else
        t->MergeWithDimmer(*source, table(), dimmer, testBlackout, blackoutActive);
      const bool cut = testBlackout && blackoutActive;
      EXPECT_EQ(t->channels[dim], cut ? 40 : (dimmer == 255 ? 255 : 128))
          << testBlackout << blackoutActive << dimmer;
      EXPECT_EQ(t->channels[focus], 77) << "focus is not cut by blackout";
    }
  }
}

TEST_F(ProcessOutputTest, MergesAndResetsStopAtTheChannelsInUse) {
  ChannelCount = 512;
  target->channels[600] = 5;
  source->channels[600] = 9;
  source->channels[512] = 9;
  target->MergeWithOtherPOWithMorePriority(*source);
  target->MergeWith(*source, table(), false, false);
  target->MergeWithDimmer(*source, table(), 255, false, false);
  EXPECT_EQ(target->channels[600], 5);
  EXPECT_EQ(target->channels[512], 9);
  target->ResetChannels();
  EXPECT_EQ(target->channels[600], 5);
  EXPECT_EQ(target->channels[512], -1);
  target->ResetChannelsFull();
  EXPECT_EQ(target->channels[600], -1);
  EXPECT_EQ(target->channels[CHANNEL_COUNT_CONST], -1);
}

// The merges step over runs of unset channels: a level set anywhere (first or last of a run, the
// last channel in use, beside levels below -1 that count as unset) still arrives, and only there.
TEST_F(ProcessOutputTest, ALevelBetweenUnsetChannelsArrivesWhereverItLies) {
  for (const int32_t inUse : {1024, 1021, 3}) {
    ChannelCount = inUse;
    for (const int32_t ch : {1, 2, 7, 8, 9, 16, 17, 500, inUse - 1, inUse}) {
      if (ch < 1 || ch > inUse)
        continue;
      // The source without an index, indexed by a scan, and indexed by its writer's marks.
      for (int merge = 0; merge < 3 * 3; ++merge) {
        const int indexing = merge / 3;
        auto t = std::make_unique<TProcessOutput>();
        auto s = std::make_unique<TProcessOutput>();
        if (indexing == 2)
          s->StartIndex();
        s->channels[ch] = 200;
        s->MarkChannel(ch);
        if (ch > 1)
          s->channels[ch - 1] = -7;
        if (indexing == 1)
          s->IndexSetBlocks();
        ASSERT_EQ(s->Indexed(), indexing != 0);
        if (merge % 3 == 0)
          t->MergeWithOtherPOWithMorePriority(*s);
        else if (merge % 3 == 1)
          t->MergeWith(*s, table(), false, false);
        else
          t->MergeWithDimmer(*s, table(), 255, false, false);
        for (int32_t n = 1; n <= CHANNEL_COUNT_CONST; ++n)
          ASSERT_EQ(t->channels[n], n == ch ? 200 : -1)
              << "merge " << merge << ", channels in use " << inUse << ", level on " << ch << ", channel " << n;
      }
    }
  }
}

// An index of set channels: the owner's marks and a scan list the same blocks, a merge carries
// the source's blocks into an indexed target (or ends the target's index when the source has
// none), and a reset through the index leaves the whole buffer unset.
TEST_F(ProcessOutputTest, TheIndexFollowsWritesMergesAndResets) {
  ChannelCount = 1021;  // the last block is short
  const std::vector<int32_t> levels = {1, 8, 9, 300, 1017, 1021};
  auto marked = std::make_unique<TProcessOutput>();
  marked->StartIndex();
  for (const int32_t ch : levels) {
    marked->channels[ch] = 100;
    marked->MarkChannel(ch);
  }
  marked->MarkChannel(9);  // twice: listed once
  auto scanned = std::make_unique<TProcessOutput>(*marked);
  scanned->IndexSetBlocks();
  std::vector<int32_t> blocks = marked->SetBlocks();
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(blocks, (std::vector<int32_t>{0, 1, 37, 127}));
  EXPECT_EQ(scanned->SetBlocks(), blocks);
  EXPECT_FALSE(marked->PanelsMayBeSet());

  // Into a target that keeps an index: the source's blocks join the target's.
  target->StartIndex();
  target->channels[500] = 7;
  target->MarkChannel(500);
  target->MergeWithDimmer(*marked, table(), 128, false, false);
  ASSERT_TRUE(target->Indexed());
  std::vector<int32_t> joined = target->SetBlocks();
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, (std::vector<int32_t>{0, 1, 37, 62, 127}));
  // A source without an index leaves the target without one.
  auto plain = std::make_unique<TProcessOutput>();
  plain->channels[700] = 9;
  target->MergeWith(*plain, table(), false, false);
  EXPECT_FALSE(target->Indexed());
  EXPECT_EQ(target->channels[700], 9);

  // A reset through the index.
  marked->ledPanelColors.resize(2);
  marked->ledPanelColors[1].c[2] = 40;
  marked->MarkPanels();
  marked->ResetChannels();
  EXPECT_FALSE(marked->Indexed());
  for (int32_t n = 1; n <= CHANNEL_COUNT_CONST; ++n)
    ASSERT_EQ(marked->channels[n], -1) << n;
  EXPECT_EQ(marked->ledPanelColors[1].c[2], -1);
  // Merges into the target end its index too; so does another channel count.
  scanned->StartIndex();
  EXPECT_TRUE(scanned->Indexed());
  ChannelCount = 1024;
  EXPECT_FALSE(scanned->Indexed());
}

// The merges against a plain statement of their rules, channel by channel: every type (and one
// out of the table), levels unset, below -1, in range and above it, each dimmer that changes a
// rule, with and without the blackout flags, sources with and without an index.
int32_t referenceMerge(int kind, int type, int32_t v, int32_t cur, int32_t dimmer, int32_t def, bool blackout) {
  if (v < 0)
    return cur;
  if (kind == 0)
    return v;
  const TChannelFadePriority &table = GlobalChannelFadePriority;
  const int t = type >= 0 && type <= LAST_CHANNEL ? type : CHANNEL_OTHER;
  if (blackout && table.Blackout[t])
    return cur;
  const bool ltp = table.Priority[t] == cpLTP;
  if (kind == 1)
    return ltp ? v : std::max(v, cur);
  if (!ltp)
    return std::max(table.Fade[t] && dimmer != 255 ? v * dimmer / 255 : v, cur);
  if (!table.Fade[t])
    return v;
  const bool panTilt = t == CHANNEL_PAN || t == CHANNEL_PANFINE || t == CHANNEL_TILT || t == CHANNEL_TILTFINE;
  const int32_t from = panTilt && cur == -1 ? def : cur;
  return from + (v - from) * dimmer / 255;
}

TEST_F(ProcessOutputTest, MergesFollowTheRulesOnEveryChannelOfABlock) {
  const std::vector<int32_t> levels = {-1, -9, 0, 1, 99, 128, 254, 255, 300};
  const int types = LAST_CHANNEL + 2;  // the last one is outside the table
  // First every type with every pair of source and target levels; then channels whose type and
  // levels change from one to the next, so that every block mixes types, set and unset levels.
  const int32_t count = 8192;
  ChannelCount = count;
  const auto levelCount = static_cast<int32_t>(levels.size());
  const int32_t grid = types * levelCount * levelCount;
  for (int32_t ch = 1; ch <= count; ++ch) {
    int32_t type, v, cur;
    if (ch <= grid) {
      type = (ch - 1) / (levelCount * levelCount);
      v = levels[static_cast<size_t>((ch - 1) / levelCount % levelCount)];
      cur = levels[static_cast<size_t>((ch - 1) % levelCount)];
    } else {
      type = (ch - 1) % types;
      v = levels[static_cast<size_t>(ch * 7 % levelCount)];
      cur = levels[static_cast<size_t>(ch * 5 % levelCount)];
    }
    wpChannelType[ch] = type == LAST_CHANNEL + 1 ? 77 : type;
    source->channels[ch] = v;
    target->channels[ch] = cur;
    PODefaultChannelValues.channels[ch] = ch * 3 % 256;
  }
  struct Merge {
    int kind;  // 0 more priority, 1 MergeWith, 2 MergeWithDimmer
    int32_t dimmer;
    bool blackout;
  };
  for (const Merge m : {Merge{0, 255, false}, Merge{1, 255, false}, Merge{1, 255, true}, Merge{2, 255, false},
                        Merge{2, 254, false}, Merge{2, 128, true}, Merge{2, 1, false}, Merge{2, 0, false}}) {
    for (const bool indexed : {false, true}) {
      auto s = std::make_unique<TProcessOutput>(*source);
      if (indexed)
        s->IndexSetBlocks();
      auto t = std::make_unique<TProcessOutput>(*target);
      if (m.kind == 0)
        t->MergeWithOtherPOWithMorePriority(*s);
      else if (m.kind == 1)
        t->MergeWith(*s, table(), true, m.blackout);
      else
        t->MergeWithDimmer(*s, table(), m.dimmer, true, m.blackout);
      for (int32_t ch = 1; ch <= count; ++ch)
        ASSERT_EQ(t->channels[ch],
                  referenceMerge(m.kind, wpChannelType[ch], source->channels[ch], target->channels[ch], m.dimmer,
                                 PODefaultChannelValues.channels[ch], m.blackout))
            << "merge " << m.kind << ", dimmer " << m.dimmer << ", blackout " << m.blackout << ", indexed "
            << indexed << ", channel " << ch << " of type " << wpChannelType[ch];
    }
  }
}

// TakeSetLevelsOf makes what a reset, a fresh index and a merge with more priority make, cycle
// after cycle while the source's blocks change: the same levels, colours, wizard flags and index.
TEST_F(ProcessOutputTest, TakingASourcesLevelsMatchesAResetAndAMerge) {
  ChannelCount = 1021;  // the last block is short
  struct Cycle {
    std::vector<int32_t> channels;  // set to 10 + channel; the one after each set to -5
    int panel;                      // the panel whose colour is set, -1 none
    bool marked;                    // the source's index by marks (else by a scan)
  };
  struct Case {
    const char *what;
    bool targetIndexed;  // the target starts with an index (else with none)
    std::vector<Cycle> cycles;
  };
  const std::vector<Case> cases = {
      {"one source into a fresh buffer", false, {{{1, 9, 1017, 1021}, -1, true}}},
      {"blocks that come and go", true,
       {{{1, 64, 500}, -1, true}, {{64, 700, 1021}, 1, false}, {{3}, -1, true}, {{}, -1, true}}},
      {"colours set, then no longer", true, {{{40}, 0, true}, {{40}, -1, true}, {{41}, 2, false}}},
      {"a target without an index", false, {{{8, 16, 24}, 2, false}, {{800}, -1, true}}},
  };
  for (const Case &c : cases) {
    auto taking = std::make_unique<TProcessOutput>();
    auto merging = std::make_unique<TProcessOutput>();
    for (TProcessOutput *t : {taking.get(), merging.get()}) {
      t->TesteLedPanelArraySize(3);
      t->channels[200] = 9;  // a level from before: a buffer without an index is reset whole
      t->ledPanelWasUsedByWizard[1] = true;
      if (c.targetIndexed)
        t->IndexSetBlocks();
    }
    int n = 0;
    for (const Cycle &cycle : c.cycles) {
      auto s = std::make_unique<TProcessOutput>();
      s->TesteLedPanelArraySize(3);
      if (cycle.marked)
        s->StartIndex();
      for (const int32_t ch : cycle.channels) {
        s->channels[ch] = 10 + ch;
        s->MarkChannel(ch);
        if (ch < 1021)
          s->channels[ch + 1] = -5;
      }
      if (cycle.panel >= 0) {
        s->ledPanelColors[static_cast<size_t>(cycle.panel)].c[1] = 77;
        s->ledPanelColors[static_cast<size_t>(cycle.panel)].c[3] = -4;
        s->MarkPanels();
      }
      if (!cycle.marked)
        s->IndexSetBlocks();
      taking->TakeSetLevelsOf(*s);
      merging->ResetChannels();
      merging->StartIndex();
      merging->MergeWithOtherPOWithMorePriority(*s);
      const std::string where = std::string(c.what) + ", cycle " + std::to_string(n++);
      ASSERT_TRUE(taking->channels == merging->channels) << where;
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(taking->ledPanelColors[i].c, merging->ledPanelColors[i].c) << where << ", panel " << i;
        EXPECT_EQ(taking->ledPanelWasUsedByWizard[i], merging->ledPanelWasUsedByWizard[i]) << where << ", panel " << i;
      }
      ASSERT_TRUE(taking->Indexed()) << where;
      EXPECT_EQ(taking->PanelsMayBeSet(), merging->PanelsMayBeSet()) << where;
      std::vector<int32_t> a = taking->SetBlocks(), b = merging->SetBlocks();
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << where;
    }
  }
  // A source without an index: the three steps, then a scan.
  auto plain = std::make_unique<TProcessOutput>();
  plain->channels[333] = 4;
  target->TakeSetLevelsOf(*plain);
  EXPECT_TRUE(target->Indexed());
  EXPECT_EQ(target->SetBlocks(), (std::vector<int32_t>{41}));
  EXPECT_EQ(target->channels[333], 4);
}

TEST_F(ProcessOutputTest, ACountAboveTheBufferIsBounded) {
  ChannelCount = CHANNEL_COUNT_CONST + 512;
  source->channels[CHANNEL_COUNT_CONST] = 3;
  target->MergeWith(*source, table(), false, false);
  target->ResetToDefault();
  target->ResetChannels();
  EXPECT_EQ(target->channels[CHANNEL_COUNT_CONST], -1);
  ChannelCountExt = CHANNEL_COUNT_EXT_CONST + 1;
  auto ext = std::make_unique<TProcessOutputExt>();
  ext->channels[CHANNEL_COUNT_EXT_CONST] = 4;
  ext->ResetChannels();
  EXPECT_EQ(ext->channels[CHANNEL_COUNT_EXT_CONST], -1);
  ChannelCountExt = 0;
}

// The patch change that gave the panels sizes both buffers in its pause (the target's colours and
// wizard flags reset); the merges then work on panels of one length.
TEST_F(ProcessOutputTest, LedPanelsOfASourceMergeIntoATargetSizedForThePatch) {
  target->TesteLedPanelArraySize(1);
  target->ledPanelWasUsedByWizard[0] = true;
  target->ledPanelColors[0].c = {200, 200, 200, 200, 200};
  target->TesteLedPanelArraySize(3);
  source->TesteLedPanelArraySize(3);
  source->ledPanelColors[0].c = {100, -1, 50, -1, -1};
  source->ledPanelColors[2].c = {10, 20, 30, 40, 50};

  target->MergeWith(*source, table(), false, false);
  ASSERT_EQ(target->ledPanelColors.size(), 3u);
  ASSERT_EQ(target->ledPanelWasUsedByWizard.size(), 3u);
  EXPECT_FALSE(target->ledPanelWasUsedByWizard[0]);
  EXPECT_EQ(target->ledPanelColors[0].c, (std::array<int32_t, 5>{100, -1, 50, -1, -1}));
  EXPECT_EQ(target->ledPanelColors[1].c, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(target->ledPanelColors[2].c, (std::array<int32_t, 5>{10, 20, 30, 40, 50}));

  // HTP components keep the higher level; with the dimmer all five follow the LED-panel type.
  source->ledPanelColors[2].c = {200, 5, 255, 255, 255};
  target->MergeWith(*source, table(), false, false);
  EXPECT_EQ(target->ledPanelColors[2].c, (std::array<int32_t, 5>{200, 20, 255, 255, 255}));
  target->ledPanelColors[0].c = {-1, -1, -1, -1, -1};
  source->ledPanelColors[0].c = {200, 255, 0, 100, -1};
  target->MergeWithDimmer(*source, table(), 128, false, false);
  EXPECT_EQ(target->ledPanelColors[0].c, (std::array<int32_t, 5>{100, 128, 0, 50, -1}));
  // Blackout cuts the panel colours.
  target->ledPanelColors[1].c = {-1, -1, -1, -1, -1};
  source->ledPanelColors[1].c = {9, 9, 9, 9, 9};
  target->MergeWith(*source, table(), true, true);
  target->MergeWithDimmer(*source, table(), 255, true, true);
  EXPECT_EQ(target->ledPanelColors[1].c, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
}

TEST_F(ProcessOutputTest, CopyFromTakesColoursButNotWizardFlags) {
  target->TesteLedPanelArraySize(2);
  target->ledPanelWasUsedByWizard[0] = true;
  source->TesteLedPanelArraySize(2);
  source->ledPanelColors[1].c = {1, 2, 3, 4, 5};
  source->ledPanelWasUsedByWizard[1] = true;
  source->channels[7] = 70;
  target->channels[7] = 1;
  target->channels[1025] = 33;
  target->CopyFrom(*source);
  EXPECT_EQ(target->channels[7], 70);
  EXPECT_EQ(target->channels[1025], 33);
  ASSERT_EQ(target->ledPanelColors.size(), 2u);
  EXPECT_EQ(target->ledPanelColors[1].c, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  ASSERT_EQ(target->ledPanelWasUsedByWizard.size(), 2u);
  EXPECT_TRUE(target->ledPanelWasUsedByWizard[0]);
  EXPECT_FALSE(target->ledPanelWasUsedByWizard[1]);
}

// The cycle's operations never resize an LED-panel array (the user-interface thread sizes them in
// the pause of a patch change): between buffers of different lengths they take the panels both
// hold, leave each buffer its length, and note the buffer that escaped the sizing.
TEST_F(ProcessOutputTest, TheCycleNeverResizesAnLedPanelArray) {
  struct TCase {
    const char *name;
    size_t targetPanels, sourcePanels;
    void (*op)(TProcessOutput &target, const TProcessOutput &source);
  };
  const TCase cases[] = {
      {"copy into a shorter buffer", 2, 3, [](TProcessOutput &t, const TProcessOutput &s) { t.CopyFrom(s); }},
      {"copy into a longer buffer", 4, 3, [](TProcessOutput &t, const TProcessOutput &s) { t.CopyFrom(s); }},
      {"merge by priority", 2, 3,
       [](TProcessOutput &t, const TProcessOutput &s) { t.MergeWithOtherPOWithMorePriority(s); }},
      {"merge by type", 2, 3,
       [](TProcessOutput &t, const TProcessOutput &s) { t.MergeWith(s, GlobalChannelFadePriority, false, false); }},
      {"merge with a dimmer", 4, 3,
       [](TProcessOutput &t, const TProcessOutput &s) {
         t.MergeWithDimmer(s, GlobalChannelFadePriority, 255, false, false);
       }},
      {"take the set levels", 2, 3, [](TProcessOutput &t, const TProcessOutput &s) { t.TakeSetLevelsOf(s); }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto tp = std::make_unique<TProcessOutput>(), sp = std::make_unique<TProcessOutput>();
    TProcessOutput &t = *tp, &s = *sp;
    t.TesteLedPanelArraySize(int(c.targetPanels));
    s.TesteLedPanelArraySize(int(c.sourcePanels));
    for (size_t i = 0; i < c.sourcePanels; ++i)
      s.ledPanelColors[i].c = {int32_t(10 + i), 0, 0, 0, 0};
    s.IndexSetBlocks();
    const uint64_t misses = TProcessOutput::LedPanelSizeMisses();
    c.op(t, s);
    EXPECT_EQ(t.ledPanelColors.size(), c.targetPanels);
    EXPECT_EQ(t.ledPanelWasUsedByWizard.size(), c.targetPanels);
    EXPECT_EQ(s.ledPanelColors.size(), c.sourcePanels);
    for (size_t i = 0; i < std::min(c.targetPanels, c.sourcePanels); ++i)
      EXPECT_EQ(t.ledPanelColors[i].c[0], int32_t(10 + i)) << "panel " << i;
    for (size_t i = c.sourcePanels; i < c.targetPanels; ++i)
      EXPECT_EQ(t.ledPanelColors[i].c[0], -1) << "panel " << i;
    EXPECT_GT(TProcessOutput::LedPanelSizeMisses(), misses);
  }
  // The cycle's own check resizes nothing either; a buffer of the right length passes unnoted.
  auto bp = std::make_unique<TProcessOutput>();
  TProcessOutput &b = *bp;
  b.TesteLedPanelArraySize(3);
  const uint64_t misses = TProcessOutput::LedPanelSizeMisses();
  EXPECT_TRUE(b.LedPanelArraysFit(3));
  EXPECT_EQ(TProcessOutput::LedPanelSizeMisses(), misses);
  EXPECT_FALSE(b.LedPanelArraysFit(5));
  EXPECT_EQ(b.ledPanelColors.size(), 3u);
  EXPECT_EQ(TProcessOutput::LedPanelSizeMisses(), misses + 1);
}

TEST_F(ProcessOutputTest, LedPanelArraysFollowTheDeviceCount) {
  target->TesteLedPanelArraySize(2);
  target->ledPanelColors[0].c[0] = 5;
  target->ledPanelWasUsedByWizard[0] = true;
  target->TesteLedPanelArraySize(2); // same count: nothing changes
  EXPECT_EQ(target->ledPanelColors[0].c[0], 5);
  EXPECT_TRUE(target->ledPanelWasUsedByWizard[0]);
  target->TesteLedPanelArraySize(4);
  ASSERT_EQ(target->ledPanelColors.size(), 4u);
  EXPECT_EQ(target->ledPanelColors[0].c[0], -1);
  EXPECT_FALSE(target->ledPanelWasUsedByWizard[0]);
  target->ResetChannels();
  EXPECT_EQ(target->ledPanelColors.size(), 4u);
}

TEST_F(ProcessOutputTest, ResetToDefaultTakesTheShowDefaults) {
  PODefaultChannelValues.channels[3] = 128;
  PODefaultChannelValues.channels[2000] = 99;
  target->channels[4] = 50;
  target->ledPanelColors.resize(1);
  target->ledPanelColors[0].c[0] = 8;
  target->ResetToDefault();
  EXPECT_EQ(target->channels[3], 128);
  EXPECT_EQ(target->channels[4], -1);
  EXPECT_EQ(target->channels[2000], -1) << "above the channels in use";
  EXPECT_EQ(target->ledPanelColors[0].c[0], 8);
}

TEST(ChannelProcessing, ProgramBuffersAreDistinctAndResetInPlace) {
  TProcessOutput *const master = &POMaster;
  POMaster.channels[10] = 1;
  POMasterWPT.channels[10] = 1;
  POEditDMX.channels[10] = 1;
  POMasterOutput.channels[CHANNEL_COUNT_EXT_CONST] = 1;
  POLocateLEDs.channels[1] = 1;
  ResetAllPOs();
  EXPECT_EQ(&POMaster, master);
  EXPECT_EQ(POMaster.channels[10], -1);
  EXPECT_EQ(POMasterWPT.channels[10], -1);
  EXPECT_EQ(POEditDMX.channels[10], 1) << "the edit buffers are not reset";
  EXPECT_EQ(POMasterOutput.channels[CHANNEL_COUNT_EXT_CONST], -1);
  EXPECT_EQ(POLocateLEDs.channels[1], -1);
  POEditDMX.ResetChannelsFull();
  EXPECT_NE(static_cast<void *>(&POMaster), static_cast<void *>(&POMasterWPT));
  EXPECT_NE(static_cast<void *>(&POMasterOutput), static_cast<void *>(&POMasterOutput3D));
}

// After a patch change: the final output keeps the channels in use (the held ticks send them
// again), loses what lies past them, and the ordinary buffers' LED-panel arrays take the fixture
// count so that no cycle resizes them.
TEST(ChannelProcessing, AfterAPatchTheWireKeepsItsLevelsInUseAndThePanelArraysTheirSize) {
  const int32_t savedCount = ChannelCount, savedCountExt = ChannelCountExt;
  ChannelCount = 512;
  ChannelCountExt = 1024;
  for (TProcessOutputExt *po : {&POMasterOutput, &POMasterOutput3D}) {
    po->channels[1] = 200;
    po->channels[1024] = 90;
    po->channels[1025] = 70;  // a universe no fixture uses any more
  }
  POMaster.channels[1] = 5;
  POEditDMXManual.channels[1] = 33;
  ResetAllPOsAfterPatch(7);
  for (const TProcessOutputExt *po : {&POMasterOutput, &POMasterOutput3D}) {
    EXPECT_EQ(po->channels[1], 200);
    EXPECT_EQ(po->channels[1024], 90);
    EXPECT_EQ(po->channels[1025], -1);
  }
  EXPECT_EQ(POMaster.channels[1], -1);
  EXPECT_EQ(POEditDMXManual.channels[1], 33) << "the hand-set levels stay";
  for (const TProcessOutput *po : {&POEditDMXManual, &POEditDMX, &POPanTilt, &POEditDMXCopyForFade, &POMaster,
                                   &POMasterWPT, &PODefaultChannelValues}) {
    EXPECT_EQ(po->ledPanelColors.size(), 7u);
    EXPECT_EQ(po->ledPanelWasUsedByWizard.size(), 7u);
  }
  // A cycle of the same patch finds them sized: nothing to resize.
  const TRecRGBWA *colours = POMaster.ledPanelColors.data();
  POMaster.TesteLedPanelArraySize(7);
  EXPECT_EQ(POMaster.ledPanelColors.data(), colours);
  POEditDMXManual.channels[1] = -1;
  SizeLedPanelArrays(0);
  ResetAllPOs();
  ChannelCount = savedCount;
  ChannelCountExt = savedCountExt;
}
} // namespace
