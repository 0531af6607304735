/*
 * Drives TVisualizerLink against a recording UDP factory and checks the bytes that leave it. The
 * fixture builds a location and a device list, lets GetFull3D turn them into records, sends these
 * through a link and returns the recorded datagrams, which the tests decode by offset. A full send
 * is a '*' header with the number of datagrams, itself included, then '+' records and '!' pixel
 * layouts; live updates start with '1', '2' or '3'. The last test repeats this over the real
 * loopback with tshark watching.
 */
#include "Library3dTestUtil.h"
#include "common/ChildProcesses.h"
#include "model/ChannelDefinition.h"
#include "model/classProcessOutputExt.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "interfaces/NetTestUtil.h"
#include "platform/classUDPFactory.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps every datagram and, between them, the pauses the link asked for ("p2").
struct FakeUdp : IUDPFactory {
  std::vector<std::string> wire; // each datagram as bytes, or "p<ms>" for a pause
  std::vector<std::string> sentFrom, sentTo;
  bool connectOk = true;
  int connects = 0;
  bool Connect(const QString &, uint16_t, bool, const TUDPReadHandler &) override {
    ++connects;
    return connectOk;
  }
  bool Connected(const QString &) const override { return connects > 0 && connectOk; }
  bool Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
            uint16_t port) override {
    EXPECT_EQ(port, TVisualizerLink::PORT);
    sentFrom.push_back(bindIP.toStdString());
    sentTo.push_back(destination.toStdString());
    wire.emplace_back(reinterpret_cast<const char *>(bytes), size);
    return false; // a failed datagram must not stop the others
  }
  QString LastError() const override { return QStringLiteral("refused"); }
  // The callback captures this fake, so the fake must outlive the link it is given to; the tests
  // declare it first.
  TVisualizerLink::TPause pause() {
    return [this](int ms) { wire.push_back("p" + std::to_string(ms)); };
  }
  // The leading 'p' tells pauses from datagrams, which works because the message kinds tested here
  // start with '*', '+', '!' or a digit.
  std::vector<std::string> datagrams() const {
    std::vector<std::string> out;
    for (const std::string &w : wire)
      if (w[0] != 'p')
        out.push_back(w);
    return out;
  }
};

// Reads n little-endian bytes from the highest down. Two- and four-byte fields are sign-extended:
// 78 EC FF FF gives -5000, not 4294962296.
int64_t le(const std::string &b, size_t at, size_t n) {
  int64_t v = 0;
  for (size_t i = n; i-- > 0;)
    v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return n == 2 ? static_cast<int16_t>(v) : n == 4 ? static_cast<int32_t>(v) : v;
}
// The count goes in byte by byte because its zero bytes would end a C string; header(4) is 2A 04
// 00 00 00.
std::string header(uint32_t count) {
  return std::string("*") + char(count & 0xFF) + char(count >> 8 & 0xFF) + char(count >> 16 & 0xFF) + char(count >> 24);
}

struct Link : ::testing::Test {
  TProgramFolder3d folder;
  T3dLocations locations;
  TDevices devices;
  FakeUdp udp;
  // A null location gives an empty list. The result holds everything udp has recorded so far, not
  // just this send, so a test that sends again must clear udp.wire or allow for the earlier
  // datagrams.
  std::vector<std::string> FullSend(T3dLocation *location) {
    TVis3DRecordList list;
    if (location)
      location->GetFull3D(list, devices);
    TVisualizerLink link(udp, "0.0.0.0", "127.0.0.1", udp.pause());
    link.FullSend(list);
    return udp.datagrams();
  }
  TDevice *AddFixture(TFixtureType type, const QString &name) {
    auto d = std::make_unique<TDevice>();
    d->FixType = type;
    // Counted before the device joins the list, so the starts are 1, 21, 41, 61.
    d->StartChannel = 1 + devices.Count() * 20;
    d->DeviceName = name;
    return devices.AddDevice(std::move(d));
  }
};

