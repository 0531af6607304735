// The interface commands of the main window while a hand-off is still sending: what the output
// thread walks (the runtime interfaces) and sends on stays in place until it has left.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/DeskHarness.h"
#include "engine/OutputCycle.h"
#include "interfaces/InterfacesInfo.h"
#include "mainwindow/SlowHandOff.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"

namespace {

struct TInterfaceCommand {
  const char *name;
  void (TfrmMain::*run)();
  bool opensSetUp;
};

std::vector<const TInterfaceBase *> RuntimeInterfaces(const TInterfacesInfo &list) {
  std::vector<const TInterfaceBase *> runtime;
  for (int i = 0; i < list.Count(); ++i)
    runtime.push_back(list[i].ExternalInterface.get());
  return runtime;
}

class DeskInterfacePause : public ::testing::TestWithParam<TInterfaceCommand> {};

// A hand-off that takes 1.5 s is running on another thread, as the timer thread runs it, when the
// operator gives the command: the command is refused and says so, the hand-off finishes on the
// interfaces it began with, and the next second sends on every tick. Given again once the
// hand-off is over, the command goes through and its change reaches the wire.
TEST_P(DeskInterfacePause, ASlowHandOffKeepsItsInterfacesUntilItEnds) {
  const TInterfaceCommand &command = GetParam();
  TDeskHarness desk;
  desk.OpenShowXml(DeskDimmerScenes({{"One", 0, 0, 200}}));
  desk.Tick(2);
  TfrmMain &m = desk.Main();
  TOutputCycle &cycle = *m.OutputCycle;
  const size_t beforeOne = desk.Pool().Count();
  desk.Tick(1);
  const size_t perTick = desk.Pool().Count() - beforeOne;
  ASSERT_GT(perTick, 0u);
  const std::vector<const TInterfaceBase *> runtime = RuntimeInterfaces(*m.InterfacesInfo);
  ASSERT_FALSE(runtime.empty());
  ASSERT_TRUE(desk.ArtDmx(9).empty());

  int setUps = 0;
  std::optional<TSlowHandOff> slow;
  bool handOffRanDuringSetUp = false;
  m.Options.RunHardwareSetup = [&](TfrmHardwareSetup &, TInterfacesInfo &list) {
    ++setUps;
    handOffRanDuringSetUp = handOffRanDuringSetUp || (slow && !slow->Over());
    for (int i = 0; i < list.Count(); ++i)
      if (list[i].InterfaceType() == INTERFACE_TYPE_ART_NET_SERVER && list[i].UniverseArtNet() == 0)
        list[i].SetUniverseArtNet(9);
  };

  slow.emplace(desk, 1500, perTick);
  ASSERT_TRUE(slow->Sending());
  (m.*command.run)();
  const bool returnedDuringHandOff = !slow->Over();
  const std::vector<const TInterfaceBase *> afterCommand = RuntimeInterfaces(*m.InterfacesInfo);
  slow->Join();

  ASSERT_TRUE(returnedDuringHandOff) << "the command waited for the whole hand-off";
  EXPECT_EQ(afterCommand, runtime);
  EXPECT_EQ(RuntimeInterfaces(*m.InterfacesInfo), runtime);
  EXPECT_EQ(setUps, 0);
  EXPECT_FALSE(m.InterfacesPaused());
  ASSERT_EQ(desk.Messages.errors.size(), 1u);
  EXPECT_EQ(desk.Messages.errors[0], QStringLiteral("The interfaces are still sending and were not changed. Please try again."));

  // One second of ticks: every one hands off.
  const uint64_t accepted = cycle.TicksAccepted.load();
  const size_t before = desk.Pool().Count();
  desk.Tick(25);
  EXPECT_EQ(cycle.TicksAccepted.load() - accepted, 25u);
  EXPECT_EQ(desk.Pool().Count() - before, 25u * perTick);
  EXPECT_TRUE(wpCanProcessInterfaces.load());

  // Nothing sending now: the command goes through.
  (m.*command.run)();
  desk.Tick(2);
  EXPECT_EQ(desk.Messages.errors.size(), 1u);
  EXPECT_FALSE(handOffRanDuringSetUp);
  EXPECT_EQ(setUps, command.opensSetUp ? 1 : 0);
  if (command.opensSetUp)
    EXPECT_EQ(desk.Channel(9, 1), 200);
  else
    EXPECT_EQ(desk.Channel(0, 1), 200);
}

INSTANTIATE_TEST_SUITE_P(Commands, DeskInterfacePause,
                         ::testing::Values(TInterfaceCommand{"SetUp", &TfrmMain::mnuInterfacesSetupClick, true},
                                           TInterfaceCommand{"Reconnect", &TfrmMain::mnuReconectInterfacesClick,
                                                             false}),
                         [](const ::testing::TestParamInfo<TInterfaceCommand> &info) { return info.param.name; });

// The refusal in the desk's language: a reconnect given while a slow hand-off is sending.
TEST(DeskInterfacePauseLanguage, TheRefusalSpeaksTheDesksLanguage) {
  struct TLanguageCase {
    const char *language;
    const char *refusal;
  };
  const TLanguageCase cases[] = {
      {"br", "As interfaces ainda estão enviando e não foram alteradas. Tente novamente."},
      {"sp", "Las interfaces todavía están enviando y no se cambiaron. Inténtelo de nuevo."},
  };
  for (const TLanguageCase &c : cases) {
    SCOPED_TRACE(c.language);
    TDeskOptions options;
    options.Config = QuietDeskConfig();
    options.Config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(c.language)));
    TDeskHarness desk(options);
    desk.OpenShowXml(DeskDimmerScenes({{"One", 0, 0, 200}}));
    desk.Tick(2);
    TfrmMain &m = desk.Main();
    const size_t beforeOne = desk.Pool().Count();
    desk.Tick(1);
    const size_t perTick = desk.Pool().Count() - beforeOne;
    ASSERT_GT(perTick, 0u);
    TSlowHandOff slow(desk, 1500, perTick);
    ASSERT_TRUE(slow.Sending());
    m.mnuReconectInterfacesClick();
    const bool refusedDuringHandOff = !slow.Over();
    slow.Join();
    ASSERT_TRUE(refusedDuringHandOff) << "the command waited for the whole hand-off";
    ASSERT_EQ(desk.Messages.errors.size(), 1u);
    EXPECT_EQ(desk.Messages.errors[0], QString::fromUtf8(c.refusal));
  }
}

} // namespace
