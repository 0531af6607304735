// A scene list between two scenes of 20 plasma colour wizards, played by the real main window
// (offscreen, through the desk harness) with the real output timer, on the cores the process is
// given: run it beside busy processes to see the desk short of processor time, e.g.
//   taskset -c 0,1 sh -c 'while :; do :; done' &   (twice)
//   taskset -c 0,1 scripts/netns build/bench/bench_ledlist --benchmark_filter='BM_LedList/800/3000'
// One run a process (the peak memory is the process's). The runs: the list on 800 x 800 (where
// both steps fit beside each other) with a GO every 3 s and every 1 s, and on 1500 x 1500 (where
// not even one step fits whole: each step plays the groups that fit) with a GO every 3 s.
// First a recall of one of the scenes from an empty one; then the list started as OS2L starts it,
// ten GOs, a GO back, a step picked in the grid and brought in by a GO, and the list started again
// by OS2L while it plays (at the other step, then at the step that plays).
// Each scene also sets a marker channel of its own, which tells the steps apart on the wire.
// Printed (counters, and a summary after the run):
//  - the longest gap between two sends of one universe (ms) and the datagrams a second;
//  - the 200 ms windows from the first full look on in which fewer groups were lit on the wire
//    than the recall of the scene lights, of all those windows;
//  - the time from each command to its step on the wire, as many groups lit as the recall lights
//    (ms): median and longest of the GOs, and each restart;
//  - the time from the recall to the scene's look on the wire (ms);
//  - how long the screen's thread was held by each command, and the web remote's answer to a
//    request sent right after it (ms);
//  - the peak resident memory of the process (MB, VmHWM), and what the LED budget counts.
// BM_LedPanelRecall: two scenes that differ only in the LED panel's decks (four Scroll decks
// against four Plasma decks on 1500 x 1500), recalled in turn by the web remote every two seconds
// (see there for what it prints).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/LifecycleTestUtil.h"
#include "common/MatrixWizardShows.h"
#include "common/ProcessPeak.h"
#include "common/WaitUntil.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "mainwindow/MainRemote.h"
#include "interfaces/ArtNetPublic.h"
#include "ledfx/engine/LedRenderPool.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "remote/frWebServer.h"
#include "scenes/classSceneListController.h"
#include "scenes/frSceneList.h"

#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int GROUPS = 20;
constexpr int MARKER_CHANNEL = 200;  // universe 0
constexpr int MARKER_A = 100, MARKER_B = 200;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Ms(int64_t ns) { return double(ns) / 1e6; }

QString Show(int side) {
  const TMatrixParGroups groups = MatrixParGroups(GROUPS);
  const QString marker = QStringLiteral(R"(<device name="Marker" StartChannel="%1" ChannelCount="1" )"
                                        R"(DimmerAvailable="True" DimmerChannel="1"/>)")
                             .arg(MARKER_CHANNEL);
  const auto scene = [&](int index, const char *name, int level) {
    return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><wizards>%3</wizards><wizardMaster/>"
                          "<padsConfig/><valuesManualDeviceKeyValueList><values><item deviceName=\"Marker\" "
                          "paramId=\"-1\" active=\"1\" value=\"%4\"/></values></valuesManualDeviceKeyValueList></state>")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(groups.Wizards)
        .arg(level);
  };
  const QString step = QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes="">)"
                                      R"(<items><item pageIndex="0" sceneIndex="%1"/></items></scene>)");
  return DeskShowXml("<devices>" + groups.Devices + marker + "</devices><states>" + scene(0, "A", MARKER_A) +
                         scene(1, "B", MARKER_B) + "</states><scenesLists><list name=\"L\" midiid=\"0\" mididata1=\"0\">" +
                         step.arg(0) + step.arg(1) + "</list></scenesLists>",
                     QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\" activeState=\"15\"").arg(side));
}

// What one ArtDmx of universe 0 showed.
struct TLook {
  int64_t At = 0;
  int Lit = 0;     // groups with a channel above 0
  int Marker = 0;  // the marker's level
};

