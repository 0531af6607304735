/*
 * Checks the scaling of a channel value into a minimum and maximum, and how those limits are
 * saved. In memory they sit in two shared tables indexed by absolute channel; getXML stores them
 * under each fixture and Define puts them back wherever the fixture starts now.
 */
#include "model/classProcessOutput.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"

#include <gtest/gtest.h>

namespace {
TEST(MinMax, ScalingTable) {
  struct Case {
    int v, lo, hi, expected;
  };
  // The value is scaled as lo + v * (hi - lo) / 255, so 128 within 0 to 100 gives 50, and swapped
  // limits invert it. The full range passes even -1 through unchanged, while with 10 to 100 a
  // negative value ends at 10.
  const Case cases[] = {{0, 0, 255, 0},   {200, 0, 255, 200}, {-1, 0, 255, -1}, {0, 255, 0, 255},
                        {255, 255, 0, 0}, {255, 10, 100, 100}, {-5, 10, 100, 10}, {128, 0, 100, 50}};
  for (const Case &c : cases)
    EXPECT_EQ(ApplyChannelMinMax(c.v, c.lo, c.hi), c.expected) << c.v << " " << c.lo << " " << c.hi;
}

std::unique_ptr<TDevice> dimmer(const QString &name, int start) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = 2;
  d->SetDimmerAvailable(true);
  d->SetDimmerChannel(1);
  return d;
}

TEST(MinMax, SectionFollowsTheFixtureAndDropsStrangers) {
  TDevices devices;
  devices.AddDevice(dimmer("Par1", 10));
  devices.RefreshChannelTypes();
  TMinMaxTable table;
  EXPECT_EQ(channelMinTable.channels[10], 0);
  EXPECT_EQ(channelMaxTable.channels[CHANNEL_COUNT_CONST], 255);

  // All at default: two elements with empty "values".
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode section = doc->append_child("minmaxtable");
  table.getXML(section, devices);
  EXPECT_TRUE(section.child("minDeviceKeyValueList").child("values"));
  EXPECT_FALSE(section.child("minDeviceKeyValueList").child("values").first_child());
  EXPECT_FALSE(section.child("maxDeviceKeyValueList").child("values").first_child());

  channelMinTable.channels[10] = 20;
  channelMaxTable.channels[11] = 100;
  // The fixture covers 10 and 11, so this limit belongs to no device and has nothing to be stored
  // under.
  channelMinTable.channels[500] = 7; // no fixture there: lost at saving
  TXMLDocument saved = GetNewXMLDocument();
  TXMLNode s2 = saved->append_child("minmaxtable");
  table.getXML(s2, devices);

  // After the move the limits must reappear on 40 and 41, which shows that they are kept relative
  // to the fixture.
  devices.GetDevice("Par1")->StartChannel = 40;
  devices.RefreshChannelTypes();
  table.Define(s2, devices);
  EXPECT_EQ(channelMinTable.channels[40], 20);
  EXPECT_EQ(channelMaxTable.channels[41], 100);
  EXPECT_EQ(channelMinTable.channels[10], 0);
  EXPECT_EQ(channelMinTable.channels[500], 0);

  // Written back unchanged.
  TXMLDocument again = GetNewXMLDocument();
  table.getXML(again->append_child("minmaxtable"), devices);
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(saved));

  // A fixture missing from the show: its limits fall back and vanish at the next save.
  table.RenameDevice("Par1", "Par9");
  table.loadMinMaxTable(devices);
  EXPECT_EQ(channelMinTable.channels[40], 0);
  table.resetMinMax();
  EXPECT_EQ(table.minDeviceKeyValueList.GetCount(), 0);
}
} // namespace
