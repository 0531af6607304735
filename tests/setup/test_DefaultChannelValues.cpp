// The automatic default table: the middle or the "* All center" position on every pan and tilt
// channel, everything else off, and no reader ever sees the table without its pan and tilt.
#include "setup/DefaultChannelValues.h"

#include "PatchTestUtil.h"

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "engine/classWizardPosition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

// A head with pan on its channel 1, fine pan on 2, tilt on 3 (no fine tilt) and a dimmer on 4.
TDevice *addAutoDefaultsHead(TDevices &devices, const QString &name, int32_t start) {
  TDevice *d = AddPatchTestFixture(devices, name, start, 4, ftMovingHead);
  for (auto [type, channel] : {std::pair{CHANNEL_PAN, 1}, std::pair{CHANNEL_PANFINE, 2}, std::pair{CHANNEL_TILT, 3},
                               std::pair{CHANNEL_DIMMER, 4}}) {
    d->SetChannelAvailable(type, true);
    d->ChannelType[static_cast<size_t>(type)] = channel;
  }
  return d;
}

std::map<int, int> autoDefaultsSet(const TProcessOutput &values) {
  std::map<int, int> set;
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
    if (values.channels[static_cast<size_t>(c)] != -1)
      set[c] = values.channels[static_cast<size_t>(c)];
  return set;
}

} // namespace

TEST(AutoDefaultChannelValues, PanAndTiltFromTheMiddleOrTheCentrePosition) {
  struct TCase {
    const char *name;
    bool withSet;
    bool useCenter;
    std::map<int, int> expected;
  } cases[] = {
      // Without the set: the middle on pan, fine pan and tilt; the dimmer and fine tilt stay off.
      {"no set", false, true, {{101, 127}, {102, 127}, {103, 127}, {201, 127}, {202, 127}, {203, 127}}},
      // The stored pan of forty thousand splits into coarse 156 and fine 64; the stored tilt of a
      // thousand gives coarse 3 (its fine channel is not patched);
      // Head2 has no entry and stands at the middle.
      {"set, centre used", true, true, {{101, 156}, {102, 64}, {103, 3}, {201, 127}, {202, 127}, {203, 127}}},
      {"set, centre not used", true, false, {{101, 127}, {102, 127}, {103, 127}, {201, 127}, {202, 127}, {203, 127}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto devices = PatchTestDevices();
    addAutoDefaultsHead(*devices, QStringLiteral("Head1"), 101);
    addAutoDefaultsHead(*devices, QStringLiteral("Head2"), 201);
    // Only in 3D, and a head whose tilt would lie past the last output channel.
    addAutoDefaultsHead(*devices, QStringLiteral("Ghost"), 301)->OnlyFor3D = true;
    addAutoDefaultsHead(*devices, QStringLiteral("Edge"), CHANNEL_COUNT_CONST - 1);
    TWizardFixturePositionsList positions;
    if (c.withSet) {
      TWizardFixturePositions *center = positions.GetPositions(ALL_CENTER_POSITION_NAME);
      ASSERT_NE(center, nullptr);
      center->SetPosition(QStringLiteral("Head1"), 40000, 1000);
      // Only the first entry of a name counts.
      center->Add() = TWizardFixturePosition{QStringLiteral("Head1"), 0, 0};
    } else {
      positions.Clear();
    }
    TProcessOutput values;
    values.ResetChannelsFull();
    values.channels[104] = 200;  // a level of before: off now
    DoAutoDefaultChannelValuesTable(*devices, &positions, c.useCenter, values);
    std::map<int, int> expected = c.expected;
    expected[CHANNEL_COUNT_CONST - 1] = 127;
    expected[CHANNEL_COUNT_CONST] = 127;
    EXPECT_EQ(autoDefaultsSet(values), expected);
  }
}

// The output cycle reads the table while it is rebuilt: it always finds the head's pan level,
// never the "off" of a table reset before it is filled again.
TEST(AutoDefaultChannelValues, ARebuildNeverShowsTheTableEmpty) {
  auto devices = PatchTestDevices();
  addAutoDefaultsHead(*devices, QStringLiteral("Head1"), 24000);
  TWizardFixturePositionsList positions;
  TProcessOutput values;
  values.ResetChannelsFull();
  DoAutoDefaultChannelValuesTable(*devices, &positions, true, values);
  std::atomic<bool> done{false};
  std::atomic<int> offSeen{0};
  std::thread reader([&] {
    const std::atomic_ref<int32_t> pan(values.channels[24000]);
    while (!done.load())
      if (pan.load(std::memory_order_relaxed) != 127)
        offSeen.fetch_add(1);
  });
  for (int i = 0; i < 200; ++i)
    DoAutoDefaultChannelValuesTable(*devices, &positions, true, values);
  done = true;
  reader.join();
  EXPECT_EQ(offSeen.load(), 0);
}

TEST(AutoDefaultChannelValues, EditorRowsAndTheirPlaces) {
  auto devices = PatchTestDevices();
  struct TCase {
    int32_t start, count, inUse;
    std::vector<int32_t> rows;
  } cases[] = {
      {1, 80, 512, {}},        // 64 rows (checked by count below)
      {512, 1, 512, {512}},    // a dimmer on the last channel of the only universe in use
      {510, 8, 512, {510, 511, 512}},
      {513, 2, 1024, {513, 514}},
      {0, 2, 512, {1}},        // channel 0 is no channel
  };
  for (const TCase &c : cases) {
    TDevice *d = AddPatchTestFixture(*devices, QStringLiteral("F%1").arg(c.start), c.start, c.count);
    const std::vector<int32_t> rows = ChannelEditorRows(*d, c.inUse);
    if (c.count == 80)
      EXPECT_EQ(rows.size(), 64u);
    else
      EXPECT_EQ(rows, c.rows) << c.start;
  }
  EXPECT_EQ(ChannelEditorUniverse(512), "0");
  EXPECT_EQ(ChannelEditorChannel(512), "512");
  EXPECT_EQ(ChannelEditorUniverse(513), "1");
  EXPECT_EQ(ChannelEditorChannel(513), "001");
  EXPECT_EQ(ChannelEditorChannel(7), "007");
  EXPECT_FALSE(ListedInChannelEditors(*devices->Get(0)));
  EXPECT_FALSE(ListedInChannelEditors(*AddPatchTestFixture(*devices, QStringLiteral("Panel"), 600, 30, ftLEDPanel)));
  EXPECT_TRUE(ListedInChannelEditors(*devices->Get(1)));
}