// Every universe's send times from the datagrams kept; universe0(sent, data) sees the channels of
// each ArtDmx of universe 0.
template <class F>
void ReadSends(const TRecordingUDPPool &pool, std::map<int, std::vector<int64_t>> &sends, F universe0) {
  for (const auto &d : pool.SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort)) {
    const auto packet = ParseArtDmx(d.bytes);
    if (!packet || !packet->DataValid)
      continue;
    sends[packet->PortAddress].push_back(d.sentNs);
    if (packet->PortAddress == 0)
      universe0(d.sentNs, packet->Data);
  }
}

// Every universe's send times, and universe 0's looks, from the datagrams kept.
void ReadWire(const TRecordingUDPPool &pool, std::map<int, std::vector<int64_t>> &sends, std::vector<TLook> &looks) {
  ReadSends(pool, sends, [&](int64_t sent, const auto &data) {
    TLook look;
    look.At = sent;
    for (int g = 0; g < GROUPS; ++g) {
      bool lit = false;
      for (int c = 0; c < 6; ++c)
        lit = lit || data[size_t(g * 6 + c)] > 0;
      look.Lit += lit ? 1 : 0;
    }
    look.Marker = data[size_t(MARKER_CHANNEL - 1)];
    looks.push_back(look);
  });
}