// One cube makes three records: the location's start D, the cube U and the location's end E. The
// header makes it 4 datagrams, and the pause fills the fifth place in wire.
TEST_F(Link, OneCubeLocationGoldenBytes) {
  T3dLocation *loc = locations.Add();
  TGLSceneObject *cube = loc->AddCube("box");
  cube->SetPosition(1.25f, 0, -0.5f);
  cube->SetTurnAngle(90);
  FullSend(loc);
  ASSERT_EQ(udp.wire.size(), 5u);
  EXPECT_EQ(udp.wire[0], header(4));
  EXPECT_EQ(udp.wire[2], "p2"); // one pause, after the first record only
  const std::string d = udp.wire[1], u = udp.wire[3], e = udp.wire[4];
  struct Case {
    const std::string &rec;
    char kind;
    int64_t command, id;
  };
  // The command number counts the records from 1, while the id names the object: D and E share the
  // location's 1, and the cube between them has 2.
  for (const Case &c : {Case{d, 'D', 1, 1}, Case{u, 'U', 2, 2}, Case{e, 'E', 3, 1}}) {
    ASSERT_EQ(c.rec.size(), 91u);
    EXPECT_EQ(c.rec[0], '+');
    EXPECT_EQ(le(c.rec, 1, 4), c.command);
    EXPECT_EQ(le(c.rec, 5, 4), c.id);
    EXPECT_EQ(c.rec[9], c.kind);
  }
  // Lengths and scales travel in ten-thousandths and angles in tenths of a degree: x is 1.25 *
  // 10000 = 12500, z is -5000, a scale of 1 is 10000 and 90 degrees is 900.
  EXPECT_EQ(le(u, 22, 4), 12500);
  EXPECT_EQ(le(u, 30, 4), -5000);
  EXPECT_EQ(le(u, 10, 4), 10000);
  EXPECT_EQ(le(u, 38, 2), 900);
  EXPECT_EQ(d.substr(10), e.substr(10)); // the end repeats the start's placement
  // The records a location owns are never numbered in place.
  EXPECT_EQ(le(std::string(reinterpret_cast<const char *>(cube->wKVis3aCreateObj.Datagram().data()), 91), 1, 4), 0);
}

TEST_F(Link, PrimitivesCarryKindAndEmissionAndLibraryObjectsUseNoId) {
  T3dLocation *loc = locations.Add();
  loc->AddCylinder("c");
  loc->AddCone("o");
  loc->AddSphere("s")->SetSelected(true);
  loc->AddFrustrum("f");
  Tgl3dobject *lib = loc->Addgl3dobject("lib", {}, {});
  // With this number set, the object goes out as a single X record that carries the 7, and its
  // child "hidden" is not sent.
  lib->wHDObjectId = 7;
  lib->AddCube("hidden");
  loc->AddCube("after");
  const auto dg = FullSend(loc);
  ASSERT_EQ(dg.size(), 9u); // header, D, Y, O, S, F, X, U, E
  std::string kinds;
  for (size_t i = 1; i < dg.size(); ++i)
    kinds += dg[i][9];
  EXPECT_EQ(kinds, "DYOSFXUE");
  EXPECT_EQ(static_cast<uint8_t>(dg[4][40]), 255); // the selected sphere goes out red
  EXPECT_EQ(dg[4][41] | dg[4][42], 0);
  EXPECT_EQ(le(dg[6], 5, 4), 0);
  EXPECT_EQ(le(dg[6], 45, 2), 7);
  // The location has id 1 and the four primitives 2 to 5, so the cube after the library object
  // gets 6.
  EXPECT_EQ(le(dg[7], 5, 4), 6); // the library object took no id
  EXPECT_EQ(le(dg[8], 5, 4), 1);
}

