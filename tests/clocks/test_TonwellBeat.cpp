// The audio companion's beat and the tempo: the detector in the receiver's packet hook, the
// master tempo's period and the tapped tempo.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include "clocks/BPMTap.h"
#include "clocks/TonwellBeat.h"
#include "common/ChildProcesses.h"
#include "engine/BPM.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "remote/classTonwell.h"

namespace {

// Wires a receiver to a detector as one unit. The packet hook captures this and the detector is
// given the address of pipelineBeat, so a rig has to stay where it was built.
struct TBeatRig {
  TTonwellServer server;
  TTonwellBeatDetector beat;
  std::atomic<bool> pipelineBeat{false};
  TBeatRig() {
    // The beat flag is global and would otherwise carry over from the test before.
    TonwellBeat = false;
    beat.SetPipelineBeat(&pipelineBeat);
    server.SetOnPacket([this](const TTonwellLevels &p, const TTonwellLevels &l) { beat.Process(p, l); });
  }
  // Enters where a datagram's bytes are handled, without a socket, so the flags can be checked as
  // soon as it returns.
  void Send(const TTonwellLevels &levels) { server.ProcessDatagram(levels); }
};

// Bands that are not listed stay 0.
TTonwellLevels Levels(std::initializer_list<std::pair<int, int>> bands) {
  TTonwellLevels l{};
  for (auto [b, v] : bands)
    l[size_t(b)] = uint8_t(v);
  return l;
}

const TTonwellLevels kSilence{};
// Four low bands rising from 0 to 43 give 4 * 43 = 172, just above the low group's starting
// threshold of 170.
const TTonwellLevels kKick = Levels({{0, 43}, {1, 43}, {2, 43}, {3, 43}});

}  // namespace

TEST(TonwellBeat, OnlySixteenByteDatagramsCount) {
  TBeatRig rig;
  for (size_t size : {size_t(15), size_t(17)}) {
    // At 200 per band the bytes would be loud enough for a beat if they were accepted, so a silent
    // flag shows that the length alone rejects them.
    std::vector<uint8_t> bytes(size, 200);
    rig.server.ProcessDatagram(bytes);
    EXPECT_FALSE(TonwellBeat.load()) << size;
    EXPECT_EQ(rig.server.ReceivedCount(), 0u) << size;
  }
  rig.Send(kKick);
  EXPECT_TRUE(TonwellBeat.load());
  EXPECT_EQ(rig.server.ReceivedCount(), 1u);
}

TEST(TonwellBeat, AKickKeepsTheBeatForFourPackets) {
  TBeatRig rig;
  rig.Send(kSilence);
  rig.Send(kKick);
  EXPECT_EQ(TonwellDeltaLow.load(), 172);
  EXPECT_TRUE(TonwellLow.load());
  const std::array<bool, 5> expected{true, true, true, true, false};
  // Packet 0 is the kick already sent above. Three repeats keep the beat and the fourth ends it,
  // in the global flag and the pipeline's flag alike.
  for (size_t i = 0; i < expected.size(); ++i) {
    if (i > 0)
      rig.Send(kKick);  // the same levels: no change, no trigger
    EXPECT_EQ(TonwellBeat.load(), expected[i]) << "packet " << i;
    EXPECT_EQ(rig.pipelineBeat.load(), expected[i]) << "packet " << i;
  }
  // Bands 4 and 5 rising alone trigger nothing.
  rig.Send(kSilence);
  rig.Send(Levels({{4, 255}, {5, 255}}));
  EXPECT_FALSE(TonwellLow.load());
  EXPECT_FALSE(TonwellMid.load());
  EXPECT_FALSE(TonwellHigh.load());
  EXPECT_FALSE(TonwellBeat.load());
  // Mid and high groups.
  rig.Send(Levels({{6, 50}, {7, 50}, {8, 50}, {9, 50}, {11, 50}, {12, 50}, {13, 50}, {14, 50}}));
  EXPECT_TRUE(TonwellMid.load());
  EXPECT_TRUE(TonwellHigh.load());
  EXPECT_FALSE(TonwellBeat.load()) << "only the low group makes the beat";
}

// Silence lowers the threshold slowly from 170, by one step within the first 11 packets. At that
// rate 1100 more would bring 169 down to 69, so the 70 found is the lower limit.
TEST(TonwellBeat, ThresholdsAdapt) {
  TBeatRig rig;
  for (int i = 0; i < 11; ++i)
    rig.Send(kSilence);
  EXPECT_EQ(rig.beat.Threshold(TTonwellBeatDetector::tgLow), 169);
  for (int i = 0; i < 1100; ++i)
    rig.Send(kSilence);
  EXPECT_EQ(rig.beat.Threshold(TTonwellBeatDetector::tgLow), 70);
  // A trigger raises it by one.
  rig.Send(Levels({{0, 20}, {1, 20}, {2, 20}, {3, 20}}));
  EXPECT_TRUE(TonwellLow.load());
  EXPECT_EQ(rig.beat.Threshold(TTonwellBeatDetector::tgLow), 71);
  rig.beat.Reset();
  EXPECT_EQ(rig.beat.Threshold(TTonwellBeatDetector::tgLow), 170);
}