// A request to the web remote from another thread (the screen's thread answers it); its answer's
// time, or -1 when none came within five seconds.
std::future<int64_t> AskWebRemote(uint16_t port, QByteArray key,
                                  QByteArray path = QByteArrayLiteral("/services/edmx_get_active_scene")) {
  return std::async(std::launch::async, [port, key, path] {
    const int64_t from = NowNs();
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
      return int64_t(-1);
    timeval timeout{5, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int64_t took = -1;
    if (::connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
      const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Veltrano-Key: " + key + "\r\n\r\n";
      if (::send(s, request.constData(), size_t(request.size()), 0) == request.size()) {
        char answer[256];
        if (::recv(s, answer, sizeof answer, 0) > 0)
          took = NowNs() - from;
      }
    }
    ::close(s);
    return took;
  });
}

// Runs the screen's thread until the answer came; its time in ms.
double AnswerMs(TDeskHarness &desk, std::future<int64_t> &answer) {
  while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    desk.ProcessEvents(2);
  const int64_t took = answer.get();
  return took < 0 ? -1 : Ms(took);
}

void ClickCentre(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

double PeakResidentMB() { return double(PeakResidentKB()) / 1024.0; }

// The desk as an operator starts it with a show file (written into a folder of its own), with the
// real output timer and the web remote open on loopback, once it has settled.
struct TStartedDesk {
  QTemporaryDir Folder;
  std::unique_ptr<TDeskHarness> Desk;
  std::unique_ptr<TDeskRemotesOpen> Remotes;
  uint16_t Port = 0;
  QByteArray Key;
};

// Null, the benchmark skipped, when the show cannot be written.
std::unique_ptr<TStartedDesk> StartWithShow(benchmark::State &state, const QString &name, const QString &show) {
  auto started = std::make_unique<TStartedDesk>();
  const QString path = started->Folder.filePath(name);
  if (!WriteTextFile(path, show)) {
    state.SkipWithError("the show could not be written");
    return nullptr;
  }
  TDeskOptions options;
  options.RealOutputTimer = true;
  options.AnswerMessagesAfterMs = 1000;
  options.Arguments = QStringList{path};
  started->Desk = std::make_unique<TDeskHarness>(options);
  TfrmMain &main = started->Desk->Main();
  started->Remotes = std::make_unique<TDeskRemotesOpen>(main, QStringLiteral("127.0.0.1"), TDeskRemotesOpen::Web);
  started->Port = main.webServer->ServerPort();
  started->Key = main.webServer->AccessKey();
  started->Desk->ProcessEvents(1500);
  return started;
}

void BM_LedList(benchmark::State &state) {
  const int side = int(state.range(0));
  const int goEveryMs = int(state.range(1));
  const std::unique_ptr<TStartedDesk> started = StartWithShow(state, QStringLiteral("list.show"), Show(side));
  if (!started)
    return;
  TDeskHarness &desk = *started->Desk;
  TfrmMain &main = desk.Main();
  const uint16_t port = started->Port;
  const QByteArray key = started->Key;
  TfrmSceneList &window = *main.frmSceneList;
  window.resize(1200, 700);
  window.show();
  desk.ProcessEvents(200);

  for (auto _ : state) {
    // The screen's thread's longest stall: how late a 5 ms timer of its own came (its events held
    // by whatever the thread ran meanwhile), and when.
    int64_t stallNs = 0, stallAt = 0, lastBeat = NowNs();
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const int64_t now = NowNs();
      if (now - lastBeat > stallNs) {
        stallNs = now - lastBeat;
        stallAt = lastBeat;
      }
      lastBeat = now;
    });
    beat.start();
    desk.Pool().Clear();
    const TLedRenderPool &counts = TLedRenderPool::Instance();
    const uint64_t cycleWaits0 = counts.CycleWaits(), pauseWaits0 = counts.PauseWaits(),
                   latePast0 = counts.WaitsPastDeadline();
    const TOutputCycle &cycle = *main.OutputCycle;
    const uint64_t ticks0 = cycle.TicksAccepted.load(), busy0 = cycle.TicksSkippedBusy.load(),
                   close0 = cycle.TicksSkippedTooClose.load(), cpu0 = cycle.TickCpuNs.load();
    // The recall: scene A from the empty scene the show starts on.
    const int64_t recallAt = NowNs();
    DeskClickScene(main, 0);
    // Until its effects are made (a busy machine takes seconds), and a second more.
    WaitUntil([] { return TLedEffectBatch::Outstanding() == 0; }, std::chrono::seconds(120),
              "the recall's effects to be made", TWaitBy::RunningEvents);
    desk.ProcessEvents(1000);
    const int64_t recallUntil = NowNs();
    DeskClickScene(main, 15);
    desk.ProcessEvents(1500);

    // The list: started as OS2L starts it (its first GO with it), then the commands.
    struct TCommand {
      const char *What;
      int64_t At;
      double HeldMs = 0, WebMs = -1;
    };
    std::vector<TCommand> commands;
    const auto command = [&](const char *what, const std::function<void()> &run) {
      TCommand c{what, NowNs()};
      run();
      c.HeldMs = Ms(NowNs() - c.At);
      std::future<int64_t> answer = AskWebRemote(port, key);
      c.WebMs = AnswerMs(desk, answer);
      commands.push_back(c);
    };
    command("list start", [&] { StartSceneListInWindow(main, QStringLiteral("L"), 0); });
    desk.ProcessEvents(3000);
    const int64_t firstLookFrom = NowNs();
    for (int go = 0; go < 10; ++go) {
      command("GO", [&] { ClickCentre(window.btGoF); });
      desk.ProcessEvents(goEveryMs);
    }
    command("GO back", [&] { ClickCentre(window.btGoB); });
    desk.ProcessEvents(3000);
    TSceneListController &player = *main.SceneListPlayer;
    const TSceneListPtr list = main.SceneLists->GetByName(QStringLiteral("L"));
    const auto liveRow = [&] {
      const TSceneListItemPtr live = player.FadeAtoB() ? player.DeckASceneListItem() : player.DeckBSceneListItem();
      return list ? list->IndexOf(live.get()) : -1;
    };
    command("pick", [&] {
      const QRect cell = window.grid->visualItemRect(window.grid->item(liveRow() == 0 ? 1 : 0, 0));
      QTest::mouseDClick(window.grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    command("GO", [&] { ClickCentre(window.btGoF); });
    desk.ProcessEvents(3000);
    command("restart", [&] { StartSceneListInWindow(main, QStringLiteral("L"), liveRow() == 0 ? 1 : 0); });
    desk.ProcessEvents(3000);
    command("restart", [&] { StartSceneListInWindow(main, QStringLiteral("L"), std::max(liveRow(), 0)); });
    desk.ProcessEvents(3000);
    const int64_t until = NowNs();
    beat.stop();

    std::map<int, std::vector<int64_t>> sends;
    std::vector<TLook> looks;
    ReadWire(desk.Pool(), sends, looks);
    // The longest gap between two sends of one universe, and the sends a second.
    // Where the longest began, and how many gaps missed more than one send (over 2.5 periods).
    int64_t gap = 0, gapAt = 0;
    size_t sent = 0, missed = 0;
    const int64_t periodNs = int64_t(std::max(CLOCK_TIME.load(), 1)) * 1000000;
    for (const auto &[universe, times] : sends) {
      sent += times.size();
      for (size_t i = 1; i < times.size(); ++i) {
        const int64_t g = times[i] - times[i - 1];
        missed += g * 2 > periodNs * 5 ? 1 : 0;
        if (g > gap) {
          gap = g;
          gapAt = times[i - 1];
        }
      }
    }
    const char *gapAfter = "the recall";
    int64_t gapAfterNs = gapAt - recallAt;
    for (const TCommand &c : commands)
      if (c.At <= gapAt) {
        gapAfter = c.What;
        gapAfterNs = gapAt - c.At;
      }
    // The recall's look: as many groups lit as the recall lights in the end, and the marker of A.
    int lights = 0;
    for (const TLook &l : looks)
      if (l.At >= recallAt && l.At < recallUntil && l.Marker == MARKER_A)
        lights = l.Lit;
    double recallMs = -1;
    for (const TLook &l : looks)
      if (l.At >= recallAt && l.Lit >= lights && l.Marker == MARKER_A) {
        recallMs = Ms(l.At - recallAt);
        break;
      }
    // Windows of 200 ms from the first look of the list on.
    int64_t from = -1;
    for (const TLook &l : looks)
      if (l.At >= firstLookFrom && l.Lit >= lights && l.Marker != 0) {
        from = l.At;
        break;
      }
    int windows = 0, darkWindows = 0;
    if (from >= 0)
      for (int64_t w = from; w + 200000000 <= until; w += 200000000) {
        ++windows;
        const bool dark = std::any_of(looks.begin(), looks.end(), [&](const TLook &l) {
          return l.At >= w && l.At < w + 200000000 && l.Lit < lights;
        });
        darkWindows += dark ? 1 : 0;
      }
    // Each command to its step on the wire: another marker than before (a restart at the step that
    // plays: the same), as many groups lit as the recall lights.
    std::vector<double> goMs;
    std::vector<std::pair<const char *, double>> lookMs;
    for (size_t i = 0; i < commands.size(); ++i) {
      const TCommand &c = commands[i];
      if (std::string(c.What) == "pick")
        continue;
      const int64_t next = i + 1 < commands.size() ? commands[i + 1].At : until;
      int before = 0;
      for (const TLook &l : looks)
        if (l.At < c.At)
          before = l.Marker;
      // The marker it ends on.
      int after = before;
      for (const TLook &l : looks)
        if (l.At >= c.At && l.At < next && l.Marker != 0)
          after = l.Marker;
      double ms = -1;
      for (const TLook &l : looks)
        if (l.At >= c.At && l.At < next && l.Marker == after && l.Marker != 0 && l.Lit >= lights &&
            (after != before || std::string(c.What) == "restart")) {
          ms = Ms(l.At - c.At);
          break;
        }
      lookMs.emplace_back(c.What, ms);
      if (std::string(c.What) == "GO" && ms >= 0)
        goMs.push_back(ms);
    }
    std::sort(goMs.begin(), goMs.end());
    const double seconds = double(until - recallAt) / 1e9;
    const TLedEffectBudget &budget = TLedEffectBudget::Instance();
    state.counters["longest_send_gap_ms"] = Ms(gap);
    state.counters["datagrams_per_s"] = double(sent) / seconds;
    state.counters["dark_windows"] = darkWindows;
    state.counters["windows"] = windows;
    state.counters["go_median_ms"] = goMs.empty() ? -1 : goMs[goMs.size() / 2];
    state.counters["go_longest_ms"] = goMs.empty() ? -1 : goMs.back();
    state.counters["recall_to_look_ms"] = recallMs;
    state.counters["peak_MB"] = PeakResidentMB();
    std::printf("\nLED list, %d plasma groups on %d x %d, a GO every %d ms, render threads: %d\n", GROUPS, side, side,
                goEveryMs, TLedRenderPool::Instance().Threads());
    std::printf("longest gap between two sends of one universe: %.1f ms, beginning %.0f ms after %s; gaps of more than"
                " two and a half periods: %zu; %.1f datagrams a second\n",
                Ms(gap), Ms(gapAfterNs), gapAfter, missed, double(sent) / seconds);
    // The desk's own accounting: whether a gap was the cycle waiting for LED work or the machine
    // holding the desk's threads.
    const TLedRenderPool &pool = TLedRenderPool::Instance();
    std::printf("the cycle's longest wait for LED work: %.1f ms; renders waited for past the cycle's share: %llu;"
                " waits for a render in the cycle: %llu, in an engine pause: %llu\n",
                Ms(pool.LongestWaitNs()), static_cast<unsigned long long>(pool.WaitsPastDeadline() - latePast0),
                static_cast<unsigned long long>(pool.CycleWaits() - cycleWaits0),
                static_cast<unsigned long long>(pool.PauseWaits() - pauseWaits0));
    // The output cycle's own count: ticks run and skipped (a tick still running, or too close to the
    // last), and the processor time a tick took on average: a gap with few ticks skipped is the
    // machine not running the output's thread, not the cycle waiting.
    const uint64_t ticks = cycle.TicksAccepted.load() - ticks0;
    std::printf("output ticks: %llu run, %llu skipped as the last still ran, %llu skipped as too close; processor time"
                " a tick: %.2f ms\n",
                static_cast<unsigned long long>(ticks), static_cast<unsigned long long>(cycle.TicksSkippedBusy.load() - busy0),
                static_cast<unsigned long long>(cycle.TicksSkippedTooClose.load() - close0),
                ticks ? Ms(int64_t((cycle.TickCpuNs.load() - cpu0) / ticks)) : 0.0);
    std::printf("the recall lights %d of %d groups; 200 ms windows with fewer lit from the first look on: %d of %d\n",
                lights, GROUPS, darkWindows, windows);
    std::printf("each command to its step on the wire (ms):");
    for (const auto &[what, ms] : lookMs)
      std::printf(" %s %.0f;", what, ms);
    std::printf("\nrecall of the scene to its look on the wire: %.0f ms\n", recallMs);
    for (const TCommand &c : commands)
      std::printf("%s: the screen's thread held %.1f ms; the web remote answered %.1f ms after\n", c.What, c.HeldMs,
                  c.WebMs);
    const char *stallAfter = "the recall";
    int64_t stallAfterNs = stallAt - recallAt;
    for (const TCommand &c : commands)
      if (c.At <= stallAt) {
        stallAfter = c.What;
        stallAfterNs = stallAt - c.At;
      }
    state.counters["screen_stall_ms"] = Ms(stallNs);
    std::printf("the screen's thread's longest stall: %.1f ms, beginning %.0f ms after %s\n", Ms(stallNs),
                Ms(stallAfterNs), stallAfter);
    std::printf("peak resident memory: %.0f MB; the LED budget counts %.0f MB of %.0f MB\n", PeakResidentMB(),
                double(budget.Engine().Bytes + budget.Used().Bytes) / double(1 << 20),
                double(budget.Bound().Bytes) / double(1 << 20));
  }
  window.hide();
}
BENCHMARK(BM_LedList)->Args({800, 3000})->Args({800, 1000})->Args({1500, 3000})->Iterations(1)->Unit(benchmark::kSecond);

// ---------------------------------------------------------------------------------------------
// The LED panel's decks recalled: two scenes on 1500 x 1500 that differ only in the panel's decks
// (four Scroll decks against four Plasma decks), recalled in turn by the web remote every two
// seconds. Groups of two RGB pars take the panel's picture through their colour wizards: the Scroll
// decks draw in red alone, the plasma has green and blue too, so the wire tells the two looks apart; each
// scene sets a marker channel of its own as well. Printed: the longest gap between two sends of one
// universe, the time from each recall to its look on the wire, the web remote's answers, the desk's
// peak resident memory and what the output cycle counted.

constexpr int PANEL_GROUPS = 8;
constexpr int PANEL_SIDE = 1500;
constexpr int PANEL_RECALLS = 10;
constexpr int PANEL_RECALL_EVERY_MS = 2000;
constexpr int PANEL_MARKER[2] = {60, 120};

QString PanelShow() {
  const TMatrixParGroups groups = MatrixParGroups(PANEL_GROUPS, QStringLiteral("Solo=1,Off=0,EffectId=4,UseMatrixGlobal=1"));
  const QString marker = QStringLiteral(R"(<device name="Marker" StartChannel="%1" ChannelCount="1" )"
                                        R"(DimmerAvailable="True" DimmerChannel="1"/>)")
                             .arg(MARKER_CHANNEL);
  const auto scene = [&](int index, const char *name, int effectId) {
    QString leds;
    for (const char *mixer : {"ML", "MR", "MM"})
      leds += QStringLiteral("&quot;%1MixerMixMode=1&quot;,&quot;%1MixerCrossfaderPosition=0&quot;,").arg(QLatin1String(mixer));
    for (const char *slot : {"MLL", "MLR", "MRL", "MRR"}) {
      leds += QStringLiteral("&quot;%1EffectId=%2&quot;,").arg(QLatin1String(slot)).arg(effectId);
      // Scroll in red alone, a deck's right slot the other way (never dark where the left is).
      if (effectId == 6)
        leds += QStringLiteral("&quot;%1Scroll color=1&quot;,&quot;%1Reverse=%2&quot;,")
                    .arg(QLatin1String(slot), QLatin1String(slot).endsWith(u'R') ? "True" : "False");
    }
    return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\" superfastLEDMode=\"0\" "
                          "superfastLEDConfig=\"%3\"><wizards>%4</wizards><wizardMaster/><padsConfig/>"
                          "<valuesManualDeviceKeyValueList><values><item deviceName=\"Marker\" paramId=\"-1\" "
                          "active=\"1\" value=\"%5\"/></values></valuesManualDeviceKeyValueList></state>")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(leds, groups.Wizards)
        .arg(PANEL_MARKER[index]);
  };
  return DeskShowXml("<devices>" + groups.Devices + marker + "</devices><states>" + scene(0, "Scroll", 6) +
                         scene(1, "Plasma", 3) + "</states>",
                     QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\" activeState=\"15\"").arg(PANEL_SIDE));
}

// What one ArtDmx of universe 0 showed of the panel: the marker, and whether the pars were lit and
// in which look (1: red alone, Scroll; 2: green or blue too, Plasma; 0: dark).
struct TPanelLook {
  int64_t At = 0;
  int Marker = 0;
  int Look = 0;
};

void ReadPanelWire(const TRecordingUDPPool &pool, std::map<int, std::vector<int64_t>> &sends,
                   std::vector<TPanelLook> &looks) {
  ReadSends(pool, sends, [&](int64_t sent, const auto &data) {
    TPanelLook look;
    look.At = sent;
    look.Marker = data[size_t(MARKER_CHANNEL - 1)];
    bool lit = false, colour = false;
    for (int c = 0; c < PANEL_GROUPS * 6; ++c) {
      lit = lit || data[size_t(c)] > 0;
      colour = colour || (c % 3 != 0 && data[size_t(c)] > 0);
    }
    look.Look = colour ? 2 : lit ? 1 : 0;
    looks.push_back(look);
  });
}

void BM_LedPanelRecall(benchmark::State &state) {
  const std::unique_ptr<TStartedDesk> started = StartWithShow(state, QStringLiteral("panel.show"), PanelShow());
  if (!started)
    return;
  TDeskHarness &desk = *started->Desk;
  const TOutputCycle &cycle = *desk.Main().OutputCycle;

  for (auto _ : state) {
    desk.Pool().Clear();
    const uint64_t ticks0 = cycle.TicksAccepted.load(), busy0 = cycle.TicksSkippedBusy.load(),
                   close0 = cycle.TicksSkippedTooClose.load(), cpu0 = cycle.TickCpuNs.load();
    struct TRecall {
      int Scene;
      int64_t At;
      double WebMs;
    };
    std::vector<TRecall> recalls;
    const int64_t from = NowNs();
    for (int r = 0; r < PANEL_RECALLS; ++r) {
      const int scene = r % 2;
      const int64_t at = NowNs();
      std::future<int64_t> answer =
          AskWebRemote(started->Port, started->Key, "/services/edmx_change_scene/0/" + QByteArray::number(scene));
      const double webMs = AnswerMs(desk, answer);
      recalls.push_back({scene, at, webMs});
      // The rest of the two seconds with the screen's thread running.
      const int64_t left = at + int64_t(PANEL_RECALL_EVERY_MS) * 1000000 - NowNs();
      if (left > 0)
        desk.ProcessEvents(int(left / 1000000));
    }
    const int64_t until = NowNs();

    std::map<int, std::vector<int64_t>> sends;
    std::vector<TPanelLook> looks;
    ReadPanelWire(desk.Pool(), sends, looks);
    int64_t gap = 0;
    size_t sent = 0;
    for (const auto &[universe, times] : sends) {
      sent += times.size();
      for (size_t i = 1; i < times.size(); ++i)
        gap = std::max(gap, times[i] - times[i - 1]);
    }
    // Each recall to its look: its marker, and its decks' look, on the wire; and the sends of
    // universe 0 without a lit par from the first look on.
    std::vector<double> lookMs;
    for (const TRecall &r : recalls) {
      double ms = -1;
      for (const TPanelLook &l : looks)
        if (l.At >= r.At && l.Marker == PANEL_MARKER[r.Scene] && l.Look == (r.Scene == 0 ? 1 : 2)) {
          ms = Ms(l.At - r.At);
          break;
        }
      lookMs.push_back(ms);
    }
    size_t dark = 0, seen = 0;
    bool lookSeen = false;
    for (const TPanelLook &l : looks) {
      lookSeen = lookSeen || l.Look != 0;
      if (lookSeen) {
        ++seen;
        dark += l.Look == 0 ? 1 : 0;
      }
    }
    std::vector<double> sorted = lookMs;
    std::sort(sorted.begin(), sorted.end());
    const double seconds = double(until - from) / 1e9;
    const double peakMB = PeakResidentMB();
    state.counters["longest_send_gap_ms"] = Ms(gap);
    state.counters["datagrams_per_s"] = double(sent) / seconds;
    state.counters["recall_to_look_median_ms"] = sorted.empty() ? -1 : sorted[sorted.size() / 2];
    state.counters["recall_to_look_longest_ms"] = sorted.empty() ? -1 : sorted.back();
    state.counters["dark_sends"] = double(dark);
    state.counters["peak_rss_mb"] = peakMB;
    std::printf("\nLED panel recalls: four Scroll decks against four Plasma decks on %d x %d, by the web remote every"
                " %d ms, render threads: %d\n",
                PANEL_SIDE, PANEL_SIDE, PANEL_RECALL_EVERY_MS, TLedRenderPool::Instance().Threads());
    std::printf("longest gap between two sends of one universe: %.1f ms; %.1f datagrams a second; sends of universe 0"
                " with no par lit from the first look on: %zu of %zu\n",
                Ms(gap), double(sent) / seconds, dark, seen);
    std::printf("recall to its look on the wire (ms):");
    for (double ms : lookMs)
      std::printf(" %.0f", ms);
    std::printf("\nthe web remote answered each recall after (ms):");
    for (const TRecall &r : recalls)
      std::printf(" %.1f", r.WebMs);
    const uint64_t ticks = cycle.TicksAccepted.load() - ticks0;
    const TLedSlotFigures &figures = LedSlotFigures();
    std::printf("\noutput ticks: %llu run, %llu skipped as the last still ran, %llu skipped as too close; processor time"
                " a tick: %.2f ms; LED effects made in the output cycle: %llu\n",
                static_cast<unsigned long long>(ticks), static_cast<unsigned long long>(cycle.TicksSkippedBusy.load() - busy0),
                static_cast<unsigned long long>(cycle.TicksSkippedTooClose.load() - close0),
                ticks ? Ms(int64_t((cycle.TickCpuNs.load() - cpu0) / ticks)) : 0.0,
                static_cast<unsigned long long>(figures.MadeInCycle.load()));
    std::printf("peak resident memory: %.0f MB\n", peakMB);
  }
}
BENCHMARK(BM_LedPanelRecall)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
