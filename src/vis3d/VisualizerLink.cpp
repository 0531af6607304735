#include "vis3d/VisualizerLink.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/classUDPFactory.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <thread>

Q_LOGGING_CATEGORY(lcVisualizerLink, "veltrano.vis3d.link", QtWarningMsg)

namespace {
constexpr size_t LARGEST_RECORD = 1007;

void putUInt32(uint8_t *at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

TVisualizerLink::TVisualizerLink(IUDPFactory &udp, const QString &localIP, const QString &destinationIP,
                                 TPause pause)
    : FUdp(udp), FLocal(localIP.isEmpty() ? QStringLiteral("0.0.0.0") : localIP), FDestination(destinationIP),
      FPause(std::move(pause)), FCopy(LARGEST_RECORD, 0) {
  if (!FPause)
    FPause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  uint32_t address = 0;
  // Only a dotted address: a name would mean a look-up on every start and a hand-edited file
  // steering the link somewhere unexpected.
  if (!ParseIPv4(FDestination, address)) {
    qCWarning(lcVisualizerLink) << "visualiser destination is not an IPv4 address:" << FDestination;
    return;
  }
  if (!ParseIPv4(FLocal, address)) {
    qCWarning(lcVisualizerLink) << "visualiser link cannot bind" << FLocal;
    return;
  }
  // The socket is opened by the first send, so that a desk with the link off opens none.
  FReady = true;
}

bool TVisualizerLink::EnsureSocket() {
  // The pool closes its sockets while the interfaces are set up again; the link's comes back
  // on its next send.
  if (!FReady)
    return false;
  if (FUdp.Connected(FLocal) || FUdp.Connect(FLocal, 0, false))
    return true;
  qCWarning(lcVisualizerLink) << "visualiser link cannot bind" << FLocal << FUdp.LastError();
  FReady = false;
  return false;
}

void TVisualizerLink::Send(const uint8_t *bytes, size_t size) {
  // A lost datagram is not repeated: the next full send describes the scene again.
  FUdp.Send(FLocal, FDestination, bytes, size, PORT);
}

void TVisualizerLink::SendHeader(uint32_t count) {
  uint8_t header[5] = {'*', 0, 0, 0, 0};
  putUInt32(header + 1, count);
  Send(header, sizeof header);
}

void TVisualizerLink::FullSend(const TVis3DRecordList &records, const std::function<void()> &onProgress) {
  if (!EnsureSocket())
    return;
  SendHeader(static_cast<uint32_t>(records.size() + 1));
  for (size_t i = 0; i < records.size(); ++i) {
    const std::span<const uint8_t> r = records[i];
    if (r.size() < 5 || r.size() > FCopy.size())
      continue;
    if (r[0] == static_cast<uint8_t>(TKVis3aCreateObj::Identifier)) {
      std::copy(r.begin(), r.end(), FCopy.begin());
      putUInt32(FCopy.data() + 1, static_cast<uint32_t>(i + 1));
      Send(FCopy.data(), r.size());
    } else {
      // Other records (a panel's pixel layout) name their fixture's object number there, the
      // number the update records use: they go out as filled.
      Send(r.data(), r.size());
    }
    if (i % 10 == 0) {
      FPause(2);
      if (onProgress)
        onProgress();
    }
  }
}

void TVisualizerLink::SendUpdates(const TDevices &devices, const TProcessOutputExt &po) {
  if (!EnsureSocket())
    return;
  FBatch.clear();
  for (int d = 0; d < devices.Count(); ++d) {
    TDevice *dev = devices[d];
    if (!dev->Has3DSupport() || dev->IsForSuperColor)
      continue;
    int32_t arraySize = 0;
    const TKVis3bUpdateRef ref = dev->Get3DUpdateCommand(d, arraySize, po);
    size_t n = ref.DatagramCount();
    if (ref.IsNil())
      n = 0;
    if (n > static_cast<size_t>(MAX_MATRIX_RECORDS)) {
      n = MAX_MATRIX_RECORDS;
      if (std::find(FTruncatedLogged.begin(), FTruncatedLogged.end(), dev) == FTruncatedLogged.end()) {
        FTruncatedLogged.push_back(dev);
        qCWarning(lcVisualizerLink) << "fixture" << dev->DeviceName << "has more pixels than the visualiser takes;"
                                    << "only the first" << MAX_MATRIX_RECORDS * 300 << "are sent";
      }
    }
    // Every fixture keeps its update records in its own fields, so the bytes stay put until
    // the whole batch is sent below.
    for (size_t i = 0; i < n; ++i)
      FBatch.push_back(ref.Datagram(i));
  }
  FUdp.SendBatch(FLocal, FDestination, FBatch, PORT);
  FBatch.clear(); // keeps its capacity: the next tick allocates nothing
}

void TVisualizerLink::Clear() {
  if (EnsureSocket())
    SendHeader(1);
}
