// Desk-level cases of the scene lists: the real main window offscreen (tests/common/DeskHarness.h),
// a show with a three-step list opened, the list played through the main window's player as the
// scene-list window will, the crossfade's levels read from the ArtDmx packets one by one, the
// LED hand-over, the section saved twice and a new show.
#include <gtest/gtest.h>

#include "common/WaitUntil.h"
#include "SceneListEditTestUtil.h"
#include "common/ChildProcesses.h"

#include "common/DeskChase.h"
#include "common/DeskHarness.h"
#include "engine/EnginePause.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "mainwindow/frMain.h"
#include "scenes/SceneLEDApply.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "scenes/frSceneList.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
QString Scene(int index, const QString &name, const QString &values, const QString &led = {}) {
  return QStringLiteral(R"(<state uicolor="0" image="" name="%1" stageIndex="0" stateIndex="%2" timerDelay="0" )"
                        R"(superfastLEDMode="%3" triggered="False" superfastLEDConfig="%4">)"
                        R"(<valuesManualDeviceKeyValueList><values>%5</values></valuesManualDeviceKeyValueList>)"
                        R"(<wizards/><wizardMaster/><padsConfig/></state>)")
      .arg(name)
      .arg(index)
      .arg(led.isEmpty() ? -1 : 0)
      .arg(led, values);
}

QString Value(int fixture, int value) {
  return QStringLiteral(R"(<item deviceName="Dim_%1" paramId="11" active="1" value="%2"/>)").arg(fixture).arg(value);
}

// The show starts on an empty scene button, so that only the list plays.
const QString kStartOnEmptyButton = QStringLiteral("activeState=\"15\"");

// Three dimmers; scenes 0..2 of page 0; the list "Main": step 0 fades in over 2 cycles and out
// over 4, step 1 in over 4, step 2 cuts in.
QString ListShow() {
  QString devices = "<devices>";
  for (int i = 1; i <= 3; ++i)
    devices += QStringLiteral(R"(<device name="Dim_%1" StartChannel="%1" ChannelCount="1" DimmerAvailable="True" )"
                              R"(DimmerChannel="1"/>)")
                   .arg(i);
  devices += "</devices>";
  const QString states = "<states>" + Scene(0, "Red", Value(1, 200), "&quot;deck1.effect=3&quot;") +
                         Scene(1, "Blue", Value(1, 100) + Value(2, 80), "&quot;deck1.effect=5&quot;") +
                         Scene(2, "Spot", Value(3, 255)) + "</states>";
  const QString lists =
      R"(<scenesLists><list name="Main" midiid="0" mididata1="0">)"
      R"(<scene stopTime="0" fadeIn="2" fadeOut="4" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="0"/></items></scene>)"
      R"(<scene stopTime="0" fadeIn="4" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="1"/></items></scene>)"
      R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="2"/></items></scene>)"
      R"(</list></scenesLists>)";
  return devices + states + lists;
}

// Channels 1..3 of universe 0 in every ArtDmx packet sent since the pool was last cleared.
std::vector<std::vector<int>> SentLevels(TDeskHarness &desk) {
  std::vector<std::vector<int>> packets;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454)) {
    const auto &b = d.bytes;
    if (b.size() < 21 || b[8] != 0x00 || b[9] != 0x50 || b[14] != 0 || b[15] != 0)
      continue;  // ArtDmx of Port-Address 0 only
    packets.push_back({b[18], b[19], b[20]});
  }
  return packets;
}

// The ArtDmx datagrams of Port-Address 0 sent since the pool was last cleared, as sent.
std::vector<std::vector<uint8_t>> SentArtDmx(TDeskHarness &desk) {
  std::vector<std::vector<uint8_t>> packets;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454))
    if (d.bytes.size() >= 21 && d.bytes[8] == 0x00 && d.bytes[9] == 0x50 && d.bytes[14] == 0 && d.bytes[15] == 0)
      packets.push_back(d.bytes);
  return packets;
}

std::vector<std::vector<int>> TickAndRead(TDeskHarness &desk, int ticks) {
  desk.Pool().Clear();
  for (int i = 0; i < ticks; ++i)
    desk.Tick();
  return SentLevels(desk);
}
}  // namespace

