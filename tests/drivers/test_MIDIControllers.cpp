// The driver framework: devices recognised by their port names, drivers created, paired, kept and
// freed by the search, the delayed mode change, the use flags, and the input coalescing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>

#include "DriversTestUtil.h"
#include "FakeFacade.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"

namespace {

// The client name is the text before the first colon, or the whole text when there is none, and it
// is compared exactly. Case, a trailing digit and a leading or trailing space each make a
// different name, and a device name standing after the colon does not count.
TEST(MIDIControllerPorts, OnlyTheExactClientNameIsRecognised) {
  const struct {
    const char *Name;
    int Kind;  // -1: none
  } cases[] = {
      {"APC MINI:APC MINI MIDI 1 24:0", mckAkaiAPCMini},
      {"APC MINI", mckAkaiAPCMini},
      {"CMD LC-1:CMD LC-1 MIDI 1 28:0", mckBehringerCMDLC1},
      {"apc mini:apc mini MIDI 1 24:0", -1},
      {"APC Mini:APC Mini MIDI 1 24:0", -1},
      {"APC MINI2:APC MINI MIDI 1 24:0", -1},
      {"APC MINI :APC MINI MIDI 1 24:0", -1},
      {" APC MINI:APC MINI MIDI 1 24:0", -1},
      {"Midi Through:APC MINI 14:0", -1},
      {"CMD LC-1 :x 28:0", -1},
      {"cmd lc-1:x 28:0", -1},
      {"", -1},
  };
  for (const auto &c : cases) {
    const auto kind = MIDIControllerKindOfPort(QLatin1String(c.Name));
    // An empty result becomes -1, so one comparison checks both the recognised kinds and the
    // refusals.
    EXPECT_EQ(kind ? static_cast<int>(*kind) : -1, c.Kind) << c.Name;
  }
  // The name holds a second colon, in the port address 24:0, and the cut comes at the first.
  EXPECT_EQ(MIDIPortClientName(QStringLiteral("APC MINI:APC MINI MIDI 1 24:0")), QStringLiteral("APC MINI"));
}

// Each test calls make() first, since Midi and Manager are null until then. Time passes for the
// manager's timers only through Timers.Advance, and a test may also run a search directly with
// OnTimerSearch.
class MIDIControllersTest : public ::testing::Test {
protected:
  // A device's id is its index in these lists, counted separately for inputs and outputs. The fake
  // MIDI is set up before the manager, whose searches look through it.
  void make(const QStringList &ins, const QStringList &outs, bool recording = false) {
    Midi = std::make_unique<TFakeMIDI>(ins, outs);
    TMIDIControllersOptions options;
    options.CreateTimer = Timers.Factory();
    // Without this override the manager makes its real drivers, which the tests on LED output
    // need.
    if (recording)
      options.CreateDriver = [](TMIDIControllerKind kind, IControllerFacade &f, int in, int out) {
        return std::unique_ptr<TMIDIController>(std::make_unique<TRecordingDriver>(kind, f, in, out));
      };
    Manager = std::make_unique<TMIDIControllers>(Facade, nullptr, options);
  }
  void TearDown() override {
    // The drivers hold ports on the fake backend, so the manager that owns them goes first.
    Manager.reset();
    Midi.reset();
  }
  std::vector<std::pair<int, int>> pairs() const {
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i < Manager->Count(); ++i)
      p.emplace_back(Manager->Items(i)->IdIn(), Manager->Items(i)->IdOut());
    return p;
  }
  // The cast is unchecked: it is valid only after make() was called with recording set to true.
  TRecordingDriver &recording(int i) { return *static_cast<TRecordingDriver *>(Manager->Items(i)); }

  TRecordingFacade Facade;
  TManualTimers Timers;
  std::unique_ptr<TFakeMIDI> Midi;
  std::unique_ptr<TMIDIControllers> Manager;
};

TEST_F(MIDIControllersTest, TheSearchDrivesExactNamesOnlyAndPairsTwoDevicesByTheLowestFreeIds) {
  // The wanted name stands at inputs 1 and 4 and at outputs 1 and 2. Taking the lowest free id on
  // each side gives the pairs (1, 1) and (4, 2), so the two ids of a pair need not be equal.
  make({SeqPort("apc mini", 20), SeqPort("APC MINI", 24), SeqPort("APC MINI2", 26), SeqPort("Keys", 30),
        SeqPort("APC MINI", 28)},
       {SeqPort("Keys", 30), SeqPort("APC MINI", 24), SeqPort("APC MINI", 28), SeqPort("APC MINI2", 26)});
  // The search timer starts running, as a new timer does, but finds nothing while no device kind
  // is wanted.
  EXPECT_TRUE(Manager->TimerSearchMIDI().Enabled());
  Manager->OnTimerSearch();
  EXPECT_EQ(Manager->Count(), 0);

  Manager->SetUseAkayAPCMini(true);
  EXPECT_TRUE(Manager->TimerSearchMIDI().Enabled());
  // Here the search runs from its timer, after one full interval, and not from a direct call.
  Timers.Advance(TMIDIControllers::SEARCH_INTERVAL_MS);
  EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{1, 1}, {4, 2}}));
  // The next search keeps them and adds nothing.
  const TMIDIController *first = Manager->Items(0);
  Timers.Advance(TMIDIControllers::SEARCH_INTERVAL_MS);
  EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{1, 1}, {4, 2}}));
  // The same address shows that the driver was kept; equal pairs alone would also fit a driver
  // that was freed and made again.
  EXPECT_EQ(Manager->Items(0), first);
  // A new driver lights the device: its whole image, the main window's scene page.
  EXPECT_FALSE(Midi->Backend->SentShort(1).empty());
  EXPECT_EQ(Midi->Backend->SentShort(0).size(), 0u) << "another device's output stays silent";
}

