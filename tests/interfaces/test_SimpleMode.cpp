// Simple mode over real loopback sockets: one ArtDmx per universe in use per cycle, and the
// adapter search by ArtPoll. Broadcasts are pointed at a loopback address of our own.
#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"
#include "ui/language.h"

namespace {
// Hands the universe refresh whatever the test put into list, so a patch is built by filling list
// first and then calling RefreshDMXUniversesInUseArray. The index is not checked and must stay
// below UniverseDeviceCount.
class TSimpleFixtures : public IUniverseDeviceList {
public:
  int UniverseDeviceCount() const override { return static_cast<int>(list.size()); }
  TUniverseFixture UniverseFixture(int index) const override { return list[index]; }
  std::vector<TUniverseFixture> list;
};

class SimpleMode : public ::testing::Test {
protected:
  // The universes in use are shared by the whole process, so each test ends by refreshing them
  // from an empty device list; otherwise its patch would leak into the next test.
  void TearDown() override { RefreshDMXUniversesInUseArray(TNoUniverseDevices{}); }
};

// Keeps what the search reports so that a test can count the steps per adapter afterwards. Start
// does not clear steps or finished, so a second search with the same object adds to the first
// one's record.
class TRecordingProgress : public ISearchProgress {
public:
  void Start(const QString &c, int max) override {
    caption = c;
    maximum = max;
  }
  void MoveNext(const QString &text) override { steps << text; }
  void Finish() override { finished = true; }
  QString caption;
  int maximum = 0;
  QStringList steps;
  bool finished = false;
};
}  // namespace

TEST_F(SimpleMode, BroadcastsOneArtDmxPerUniverseInUse) {
  const QString sinkIP = TestLoopback(1);
  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok) << sink.error.toStdString();

  TSimpleFixtures patch;
  TUniverseFixture a, b;
  // Channels count from 1 across all universes, 512 to each: 1 to 3 lie in universe 0, and 1025 =
  // 2 * 512 + 1 is the first channel of universe 2. Universe 1 stays unused and must not be sent.
  a.StartChannel = 1;
  a.ChannelCount = 3;
  b.StartChannel = 1025;
  b.ChannelCount = 1;
  patch.list = {a, b};
  RefreshDMXUniversesInUseArray(patch);

  TUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServer("0.0.0.0", "127.0.0.1", false, "");  // not used in simple mode
  list.SetSimpleMode(true);
  list.SetSimpleIP(TestLoopback(2));
  list.InterfaceSimple().BroadcastAddress = sinkIP;
  list.ConnectAllInterfaces();
  ASSERT_FALSE(list.InterfaceSimple().Error()) << list.InterfaceSimple().LastError.toStdString();
  EXPECT_FALSE(list[0].ExternalInterface);

  auto out = std::make_unique<TDMXArrayExt>();
  // Channels left at -1 go out as 0, which byte 19 shows below; a value above 255 keeps its low
  // byte, so 300 arrives as 44.
  out->fill(-1);
  (*out)[1] = 10;
  (*out)[1025] = 300;
  list.ProcessExternalInterfaces(*out);
  ASSERT_TRUE(sink.WaitFor(2));
  // WaitFor returns once two datagrams are here. The pause gives a surplus third one time to show
  // up, so that the count below means exactly two.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto got = sink.Received();
  ASSERT_EQ(got.size(), 2u);
  const uint8_t expectUniverse[] = {0, 2};
  for (int i = 0; i < 2; ++i) {
    const auto &d = got[i].bytes;
    // 18 header bytes and all 512 channels, although the first fixture uses only three of them;
    // bytes 16 and 17 hold that length with the high byte first, 0x0200.
    ASSERT_EQ(d.size(), 530u);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 13), Hex("41 72 74 2D 4E 65 74 00 00 50 00 0E 00"));
    EXPECT_EQ(d[13], expectUniverse[i]);
    EXPECT_EQ(d[14], expectUniverse[i]);
    EXPECT_EQ(d[15], 0);
    EXPECT_EQ(d[16], 0x02);
    EXPECT_EQ(d[17], 0x00);
  }
  EXPECT_EQ(got[0].bytes[18], 10);
  EXPECT_EQ(got[0].bytes[19], 0);
  EXPECT_EQ(got[1].bytes[18], 300 & 0xFF);
}

