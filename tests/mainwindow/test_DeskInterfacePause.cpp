// The interface commands of the main window while a hand-off is still sending: what the output
// thread walks (the runtime interfaces) and sends on stays in place until it has left. The set-up
// window opens at once (it edits a copy while the output sends); its OK, like the reconnect, puts
// a list in force only once no hand-off is sending.
//
// The interface set-up window beside a running output: the desk's real output timer sends on the
// recording pool while the window stands open with a change made in it; every universe goes on
// sending in every tick the cycle counts, the change reaches the wire only after OK, and Cancel
// drops it. Its auto detect stops the running interfaces for the search alone, and says so.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "common/WaitUntil.h"
#include "engine/OutputCycle.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frHardwareSetup.h"
#include "mainwindow/DeskRuntimeInterfaces.h"
#include "mainwindow/SlowHandOff.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

namespace {

struct TInterfaceCommand {
  const char *name;
  void (TfrmMain::*run)();
  bool opensSetUp;
};

class DeskInterfacePause : public ::testing::TestWithParam<TInterfaceCommand> {};

// A hand-off that takes 1.5 s is running on another thread, as the timer thread runs it, when the
// operator gives the command: the set-up window opens all the same and its change is made, but
// its OK (as the reconnect) is refused and says so; the hand-off finishes on the interfaces it
// began with, and the next second sends on every tick. Given again once the hand-off is over, the
// command goes through and its change reaches the wire.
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
  const std::vector<const TInterfaceBase *> runtime = DeskRuntimeInterfaces(*m.InterfacesInfo);
  ASSERT_FALSE(runtime.empty());
  ASSERT_TRUE(desk.ArtDmx(9).empty());

  int setUps = 0, setUpsAccepted = 0;
  std::optional<TSlowHandOff> slow;
  bool setUpWhileSending = false;
  m.Options.RunHardwareSetup = [&](TfrmHardwareSetup &window, TInterfacesInfo &list) {
    ++setUps;
    setUpWhileSending = setUpWhileSending || (slow && !slow->Over());
    EXPECT_NE(&list, m.InterfacesInfo.get()) << "the window edits a copy";
    for (int i = 0; i < list.Count(); ++i)
      if (list[i].InterfaceType() == INTERFACE_TYPE_ART_NET_SERVER && list[i].UniverseArtNet() == 0)
        list[i].SetUniverseArtNet(9);
    window.btOkClick();
    setUpsAccepted += window.result() == QDialog::Accepted ? 1 : 0;
  };

  slow.emplace(desk, 1500, perTick);
  ASSERT_TRUE(slow->Sending());
  (m.*command.run)();
  const bool returnedDuringHandOff = !slow->Over();
  const std::vector<const TInterfaceBase *> afterCommand = DeskRuntimeInterfaces(*m.InterfacesInfo);
  slow->Join();

  ASSERT_TRUE(returnedDuringHandOff) << "the command waited for the whole hand-off";
  EXPECT_EQ(afterCommand, runtime);
  EXPECT_EQ(DeskRuntimeInterfaces(*m.InterfacesInfo), runtime);
  EXPECT_EQ(setUps, command.opensSetUp ? 1 : 0);
  EXPECT_EQ(setUpWhileSending, command.opensSetUp) << "the window waits for no hand-off";
  EXPECT_EQ(setUpsAccepted, 0);
  EXPECT_FALSE(m.InterfacesPaused());
  ASSERT_EQ(desk.Messages.errors.size(), 1u);
  EXPECT_EQ(desk.Messages.errors[0], QStringLiteral("The interfaces are still sending and were not changed. Please try again."));

  // One second of ticks: every one hands off, on the interfaces in force.
  const uint64_t accepted = cycle.TicksAccepted.load();
  const size_t before = desk.Pool().Count();
  desk.Tick(25);
  EXPECT_EQ(cycle.TicksAccepted.load() - accepted, 25u);
  EXPECT_EQ(desk.Pool().Count() - before, 25u * perTick);
  EXPECT_TRUE(wpCanProcessInterfaces.load());
  EXPECT_TRUE(desk.ArtDmx(9).empty());

  // Nothing sending now: the command goes through.
  (m.*command.run)();
  desk.Tick(2);
  EXPECT_EQ(desk.Messages.errors.size(), 1u);
  EXPECT_EQ(setUps, command.opensSetUp ? 2 : 0);
  EXPECT_EQ(setUpsAccepted, command.opensSetUp ? 1 : 0);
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

// The file's helpers have a namespace of their own: the folder's test files are compiled in
// batches, where another file's names would meet them.
namespace desk_interfaces_window {

using namespace std::chrono_literals;

// ArtDmx datagrams sent to the harness's destination so far, per Port-Address.
std::map<int, size_t> SentPerUniverse(TDeskHarness &desk) {
  std::map<int, size_t> sent;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454))
    if (const auto dmx = ParseArtDmx(d.bytes))
      ++sent[dmx->PortAddress];
  return sent;
}