TEST_F(MIDIControllersTest, ADriverWithClosedPortsIsReplacedInOnePassAndRefusedSendsKeepIt) {
  make({SeqPort("APC MINI", 24)}, {SeqPort("APC MINI", 24)});
  Manager->SetUseAkayAPCMini(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 1);

  // The device stops taking messages but stays listed: the driver stays.
  Midi->Backend->SetRefuseSend(true);
  const TMIDIController *driver = Manager->Items(0);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_EQ(Manager->Items(0), driver);
  EXPECT_TRUE(Manager->Items(0)->IsActive());
  Midi->Backend->SetRefuseSend(false);

  // Its ports closed (an input failure, for instance): freed, and a new driver in the same pass.
  Manager->Items(0)->Disconnect();
  EXPECT_FALSE(Manager->Items(0)->IsActive());
  // One search does both steps: it frees the inactive driver and opens ids 0 and 0 again. The test
  // checks the active state and not the address, because a new object may land where the freed one
  // was.
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_TRUE(Manager->Items(0)->IsActive());
  EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(MIDIControllersTest, ADeviceThatCannotOpenGetsNoDriverUntilItOpens) {
  make({SeqPort("APC MINI", 24)}, {SeqPort("APC MINI", 24)});
  // The port is listed but fails to open. No half-open driver stays in the list, so the next
  // search can try the same ids again.
  Midi->Backend->SetRefuseOpen(true);
  Manager->SetUseAkayAPCMini(true);
  Manager->OnTimerSearch();
  EXPECT_EQ(Manager->Count(), 0);
  Midi->Backend->SetRefuseOpen(false);
  Manager->OnTimerSearch();
  EXPECT_EQ(Manager->Count(), 1);
}

TEST_F(MIDIControllersTest, AVanishedDeviceClosesAfterItsDrainAndIsFreedAtTheNextSearch) {
  make({SeqPort("APC MINI", 24)}, {SeqPort("APC MINI", 24)});
  Manager->SetUseAkayAPCMini(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 1);
  // This pointer stays valid while the manager keeps the closed driver, which is until the next
  // search; it must not be used after that.
  TMIDIController *driver = Manager->Items(0);
  // Emptying the record here makes the later check cover only what the vanishing causes.
  Facade.Take();

  Midi->Backend->Vanish(0);
  Midi->Backend->SetInputNames({});
  Midi->Backend->SetOutputNames({});
  driver->OnMIDIInput(driver->MIDIIn.get());
  // The handler has returned with its input still open; the ports close right after it.
  EXPECT_TRUE(driver->MIDIIn);
  EXPECT_FALSE(driver->IsActive());
  // The close waits for the event loop, because the handler was still working with the very input
  // that has to be destroyed.
  QCoreApplication::processEvents();
  EXPECT_FALSE(driver->MIDIIn);
  EXPECT_FALSE(driver->MIDIOut);
  EXPECT_TRUE(Facade.Take().isEmpty()) << "nothing acts on the desk";

  Manager->OnTimerSearch();
  EXPECT_EQ(Manager->Count(), 0);
}

TEST_F(MIDIControllersTest, AModeReachesTheDriversOnceAfterASecondOfQuietAndOffAtOnce) {
  make({SeqPort("APC MINI", 24), SeqPort("CMD LC-1", 28)}, {SeqPort("APC MINI", 24), SeqPort("CMD LC-1", 28)}, true);
  Manager->SetUseAkayAPCMini(true);
  Manager->SetUseBehringerCMDLC1(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 2);
  // Modes received while the drivers were being made are dropped, so the counts below cover only
  // the changes made here.
  for (int i = 0; i < 2; ++i)
    recording(i).Modes.clear();

  // Each new mode restarts the one-second wait. The second comes at 600 ms, so nothing has arrived
  // at 1599 ms and mcMainWindow arrives at 1600 ms; the replaced mcOkForm never reaches a driver.
  Manager->SetMode(mcOkForm);
  Timers.Advance(600);
  Manager->SetMode(mcMainWindow);
  Timers.Advance(999);
  EXPECT_TRUE(recording(0).Modes.empty());
  Timers.Advance(1);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(recording(i).Modes, std::vector<TMIDIControllerMode>{mcMainWindow}) << i;
  Timers.Advance(3000);
  EXPECT_EQ(recording(0).Modes.size(), 1u) << "the mode timer stopped";

  // No time is advanced after this call: mcOff skips the wait.
  Manager->SetMode(mcOff);
  EXPECT_EQ(recording(0).Modes.back(), mcOff);
  EXPECT_EQ(recording(1).Modes.back(), mcOff);

  // The special window reaches every driver at once.
  QObject dialog;
  Manager->SetSpecialForm(&dialog);
  EXPECT_EQ(Manager->Items(0)->SpecialForm(), &dialog);
  EXPECT_EQ(Manager->Items(1)->SpecialForm(), &dialog);
}

TEST_F(MIDIControllersTest, UseFlagsAndEnabledFreeTheirDriversAndStopTheSearch) {
  make({SeqPort("APC MINI", 24), SeqPort("CMD LC-1", 28)}, {SeqPort("APC MINI", 24), SeqPort("CMD LC-1", 28)}, true);
  Manager->SetUseAkayAPCMini(true);
  Manager->SetUseBehringerCMDLC1(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 2);

  // Clearing a flag frees the drivers of that kind at once, without waiting for a search, and
  // leaves the other kind alone.
  Manager->SetUseAkayAPCMini(false);
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_EQ(Manager->Items(0)->Kind(), mckBehringerCMDLC1);
  EXPECT_TRUE(Manager->TimerSearchMIDI().Enabled());
  Manager->OnTimerSearch();
  EXPECT_EQ(Manager->Count(), 1) << "no APC mini driver while its flag is clear";

  // With no kind wanted any more, the search timer stops as well.
  Manager->SetUseBehringerCMDLC1(false);
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_FALSE(Manager->TimerSearchMIDI().Enabled());

  Manager->SetUseAkayAPCMini(true);
  Manager->SetUseBehringerCMDLC1(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 2);
  // Unlike cleared flags, this leaves the timer running, so the drivers come back by themselves at
  // the first tick after enabling.
  Manager->SetEnabled(false);
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_TRUE(Manager->TimerSearchMIDI().Enabled()) << "the search keeps ticking";
  Timers.Advance(TMIDIControllers::SEARCH_INTERVAL_MS);
  EXPECT_EQ(Manager->Count(), 0);
  Manager->SetEnabled(true);
  Timers.Advance(TMIDIControllers::SEARCH_INTERVAL_MS);
  EXPECT_EQ(Manager->Count(), 2);
}

TEST_F(MIDIControllersTest, ADrainKeepsTheLastValuePerStatusAndData1InThePlaceOfTheFirst) {
  make({SeqPort("APC MINI", 24)}, {SeqPort("APC MINI", 24)}, true);
  Manager->SetUseAkayAPCMini(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 1);
  TRecordingDriver &d = recording(0);
  // Status and data 1 together form the key, so seven messages leave four. Controller 48 keeps its
  // first place with the last value, 20; note 5's press keeps second place with 100. Its release
  // has another status and so an entry of its own, after controller 49.
  Midi->Drain(d, 0,
              {{0xB0, 48, 1}, {0x90, 5, 127}, {0xB0, 48, 9}, {0xB0, 49, 3}, {0x80, 5, 0}, {0x90, 5, 100},
               {0xB0, 48, 20}});
  // A message is packed with the status in the lowest byte, data 1 from bit 8 and data 2 from bit
  // 16.
  EXPECT_EQ(d.Messages, (std::vector<uint32_t>{0xB0 | 48 << 8 | 20 << 16, 0x90 | 5 << 8 | 100 << 16,
                                               0xB0 | 49 << 8 | 3 << 16, 0x80 | 5 << 8}));
  // The next drain starts afresh.
  d.Messages.clear();
  Midi->Drain(d, 0, {{0xB0, 48, 7}});
  EXPECT_EQ(d.Messages, (std::vector<uint32_t>{0xB0 | 48 << 8 | 7 << 16}));
}

TEST_F(MIDIControllersTest, DisconnectAllDarkensTheLEDsAndFreesTheDrivers) {
  make({SeqPort("APC MINI", 24)}, {SeqPort("APC MINI", 24)});
  Manager->SetUseAkayAPCMini(true);
  Manager->OnTimerSearch();
  ASSERT_EQ(Manager->Count(), 1);
  // The image sent when the driver was made is dropped, so what follows comes from the disconnect
  // alone.
  Midi->Backend->ClearSent();
  Manager->DisconnectAll();
  EXPECT_EQ(Manager->Count(), 0);
  const std::vector<uint32_t> sent = Midi->Backend->SentShort(0);
  ASSERT_FALSE(sent.empty());
  // Whatever was lit goes dark: the last value of every LED is 0.
  std::map<int, int> last;
  // A later message for the same note overwrites the earlier one, which leaves each LED's final
  // value.
  for (uint32_t m : sent)
    last[MidiGetMidiData1(m)] = MidiGetMidiData2(m);
  for (const auto &[note, value] : last)
    EXPECT_EQ(value, 0) << note;
  // The loop above would also pass if some LEDs were left out; the count shows that 80 different
  // notes were written.
  EXPECT_EQ(last.size(), 80u);
}

}  // namespace