// Of four devices two are sent. Their records come after the location's E and continue its command
// numbers, so Wash Left is 3 and Head is 4.
TEST_F(Link, FixturesFollowTheLocationPlacedOrRaw) {
  T3dLocation *loc = locations.Add();
  TDevice *wash = AddFixture(ftLEDRGBRound, "Wash Left");
  AddFixture(ftDimmer, "dim"); // no kind: not sent
  AddFixture(ftMovingHead, "Spot")->IsForSuperColor = true;
  AddFixture(ftMovingHead, "Head");
  auto placement = std::make_unique<T3dconfig>();
  placement->AddReal("pos.x", 2.5f);
  placement->AddReal("turnangle", 45);
  // The placement is found by fixture name, so it reaches Head alone: 2.5 becomes 25000 and 45
  // degrees becomes 450.
  loc->fixturesConfig->addFixtureConfig("Head", std::move(placement));
  const auto dg = FullSend(loc);
  ASSERT_EQ(dg.size(), 5u); // header, D, E, Wash Left, Head
  EXPECT_EQ(dg[0], header(5));
  const std::string &w = dg[3], &h = dg[4];
  EXPECT_EQ(w[9], 'P');
  EXPECT_EQ(le(w, 5, 4), 0);
  // The name field runs from offset 61 to the record's end at 91: nine letters, then 21 zero
  // bytes.
  EXPECT_EQ(w.substr(61), std::string("Wash Left") + std::string(21, '\0'));
  EXPECT_EQ(le(w, 10, 4), 1); // no placement entry: raw scale 1 at the origin
  EXPECT_EQ(le(w, 14, 4), 1);
  EXPECT_EQ(le(w, 22, 4) | le(w, 26, 4) | le(w, 30, 4), 0);
  EXPECT_EQ(h[9], 'M');
  EXPECT_EQ(le(h, 1, 4), 4);
  // The two devices left out still occupy indexes 1 and 2, so this number follows the device list
  // and not the order of sending.
  EXPECT_EQ(le(h, 5, 4), 3); // the fixture's index in the show
  EXPECT_EQ(le(h, 22, 4), 25000);
  EXPECT_EQ(le(h, 38, 2), 450);
  // Wash Left went out as command 3, yet the device's own record still holds 0, so the numbering
  // must not be written back to it.
  EXPECT_EQ(wash->wKVis3aCreateObj.GetCommandID(), 0u);
}

// 19 cubes plus D and E make 21 records, just enough to reach a third pause. At the first pause
// the header and one record are out, so sent - 1 is 1.
TEST_F(Link, PauseFollowsEveryTenthRecordStartingWithTheFirst) {
  T3dLocation *loc = locations.Add();
  for (int i = 0; i < 19; ++i)
    loc->AddCube({});
  FullSend(loc); // 21 records
  std::vector<size_t> pausedAfter;
  size_t sent = 0;
  for (const std::string &w : udp.wire)
    if (w[0] == 'p')
      pausedAfter.push_back(sent - 1); // datagrams after the header
    else
      ++sent;
  EXPECT_EQ(pausedAfter, (std::vector<size_t>{1, 11, 21}));
}

// The header counts itself, so an empty scene is announced with 1 and not 0. Both sends land in
// the same udp.wire, though they come from two links.
TEST_F(Link, NoLocationAndClearSendTheHeaderWithOne) {
  FullSend(nullptr);
  TVisualizerLink link(udp, "0.0.0.0", "127.0.0.1", udp.pause());
  link.Clear();
  EXPECT_EQ(udp.wire, (std::vector<std::string>{header(1), header(1)}));
}

