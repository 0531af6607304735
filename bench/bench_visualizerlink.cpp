// The external visualiser link on loopback: one update tick of 200 moving heads, 100 LED pars
// and 87,000 LED pixels (about 291 matrix records, 265 KB), and a full send of 3,000 records with
// the real pacing (2 ms after every tenth datagram). "allocs" counts heap allocations per
// iteration: a running update stream must make none. Run it inside a network namespace
// (scripts/netns) so that nothing leaves the machine.
#include "model/classProcessOutputExt.h"
#include "platform/classUDPFactory.h"
#include "vis3d/VisualizerLink.h"
#include "model/korvaneVisualizerTypes.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "FilledOutputExt.h"
#include "Rig3d.h"

namespace {

// Stands for the visualiser: a socket on its port, so that loopback datagrams find a receiver
// (without one, the kernel answers each with a port-unreachable message, which a real network
// does not do to the sender's cost).
class TVisualizerSink {
public:
  TVisualizerSink() {
    FFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(TVisualizerLink::PORT);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (FFd >= 0 && ::bind(FFd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
      ::close(FFd);
      FFd = -1;
    }
  }
  ~TVisualizerSink() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TVisualizerSink(const TVisualizerSink &) = delete;
  TVisualizerSink &operator=(const TVisualizerSink &) = delete;
  // Empties the receive buffer between iterations, as the visualiser reads.
  void Drain() const {
    char buffer[2048];
    while (FFd >= 0 && ::recv(FFd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
  }

private:
  int FFd = -1;
};

void BM_VisualizerUpdateTick(benchmark::State &state) {
  auto po = FilledOutputExt();
  TDevices devices;
  BuildRig3d(devices);
  // The full send prepares every fixture's records; the update stream reuses them.
  int32_t records = 0;
  for (int i = 0; i < devices.Count(); ++i) {
    TDevice *d = devices[i];
    d->Get3DFixtureType();
    int32_t extra = 0;
    d->Get3DCreateCommand(i, extra);
    records += std::max<int32_t>(d->wKVisLastArrayCnt, 1);
  }
  TUDPFactory udp;
  TVisualizerLink link(udp, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
  link.SendUpdates(devices, *po); // opens the socket
  if (!link.Ready()) {
    state.SkipWithError("no loopback socket");
    return;
  }
  TVisualizerSink sink;
  int tick = 0;
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    po->channels[1] = tick++ % 256;
    link.SendUpdates(devices, *po);
    state.PauseTiming();
    sink.Drain();
    state.ResumeTiming();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["datagrams"] = records;
  state.counters["dropped"] = static_cast<double>(udp.DroppedDatagrams());
}
BENCHMARK(BM_VisualizerUpdateTick)->Unit(benchmark::kMillisecond);

void BM_VisualizerFullSend3000(benchmark::State &state) {
  std::vector<TKVis3aCreateObj> objects(3000);
  TVis3DRecordList list;
  for (TKVis3aCreateObj &o : objects)
    list.push_back(o.Datagram());
  TVisualizerSink sink;
  TUDPFactory udp;
  TVisualizerLink link(udp, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
  for (auto _ : state) {
    link.FullSend(list);
    state.PauseTiming();
    sink.Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VisualizerFullSend3000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