// Datagrams from another process over loopback, as the companion sends them.
TEST(TonwellBeat, DatagramsOverLoopback) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The system's interpreter first: a version manager's shim on the PATH may take seconds to
  // hand over on a busy machine.
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  if (python.isEmpty())
    python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty())
    GTEST_SKIP() << "python3 is not installed";
  TBeatRig rig;
  rig.server.Open(QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(rig.server.Active()) << rig.server.GetLocalIP().toStdString();
  // Sends silence, a kick, then the two wrong sizes. The port is filled in from the open server,
  // and the short pauses keep the packets apart.
  const QString script = QStringLiteral(
                             "import socket,time\n"
                             "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                             "for p in [bytes(16), bytes([43]*4+[0]*12), bytes(15), bytes(17)]:\n"
                             "  s.sendto(p,('127.0.0.1',%1)); time.sleep(0.05)\n")
                             .arg(rig.server.GetPort());
  QProcess p;
  p.start(python, {QStringLiteral("-c"), script});
  ASSERT_TRUE(p.waitForFinished(5000));
  QElapsedTimer t;
  t.start();
  // Runs the event loop so that waiting datagrams can be received, for two seconds at most, which
  // keeps a lost packet from hanging the test.
  while (rig.server.ReceivedCount() < 2 && t.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(rig.server.ReceivedCount(), 2u) << "the 15- and 17-byte datagrams are dropped";
  EXPECT_TRUE(TonwellBeat.load());
  EXPECT_EQ(TonwellDeltaLow.load(), 172);
  rig.server.Close();
}

// The period is 60000 / BPM times the division, with division 0 meaning half a beat. BPM is held
// to 30..200 and the division to 0..32: 10 BPM at division 4 becomes 2000 * 4 = 8000 ms. Cycles
// are rounded down, so 500 / 40 = 12.5 gives 12.
TEST(MasterTempo, RecalcBPMTable) {
  const int32_t clock = CLOCK_TIME.load();
  CLOCK_TIME = 40;
  struct TCase {
    double bpm;
    int32_t division;
    double period;
    int32_t cycles;
    double lastBPM;
    int32_t lastDivision;
  } cases[] = {
      {120, 1, 500, 12, 120, 1},  {120, 0, 250, 6, 120, 0},      {250, 1, 300, 7, 200, 1},
      {10, 4, 8000, 200, 30, 4},  {120, 99, 16000, 400, 120, 32}, {120, -3, 250, 6, 120, 0},
      {1e300, 1, 300, 7, 200, 1}, {-1e300, 1, 2000, 50, 30, 1},
  };
  for (const TCase &c : cases) {
    RecalcBPM(c.bpm, c.division);
    EXPECT_DOUBLE_EQ(RealBPMSpeed.load(), c.period) << c.bpm << "/" << c.division;
    EXPECT_EQ(RealBPMSpeedInCicles.load(), c.cycles) << c.bpm << "/" << c.division;
    EXPECT_DOUBLE_EQ(LastBPM.load(), c.lastBPM);
    EXPECT_EQ(LastBPMDiv.load(), c.lastDivision);
  }
  // A period of 30 ms at 40 ms per cycle is 1 cycle, not 0 (200 BPM, division 0: 150 ms; the
  // clock made slower shows it).
  CLOCK_TIME = 200;
  RecalcBPM(200, 0);
  EXPECT_EQ(RealBPMSpeedInCicles.load(), 1);
  // The cycle time is global and RecalcBPM reads it, so it is restored before the tempo is set
  // back.
  CLOCK_TIME = clock;
  RecalcBPM(120, 1);
}

// A tempo needs five taps, that is four intervals; until then the result is -1. Taps 500 ms apart
// give 60000 / 500 = 120. The taps are kept between calls, hence the reset at both ends.
TEST(MasterTempo, Taps) {
  TFakeClock clock(100000);
  BPMResetTaps();
  struct TTap {
    int64_t at;
    double eval;
  } taps[] = {{0, -1}, {500, -1}, {1000, -1}, {1500, -1}, {2000, 120}, {2500, 120},
              // A pause of 1,200 ms starts a new run; so does a tap within 100 ms.
              {3700, -1}, {4200, -1}, {4250, -1}};
  int64_t now = 0;
  for (const TTap &t : taps) {
    // The table holds times from the first tap, while the clock moves by differences.
    clock.Advance(t.at - now);
    now = t.at;
    EXPECT_DOUBLE_EQ(BPMEvaluate(&clock), t.eval) << "tap at " << t.at;
  }
  BPMResetTaps();
}
