/*
 * Checks the show-wide defaults and the XML sections of a show directly on the model classes,
 * without going through TShowFile. Fixtures are built in memory, their values are written into XML
 * nodes, and the nodes are read back into a changed or fresh patch. The rule under test is that a
 * stored channel value belongs to a fixture and a channel within it, so it moves with the
 * fixture's start channel. The min/max tables are shared globals, so the test that uses them
 * resets them before and after.
 */
#include "engine/ProcessOutputToXML.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"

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
  // Remembers which slot numbers are taken, so two entries with the same number fail at the second
  // one and print it.
  std::array<bool, SEQUENCE_SLOT_COUNT> used{};
  for (std::atomic<int32_t> *slot : ShowDefinitionSequenceSlots()) {
    const int32_t v = *slot;
    // ASSERT rather than EXPECT: v indexes the array below, and a number out of range must end the
    // test first.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, SEQUENCE_SLOT_COUNT);
    EXPECT_FALSE(used[static_cast<size_t>(v)]) << v;
    used[static_cast<size_t>(v)] = true;
  }
}

// Builds a four-channel fixture. Channel numbers inside it count from 1, so with start 5 the white
// on channel 4 is output channel 8.
std::unique_ptr<TDevice> rgb(const QString &name, int start) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = 4;
  d->SetDimmerAvailable(true);
  d->SetDimmerChannel(1);
  d->SetWhiteAvailable(true);
  d->SetWhiteChannel(4);
  // As a fixture read from a file stands: channels named, a pixel matrix of at least 1 x 1.
  d->ChannelDesc = {"Dimmer", "", "", "White"};
  d->SetLedFrameCols(1);
  d->SetLedFrameRows(1);
  return d;
}

TEST(ShowDefinition, DefaultValuesFollowARepatchedFixture) {
  TDevices devices;
  devices.AddDevice(rgb("Par1", 1));
  devices.AddDevice(rgb("Par2", 5));
  // Repeated after each change to the patch, before stored values are looked up against it.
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
  // No generator is in this list, so index 1 is Par2.
  devices.DeleteByIndex(1);
  devices.RefreshChannelTypes();
  po->ResetChannelsFull();
  // The section still holds what was saved with Par1 at 1. Its channels 1 and 3 now resolve to 101
  // + 0 and 101 + 2, and the Par2 item finds no fixture.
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
  // Par1 is at 101 here but was at 1 when doc was written; equal texts show that the section does
  // not depend on the start channel.
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(doc));
}
} // namespace

namespace {
std::unique_ptr<TDevice> generator() {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = PIXMIX_NAME;
  d->IsForSuperColor = true;
  d->StartChannel = -2;
  d->FixType = ftLEDPanel;
  return d;
}

// One patch with its groups and default levels, moved in and out of a root node. The min/max table
// is not a member but shared by all instances, so a test has to reset it before reopening.
struct ShowSections {
  TDevices devices;
  TDeviceGroups groups;
  std::unique_ptr<TProcessOutput> defaults = std::make_unique<TProcessOutput>();

  // The generator must be device 0 before open runs, because the stored PIXMIX element is merged
  // onto it.
  ShowSections() { devices.ClearAddDevice(generator()); }

  void save(TXMLNode root) {
    ProcessOutputgetXML(AddChild(root, "defaultchannelvalues"), *defaults, devices, -1);
    devices.getXMLDevices(AddChild(root, "devices"));
    groups.getXML(AddChild(root, "devicegroups"));
    devices.DevicesSequences().getXML(AddChild(root, "devicesSequences"));
    wpMinMaxTable().getXML(AddChild(root, "minmaxtable"), devices);
  }
  // Unlike in save, the devices come first: default levels, sequences and limits are resolved
  // through them.
  void open(TXMLNode root) {
    devices.DefineDevices(ChildNode(root, "devices"));
    devices.RefreshChannelTypes();
    // Unset channels are absent from the file, so without this reset old levels would survive the
    // read.
    defaults->ResetChannelsFull();
    ProcessOutputDefine(FindNode(root, "defaultchannelvalues"), *defaults, devices);
    devices.DevicesSequences().Define(ChildNode(root, "devicesSequences"), devices);
    devices.RefreshSequences();
    groups.Define(ChildNode(root, "devicegroups"));
    wpMinMaxTable().Define(ChildNode(root, "minmaxtable"), devices);
  }
};

TEST(ShowSections, RepatchedFixtureKeepsDefaultsAndLimitsAndSectionsWriteBackUnchanged) {
  ShowSections show;
  show.devices.AddDevice(rgb("Par1", 1));
  show.devices.AddDevice(rgb("Par2", 5));
  show.devices.GetDevice("Par2")->gridx = 3;
  show.devices.Get(0)->gridx = 5; // the generator's position travels through the file
  show.devices.RefreshChannelTypes();
  show.groups.Add("Front", "Par1,Par2");
  show.devices.DevicesSequences().AddNew()->SetName("Chase");
  show.devices.DevicesSequences().Get(0)->Reset(show.devices.Items());
  show.defaults->ResetChannelsFull();
  show.defaults->channels[1] = 255;
  show.defaults->channels[8] = 30;
  wpMinMaxTable().resetMinMax();
  // Par1's first and fourth channels. After the move to 101 the limits are expected at 101 and
  // 104.
  channelMinTable.channels[1] = 10;
  channelMaxTable.channels[4] = 200;

  TXMLDocument saved = GetNewXMLDocument();
  show.save(saved->append_child("vandrel"));
  // Par1 re-patched to 101 in the file.
  TXMLNode par1 = DocumentElement(saved).child("devices").find_child_by_attribute("device", "name", "Par1");
  ASSERT_TRUE(par1);
  par1.attribute("StartChannel").set_value("101");

  ShowSections reopened;
  // Clears the limits set above, so that those checked below can come only from the document.
  wpMinMaxTable().resetMinMax();
  reopened.open(DocumentElement(saved));
  ASSERT_EQ(reopened.devices.Count(), 3); // the PIXMIX element adds no device
  EXPECT_EQ(reopened.devices.Get(0)->gridx, 5);
  EXPECT_EQ(reopened.devices.GetDevice("Par1")->StartChannel, 101);
  EXPECT_EQ(reopened.defaults->channels[101], 255);
  EXPECT_EQ(reopened.defaults->channels[1], -1);
  EXPECT_EQ(reopened.defaults->channels[8], 30);
  EXPECT_EQ(channelMinTable.channels[101], 10);
  EXPECT_EQ(channelMaxTable.channels[104], 200);
  EXPECT_EQ(channelMinTable.channels[1], 0);
  EXPECT_EQ(reopened.devices.GetDeviceDescription(101), "Par1");
  ASSERT_EQ(reopened.devices.DevicesSequences().Count(), 1);
  EXPECT_EQ(reopened.devices.DevicesSequences().Get(0)->Count(), 3);

  TXMLDocument again = GetNewXMLDocument();
  reopened.save(again->append_child("vandrel"));
  // saved already carries the edited start channel, so the second save must write 101 as well.
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(saved));
  wpMinMaxTable().resetMinMax();
}
} // namespace
