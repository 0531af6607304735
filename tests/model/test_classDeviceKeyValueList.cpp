/*
 * Checks the list that stores channel values under a device name and a parameter key, and the two
 * functions that carry values between that list and a DMX output. The first four tests use a bare
 * list: entries, activation and verification, key parsing, XML. The last one reads two patched
 * fixtures into a list, moves one of them and writes the list back. Channel types serve as keys
 * for known roles and negative numbers for positions in the fixture, so values can follow a new
 * start address.
 */
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDeviceKeyValueList.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {
TEST(DeviceKeyValueList, EntriesAndBounds) {
  TDeviceKeyValueList l;
  EXPECT_EQ(l.GetDeviceName(0), "");
  EXPECT_EQ(l.GetParamId(0), 0);
  EXPECT_FALSE(l.GetActive(0));
  EXPECT_EQ(l.GetValue(0), -1);
  EXPECT_EQ(l.GetValueFine(0), -1);
  EXPECT_EQ(l.GetValueAsString(3), "0");
  // The fine value 7 is stored and cleared first, so that the plain entry added next proves no
  // fine value lingers at index 0.
  l.AddValueWithFine("MH1", CHANNEL_PAN, true, 10, 7);
  l.Clear();
  l.AddValue("MH1", CHANNEL_PAN, true, 10);
  EXPECT_EQ(l.GetValueFine(0), 0);
  l.AddValueWithFine("MH1", CHANNEL_TILT, false, 20, 5);
  // Names match by exact case. The list now holds MH1 pan, MH1 tilt and mh1 tilt at 0, 1 and 2, so
  // the search must pass over index 1.
  l.AddValueWithFine("mh1", CHANNEL_TILT, true, 30, 6);
  EXPECT_EQ(l.Find("mh1", CHANNEL_TILT), 2);
  l.SetValueFine("MH1", CHANNEL_TILT, 9);
  l.SetValue("XX", CHANNEL_TILT, 1); // not found: nothing
  // Deleting index 0 must shift the fine values along with their entries: the 9 set on MH1 tilt
  // arrives at 0, the 6 at 1.
  l.Delete(0);
  EXPECT_EQ(l.GetValueFine(0), 9);
  EXPECT_EQ(l.GetValueFine(1), 6);
  l.RenameDevice("MH1", "Spot1");
  EXPECT_EQ(l.GetDeviceName(0), "Spot1");
  EXPECT_EQ(l.GetDeviceName(1), "mh1");
}

TEST(DeviceKeyValueList, ToggleAndVerify) {
  TDeviceKeyValueList l;
  l.AddValue("A", 1, false, 1);
  l.AddValue("A", 2, true, 2);
  l.AddValue("A", 3, false, 3);
  // One active entry is enough to switch the whole list off; a list without an active entry is
  // switched on.
  l.ToggleActive();
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(l.GetActive(i));
  l.ToggleActive();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(l.GetActive(i));

  l.SetValue("A", 2, -1);
  // An entry survives EndVerify only if it was verified since StartVerify and its value is not -1.
  // A/1 goes as unverified and A/2 for its -1, which leaves A/3 at index 0 and the new B/5 at 1.
  l.StartVerify();
  l.Verify("A", 2); // verified but -1: removed
  l.Verify("A", 3);
  l.Verify("B", 5); // appended with 0
  l.EndVerify();
  ASSERT_EQ(l.GetCount(), 2);
  EXPECT_EQ(l.GetParamId(0), 3);
  EXPECT_EQ(l.GetDeviceName(1), "B");
  EXPECT_EQ(l.GetValue(1), 0);
}

TEST(DeviceKeyValueList, ParamNameForms) {
  const std::pair<const char *, int32_t> cases[] = {
      {"12", 12}, {"DIM012", -12}, {"AB", 0}, {"ABCx", 0}, {"-3", -3}};
  for (const auto &[text, key] : cases)
    EXPECT_EQ(TDeviceKeyValueList::ParamIdFromName(text), key) << text;
  const QString pan = GlobalChannelDefinition[CHANNEL_PAN].OldCode56;
  ASSERT_FALSE(pan.isEmpty());
  EXPECT_EQ(TDeviceKeyValueList::ParamIdFromName(pan), CHANNEL_PAN);
}

TEST(DeviceKeyValueList, XmlDefaultsFineAndOldFiles) {
  TDeviceKeyValueList l;
  l.AddValueWithFine("A", -1, true, -1, 3);
  l.AddValueWithFine("A", -2, false, 0, 4);
  l.AddValueWithFine("A", -3, true, 255, 5);
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("x");
  // The second argument is the value to leave out: -1 drops the first entry, while the 0 passed
  // further down drops the second.
  l.getXML(root, -1);
  EXPECT_EQ(root.child("values").select_nodes("item").size(), 2u);
  EXPECT_FALSE(root.child("values").child("item").attribute("valueFine"));
  l.SetUseFine(true);
  TXMLNode root0 = doc->append_child("y");
  l.getXML(root0, 0);
  EXPECT_EQ(root0.child("values").select_nodes("item").size(), 2u);
  EXPECT_EQ(root0.child("values").child("item").attribute("valueFine").as_int(), 3);

  TDeviceKeyValueList r;
  r.Define(root0);
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetValue(1), 255);
  EXPECT_EQ(r.GetValueFine(1), 5);

  TXMLDocument old = GetNewXMLDocument();
  ReadKorvaneXMLText(old, "<x><values><item deviceName=\"P\" paramId=\"4\" paramName=\"DIM012\" active=\"1\" "
                          "value=\"9\"/><other deviceName=\"Q\" paramId=\"2\" active=\"0\" value=\"1\"/></values></x>");
  // paramName wins over paramId, so the first key is -12 and not 4. The element name does not
  // matter: "other" is read like "item".
  r.Define(DocumentElement(old));
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetParamId(0), -12);
  EXPECT_EQ(r.GetValueFine(0), 0);
  EXPECT_EQ(r.GetDeviceName(1), "Q");

  ReadKorvaneXMLText(old, "<x><values><item deviceName=\"P\" paramId=\"4\" value=\"9\"/></values></x>");
  // The missing "active" is what gets refused; a missing paramName was accepted just above.
  EXPECT_THROW(r.Define(DocumentElement(old)), EConvertError);
  r.Define(TXMLNode());
  EXPECT_EQ(r.GetCount(), 0);
}

