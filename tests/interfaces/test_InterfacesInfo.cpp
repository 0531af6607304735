// The interface list: its XML form, the add operations, equality, text summaries, the connect
// order and the per-cycle sending with half speed.
#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "interfaces/ArtNetInput.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"
#include "platform/Rtl.h"
#include "ui/language.h"

namespace {
// The attribute order and values are those getXML writes, because the round trip compares the
// whole text.
const char *kExample =
    "<interfaces simple=\"False\" simpleIP=\"0.0.0.0\">\n"
    "  <interface port=\"0.0.0.0\" destination=\"255.255.255.255\" interfacetype=\"Art-Net Controller (OUTPUT)\" "
    "universe=\"0\" universeartnet=\"0\" halfspeed=\"False\" notes=\"\" />\n"
    "</interfaces>\n";

TXMLDocument Parse(const QByteArray &xml) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  return doc;
}
}  // namespace

TEST(InterfacesInfo, StoredExampleReadsAndWritesBackUnchanged) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  TXMLDocument in = Parse(kExample);
  list.Define(DocumentElement(in));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.SimpleMode());
  EXPECT_EQ(list.SimpleIP(), "0.0.0.0");
  EXPECT_EQ(list[0].InterfaceType(), INTERFACE_TYPE_ART_NET_SERVER);
  EXPECT_EQ(list[0].Destination(), "255.255.255.255");
  EXPECT_FALSE(list[0].HalfSpeed());

  TXMLDocument out = GetNewXMLDocument();
  // getXML fills an element the caller provides, so the "interfaces" element has to exist first.
  list.getXML(AddChild(*out, "interfaces"));
  EXPECT_EQ(KorvaneXMLText(out), KorvaneXMLText(in));

  // Writing again into the element it was read from replaces the entries, never doubles them.
  list.getXML(DocumentElement(in));
  EXPECT_EQ(KorvaneXMLText(out), KorvaneXMLText(in));
}

TEST(InterfacesInfo, MissingAttributesTakeTheirDefaults) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  // The first child has no attributes at all; the second has a foreign name and an attribute the
  // list does not know.
  TXMLDocument doc = Parse("<interfaces><interface/><other a=\"1\"/></interfaces>");
  list.Define(DocumentElement(doc));
  EXPECT_FALSE(list.SimpleMode());
  EXPECT_EQ(list.SimpleIP(), "");
  ASSERT_EQ(list.Count(), 2);
  const TInterfaceInfo &e = list[0];
  // The controller type is the default for a child named "interface" only; the other child is left
  // with an empty type.
  EXPECT_EQ(e.InterfaceType(), INTERFACE_TYPE_ART_NET_SERVER);
  EXPECT_EQ(e.Universe(), 0);
  EXPECT_EQ(e.UniverseArtNet(), 0);
  EXPECT_EQ(e.Port(), "");
  EXPECT_EQ(e.Destination(), "");
  EXPECT_FALSE(e.HalfSpeed());
  EXPECT_EQ(e.ChannelCount(), 512);
  // A child that is not "interface" still yields an entry, with no type and no runtime interface.
  EXPECT_EQ(list[1].InterfaceType(), "");
  // ConnectAllInterfaces passes over a type it cannot create without throwing. An entry with no
  // runtime interface then reports an error, so the failure shows in its status.
  list.ConnectAllInterfaces();
  EXPECT_FALSE(list[1].ExternalInterface);
  EXPECT_TRUE(list[1].GetError());
  EXPECT_EQ(list[1].GetStatus(), "ERROR");
}

TEST(InterfacesInfo, NonNumericUniverseThrowsAndKeepsTheList) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServer("0.0.0.0", "127.0.0.1", true, "keep me");
  TXMLDocument doc = Parse("<interfaces simple=\"True\"><interface universe=\"two\"/></interfaces>");
  // simple="True" comes before the bad number, yet the mode stays as it was too: Define changes
  // nothing until the whole element has been read.
  EXPECT_THROW(list.Define(DocumentElement(doc)), EConvertError);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Notes(), "keep me");
  EXPECT_FALSE(list.SimpleMode());
}