// What the desk had done at one moment: the cycle's own count of accepted ticks (read first), then
// the datagrams on the wire.
struct TSample {
  uint64_t ticks = 0;
  std::map<int, size_t> sent;
  bool paused = false;
};

// The Art-Net universes the list's outputs send.
std::vector<int> OutputUniverses(const TInterfacesInfo &list) {
  std::vector<int> universes;
  for (int i = 0; i < list.Count(); ++i)
    if (!list[i].GetCanBeInput())
      universes.push_back(list[i].UniverseArtNet());
  return universes;
}

void ClickAt(QWidget *w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }
void Click(QWidget *w) { ClickAt(w, w->rect().center()); }

// Clicks the list's row of the Art-Net output that sends Port-Address `artNet`, then types the new
// Art-Net universe into its spin edit, as the operator does.
void RetypeArtNetUniverse(TfrmHardwareSetup &window, int artNet, int to) {
  QTreeWidget &view = *window.lstInterfaces;
  QTreeWidgetItem *row = nullptr;
  for (int r = 0; r < view.topLevelItemCount() && !row; ++r)
    if (view.topLevelItem(r)->text(0) == INTERFACE_TYPE_ART_NET_SERVER &&
        view.topLevelItem(r)->text(4) == QString::number(artNet))
      row = view.topLevelItem(r);
  ASSERT_NE(row, nullptr) << "no output row for Art-Net universe " << artNet;
  ClickAt(view.viewport(), view.visualItemRect(row).center());
  ASSERT_TRUE(window.edUniverseArtNet->isEnabled());
  Click(window.edUniverseArtNet);
  QTest::keyClick(window.edUniverseArtNet, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(window.edUniverseArtNet, QString::number(to));
  ASSERT_EQ(window.edUniverseArtNet->value(), to);
}

struct TWindowCase {
  const char *closedBy;
  int artNet;     // the output whose Art-Net universe is changed in the window ...
  int to;         // ... to this one
  int openTicks;  // how long the window stands open, in the output cycle's own ticks
  bool ok;
};

// The window stands open ten seconds of the cycle's ticks (then two) with a change typed in. In every
// span between two looks at the desk, each universe was sent in each tick the cycle accepted (but
// the one that may have been sending as the look was taken), and no edit reached the wire before
// OK. OK puts the change in force, reconnecting only the output that changed; Cancel leaves the
// interfaces as they were.
TEST(DeskInterfacesWindow, TheOutputSendsWhileTheWindowStandsOpenAndOnlyOKPutsTheChangeInForce) {
  const TWindowCase cases[] = {
      {"OK", 0, 9, 250, true},
      {"Cancel", 1, 7, 50, false},
  };
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskDimmerScenes({{"One", 0, 0, 200}}));
  TfrmMain &m = desk.Main();
  TOutputCycle &cycle = *m.OutputCycle;
  ASSERT_TRUE(WaitUntil([&] { return cycle.HandOffs.load() >= 3; }, 30s, "the output timer's first hand-offs",
                        TWaitBy::RunningEvents));
  auto *bar = m.findChild<QAbstractButton *>(QStringLiteral("btInterfaces"));
  ASSERT_NE(bar, nullptr);

  for (const TWindowCase &c : cases) {
    SCOPED_TRACE(c.closedBy);
    const QString inForceBefore = m.InterfacesInfo->AsText();
    const std::vector<int> universes = OutputUniverses(*m.InterfacesInfo);
    ASSERT_FALSE(universes.empty());
    const std::vector<const TInterfaceBase *> runtimeBefore = DeskRuntimeInterfaces(*m.InterfacesInfo);
    std::vector<TSample> samples;
    const auto look = [&] {
      TSample s;
      s.ticks = cycle.TicksAccepted.load();
      s.sent = SentPerUniverse(desk);
      s.paused = m.InterfacesPaused() || !wpCanProcessInterfaces.load();
      samples.push_back(std::move(s));
    };
    bool shown = false, closed = false;
    QTimer sampler;
    sampler.setInterval(100);
    whenShown<TfrmHardwareSetup>([&](TfrmHardwareSetup *window) {
      shown = true;
      RetypeArtNetUniverse(*window, c.artNet, c.to);
      look();
      const uint64_t openedAt = samples.back().ticks;
      QObject::connect(&sampler, &QTimer::timeout, window, [&, window, openedAt] {
        look();
        if (closed || samples.back().ticks < openedAt + static_cast<uint64_t>(c.openTicks))
          return;
        closed = true;
        sampler.stop();
        Click(c.ok ? window->btOk : window->btCancel);
      });
      sampler.start();
    });
    desk.Pool().Clear();
    Click(bar);
    sampler.stop();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(closed) << "the window was closed before the case closed it";
    ASSERT_GE(samples.size(), 2u);

    // While the window stood open: each universe in each tick, the edit nowhere on the wire.
    for (size_t i = 1; i < samples.size(); ++i) {
      const TSample &a = samples[i - 1], &b = samples[i];
      EXPECT_FALSE(b.paused) << "the interfaces were stopped while the window stood open";
      const uint64_t ticks = b.ticks - a.ticks;
      for (const int u : universes) {
        const size_t sent = b.sent.count(u) ? b.sent.at(u) - (a.sent.count(u) ? a.sent.at(u) : 0) : 0;
        EXPECT_GE(sent + 1, ticks) << "universe " << u << " between looks " << i - 1 << " and " << i;
      }
      EXPECT_EQ(b.sent.count(c.to), 0u) << "the edit went on the wire before the window closed";
    }
    EXPECT_GE(samples.back().ticks - samples.front().ticks, static_cast<uint64_t>(c.openTicks));

    // After the window: what is in force, on the wire.
    desk.Pool().Clear();
    const uint64_t handOffs = cycle.HandOffs.load();
    ASSERT_TRUE(WaitUntil([&] { return cycle.HandOffs.load() >= handOffs + 3; }, 30s, "three hand-offs after the window",
                          TWaitBy::RunningEvents));
    const std::vector<const TInterfaceBase *> runtimeAfter = DeskRuntimeInterfaces(*m.InterfacesInfo);
    ASSERT_EQ(runtimeAfter.size(), runtimeBefore.size());
    if (c.ok) {
      EXPECT_EQ(desk.Channel(c.to, 1), 200);
      EXPECT_TRUE(desk.ArtDmx(c.artNet).empty());
      EXPECT_NE(m.InterfacesInfo->AsText(), inForceBefore);
      // Only the changed output was connected anew; the others, and the input, kept running.
      int changed = 0;
      for (size_t i = 0; i < runtimeAfter.size(); ++i)
        changed += runtimeAfter[i] != runtimeBefore[i] ? 1 : 0;
      EXPECT_EQ(changed, 1);
      EXPECT_TRUE(DeskReadFile(desk.Path(QStringLiteral("config_show.xml")))
                      .contains(QStringLiteral("universeartnet=\"%1\"").arg(c.to).toUtf8()));
    } else {
      EXPECT_TRUE(desk.ArtDmx(c.to).empty());
      EXPECT_EQ(desk.Channel(c.artNet, 1), c.artNet == 0 ? 200 : 0);
      EXPECT_EQ(m.InterfacesInfo->AsText(), inForceBefore);
      EXPECT_EQ(runtimeAfter, runtimeBefore);
    }
  }
}