// Both addresses must be numeric IPv4: a host name, a trailing space, an empty string or an octet
// of 300 leaves the link unready, as does a Connect that fails. An unready link sends nothing.
TEST_F(Link, BadDestinationOrFailedBindLeavesTheLinkSilent) {
  struct Case {
    const char *local, *destination;
    bool connectOk, ready;
  };
  const Case cases[] = {{"0.0.0.0", "127.0.0.1", true, true},  {"0.0.0.0", "visualiser.local", true, false},
                        {"0.0.0.0", "127.0.0.1 ", true, false}, {"0.0.0.0", "", true, false},
                        {"127.0.0.1", "127.0.0.1", false, false}, {"300.0.0.1", "127.0.0.1", true, false}};
  for (const Case &c : cases) {
    FakeUdp fake;
    fake.connectOk = c.connectOk;
    TVisualizerLink link(fake, c.local, c.destination, fake.pause());
    link.Clear();
    EXPECT_EQ(link.Ready(), c.ready) << c.destination;
    link.FullSend({});
    // Clear and the full send of an empty list give one header each, and without records there is
    // no pause.
    EXPECT_EQ(fake.wire.size(), c.ready ? 2u : 0u) << c.destination;
  }
  FakeUdp bound;
  TVisualizerLink link(bound, "127.0.0.1", "127.0.0.1", bound.pause());
  link.Clear();
  EXPECT_EQ(bound.sentFrom, std::vector<std::string>{"127.0.0.1"});
}

// The dimmer and the IsForSuperColor head send nothing, so each call gives two datagrams. Four
// entries in wire also show that updates bring no pauses.
TEST_F(Link, UpdatesGoOutUnchangedInDeviceOrder) {
  AddFixture(ftLEDRGBRound, "par");
  AddFixture(ftDimmer, "dim");
  AddFixture(ftMovingHead, "pixel")->IsForSuperColor = true;
  TDevice *head = AddFixture(ftMovingHead, "head");
  head->ChannelType[CHANNEL_GOBOROT] = 1;
  head->ChannelAvalability[CHANNEL_GOBOROT] = true;
  // No full send runs in this test, so each device is asked for its 3D kind here, before the first
  // update.
  for (int i = 0; i < devices.Count(); ++i)
    devices[i]->Get3DFixtureType();
  auto po = std::make_unique<TProcessOutputExt>();
  // The head is the fourth device and starts at 1 + 3 * 20 = 61; gobo rotation is its channel 1,
  // so the value belongs at index 61.
  po->channels[static_cast<size_t>(head->StartChannel)] = 20;
  TVisualizerLink link(udp, "0.0.0.0", "127.0.0.1", udp.pause());
  link.SendUpdates(devices, *po);
  link.SendUpdates(devices, *po);
  ASSERT_EQ(udp.wire.size(), 4u);
  for (size_t tick = 0; tick < 2; ++tick) {
    const std::string &par = udp.wire[2 * tick], &h = udp.wire[2 * tick + 1];
    EXPECT_EQ(par.size(), 8u);
    EXPECT_EQ(par[0], '1');
    EXPECT_EQ(le(par, 1, 2), 0);
    EXPECT_EQ(h.size(), 23u);
    EXPECT_EQ(h[0], '2');
    EXPECT_EQ(le(h, 1, 2), 3);
    // The angle is carried over between calls: the same input gives 3 on the first and 6 on the
    // second.
    EXPECT_EQ(le(h, 17, 2), 3 * static_cast<int64_t>(tick + 1)); // gobo rotation at 20 adds 3
  }
}