struct KeyValueRig {
  TDevices devices;
  KeyValueRig() {
    auto pack = std::make_unique<TDevice>();
    pack->DeviceName = "Pack1";
    pack->FixType = ftDimmer;
    pack->StartChannel = 1;
    pack->ChannelCount = 6;
    pack->SetDimmerAvailable(true);
    pack->SetDimmerChannel(1);
    for (int i = 0; i < 6; ++i)
      pack->DimmerChannels.Add(i);
    devices.AddDevice(std::move(pack));
    auto mh = std::make_unique<TDevice>();
    mh->DeviceName = "MH1";
    mh->FixType = ftMovingHead;
    mh->StartChannel = 101;
    mh->ChannelCount = 70;
    mh->SetPanAvailable(true);
    mh->SetPanChannel(1);
    mh->SetDimmerAvailable(true);
    mh->SetDimmerChannel(70);
    devices.AddDevice(std::move(mh));
    devices.RefreshChannelTypes();
  }
};

TEST(SetGetDMXArrays, KeysFollowRolesAndPositions) {
  KeyValueRig rig;
  auto po = std::make_unique<TProcessOutput>();
  po->ResetChannelsFull();
  po->channels[101] = 77;
  po->channels[170] = 200;
  TDeviceKeyValueList l;
  SetDeviceKeyValueList(*po, rig.devices, l);
  ASSERT_GE(l.GetCount(), 6);
  for (int p = 1; p <= 6; ++p)
    EXPECT_EQ(l.GetParamId(p - 1), -p) << p;
  // MH1: pan, untyped channels 2..64, dimmer; 65..69 untyped beyond 64 are left out.
  EXPECT_EQ(l.GetCount(), 6 + 1 + 63 + 1);
  EXPECT_EQ(l.Find("MH1", -65), -1);
  EXPECT_EQ(l.GetValue(l.Find("MH1", CHANNEL_PAN)), 77);
  EXPECT_EQ(l.GetValue(l.Find("MH1", CHANNEL_DIMMER)), 200);
  EXPECT_EQ(l.GetValue(l.Find("MH1", -2)), -1);

  // Re-patched: the values follow the fixture.
  rig.devices.GetDevice("MH1")->StartChannel = 301;
  rig.devices.RefreshChannelTypes();
  auto out = std::make_unique<TProcessOutput>();
  out->ResetChannelsFull();
  // These three entries must be skipped. Written blindly, key -7 of Pack1 would land on channel 1
  // + 7 - 1 = 7, which is checked to stay at -1.
  l.AddValue("Gone", CHANNEL_PAN, true, 5);
  l.AddValue("Pack1", -7, true, 5);         // outside the fixture
  l.AddValue("MH1", CHANNEL_TILT, true, 5); // type the fixture lacks
  GetDeviceKeyValueList(*out, rig.devices, &l);
  EXPECT_EQ(out->channels[301], 77);
  EXPECT_EQ(out->channels[370], 200);
  EXPECT_EQ(out->channels[101], -1);
  EXPECT_EQ(out->channels[7], -1);
  GetDeviceKeyValueList(*out, rig.devices, nullptr);
}
} // namespace
