// The web remote and OS2L: one 8 x 8 cue page-status answer (service, lines, JSON check, body),
// and OS2L objects cut from a stream and parsed, counting every object that comes out.
#include "CoreBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include "platform/Rtl.h"
#include "remote/IRemoteFacade.h"
#include "remote/OS2LCommands.h"
#include "remote/frWebServer.h"

namespace {

// A cue controller's 8 x 8 page as its status lines come (names escaped, colours, some active).
class TCuesFacade : public IRemoteFacade {
public:
  // Empty overrides serve only to make the class concrete; the measured request asks for the page
  // status alone.
  void PostToMainForm(int, int64_t, int64_t) override {}
  void MainGetPageSceneInfo(int32_t, QStringList &) override {}
  void MainGetActivePage(QStringList &) override {}
  void MainGetEfStatus(QStringList &) override {}
  void TimelineGetNames(QStringList &) override {}
  void TimelineGetStatus(QStringList &) override {}
  bool TimelinesVisible() override { return false; }
  bool MainWindowGetBlackout() override { return false; }
  void PlaybackGetPageLevels(int32_t, QStringList &) override {}
  void CuesGetPageNames(QStringList &lines) override { lines << QStringLiteral("{\"name\": \"Page 1\"}"); }
  // The page number is ignored. The lines are fragments of one JSON object: the first opens the
  // brace, the last closes it, and none carries the comma that must stand between them.
  void CuesGetPageStatus(int32_t, QStringList &lines) override {
    lines.append(QStringLiteral("{\"column_count\":\"%1\"").arg(8));
    lines.append(QStringLiteral("\"row_count\":\"%1\"").arg(8));
    QString items = QStringLiteral("\"items\":[");
    // 64 items must match the 8 columns times 8 rows announced above.
    for (int i = 0; i < 64; ++i) {
      if (i > 0)
        items += u',';
      // Each name holds double quotes, as in Cue "5" <b>, so without the escaping the body would
      // not be valid JSON.
      items += QStringLiteral("{\"name\": \"") + JsonEscaped(QStringLiteral("Cue \"%1\" <b>").arg(i)) + u'"';
      items += QStringLiteral(", \"color\": {\"r\":\"%1\",\"g\":\"%2\",\"b\":\"%3\"}").arg(i).arg(255 - i).arg(i * 3);
      // True for 0, 5, up to 60, so 13 of the 64 cues carry the extra field.
      if (i % 5 == 0)
        items += QLatin1String(", \"active\": \"true\"");
      items += u'}';
    }
    lines.append(items + QLatin1String("]}"));
  }
};

void BM_WebCuePageStatus8x8(benchmark::State &state) {
  // Declared before the server that gets its address, so it is destroyed after it.
  TCuesFacade facade;
  TwebServer web;
  // The request's X-Veltrano-Key header repeats this text; change both together.
  web.SetAccessKey("abcdefghijklmnop");
  web.SetKorvaneBindings(&facade);
  const QByteArray head =
      "GET /services/cues_get_page_status/0 HTTP/1.1\r\nHost: 192.168.1.20:5000\r\nX-Veltrano-Key: abcdefghijklmnop";
  qsizetype bytes = 0;
  for (auto _ : state) {
    const TWebAnswer a = web.HandleRequest(head);
    bytes = a.Body.size();
    benchmark::DoNotOptimize(a.Body.constData());
  }
  // The size of the last answer, not a sum over iterations.
  state.counters["body_bytes"] = double(bytes);
}
BENCHMARK(BM_WebCuePageStatus8x8)->Unit(benchmark::kMicrosecond);

class TCountingTarget : public IOS2LCommandTarget {
public:
  int64_t events = 0;
  void Beat(double) override { ++events; }
  void BlackOut(bool) override { ++events; }
  void Freeze(bool) override {}
  void PressRelease() override {}
  void ChangeScene(int32_t, int32_t) override { ++events; }
  // The lookups by name report nothing found and leave the output arguments untouched.
  bool FindSceneUpperCase(const QString &, int32_t &, int32_t &) override { return false; }
  void ExtraFunctionActivate(int32_t) override { ++events; }
  void ExtraFunctionDeActivateRC(int32_t) override { ++events; }
  bool ExtraFunctionActivateByName(const QString &) override { return false; }
  bool ExtraFunctionDeActivateRCByName(const QString &) override { return false; }
  bool SceneListWindowExists() override { return false; }
  void SceneListShow() override {}
  void SceneListStart(const QString &, int32_t) override {}
  void SceneListGoForward() override {}
  void SceneListGoBack() override {}
  void SceneListStopAll() override {}
  void RunActionCode(const QString &, int32_t, int32_t) override { ++events; }
  void FreeFormCommand(int32_t, const QString &, int32_t, bool) override {}
};

// 10,000 objects of a DJ program's mix (beats and buttons), fed in 1,460-byte segments as TCP
// delivers them; each is cut, stored in the ring, parsed and acted on.
void BM_OS2L10000Objects(benchmark::State &state) {
  QByteArray stream;
  const QByteArray kinds[] = {R"({"evt":"beat","change":false,"pos":3,"bpm":128.0,"strength":0.8})",
                              R"({"evt":"btn","name":"12D","page":"Scenes","state":"on"})",
                              R"({"evt":"btn","name":"F10","state":"off"})",
                              R"({"evt":"btn","name":"blackout","state":"on"})",
                              R"({"evt":"btn","name":"AC:DB02:255","state":"on"})"};
  constexpr int objects = 10000;
  // Each kind comes 2,000 times. A line end follows only every seventh object (1,429 in all); the
  // others touch the next one, so objects can't be told apart by line ends.
  for (int i = 0; i < objects; ++i)
    stream += kinds[i % 5] + (i % 7 == 0 ? "\r\n" : "");
  int64_t lines = 0, acted = 0;
  for (auto _ : state) {
    // Built anew each iteration, so no partial object or count carries over.
    TOS2LLineCutter cutter;
    TOS2LRing ring;
    TCountingTarget target;
    int64_t cut = 0;
    // Segments ignore object borders, so an object may be split between two Feed calls. The last
    // segment is shorter: 3,000 bytes would go as 1,460, 1,460 and 80.
    for (qsizetype at = 0; at < stream.size(); at += 1460)
      cutter.Feed(stream.constData() + at, std::min<qsizetype>(1460, stream.size() - at), [&](const QByteArray &line) {
        // Counted before parsing, so objects the parser turns down are included here but never
        // reach the target.
        ++cut;
        ring.Store(line);
        TOS2LEvent event;
        if (ParseOS2LLine(line, event) == oprParsed)
          ProcessOS2LEvent(target, event);
      });
    // Assigned, not added: the counters show one pass over the stream.
    lines = cut;
    acted = target.events;
  }
  state.counters["objects_cut"] = double(lines);
  state.counters["objects_acted"] = double(acted);
  // Total objects fed, divided by the library by elapsed time: 10 passes in 0.5 s give 200,000.
  state.counters["objects_per_second"] =
      benchmark::Counter(double(objects) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OS2L10000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