// "Auto detect" with an Art-Net input running (it holds the Art-Net port the search listens on)
// stops the interfaces for the search alone, and the window says so while it lasts; with outputs
// only nothing stops and the window says nothing of it. Either way the output sends afterwards.
TEST(DeskInterfacesWindow, AutoDetectStopsTheInterfacesOnlyWhileItSearchesAndSaysSo) {
  struct TSearchCase {
    const char *rig;
    QString interfaces;  // empty: the harness's outputs and its input
    bool stops;
  };
  const TSearchCase cases[] = {
      {"outputs and an input", QString(), true},
      {"one output", LoopbackInterfaces(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")), false},
  };
  for (const TSearchCase &c : cases) {
    SCOPED_TRACE(c.rig);
    TDeskOptions options;
    if (!c.interfaces.isEmpty())
      options.Config = QuietConfig({}, c.interfaces);
    TDeskHarness desk(options);
    desk.OpenShowXml(DeskDimmerScenes({{"One", 0, 0, 200}}));
    desk.Tick(2);
    TfrmMain &m = desk.Main();
    ASSERT_EQ(m.InterfacesInfo->HasRunningInput(), c.stops);
    QString during;
    bool pausedDuring = false, pausedAfter = true;
    whenShown<TfrmHardwareSetup>([&](TfrmHardwareSetup *w) {
      // No node answers: the poll goes to a loopback address from one adapter, briefly.
      w->PollBroadcastAddress = QStringLiteral("127.0.0.1");
      w->PollPort = 9;
      w->SearchListenIP.clear();
      w->PollSteps = 4;
      w->ListAdapters = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
      // Looked at from inside the search (its progress lets events run).
      QTimer inside;
      inside.setInterval(0);
      QObject::connect(&inside, &QTimer::timeout, w, [&, w] {
        if (!w->lbWait->isVisible())
          return;
        inside.stop();
        during = w->lbWait->text();
        pausedDuring = m.InterfacesPaused();
      });
      inside.start();
      Click(w->btAuto);
      inside.stop();
      pausedAfter = m.InterfacesPaused();
      Click(w->btCancel);
    });
    auto *bar = m.findChild<QAbstractButton *>(QStringLiteral("btInterfaces"));
    ASSERT_NE(bar, nullptr);
    Click(bar);
    EXPECT_EQ(pausedDuring, c.stops);
    EXPECT_FALSE(pausedAfter);
    EXPECT_TRUE(during.startsWith(lHardwareSetupWait)) << during.toStdString();
    EXPECT_EQ(during.contains(lHardwareSetupOutputPaused), c.stops) << during.toStdString();
    desk.Pool().Clear();
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 1), 200) << "the output sends again after the search";
  }
}

}  // namespace desk_interfaces_window
