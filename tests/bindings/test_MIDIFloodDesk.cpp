// A flood of MIDI notes in the real program: notes 36 and 37 select scenes A and B, note 38
// runs the code of the page's first scene (A), note 40 toggles blackout. Ten thousand notes in one burst are drained in bounded passes between which
// the event loop runs (a timer of the window fires meanwhile), the desk ends on the burst's last
// scene having recalled only a few scenes per pass, every toggle runs, and a note pressed,
// released and pressed again still runs both presses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "bindings/MIDIBackendFake.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "common/WaitUntil.h"

namespace {

QString FloodShow() {
  return DeskDimmerScenes({{"A", 0, 0, 100}, {"B", 0, 1, 200}}) +
         QStringLiteral(
             "<midiinputactions name=\"pads\">"
             "<actions channel=\"0\" data1=\"40\" data2=\"0\" midimessage=\"144\" shift=\"false\" usedata2=\"false\">"
             "<action destinationChannel=\"0\" action=\"DB03\" inverse=\"false\" useFixedValue=\"false\" "
             "fixedValue=\"0\" useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
             "<actions channel=\"0\" data1=\"38\" data2=\"0\" midimessage=\"144\" shift=\"false\" usedata2=\"false\">"
             "<action destinationChannel=\"0\" action=\"MX01\" inverse=\"false\" useFixedValue=\"false\" "
             "fixedValue=\"0\" useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
             "<mididmxlist>"
             "<item data=\"144\" data1=\"36\" data2=\"0\" page=\"0\" index=\"0\" type=\"0\" shift=\"false\" "
             "usedata2=\"false\"/>"
             "<item data=\"144\" data1=\"37\" data2=\"0\" page=\"0\" index=\"1\" type=\"0\" shift=\"false\" "
             "usedata2=\"false\"/>"
             "</mididmxlist></midiinputactions>");
}

class MIDIFloodDesk : public ::testing::Test {
protected:
  void SetUp() override {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    Backend->SetInputNames({QStringLiteral("Pads")});
    Backend->SetOutputNames({QStringLiteral("Pads")});
    InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  }
  void TearDown() override { InstallMIDIController(nullptr); }

  // The program with MIDI pair 1 on the fake device and the flood show open.
  std::unique_ptr<TDeskHarness> OpenDesk() {
    TDeskOptions options;
    options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\""));
    auto desk = std::make_unique<TDeskHarness>(options);
    desk->OpenShowXml(FloodShow());
    EXPECT_TRUE(MIDIinput1);
    return desk;
  }

  // Delivers the burst and lets the program drain it; the samples of what still waited, taken
  // by a timer of the event loop while the drain went on.
  std::vector<int> Drain(TDeskHarness &desk, const std::vector<TFakeMIDIBackend::TBytes> &burst) {
    TfrmMain &main = desk.Main();
    std::vector<int> waiting;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      if (MIDIinput1)
        waiting.push_back(MIDIinput1->GetMessageCount() + main.MIDIPorts->PendingMessages(1));
    });
    sampler.start(0);
    EXPECT_TRUE(Backend->Inject(0, burst));
    WaitUntil(
        [&] {
          return !MIDIinput1 ||
                 (MIDIinput1->GetMessageCount() == 0 && main.MIDIPorts->PendingMessages(1) == 0 && !waiting.empty());
        },
        std::chrono::seconds(60), "the drain to run the burst", TWaitBy::RunningEvents);
    sampler.stop();
    desk.ProcessEvents(20);
    return waiting;
  }

  TFakeMIDIBackend *Backend = nullptr;
};

TEST_F(MIDIFloodDesk, TenThousandSceneNotesDrainInPassesAndEndOnTheLastScene) {
  const std::unique_ptr<TDeskHarness> opened = OpenDesk();
  TDeskHarness &desk = *opened;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(MIDIinput1);

  std::vector<TFakeMIDIBackend::TBytes> burst;
  for (int i = 0; i < 10000; ++i)
    burst.push_back({0x90, uint8_t(36 + i % 2), 127});
  const int recallsBefore = main.ChangeStateCount;
  const int64_t passesBefore = main.MIDIPorts->DrainPasses();
  const std::vector<int> waiting = Drain(desk, burst);
  const int64_t passes = main.MIDIPorts->DrainPasses() - passesBefore;
  EXPECT_GE(passes, 10000 / TMainMIDIPorts::DRAIN_PASS_MESSAGES);
  // The event loop ran while the burst was still being drained.
  EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [](int n) { return n > 0 && n < 10000; }));
  // Each pass recalls each of the two scenes at most once.
  EXPECT_LE(main.ChangeStateCount - recallsBefore, 2 * passes);
  EXPECT_EQ(main.SelectedScenePage, 0);
  EXPECT_EQ(main.SelectedSceneIndex, 1);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);

  // Pressed, released and pressed again, the code of the page's first scene: both presses
  // recall it.
  const int recalls = main.ChangeStateCount;
  Drain(desk, {{0x90, 38, 127}, {0x80, 38, 0}, {0x90, 38, 127}});
  EXPECT_EQ(main.ChangeStateCount - recalls, 2);
  EXPECT_EQ(main.SelectedSceneIndex, 0);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 100);
}

TEST_F(MIDIFloodDesk, EveryBlackoutToggleOfAFloodRuns) {
  const std::unique_ptr<TDeskHarness> opened = OpenDesk();
  TDeskHarness &desk = *opened;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(MIDIinput1);
  const bool before = main.GetBlackout();
  std::vector<TFakeMIDIBackend::TBytes> burst(2001, TFakeMIDIBackend::TBytes{0x90, 40, 127});
  const int64_t passesBefore = main.MIDIPorts->DrainPasses();
  Drain(desk, burst);
  EXPECT_GE(main.MIDIPorts->DrainPasses() - passesBefore, 2001 / TMainMIDIPorts::DRAIN_PASS_MESSAGES);
  // An odd number of toggles leaves blackout switched.
  WaitUntil([&] { return main.GetBlackout() != before; }, std::chrono::seconds(30), "the toggles to switch blackout",
            TWaitBy::RunningEvents);
  EXPECT_NE(main.GetBlackout(), before);
}

}  // namespace