TEST_F(SimpleMode, EmptyPatchSendsNothing) {
  const QString sinkIP = TestLoopback(3);
  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  RefreshDMXUniversesInUseArray(TNoUniverseDevices{});
  TUDPFactory pool;
  TInterfacesInfo list(pool);
  list.SetSimpleMode(true);
  list.SetSimpleIP(TestLoopback(4));
  list.InterfaceSimple().BroadcastAddress = sinkIP;
  list.ConnectAllInterfaces();
  list.ProcessExternalInterfaces(TDMXArrayExt{});
  // Nothing may come, so the wait has to run out its 100 ms; a single datagram would end it early
  // and fail the test.
  EXPECT_FALSE(sink.WaitFor(1, std::chrono::milliseconds(100)));
}

TEST_F(SimpleMode, AnAdapterThatCannotBeBoundStopsSending) {
  TInterfaceSimple simple;
  simple.BroadcastAddress = TestLoopback(5);
  simple.Connect("192.0.2.1");
  EXPECT_TRUE(simple.Error());
  EXPECT_FALSE(simple.LastError.isEmpty());
  TDMXArrayExt out{};
  simple.Process(0, out);  // nothing, and no crash
}

TEST_F(SimpleMode, SearchTakesTheFirstAdapterThatIsAnswered) {
  const QString first = TestLoopback(6), second = TestLoopback(7), node = TestLoopback(8);
  uint32_t secondAddress;
  ParseIPv4(second, secondAddress);
  // A node that answers ArtPoll, but only polls coming from the second adapter.
  TUDPServer responder;
  responder.BindIP = node;
  responder.DefaultPort = ArtUDPPort;
  std::atomic<int> polls{0};
  responder.SetReadHandler([&](std::span<const uint8_t> d, const TUDPPeer &from) {
    const auto poll = BuildArtPoll();
    // With both end iterators given, std::equal compares the lengths too, so a longer datagram
    // that merely begins like a poll is ignored.
    if (!std::equal(d.begin(), d.end(), poll.begin(), poll.end()))
      return;
    ++polls;
    // The first adapter's poll is counted but gets no answer, which forces the search to give up
    // on it and move on.
    if (from.Address != secondAddress)
      return;
    // The smallest reply the search accepts here: the ID, whose closing zero comes from the zero
    // fill, and the opcode 0x2100 with its low byte first in bytes 8 and 9.
    std::vector<uint8_t> reply(ART_POLL_REPLY_SIZE, 0);
    const char *id = "Art-Net";
    std::copy(id, id + 7, reply.begin());
    reply[9] = 0x21;
    responder.SendTo(from.Address, from.Port, reply.data(), reply.size());
  });
  ASSERT_TRUE(responder.Open());

  // The caption checked below is translated text, so the language has to be fixed before the
  // search starts.
  wpLanguage = "en";
  pConfigLanguage();
  TInterfaceSimple simple;
  TRecordingProgress progress;
  simple.Progress = &progress;
  simple.BroadcastAddress = node;
  simple.SearchListenIP.clear();  // no listener on all addresses outside a namespace of our own
  simple.ListAdapters = [&] { return QStringList{first, second, TestLoopback(9)}; };
  simple.Connect("0.0.0.0");
  EXPECT_FALSE(simple.Error());
  EXPECT_EQ(simple.BoundAdapter(), second);
  EXPECT_EQ(polls, 2);  // the third adapter is never tried
  EXPECT_EQ(progress.caption, "Searching for Art-Net interfaces...");
  EXPECT_EQ(progress.maximum, 150);
  // An unanswered adapter uses all its 50 steps, and three adapters make the maximum of 150. The
  // second one stops whenever its answer arrives, so its number of steps is not fixed.
  EXPECT_EQ(progress.steps.count(first), 50);
  EXPECT_TRUE(progress.steps.contains(second));
  EXPECT_TRUE(progress.finished);

  // Nobody answers: the search gives "0.0.0.0".
  simple.ListAdapters = [&] { return QStringList{first}; };
  simple.SearchSteps = 5;
  EXPECT_EQ(simple.LocateArtNetInterface(), "0.0.0.0");
  // The handler refers to polls, which is declared after the responder and so destroyed before it;
  // listening has to end first.
  responder.Close();
}