TEST(InterfacesInfo, AddOperations) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  EXPECT_TRUE(list.AddArtNetServerWithArtNetUniverse("0.0.0.0", "2.0.0.1", 7, false, ""));
  // The same destination and Art-Net universe are already there, so the call returns null and adds
  // nothing. Callers must check the pointer before using it. Another destination with the same
  // universe is accepted.
  EXPECT_FALSE(list.AddArtNetServerWithArtNetUniverse("0.0.0.0", "2.0.0.1", 7, false, ""));
  EXPECT_TRUE(list.AddArtNetServerWithArtNetUniverse("0.0.0.0", "2.0.0.2", 7, false, ""));
  EXPECT_EQ(list.Count(), 2);
  // A number past the last universe, 511, falls back to universe 0 rather than being refused.
  EXPECT_EQ(list.AddArtNetServerWithArtNetUniverse("0.0.0.0", "2.0.0.2", 600, false, "")->Universe(), 0);

  // The limits differ by field: an Art-Net universe above 255 is held at 255, while a universe of
  // 512, as on the next line, turns into 0.
  EXPECT_EQ(list.AddArtNetServerWithUniverse("0.0.0.0", "2.0.0.3", 300, true, "")->UniverseArtNet(), 255);
  EXPECT_EQ(list.AddArtNetServerWithUniverseAndArtNetUniverse("0.0.0.0", "x", 3, 512, true, "")->Universe(), 0);
  // KiNET outputs carry an Art-Net universe in the list as well, though it does not change what
  // they send.
  auto *k = list.AddKiNETServerWithUniverseAndArtNetUniverse("0.0.0.0", "10.0.0.5", 2, 2, false, "");
  EXPECT_EQ(k->InterfaceType(), INTERFACE_TYPE_KINET_SERVER);
  EXPECT_EQ(k->AsText(), "KiNET v2 (OUTPUT) 0.0.0.0>10.0.0.5 - U:2 AN:2");
  EXPECT_TRUE(list.HasControllerForDMXUniverse(2));
  EXPECT_FALSE(list.HasControllerForDMXUniverse(9));

  TInterfacesInfo nodes(pool);
  auto *n3 = nodes.AddArtNetNodeWithUniverse("0.0.0.0", 3, "");
  ASSERT_TRUE(n3);
  EXPECT_EQ(n3->Universe(), 3);
  // An input slot can be taken only once through this call, so a second node on slot 3 gives null.
  EXPECT_FALSE(nodes.AddArtNetNodeWithUniverse("1.2.3.4", 3, ""));  // any bind address
  auto *n20 = nodes.AddArtNetNodeWithUniverse("0.0.0.0", 20, "");
  ASSERT_TRUE(n20);
  // Slot 20 does not exist, so the node gets 4, the one after the last input's 3.
  EXPECT_EQ(n20->Universe(), 4);
  EXPECT_TRUE(n20->HalfSpeed());  // kept true on inputs, where it means nothing
  EXPECT_FALSE(nodes.HasHalfSpeedOutput());
  EXPECT_EQ(nodes.AddArtNetNode("0.0.0.0", 40, "")->Universe(), 15);
  // This call holds 30 at 15 and adds the node although the line above has already used slot 15:
  // it does not look for duplicates.
  EXPECT_EQ(nodes.AddArtNetNodeWithUniverseArtNetUniverse("0.0.0.0", 9, 30, "")->Universe(), 15);
}

TEST(InterfacesInfo, GetNextInputFollowsTheLastInputInListOrder) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  EXPECT_EQ(list.GetNextInput(), 0);
  list.AddArtNetNodeWithUniverseArtNetUniverse("0.0.0.0", 1, 5, "");
  list.AddArtNetServer("0.0.0.0", "1.1.1.1", false, "");
  list.AddArtNetNodeWithUniverseArtNetUniverse("0.0.0.0", 1, 2, "");
  // The last input in the list has slot 2, so the answer is 3. The higher slot 5 earlier in the
  // list and the controller in between play no part.
  EXPECT_EQ(list.GetNextInput(), 3);
  list.AddArtNetNodeWithUniverseArtNetUniverse("0.0.0.0", 1, 15, "");
  // After slot 15 the count starts again at 0.
  EXPECT_EQ(list.GetNextInput(), 0);
}

TEST(InterfacesInfo, EqualityIgnoresNotesAndSimpleIP) {
  TFakeUDPFactory pool;
  TInterfacesInfo a(pool), b(pool);
  a.SetSimpleIP("10.0.0.1");
  b.SetSimpleIP("10.0.0.2");
  a.AddArtNetServerWithUniverse("0.0.0.0", "2.255.255.255", 1, true, "left");
  a.AddArtNetNode("0.0.0.0", 3, "");
  // The entries are added in the opposite order and with other notes, so the lists are equal only
  // if neither counts.
  b.AddArtNetNode("0.0.0.0", 3, "other");
  b.AddArtNetServerWithUniverse("0.0.0.0", "2.255.255.255", 1, true, "right");
  EXPECT_TRUE(a.EqualAsInterfaceInfo(b));
  // ChangeSpeed switches the entry at that index between half and full speed, so the second call
  // below restores it. Index 1 is the controller in this list.
  b.ChangeSpeed(1);
  EXPECT_FALSE(a.EqualAsInterfaceInfo(b));
  b.ChangeSpeed(1);
  b.SetSimpleMode(true);
  EXPECT_FALSE(a.EqualAsInterfaceInfo(b));
  b.SetSimpleMode(false);
  b.Delete(7);  // past the end: ignored
  b.Delete(0);
  EXPECT_FALSE(a.EqualAsInterfaceInfo(b));
}

