// The output tick waits for no other thread. The show lights a dimmer and plays a plasma on both
// LED decks of a large area (a render outlasts the cycle's share of the period), mapped onto an
// LED panel. With the LED render thread held off the processor in the middle of the panel's render
// (as a busy machine holds it), and the right deck's helper held too, every tick still computes
// (the cycle's own count): the dimmer keeps its level on the wire, the panel stays lit, and no tick
// waits for a render past its share of the period (the render pool's own count). Switched to the render inside the cycle (one core) with that render still held, the
// ticks go on as well; rendering inside, the cycle hands neither the render nor the right deck to
// another thread and the picture moves.

#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "common/OffProcessor.h"
#include "common/WaitUntil.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "model/PublishedOutput.h"
#include "platform/CycleWorker.h"

#include <chrono>
#include <numeric>
#include <ostream>
#include <vector>

namespace {

constexpr int kDimmerLevel = 200;
// The panel: 16 x 8 pixels, red, green, blue each, in universe 1 from its first channel.
constexpr int kPanelUniverse = 1;
constexpr int kPanelChannels = 16 * 8 * 3;

QString Show() {
  const QString decks = QStringLiteral(
      "&quot;MLMixerMixMode=1&quot;,&quot;MLMixerCrossfaderPosition=0&quot;,"
      "&quot;MRMixerMixMode=1&quot;,&quot;MRMixerCrossfaderPosition=0&quot;,"
      "&quot;MMMixerMixMode=1&quot;,&quot;MMMixerCrossfaderPosition=0&quot;,"
      "&quot;MLLEffectId=3&quot;,&quot;MRLEffectId=3&quot;,");
  return DeskShowXml(
      QStringLiteral(
          "<devices><device name=\"Dim\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
          "DimmerChannel=\"1\"/><device name=\"Panel\" StartChannel=\"513\" ChannelCount=\"%1\" FixtureType=\"8\" "
          "LedFrameCols=\"16\" LedFrameRows=\"8\" LedFrameColorMode=\"2\"/></devices>"
          "<ledFramesConfig><ledFrameConfig posX=\"0\" posY=\"0\" active=\"false\" ledFrameName=\"Panel\"/>"
          "</ledFramesConfig><states><state name=\"M\" stageIndex=\"0\" stateIndex=\"0\" superfastLEDMode=\"0\" "
          "superfastLEDConfig=\"%2\"><valuesManualDeviceKeyValueList><values><item deviceName=\"Dim\" "
          "paramId=\"-1\" active=\"1\" value=\"%3\"/></values></valuesManualDeviceKeyValueList><wizards/>"
          "<wizardMaster/><padsConfig/></state></states>")
          .arg(kPanelChannels)
          .arg(decks)
          .arg(kDimmerLevel),
      QStringLiteral("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"1500\""));
}

// One LED render thread for the case (every LED render then stops while it is held); the pool's
// number before again afterwards.
struct TOneRenderThread {
  const int Before = TLedRenderPool::Instance().Threads();
  TOneRenderThread() { TLedRenderPool::Instance().SetThreads(1); }
  ~TOneRenderThread() { TLedRenderPool::Instance().SetThreads(Before); }
};

// What the tick waited for other threads past what it may: renders waited for beyond the cycle's
// share (quieted inside the tick), awaits that went on past the deadline.
struct TTickWaits {
  uint64_t CycleWaits = 0, PastDeadline = 0;
  static TTickWaits Now() {
    const TLedRenderPool &pool = TLedRenderPool::Instance();
    return {pool.CycleWaits(), pool.WaitsPastDeadline()};
  }
  bool operator==(const TTickWaits &) const = default;
};

void PrintTo(const TTickWaits &w, std::ostream *os) {
  *os << w.CycleWaits << " waits for a render beyond the share, " << w.PastDeadline << " past the deadline";
}

int Lit(const std::vector<int> &channels) { return std::accumulate(channels.begin(), channels.end(), 0); }

}  // namespace

