#include "engine/ProcessOutputToXML.h"
#include "engine/ShowDefinition.h"
#include "engine/classProcessOutput.h"
#include "model/classDevices.h"

#include <gtest/gtest.h>

namespace {
TEST(ShowDefinition, NewShowValuesAndDistinctSlots) {
  ShowDefinitionNewShow();
  EXPECT_EQ(wpSequencePlayback, 0);
  EXPECT_EQ(wpSequenceEditDMX, 5);
  EXPECT_EQ(wpSequenceFreeForm[7], 13);
  EXPECT_EQ(wpSequenceExtraFunction, 15);
  EXPECT_EQ(LEDMaxWidth, 20);
  EXPECT_EQ(wpFreeFormKiosk, -1);
  EXPECT_TRUE(wpShowMasterDimmer);
  EXPECT_FALSE(wpShowDMXInputFader);
  EXPECT_EQ(wpPTCorrValue[100], 127);
  std::array<bool, SEQUENCE_SLOT_COUNT> used{};
  for (int32_t *slot : ShowDefinitionSequenceSlots()) {
    ASSERT_GE(*slot, 0);
    ASSERT_LT(*slot, SEQUENCE_SLOT_COUNT);
    EXPECT_FALSE(used[static_cast<size_t>(*slot)]) << *slot;
    used[static_cast<size_t>(*slot)] = true;
  }
}

std::unique_ptr<TDevice> rgb(const QString &name, int start) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = 4;
  d->SetDimmerAvailable(true);
  d->SetDimmerChannel(1);
  d->SetWhiteAvailable(true);
  d->SetWhiteChannel(4);
  return d;
}

TEST(ShowDefinition, DefaultValuesFollowARepatchedFixture) {
  TDevices devices;
  devices.AddDevice(rgb("Par1", 1));
  devices.AddDevice(rgb("Par2", 5));
  devices.RefreshChannelTypes();
  auto po = std::make_unique<TProcessOutput>();
  po->ResetChannelsFull();
  po->channels[1] = 255; // Par1 dimmer
  po->channels[3] = 12;  // Par1 channel 3 (no type)
  po->channels[8] = 40;  // Par2 white

  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode section = doc->append_child("defaultchannelvalues");
  ProcessOutputgetXML(section, *po, devices, -1);
  EXPECT_EQ(section.child("values").select_nodes("item").size(), 3u); // unset channels are absent

  // Save, move Par1 to 101, drop Par2, reopen.
  devices.GetDevice("Par1")->StartChannel = 101;
  devices.DeleteByIndex(1);
  devices.RefreshChannelTypes();
  po->ResetChannelsFull();
  ProcessOutputDefine(section, *po, devices);
  EXPECT_EQ(po->channels[101], 255);
  EXPECT_EQ(po->channels[103], 12);
  EXPECT_EQ(po->channels[102], -1);
  EXPECT_EQ(po->channels[1], -1);
  EXPECT_EQ(po->channels[8], -1); // Par2 is gone

  // Written back unchanged while the fixtures stay as they are.
  devices.AddDevice(rgb("Par2", 5));
  devices.RefreshChannelTypes();
  po->ResetChannelsFull();
  ProcessOutputDefine(section, *po, devices);
  TXMLDocument again = GetNewXMLDocument();
  ProcessOutputgetXML(again->append_child("defaultchannelvalues"), *po, devices, -1);
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(doc));
}
} // namespace