TEST(InterfacesInfo, AsTextSummarises) {
  // AsText uses translated words, so the language is set before the text is compared. It is global
  // and stays in force after this case.
  wpLanguage = "en";
  pConfigLanguage();
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServer("0.0.0.0", "255.255.255.255", true, "");
  list.AddArtNetNode("0.0.0.0", 1, "");
  // The node has no destination, so nothing stands between ">" and the dash.
  EXPECT_EQ(list.AsText(), "Advanced mode\r\nController (OUTPUT) 0.0.0.0>255.255.255.255 - U:0 AN:0\r\n"
                           "Node (INPUT) 0.0.0.0> - U:1 AN:1\r\n");
  list.SetSimpleMode(true);
  EXPECT_TRUE(list.AsText().startsWith("Simplified mode\r\n"));
}

TEST(InterfacesInfo, InputsConnectFirstAndDisconnectFreesEverySlot) {
  // The input slots are global, and a node connects into them. Resetting here and at the end keeps
  // this case apart from its neighbours.
  ResetArtNetInput();
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServer("0.0.0.0", "127.0.0.1", false, "");
  list.AddKiNETServerWithUniverse("0.0.0.0", "127.0.0.1", 1, false, "");
  list.AddArtNetNode("0.0.0.0", 6, "");
  list.ConnectAllInterfaces();
  ASSERT_EQ(pool.connects.size(), 3u);
  // The node was added last but connects first; the outputs follow in list order, Art-Net on 6454
  // and then KiNET on 6038.
  EXPECT_TRUE(pool.connects[0].isInput);
  EXPECT_EQ(pool.connects[1].port, 6454);
  EXPECT_EQ(pool.connects[2].port, 6038);
  EXPECT_EQ(wpInputArtNetUniverse[6], 6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(list[i].GetError());
    EXPECT_EQ(list[i].GetStatus(), "");
  }
  list.DisconnectAllInterfaces();
  // Disconnecting gives the slot back, so packets for universe 6 no longer land in it.
  EXPECT_EQ(wpInputArtNetUniverse[6], -1);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(list[i].ExternalInterface);
  ResetArtNetInput();
}

TEST(InterfacesInfo, HalfSpeedControllerSendsEverySecondCycle) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverse("0.0.0.0", "10.0.0.1", 0, true, "half");
  list.AddArtNetServerWithUniverse("0.0.0.0", "10.0.0.2", 0, false, "full");
  list.AddArtNetNode("0.0.0.0", 0, "");
  list.ConnectAllInterfaces();
  auto out = std::make_unique<TDMXArrayExt>();
  out->fill(0);
  for (int cycle = 0; cycle < 50; ++cycle)
    list.ProcessExternalInterfaces(*out);
  int half = 0, full = 0;
  for (const auto &d : pool.sent)
    (d.destination == "10.0.0.1" ? half : full)++;
  // Sending on the first cycle and then on every other one gives cycles 1, 3 and so on up to 49,
  // which is 25 of 50.
  EXPECT_EQ(half, 25);
  EXPECT_EQ(full, 50);
  EXPECT_TRUE(list.HasHalfSpeedOutput());
  // The first cycle already sends the half-speed output.
  EXPECT_EQ(pool.sent[0].destination, "10.0.0.1");
  ResetArtNetInput();
}

TEST(InterfacesInfo, ReconnectPicksUpChangedSettings) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  auto *e = list.AddArtNetServerWithUniverse("0.0.0.0", "10.0.0.1", 0, false, "");
  list.ConnectAllInterfaces();
  // Disconnecting frees the runtime interfaces but keeps the entries, so the pointer e is still
  // valid when its settings change below.
  list.DisconnectAllInterfaces();
  e->SetDestination("10.0.0.9");
  e->SetUniverseArtNet(0x10005);  // only the low 16 bits reach the interface
  list.ConnectAllInterfaces();
  list.ProcessExternalInterfaces(TDMXArrayExt{});
  ASSERT_EQ(pool.sent.size(), 1u);
  EXPECT_EQ(pool.sent[0].destination, "10.0.0.9");
  // 0x10005 cut to 16 bits is 0x0005, which goes out as 05 00.
  EXPECT_EQ(pool.sent[0].bytes[14], 5);
  EXPECT_EQ(pool.sent[0].bytes[15], 0);
}