TEST_F(Link, LedPanelsSendTheirPixelLayoutAndMatrixUpdates) {
  T3dLocation *loc = locations.Add();
  // A mapped panel with 260 used cells of 300: its layout takes two "!" records.
  TDevice *mapped = AddFixture(ftLEDPanel, "mapped");
  mapped->SetLedFrameFillMode(4);
  mapped->SetLedFrameCols(30);
  mapped->SetLedFrameRows(10);
  std::fill(mapped->aCustomLEDMap.begin(), mapped->aCustomLEDMap.end(), 0);
  std::fill_n(mapped->aCustomLEDMap.begin(), 260, 1);
  // A plain 10 x 30 panel: no layout, 300 pixels in two matrix updates.
  TDevice *plain = AddFixture(ftLEDPanel, "plain");
  plain->SetLedFrameCols(10);
  plain->SetLedFrameRows(30);
  // AddFixture gave this panel channel 21, which lies within the pixels of the panel before it.
  plain->StartChannel = 1000;
  const auto dg = FullSend(loc);
  std::string kinds;
  for (const std::string &d : dg)
    kinds += d[0] == '+' ? std::string(1, d[9]) : d.substr(0, 1);
  EXPECT_EQ(kinds, "*DEV!!N");
  ASSERT_EQ(dg.size(), 7u);
  EXPECT_EQ(dg[0], header(7));
  const std::string &first = dg[4], &second = dg[5];
  // Seven leading bytes (kind, object number, sequence) and 250 pairs of two-byte column and row:
  // 7 + 250 * 4 = 1007. The size stays the same when few pairs are used.
  ASSERT_EQ(first.size(), 1007u);
  ASSERT_EQ(second.size(), 1007u);
  // The create records carry their place in the send; the layout records keep the object
  // number of their fixture (the one its create record and its updates carry), then their
  // sequence.
  EXPECT_EQ(le(dg[3], 1, 4), 3);
  // The layout records use up the numbers 4 and 5 without carrying them, so the plain panel is 6.
  EXPECT_EQ(le(dg[6], 1, 4), 6);
  const int64_t mappedId = le(dg[3], 5, 4);
  EXPECT_EQ(le(first, 1, 4), mappedId);
  EXPECT_EQ(le(second, 1, 4), mappedId);
  EXPECT_NE(le(dg[6], 5, 4), mappedId);
  EXPECT_EQ(le(first, 5, 2), 0);
  EXPECT_EQ(le(second, 5, 2), 1);
  // The second layout record: 10 pixels, then 240 places of 9999.
  const size_t pairs = 7;
  // The second record starts at pixel 250, so its pair 9 is pixel 259, counted from 0 along the
  // rows: 259 = 8 * 30 + 19.
  EXPECT_EQ(le(second, pairs + 9 * 4, 2), 19); // pixel 259: column 19, row 8
  EXPECT_EQ(le(second, pairs + 9 * 4 + 2, 2), 8);
  for (size_t i = 10; i < 250; ++i) {
    EXPECT_EQ(le(second, pairs + i * 4, 2), 9999) << i;
    EXPECT_EQ(le(second, pairs + i * 4 + 2, 2), 9999) << i;
  }

  // The full send above was recorded in the same fake and would be mixed with the updates.
  udp.wire.clear();
  auto po = std::make_unique<TProcessOutputExt>();
  TVisualizerLink link(udp, "0.0.0.0", "127.0.0.1", udp.pause());
  link.SendUpdates(devices, *po);
  // A pause would appear here as a 'p' entry, so the comparison also shows that none was asked
  // for.
  std::vector<std::pair<char, size_t>> updates;
  for (const std::string &d : udp.wire)
    updates.emplace_back(d[0], d.size());
  EXPECT_EQ(updates, (std::vector<std::pair<char, size_t>>{{'3', 912}, {'3', 912}, {'3', 912}}));
}

