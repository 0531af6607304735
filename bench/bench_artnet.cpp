// Simple mode sending every one of the 512 universes per output tick to a loopback address,
// next to a bare sendto loop of the same 530-byte datagrams in the same run. Both report
// datagrams per second (items_per_second); simple mode should reach at least 80 % of the loop.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "interfaces/ArtNetPublic.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"

namespace {
// Nothing listens here: the datagrams only cross the loopback.
const char *const kTarget = "127.64.0.1";
const char *const kLocal = "127.64.0.2";

class TAllUniverses : public IUniverseDeviceList {
public:
  int UniverseDeviceCount() const override { return 1; }
  TUniverseFixture UniverseFixture(int) const override {
    TUniverseFixture f;
    f.StartChannel = 1;
    f.ChannelCount = CHANNEL_COUNT_EXT_CONST;
    return f;
  }
};

std::unique_ptr<TDMXArrayExt> Output() {
  auto out = std::make_unique<TDMXArrayExt>();
  for (size_t i = 0; i < out->size(); ++i)
    (*out)[i] = static_cast<int32_t>(i % 300) - 20;
  return out;
}
}  // namespace

static void BM_SimpleMode512Universes(benchmark::State &state) {
  RefreshDMXUniversesInUseArray(TAllUniverses());
  TUDPFactory pool;
  TInterfacesInfo list(pool);
  list.SetSimpleMode(true);
  list.SetSimpleIP(kLocal);
  list.InterfaceSimple().BroadcastAddress = kTarget;
  list.ConnectAllInterfaces();
  if (list.InterfaceSimple().Error()) {
    state.SkipWithError(list.InterfaceSimple().LastError.toUtf8().constData());
    return;
  }
  auto out = Output();
  for (auto _ : state) {
    list.ProcessExternalInterfaces(*out);
    if (list.InterfaceSimple().Error()) {
      state.SkipWithError("send failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * DMX_UNIVERSE_COUNT);
  state.counters["datagrams_per_tick"] = DMX_UNIVERSE_COUNT;
}
BENCHMARK(BM_SimpleMode512Universes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same datagrams, built beforehand, sent by a plain loop of sendto calls.
static void BM_BareSendto512Datagrams(benchmark::State &state) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, kLocal, &local.sin_addr);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
    state.SkipWithError("cannot bind");
    return;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(ArtUDPPort);
  ::inet_pton(AF_INET, kTarget, &to.sin_addr);
  auto out = Output();
  std::vector<ArtDMX_Packet> packets(DMX_UNIVERSE_COUNT);
  for (int u = 0; u < DMX_UNIVERSE_COUNT; ++u) {
    CopyUniverseToBytes(*out, u, packets[u].Data());
    packets[u].SetPortAddress(static_cast<uint16_t>(u));
  }
  for (auto _ : state) {
    for (const auto &p : packets)
      ::sendto(fd, p.Bytes(), p.WireSize(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations() * DMX_UNIVERSE_COUNT);
  state.counters["datagrams_per_tick"] = DMX_UNIVERSE_COUNT;
}
BENCHMARK(BM_BareSendto512Datagrams)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