TEST(DeskTickNeverWaits, HelpersHeldOffTheProcessorHoldNoTickUp) {
  TOneRenderThread oneThread;
  TDeskOptions options;
  // The waits for LED renders end at their share of the period, on the computer's clock, as in
  // the program (with the harness's own clock the tick waits for every render whole).
  options.LedWaitBounded = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(Show());
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.SuperFastEffectController, nullptr);
  TMainPipelineHooks &hooks = *main.PipelineHooks();
  hooks.SetRenderBesideCycle(true);
  main.SuperFastEffectController->SetRenderDecksApart(true);
  const TCycleWorker *deckWorker = main.SuperFastEffectController->DeckWorker();
  ASSERT_NE(deckWorker, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return deckWorker->ThreadId() != 0; }, std::chrono::seconds(30), "the deck helper to run"));
  const std::vector<pid_t> renderThreads = TThreadHold::ThreadsNamed(LED_RENDER_THREAD_NAME);
  ASSERT_EQ(renderThreads.size(), 1u);
  TLedRenderPool &pool = TLedRenderPool::Instance();

  // The look, lit and moving.
  std::vector<int> panel;
  ASSERT_TRUE(WaitUntil(
      [&] {
        desk.Tick(1);
        panel = desk.Channels(kPanelUniverse, kPanelChannels);
        return Lit(panel) > 0;
      },
      std::chrono::seconds(60), "the plasma on the panel"));
  ASSERT_EQ(desk.Channel(0, 1), kDimmerLevel);
  ASSERT_TRUE(WaitUntil(
      [&] {
        desk.Tick(1);
        return desk.Channels(kPanelUniverse, kPanelChannels) != panel;
      },
      std::chrono::seconds(60), "the plasma to move"));

  // Both held, the render thread in the middle of the panel's render: once a tick has left its
  // render under way, the hold is sent; one that came after the render had ended (it holds an idle
  // thread) is let go and sent again at the next render under way.
  const TTickWaits waitsBefore = TTickWaits::Now();
  const pid_t renderThread = renderThreads.front();
  TThreadHold hold;
  bool sent = false, held = false;
  // A quiet machine may end every render before a hold reaches it: the case then says so and
  // stops short of its deadline instead of failing on what the machine did not offer.
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  WaitUntil(
      [&] {
        if (TThreadHold::Held(renderThread) && pool.Taken(hooks.GeneratorJob()))
          return held = true;
        if (std::chrono::steady_clock::now() >= giveUpAt)
          return true;
        if (sent && TThreadHold::Held(renderThread)) {
          hold.Release();
          WaitUntil([] { return TThreadHold::Holding() == 0; }, std::chrono::seconds(30), "an idle hold to end");
          sent = false;
        }
        desk.Tick(1);
        if (!sent && pool.Taken(hooks.GeneratorJob())) {
          sent = hold.Hold(renderThread) && hold.Hold(deckWorker->ThreadId());
          // The thread checker delivers the hold at the thread's next call into its runtime.
          WaitUntil([&] { return TThreadHold::Held(renderThread) || !pool.Taken(hooks.GeneratorJob()); },
                    std::chrono::seconds(30), "the hold to reach the render thread or its render to end");
        }
        return false;
      },
      std::chrono::seconds(120), "the render thread to be held in the middle of the panel's render");
  if (!held)
    GTEST_SKIP() << "the render thread was never held in the middle of the panel's work";
  desk.Tick(1);
  const uint64_t computed = PublishedOutput().Published();
  constexpr int kHeldTicks = 12;
  for (int i = 0; i < kHeldTicks; ++i) {
    desk.Tick(1);
    EXPECT_EQ(desk.Channel(0, 1), kDimmerLevel) << "held tick " << i;
    EXPECT_GT(Lit(desk.Channels(kPanelUniverse, kPanelChannels)), 0) << "held tick " << i << ": the panel went dark";
  }
  EXPECT_EQ(PublishedOutput().Published() - computed, uint64_t(kHeldTicks)) << "a tick skipped its computation";
  EXPECT_GE(pool.LateAwaits(), uint64_t(kHeldTicks)) << "the ticks went on without the held render";

  // Rendering inside the cycle from now on, as on one core, with the render still held: a render
  // not begun comes back to the cycle, one under way is collected up to the deadline; no wait.
  hooks.SetRenderBesideCycle(false);
  const uint64_t insideComputed = PublishedOutput().Published();
  for (int i = 0; i < kHeldTicks; ++i) {
    desk.Tick(1);
    EXPECT_EQ(desk.Channel(0, 1), kDimmerLevel) << "tick " << i << " inside the cycle";
    EXPECT_GT(Lit(desk.Channels(kPanelUniverse, kPanelChannels)), 0) << "tick " << i << " inside the cycle";
  }
  EXPECT_EQ(PublishedOutput().Published() - insideComputed, uint64_t(kHeldTicks));
  EXPECT_EQ(TTickWaits::Now(), waitsBefore) << "a tick waited for another thread";

  hold.Release();
  ASSERT_TRUE(WaitUntil([] { return TThreadHold::Holding() == 0; }, std::chrono::seconds(30), "the holds to end"));

  // Inside the cycle, once a render still out has been collected: the cycle's thread renders both
  // decks, the picture moves, and neither the render threads nor the deck's helper get work.
  ASSERT_TRUE(WaitUntil(
      [&] {
        desk.Tick(1);
        return !pool.Busy(hooks.GeneratorJob());
      },
      std::chrono::seconds(30), "the render out to be collected"));
  const uint64_t rendersBeside = hooks.RendersBeside();
  const uint64_t deckJobs = deckWorker->Jobs() + deckWorker->RanByJoiner(), deckWaits = deckWorker->Waits();
  panel = desk.Channels(kPanelUniverse, kPanelChannels);
  ASSERT_TRUE(WaitUntil(
      [&] {
        desk.Tick(1);
        return desk.Channels(kPanelUniverse, kPanelChannels) != panel;
      },
      std::chrono::seconds(30), "the plasma to move, rendered inside the cycle"));
  EXPECT_EQ(hooks.RendersBeside(), rendersBeside);
  EXPECT_EQ(deckWorker->Jobs() + deckWorker->RanByJoiner(), deckJobs) << "the cycle handed its right deck over";
  EXPECT_EQ(deckWorker->Waits(), deckWaits);
  EXPECT_EQ(TTickWaits::Now(), waitsBefore);
}