// tshark on the loopback sees every record kind at its size, and the header and numbering of a
// one-cube location's full send. Skipped (with the reason) where tshark cannot capture.
TEST_F(Link, TsharkSeesEveryRecordKindOnTheLoopback) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TArtNetCapture cap(QStringLiteral("127.0.0.1"), 80, TVisualizerLink::PORT);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();
  // Sent without devices, this location gives D, U and E under a header with 4. The stage's header
  // has a higher count, so the 4 picks out this send in the capture.
  T3dLocation *cubeOnly = locations.Add();
  cubeOnly->AddCube("box");
  TVis3DRecordList cubeList;
  TDevices none;
  cubeOnly->GetFull3D(cubeList, none);

  T3dLocation *stage = locations.Add();
  AddFixture(ftLEDRGBRound, "par");
  TDevice *head = AddFixture(ftMovingHead, "head");
  head->ChannelType[CHANNEL_GOBOROT] = 1;
  head->ChannelAvalability[CHANNEL_GOBOROT] = true;
  TDevice *panel = AddFixture(ftLEDPanel, "panel");
  panel->SetLedFrameFillMode(4);
  panel->SetLedFrameCols(30);
  panel->SetLedFrameRows(10);
  std::fill(panel->aCustomLEDMap.begin(), panel->aCustomLEDMap.end(), 1);
  TVis3DRecordList stageList;
  stage->GetFull3D(stageList, devices);
  auto po = std::make_unique<TProcessOutputExt>();

  TUDPFactory pool;
  TVisualizerLink link(pool, "127.0.0.1", "127.0.0.1", [](int) {});
  cap.SendUntilCaptured([&] {
    link.FullSend(cubeList);
    link.FullSend(stageList);
    link.SendUpdates(devices, *po);
    link.Clear();
  });
  ASSERT_TRUE(cap.HasFile()) << cap.Log().toStdString();
  const QStringList payloads = cap.Fields({"data.data"}, QStringLiteral("udp"));
  ASSERT_FALSE(payloads.isEmpty());
  // Pairing the first byte with the size makes a record of the right kind but the wrong length
  // fail.
  std::set<std::pair<char, qsizetype>> kinds;
  bool cubeSendSeen = false;
  for (qsizetype i = 0; i < payloads.size(); ++i) {
    const QByteArray b = QByteArray::fromHex(payloads[i].toLatin1());
    if (!b.isEmpty())
      kinds.emplace(b[0], b.size());
    // The capture can end early, so the three records after the header must be there before their
    // numbers are compared; they read 01000000, 02000000 and 03000000.
    if (b.toHex() == "2a04000000" && i + 3 < payloads.size()) {
      cubeSendSeen = true;
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(QByteArray::fromHex(payloads[i + k].toLatin1()).mid(1, 4).toHex(),
                  QByteArray::number(k).rightJustified(2, '0') + "000000");
    }
  }
  EXPECT_TRUE(cubeSendSeen);
  // The panel's layout records name the panel's object number, the one its create record carries
  // after its running number; the clear message closes the capture.
  const auto bytesOf = [&payloads](qsizetype i) { return QByteArray::fromHex(payloads[i].toLatin1()); };
  int layouts = 0;
  for (qsizetype i = 1; i < payloads.size(); ++i) {
    const QByteArray b = bytesOf(i);
    if (b.isEmpty() || b[0] != '!')
      continue;
    // Layout records come straight after their panel's create record, so walking back to the
    // nearest '+' finds it: one step for the first, two for the second.
    qsizetype create = i - 1;
    while (create > 0 && bytesOf(create)[0] != '+')
      --create;
    if (bytesOf(create)[0] != '+')
      continue; // the capture began inside the panel's records
    EXPECT_EQ(b.mid(1, 4).toHex(), bytesOf(create).mid(5, 4).toHex()) << "layout record " << i;
    ++layouts;
  }
  // Without this the loop above would also pass when it found no layout to compare.
  EXPECT_GT(layouts, 0);
  EXPECT_TRUE(std::any_of(payloads.begin(), payloads.end(),
                          [](const QString &p) { return p.toLatin1() == "2a01000000"; }))
      << "the clear message";
  for (const std::pair<char, qsizetype> &k : std::vector<std::pair<char, qsizetype>>{
           {'*', 5}, {'+', 91}, {'!', 1007}, {'1', 8}, {'2', 23}, {'3', 912}})
    EXPECT_TRUE(kinds.count(k)) << k.first << " " << k.second;
}

} // namespace