// The list started and stepped through by the player: every packet carries the crossfade's
// level of its cycle, and each new dominant scene hands its LED configuration over once.
TEST(SceneListsDesk, AThreeStepListCrossfadesOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(ListShow(), kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.SceneLists->Count(), 1);
  ASSERT_EQ(main.SceneLists->Get(0)->Count(), 3);
  TSceneListController &player = *main.SceneListPlayer;
  player.StopAll();
  player.StartSceneList(*main.SceneLists, QStringLiteral("main"), 0);
  EXPECT_EQ(TickAndRead(desk, 2), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}}));
  // The hand-overs of the list's steps, after the one of the scene the opening recalled.
  const int opened = main.SceneLedApply->Applied.load();

  // Into step 0 over 2 cycles: off, half, full.
  player.GoForward(false, 0);
  EXPECT_EQ(TickAndRead(desk, 4),
            (std::vector<std::vector<int>>{{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {200, 0, 0}}));
  EXPECT_EQ(main.SceneLedApply->Applied.load(), opened + 1);
  EXPECT_EQ(main.SceneLedApply->LastIndex.load(), 0);
  EXPECT_EQ(main.SceneLedApply->LastFadeIn.load(), -1);  // the fade-in option is off

  // Step 0 to step 1 over 4 cycles: Dim_1 from 200 to 100, Dim_2 up to 80.
  player.GoForward(false, 0);
  EXPECT_EQ(TickAndRead(desk, 6), (std::vector<std::vector<int>>{
                                      {200, 0, 0}, {175, 20, 0}, {150, 40, 0}, {125, 60, 0}, {100, 80, 0}, {100, 80, 0}}));
  EXPECT_EQ(main.SceneLedApply->Applied.load(), opened + 2);
  EXPECT_EQ(main.SceneLedApply->LastIndex.load(), 1);

  // Step 2 cuts in; its scene has no LED configuration but is handed over all the same (it
  // applies nothing).
  player.GoForward(false, 0);
  EXPECT_EQ(TickAndRead(desk, 2), (std::vector<std::vector<int>>{{0, 0, 255}, {0, 0, 255}}));
  EXPECT_EQ(main.SceneLedApply->LastIndex.load(), 2);

  // A playback solo holds the scene list back.
  ASSERT_TRUE(main.PlaybackPool->SoloOn(0, 0));
  EXPECT_EQ(TickAndRead(desk, 1), (std::vector<std::vector<int>>{{200, 0, 0}}));
  main.PlaybackPool->SoloOff();
  player.StopAll();
  EXPECT_EQ(TickAndRead(desk, 1), (std::vector<std::vector<int>>{{0, 0, 0}}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// The tick that ends a GO's crossfade does not load the freed deck (that builds playbacks and
// reloads wizards): it raises a flag for the interface thread, whose next-scene timer does the
// loading; the wire is the same either way, and a GO before the events run loads first.
TEST(SceneListsDesk, TheEndOfAGoLeavesTheFreedDeckToTheInterfaceThread) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(ListShow(), kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  TSceneListController &player = *main.SceneListPlayer;
  player.StopAll();
  player.StartSceneList(*main.SceneLists, QStringLiteral("main"), 0);
  desk.Tick(2);
  player.GoForward(false, 0);
  desk.TickOutput(3);  // step 0 is in: the transition ends in the third tick
  ASSERT_EQ(player.ListMode(), lmNoChange);
  EXPECT_TRUE(player.StepQueued());
  const TPlaybackList *freed = player.FadeAtoB() ? player.DeckB() : player.DeckA();
  ASSERT_NE(freed, nullptr);
  const auto freedScene = [&] {
    const TSceneListItemPtr &step = player.FadeAtoB() ? player.DeckBSceneListItem() : player.DeckASceneListItem();
    return step && !step->Scenes.empty() ? step->Scenes[0].FSceneIndex : -1;
  };
  EXPECT_EQ(desk.Output(1), 200);
  // The interface thread's next-scene timer (5 ms) takes the queued loading.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.StepQueued(); }, 5000));
  EXPECT_EQ(freedScene(), 1) << "the step after the live one";
  EXPECT_EQ(TickAndRead(desk, 1), (std::vector<std::vector<int>>{{200, 0, 0}}));

  // Into step 1 over 4 cycles; a GO given before the interface thread took the queued loading
  // loads it first, so the list goes on into step 2.
  player.GoForward(false, 0);
  desk.TickOutput(5);
  ASSERT_TRUE(player.StepQueued());
  player.GoForward(false, 0);
  EXPECT_FALSE(player.StepQueued());
  EXPECT_EQ(TickAndRead(desk, 2), (std::vector<std::vector<int>>{{0, 0, 255}, {0, 0, 255}}));
  // A stop drops a queued loading.
  player.GoForward(false, 0);
  desk.TickOutput(2);
  player.StopAll();
  EXPECT_FALSE(player.StepQueued());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// The section as read is written back, and a show written by us saves again byte for byte; a
// new show has no lists and stops the player; removing a playing scene stops nothing else.
TEST(SceneListsDesk, SavedTwiceNewShowAndRemovedScenes) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(ListShow(), kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  const QString first = desk.Path(QStringLiteral("shows/first.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  const QByteArray once = DeskReadFile(first);
  const QByteArray section = DeskSection(once, "scenesLists");
  for (const char *part : {"<list name=\"Main\" midiid=\"0\" mididata1=\"0\">",
                           "<scene stopTime=\"0\" fadeIn=\"4\" fadeOut=\"0\" fadeType=\"1\" tc=\"-1\" notes=\"\">",
                           "<item pageIndex=\"0\" sceneIndex=\"2\" />"})
    EXPECT_TRUE(section.contains(part)) << part << "\n" << section.toStdString();
  ASSERT_TRUE(desk.OpenShow(first));
  const QString second = desk.Path(QStringLiteral("shows/second.show"));
  ASSERT_TRUE(desk.SaveAs(second));
  EXPECT_EQ(DeskReadFile(second), once);

  // A scene removed while it plays: the deck forgets it, the list goes on.
  main.SceneListPlayer->StartSceneList(*main.SceneLists, QStringLiteral("Main"), 0);
  main.SceneListPlayer->GoForward(false, 0);
  EXPECT_EQ(TickAndRead(desk, 4).back(), (std::vector<int>{200, 0, 0}));
  main.wStates->RemoveScene(0, 0);
  EXPECT_EQ(TickAndRead(desk, 1).back(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(main.wStates->Locate(0, 0), nullptr);  // not created again by the player

  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(main.SceneLists->Count(), 0);
  EXPECT_FALSE(main.SceneListPlayer->DeckARunning());
  EXPECT_FALSE(main.SceneListPlayer->DeckBRunning());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// An independent decoder reads the crossfade from the program's packets: the ArtDmx datagrams
// the desk sent during the step 0 to step 1 crossfade go over the loopback while tshark
// captures them, and each carries its cycle's levels. Skipped (with the reason and tshark's log)
// where tshark cannot capture or captures nothing.
TEST(SceneListsDesk, TsharkDecodesTheCrossfadePackets) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString sinkIP = TestLoopback(7), localIP = TestLoopback(8);
  constexpr int PACKETS = 6;
  TArtNetCapture cap(sinkIP, PACKETS);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();

  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(ListShow(), kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  main.SceneListPlayer->StartSceneList(*main.SceneLists, QStringLiteral("Main"), 0);
  main.SceneListPlayer->GoForward(false, 0);
  TickAndRead(desk, 4);
  main.SceneListPlayer->GoForward(false, 0);
  desk.Pool().Clear();
  desk.Tick(PACKETS);
  const auto packets = SentArtDmx(desk);
  ASSERT_EQ(int(packets.size()), PACKETS);

  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok) << sink.error.toStdString();
  TUDPFactory pool;
  ASSERT_TRUE(pool.Connect(localIP, ArtUDPPort, false));
  // The capture may start a moment after tshark says so: the cycle's packets go out again until
  // it has six, so the six it holds are the cycle in order, starting at any packet of it.
  cap.SendUntilCaptured([&] {
    for (const auto &p : packets)
      pool.Send(localIP, sinkIP, p.data(), p.size(), ArtUDPPort);
  });
  if (!cap.CapturedAnyPacket())
    GTEST_SKIP() << cap.Why();
  ASSERT_TRUE(sink.WaitFor(PACKETS));
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), PACKETS);
  const char *const levels[PACKETS] = {"c80000", "af1400", "962800", "7d3c00", "645000", "645000"};
  QStringList data;
  for (const QString &line : lines) {
    ASSERT_TRUE(line.startsWith(QStringLiteral("0x5000|"))) << line.toStdString();
    data << line.section(u'|', 1).remove(u':');
  }
  bool inOrder = false;
  for (int start = 0; start < PACKETS && !inOrder; ++start) {
    inOrder = true;
    for (int i = 0; i < PACKETS; ++i)
      inOrder = inOrder && data[i].startsWith(QLatin1String(levels[(start + i) % PACKETS]));
  }
  EXPECT_TRUE(inOrder) << data.join(u' ').toStdString();
  pool.CloseAllConnections();
}

namespace {
constexpr int kChaseSpeed = 3;

// Four dimmers on channels 1..4 in wizard group 0; scenes 1 and 2 of page 0 each chase group 0's
// dimmers On/Off in blocks of one (scene 1 at 255, scene 2 at 100); the list "Chase" steps from
// scene 1 to scene 2, each fading in over one cycle.
QString ChaseListShow() {
  QString xml = DeskChaseDimmers() + QStringLiteral("<states>");
  for (int scene : {1, 2})
    xml += QStringLiteral("<state name=\"Chase %1\" stageIndex=\"0\" stateIndex=\"%1\">%2<wizardMaster/><padsConfig/>"
                          "</state>")
               .arg(scene)
               .arg(DeskChaseWizard(kChaseSpeed, scene == 1 ? 255 : 100));
  xml += QStringLiteral(
      R"(</states><scenesLists><list name="Chase" midiid="0" mididata1="0">)"
      R"(<scene stopTime="0" fadeIn="1" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="1"/></items></scene>)"
      R"(<scene stopTime="0" fadeIn="1" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="2"/></items></scene>)"
      R"(</list></scenesLists>)");
  return xml;
}

// Counts the warnings of ticks that an engine pause waited for, while it lives. A tick that waits
// for a pause taken inside itself waits once per pause (a second each, hundreds of them): the
// first such warning ends the test program at once, so that the fault fails the case instead of
// stalling it.
struct TPauseWaitWarnings {
  static std::atomic<int> &count() {
    static std::atomic<int> n{0};
    return n;
  }
  TPauseWaitWarnings() {
    count() = 0;
    FPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
      if (type == QtWarningMsg && m.contains(QLatin1String("did not finish within"))) {
        ++count();
        if (TEnginePause::InsideTick()) {
          std::fputs("an output tick waited for an engine pause taken inside itself\n", stderr);
          std::abort();
        }
      }
    });
  }
  ~TPauseWaitWarnings() { qInstallMessageHandler(FPrevious); }
  QtMessageHandler FPrevious;
};

}  // namespace

namespace {
// Real time between two ticks of the tick thread below: an eighth of the output period, so that
// a loading of the interface thread that held the computation for a few milliseconds holds it
// across ticks; the desk's clock advances one output period per tick all the same.
constexpr int kTickSpacingUs = 5000;

// The most processor time the interface thread may spend inside one engine pause while the ticks
// run: 2 ms, a small part of the shortest output period (25 ms). Handing over a prepared deck
// takes tens of microseconds on an idle machine and has stayed under half a millisecond on one
// loaded three times beyond its cores; loading a step inside the pause takes over 3 ms for one
// wizard chase scene and about 40 ms for ten of them over 200 dimmers. Processor time, not time
// on the wall: a scheduler that keeps the interface thread off the processor while it holds a
// pause lengthens the pause on the wall, and so holds more ticks, but adds nothing to the work
// done inside it, which an exchange keeps small. The ThreadSanitizer build checks every memory
// access and runs the same work about ten times slower: there the bound is ten times as long,
// still short of one chase scene loaded inside the pause.
#ifdef VELTRANO_TSAN_BUILD
constexpr int64_t kLongestHoldUs = 20000;
#else
constexpr int64_t kLongestHoldUs = 2000;
#endif

// The longest processor time any engine pause held while the probe lives.
struct TLongestPauseHold {
  static std::atomic<int64_t> &longestNs() {
    static std::atomic<int64_t> ns{0};
    return ns;
  }
  TLongestPauseHold() {
    longestNs() = 0;
    TEnginePause::SetHeldObserver([](std::chrono::nanoseconds held) {
      int64_t seen = longestNs().load();
      while (held.count() > seen && !longestNs().compare_exchange_weak(seen, held.count())) {
      }
    });
  }
  ~TLongestPauseHold() { TEnginePause::SetHeldObserver(nullptr); }
  TLongestPauseHold(const TLongestPauseHold &) = delete;
  TLongestPauseHold &operator=(const TLongestPauseHold &) = delete;
  static std::chrono::nanoseconds Longest() { return std::chrono::nanoseconds(longestNs().load()); }
};

// What the ticks of a run sent: channels 1..4 of universe 0 per tick, which ticks found their
// computation held by an engine pause (they send the last output again), and the longest
// processor time an engine pause of the interface thread held during the run.
struct TOverlappedTicks {
  std::vector<std::vector<int>> levels;
  std::vector<bool> held;
  int ticks = 0;
  int64_t longestHoldUs = 0;
  int HeldCount() const { return int(std::count(held.begin(), held.end(), true)); }
};

// Runs ticks on a thread of their own, as the output timer does, until `computed` of them have
// computed their cycle, while the test's thread runs the interface thread's events (its
// next-scene timer loads the freed deck meanwhile). On a machine loaded beyond its cores the
// scheduler can keep the interface thread off the processor for several ticks while its pause
// has cleared the processing flag (mostly while it waits for the running tick to end), and those
// ticks are held: the run goes on until it has as many computed cycles as an idle machine gives
// (at most four times as many ticks).
TOverlappedTicks TicksOverlappingTheInterface(TDeskHarness &desk, int computed) {
  TfrmMain &main = desk.Main();
  const std::atomic<uint64_t> &cyclesHeld = main.OutputPipeline->CyclesHeld;
  desk.Pool().Clear();
  TLongestPauseHold probe;
  TOverlappedTicks run;
  std::atomic<bool> done{false};
  std::thread output([&] {
    for (int left = computed; left > 0 && run.ticks < 4 * computed; ++run.ticks) {
      const uint64_t before = cyclesHeld.load();
      desk.TickOutput(1);
      const bool held = cyclesHeld.load() != before;
      run.held.push_back(held);
      left -= held ? 0 : 1;
      std::this_thread::sleep_for(std::chrono::microseconds(kTickSpacingUs));
    }
    done.store(true);
  });
  WaitUntil([&] { return done.load(); }, std::chrono::seconds(120), "the output thread's ticks", TWaitBy::RunningEvents);
  output.join();
  desk.ProcessEvents();
  run.longestHoldUs = TLongestPauseHold::Longest().count() / 1000;
  for (const auto &p : SentArtDmx(desk))
    run.levels.push_back({p[18], p[19], p[20], p[21]});
  return run;
}

std::string LevelsText(const std::vector<std::vector<int>> &levels, const std::vector<bool> &held = {}) {
  std::string text;
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto &l = levels[i];
    text += std::to_string(l[0]) + "/" + std::to_string(l[1]) + "/" + std::to_string(l[2]) + "/" +
            std::to_string(l[3]) + (i < held.size() && held[i] ? "(held) " : " ");
  }
  return text;
}

// A two-block chase on channels 1..4 that keeps moving: no engine pause of the interface thread
// held more than an exchange's processor time; a tick whose computation a pause held sent the
// last output again; and in the computed cycles, from the first that shows one of the blocks
// on, every cycle shows one of them and they swap every `period` cycles (a run cut by the start
// or the end of the packets may be shorter). Call through ASSERT_NO_FATAL_FAILURE.
void ExpectChaseKeepsMoving(const TOverlappedTicks &run, const std::vector<int> &a, const std::vector<int> &b,
                            int period) {
  const auto &levels = run.levels;
  const std::string text = std::to_string(run.HeldCount()) + " ticks held: " + LevelsText(levels, run.held);
  EXPECT_LE(run.longestHoldUs, kLongestHoldUs)
      << "us of the interface thread's processor time inside one engine pause; " << text;
  ASSERT_EQ(levels.size(), run.held.size()) << "one packet per tick; " << text;
  std::vector<std::vector<int>> cycles;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (!run.held[i]) {
      cycles.push_back(levels[i]);
    } else if (i > 0) {
      EXPECT_EQ(levels[i], levels[i - 1]) << "held tick " << i << " sent a new output; " << text;
    }
  }
  size_t first = 0;
  while (first < cycles.size() && cycles[first] != a && cycles[first] != b)
    ++first;
  ASSERT_LT(first, cycles.size()) << "the chase never showed; " << text;
  std::vector<size_t> swaps;
  for (size_t i = first + 1; i < cycles.size(); ++i) {
    ASSERT_TRUE(cycles[i] == a || cycles[i] == b) << "computed cycle " << i << "; " << text;
    if (cycles[i] != cycles[i - 1])
      swaps.push_back(i);
  }
  ASSERT_GE(swaps.size(), 3u) << text;
  EXPECT_LE(swaps.front() - first, size_t(period)) << text;
  for (size_t i = 1; i < swaps.size(); ++i)
    EXPECT_EQ(swaps[i] - swaps[i - 1], size_t(period)) << text;
  EXPECT_LE(cycles.size() - swaps.back(), size_t(period)) << text;
}
}  // namespace

// A GO from the window into a step whose scenes hold wizard settings: the tick that ends the
// fade queues the loading of the next step onto the freed deck for the interface thread, which
// loads it while the ticks go on on a thread of their own, as the output timer's do. The loading
// happens outside the engine pause, which only exchanges the decks; the first step's chase keeps
// its period across the end of the GO and the loading, every tick is accepted and sent, no tick
// waits for a pause, and the next Go+ plays the second step's chase.
TEST(SceneListsDesk, AGoIntoStepsWithWizardChasesNeverStallsTheOutput) {
  TPauseWaitWarnings warnings;
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(ChaseListShow(), kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  window.show();
  desk.ProcessEvents();
  ASSERT_NO_FATAL_FAILURE(scene_list_edit::ClickList(window, 0));
  ASSERT_EQ(window.SelectedList(), main.SceneLists->Get(0));
  TSceneListController &player = *main.SceneListPlayer;
  QTest::mouseClick(window.btGoF, Qt::LeftButton);

  constexpr int CYCLES = 24;
  const uint64_t before = main.OutputCycle->TicksAccepted.load();
  const TOverlappedTicks first = TicksOverlappingTheInterface(desk, CYCLES);
  EXPECT_EQ(main.OutputCycle->TicksAccepted.load(), before + first.ticks);
  EXPECT_EQ(first.levels.size(), size_t(first.ticks)) << "every tick sent its output";
  ASSERT_NO_FATAL_FAILURE(ExpectChaseKeepsMoving(first, {255, 0, 255, 0}, {0, 255, 0, 255}, kChaseSpeed + 1));
  EXPECT_EQ(TPauseWaitWarnings::count().load(), 0);
  // The freed deck holds the second step, ready for the next GO.
  EXPECT_FALSE(player.StepQueued());
  EXPECT_EQ(player.FadeAtoB() ? player.DeckBSceneListItem() : player.DeckASceneListItem(),
            main.SceneLists->Get(0)->Get(1));

  QTest::mouseClick(window.btGoF, Qt::LeftButton);
  const TOverlappedTicks second = TicksOverlappingTheInterface(desk, CYCLES);
  EXPECT_EQ(main.OutputCycle->TicksAccepted.load(), before + first.ticks + second.ticks);
  ASSERT_NO_FATAL_FAILURE(ExpectChaseKeepsMoving(second, {100, 0, 100, 0}, {0, 100, 0, 100}, kChaseSpeed + 1));
  EXPECT_EQ(TPauseWaitWarnings::count().load(), 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

namespace {
// kBigChaseDimmers dimmers in wizard group 0 (channels 1..); scenes 1 and 2 of page 0 chase them
// as ChaseListShow's do; the list "Chase" has two cut steps, the first of ten references to
// scene 1, the second of the references given (slot 9 of page 0 is empty).
constexpr int kBigChaseDimmers = 200;
QString TenSceneChaseShow(const QString &secondStep) {
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= kBigChaseDimmers; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"0\"/>")
               .arg(i);
  xml += QStringLiteral("</devices><states>");
  for (int scene : {1, 2})
    xml += QStringLiteral("<state name=\"Chase %1\" stageIndex=\"0\" stateIndex=\"%1\">%2<wizardMaster/><padsConfig/>"
                          "</state>")
               .arg(scene)
               .arg(DeskChaseWizard(kChaseSpeed, scene == 1 ? 255 : 100));
  QString firstStep;
  for (int i = 0; i < 10; ++i)
    firstStep += QStringLiteral(R"(<item pageIndex="0" sceneIndex="1"/>)");
  const QString step = QStringLiteral(
      R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items>%1</items></scene>)");
  return xml + QStringLiteral(R"(</states><scenesLists><list name="Chase" midiid="0" mididata1="0">)") +
         step.arg(firstStep) + step.arg(secondStep) + QStringLiteral("</list></scenesLists>");
}

QString References(int toScene2, int toEmptySlot) {
  QString refs;
  for (int i = 0; i < toScene2; ++i)
    refs += QStringLiteral(R"(<item pageIndex="0" sceneIndex="2"/>)");
  for (int i = 0; i < toEmptySlot; ++i)
    refs += QStringLiteral(R"(<item pageIndex="0" sceneIndex="9"/>)");
  return refs;
}
}  // namespace

// Steps of ten chase scenes over many fixtures, whose loading is long, and bad steps: the first
// step's chase keeps its period while the interface thread loads the second step onto the freed
// deck (ticks on their own thread meanwhile), whatever that step holds, and no engine pause holds
// more than the exchange of the decks; the next Go+ plays what the second step holds. A list
// emptied while its loading is queued stops the player: the wire goes dark and nothing else
// happens.
TEST(SceneListsDesk, TheNextStepLoadsWhileTheLiveChasesKeepMoving) {
  struct TCase {
    const char *name;
    QString secondStep;
    bool emptyTheList;
    std::vector<int> a, b;  // the second step's chase blocks; equal: one steady level
  };
  const TCase cases[] = {
      {"ten chase scenes", References(10, 0), false, {100, 0, 100, 0}, {0, 100, 0, 100}},
      {"one of ten scenes an empty slot", References(9, 1), false, {100, 0, 100, 0}, {0, 100, 0, 100}},
      {"ten empty slots", References(0, 10), false, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"the list emptied while its loading is queued", References(10, 0), true, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPauseWaitWarnings warnings;
    TDeskHarness desk;
    desk.OpenShowXml(DeskShowXml(TenSceneChaseShow(c.secondStep), kStartOnEmptyButton));
    TfrmMain &main = desk.Main();
    TSceneListController &player = *main.SceneListPlayer;
    const TSceneListPtr list = main.SceneLists->Get(0);
    player.StopAll();
    player.StartSceneList(*main.SceneLists, QStringLiteral("Chase"), 0);
    player.GoForward(false, 0);
    constexpr int CYCLES = 24;
    const uint64_t before = main.OutputCycle->TicksAccepted.load();
    if (c.emptyTheList) {
      desk.TickOutput(2);
      ASSERT_TRUE(player.StepQueued());
      list->Clear();
      const TOverlappedTicks run = TicksOverlappingTheInterface(desk, CYCLES);
      EXPECT_FALSE(player.StepQueued());
      EXPECT_FALSE(player.DeckARunning());
      EXPECT_FALSE(player.DeckBRunning());
      ASSERT_EQ(run.levels.size(), size_t(run.ticks));
      EXPECT_EQ(run.levels.back(), (std::vector<int>{0, 0, 0, 0})) << LevelsText(run.levels, run.held);
      EXPECT_LE(run.longestHoldUs, kLongestHoldUs) << LevelsText(run.levels, run.held);
      EXPECT_EQ(main.OutputCycle->TicksAccepted.load(), before + 2 + run.ticks);
    } else {
      const TOverlappedTicks first = TicksOverlappingTheInterface(desk, CYCLES);
      EXPECT_EQ(main.OutputCycle->TicksAccepted.load(), before + first.ticks);
      ASSERT_EQ(first.levels.size(), size_t(first.ticks));
      ASSERT_NO_FATAL_FAILURE(ExpectChaseKeepsMoving(first, {255, 0, 255, 0}, {0, 255, 0, 255}, kChaseSpeed + 1));
      EXPECT_FALSE(player.StepQueued());
      EXPECT_EQ(player.FadeAtoB() ? player.DeckBSceneListItem() : player.DeckASceneListItem(), list->Get(1));
      player.GoForward(false, 0);
      const TOverlappedTicks second = TicksOverlappingTheInterface(desk, CYCLES);
      if (c.a == c.b) {
        EXPECT_EQ(second.levels.back(), c.a) << LevelsText(second.levels, second.held);
        EXPECT_LE(second.longestHoldUs, kLongestHoldUs) << LevelsText(second.levels, second.held);
      } else {
        ASSERT_NO_FATAL_FAILURE(ExpectChaseKeepsMoving(second, c.a, c.b, kChaseSpeed + 1));
      }
    }
    EXPECT_EQ(TPauseWaitWarnings::count().load(), 0);
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  }
}
