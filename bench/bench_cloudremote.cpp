// The cloud remote: cutting relay frames out of a received byte stream that carries garbage
// between them (reported per frame, with the heap allocations per frame), and the panel window's
// refresh tick (every 50 ms) when nothing changed (it must not repaint).
#include "AllocationCounter.h"
#include "OffscreenBenchmarkMain.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "remote/RCCommandRouterUnit.h"
#include "remote/RCProxyClientUnit.h"
#include "remote/frCloudRemote.h"

#include <QTimer>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The client and every press frame each copy RC_MYID_SIZE bytes from here with memcpy, so the
// array must hold at least that many.
const char kBenchDeskId[] = "vabcdefghk";
const char kBenchPassword[] = "wexo0000000000000000000000000000";

void BM_CloudRemote_CutFramesFromAStreamWithGarbage(benchmark::State &state) {
  TRCProxyClientUnit client;
  TRCRemoteList remotes;
  // The router takes the client's address while the client learns of the router through the
  // setter, so the client has to be built first and linked afterwards.
  TRCCommandRouterUnit router(&client, &remotes);
  client.SetCommandRouterUnit(&router);
  std::memcpy(client.ID.data(), kBenchDeskId, RC_MYID_SIZE);
  std::memcpy(client.Password.data(), kBenchPassword, RC_DATA_SIZE);
  // The relay's challenge first, then presses of the 40 buttons from 8 remotes, each frame
  // preceded by three bytes of garbage; read in chunks as the socket hands them over.
  TRCDataObject challenge;
  client.TakeBytes(LRCBytes(challenge.a));
  constexpr int kFrames = 1000;
  std::vector<uint8_t> stream;
  for (int i = 0; i < kFrames; ++i) {
    for (uint8_t g : {uint8_t(0x4B), uint8_t(0x00), uint8_t(0x45)})
      stream.push_back(g);
    TRCDataObject press;
    press.a.Command = RC_CMD_PRESS;
    std::memcpy(press.a.MyId, kBenchDeskId, RC_MYID_SIZE);
    // As 8 divides 40, a button always comes from the same remote: frame 49 is remote 1 with
    // button 9, and so is frame 89. The 1000 frames repeat 40 distinct pairs 25 times.
    press.SetRemote(i % 8);
    press.a.Parameter[0] = static_cast<uint8_t>(i % 40);
    std::memcpy(press.a.Data, kBenchPassword, RC_DATA_SIZE);
    const auto bytes = LRCBytes(press.a);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  constexpr size_t kChunk = 4096;
  // Chunks ignore frame borders, so a frame may be split over two calls. The last chunk is
  // whatever remains: 10,000 bytes would go in as 4096, 4096 and 1808.
  const auto feed = [&] {
    for (size_t at = 0; at < stream.size(); at += kChunk)
      client.TakeBytes(std::span<const uint8_t>(stream.data() + at, std::min(kChunk, stream.size() - at)));
  };
  feed();  // the remote list and the log's first lines settle
  const uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state)
    feed();
  // This is the total over all iterations, hence the division by iterations times kFrames: 10
  // iterations with 20,000 allocations would give 2 per frame.
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // kInvert turns the rate into seconds per frame, so a million frames in one second give 1e-6.
  state.counters["ns/frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_CloudRemote_CutFramesFromAStreamWithGarbage);

// The window is built on the controller by reference; members are destroyed in reverse order, so
// the controller must stay declared before the window.
struct TCloudRemoteWindowBench {
  std::unique_ptr<TExtraFunctionController> controller =
      std::make_unique<TExtraFunctionController>(true, 1, 8, 5, TExtraFunctionContext{});
  std::unique_ptr<TfrmCloudRemote> window;
  TCloudRemoteWindowBench() {
    for (int i = 0; i < 40; ++i) {
      TExtraFunction *f = controller->GetExtraFunction(0, i);
      f->SetFunctionType(tefManualValues);
      f->FExtraFunctionManualValues.FChannelValues.Add(i + 1, 200);
      f->SetName(QStringLiteral("Button %1").arg(i));
    }
    window = std::make_unique<TfrmCloudRemote>(nullptr, *controller);
    // With the timer stopped, only explicit RefreshTick calls refresh the window, and
    // processEvents cannot slip in a tick of its own.
    window->tmrRefresh->stop();
    window->CirrovaClientActive = [] { return true; };
    window->ShowFileName = [] { return QStringLiteral("/shows/bench.show"); };
    window->resize(640, 420);
    window->show();
    window->RefreshAll();
    // Starts 14 of the 40 buttons: 0, 3, 6 and so on up to 39.
    for (int i = 0; i < 40; i += 3)
      controller->Activate(0, i);
    // This tick takes in the activations and processEvents delivers the pending paint, so the
    // measured loop starts from a settled window.
    window->RefreshTick();
    QCoreApplication::processEvents();
  }
};

void BM_CloudRemote_RefreshNothingChanged(benchmark::State &state) {
  TCloudRemoteWindowBench b;
  int64_t repaints = 0, statusChanges = 0;
  // Set after the setup, so status changes made while the window was being built are not counted.
  b.window->SetOnChangeStatus([&] { ++statusChanges; });
  for (auto _ : state)
    repaints += b.window->RefreshTick();
  state.counters["repaints"] = static_cast<double>(repaints);
  state.counters["status events"] = static_cast<double>(statusChanges);
}
BENCHMARK(BM_CloudRemote_RefreshNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  CLOCK_TIME = 40;
  ChannelDefinitionDefaults();
  return RunOffscreenBenchmarks(argc, argv);
}
