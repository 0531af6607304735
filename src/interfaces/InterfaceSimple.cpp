#include "interfaces/InterfaceSimple.h"

#include <QLoggingCategory>
#include <chrono>
#include <thread>

#include "interfaces/InterfaceBase.h"
#include "ui/language.h"
#include "platform/USock.h"

Q_LOGGING_CATEGORY(lcSimple, "veltrano.interfaces.simple")

TInterfaceSimple::TInterfaceSimple() {
  ArtDMXSend.SetLength(512);
  FUDPServer.BufferSize = BUFFER_SIZE;
  ListAdapters = [] {
    QStringList list;
    FillListWithNetworkAdapters(list, false);
    return list;
  };
}

TInterfaceSimple::~TInterfaceSimple() { Disconnect(); }

void TInterfaceSimple::Connect(const QString &adapter) {
  FError = false;
  LastError.clear();
  QString address = adapter;
  if (address == QLatin1String("0.0.0.0"))
    address = LocateArtNetInterface();
  if (!ParseIPv4(BroadcastAddress, FBroadcast)) {
    LastError = QStringLiteral("Invalid broadcast address %1").arg(BroadcastAddress);
    FError = true;
    return;
  }
  FUDPServer.Close();
  FUDPServer.BindIP = address;
  FUDPServer.DefaultPort = 0;
  if (!FUDPServer.Open(&LastError)) {
    qCWarning(lcSimple) << "simple mode cannot bind" << address << ":" << LastError;
    FError = true;
  }
}

void TInterfaceSimple::Disconnect() { FUDPServer.Close(); }

void TInterfaceSimple::Process(int universe, const TDMXArrayExt &output) {
  if (FError.load(std::memory_order_relaxed))
    return;
  if (!CopyUniverseToBytes(output, universe, ArtDMXSend.Data()))
    return;
  ArtDMXSend.SetPortAddress(static_cast<uint16_t>(universe));
  if (!FUDPServer.SendTo(FBroadcast, ArtUDPPort, ArtDMXSend.Bytes(), ART_DMX_HEADER_SIZE + 512))
    FError = true;
}

void TInterfaceSimple::udpServerArtNetUDPRead(std::span<const uint8_t> datagram) {
  if (IsArtPollReply(datagram))
    FFoundArtNetInterface = true;
}

void TInterfaceSimple::ListenerRead(std::span<const uint8_t> datagram, const TUDPPeer &from) {
  const uint32_t adapter = FSearchedAdapter.load();
  if (adapter != 0 && from.LocalAddress == adapter && IsArtPollReply(datagram))
    FFoundArtNetInterface = true;
}

QString TInterfaceSimple::LocateArtNetInterface() {
  FFoundArtNetInterface = false;
  const QStringList adapters = ListAdapters ? ListAdapters() : QStringList();
  if (Progress)
    Progress->Start(lHardwareSetupWait, SearchSteps * static_cast<int>(adapters.size()));
  uint32_t broadcast = 0xFFFFFFFF;
  ParseIPv4(BroadcastAddress, broadcast);
  const auto poll = BuildArtPoll();

  // Nodes answer on the Art-Net port, often by broadcast, which a socket bound to one
  // adapter's address does not hear: a listener on all addresses takes those answers and tells
  // the adapter by the address they came in on. The port may be taken by another program; the
  // answers to the poll's own port still count then.
  TUDPServer listener;
  if (!SearchListenIP.isEmpty()) {
    listener.BindIP = SearchListenIP;
    listener.DefaultPort = ArtUDPPort;
    listener.BufferSize = BUFFER_SIZE;
    listener.SetReadHandler([this](std::span<const uint8_t> d, const TUDPPeer &from) { ListenerRead(d, from); });
    if (!listener.Open())
      qCInfo(lcSimple) << "adapter search hears only direct answers: the Art-Net port is taken";
  }

  TUDPServer search;
  search.BufferSize = BUFFER_SIZE;
  search.SetReadHandler([this](std::span<const uint8_t> d, const TUDPPeer &) { udpServerArtNetUDPRead(d); });
  QString result;
  for (const QString &adapter : adapters) {
    search.Close();
    if (!result.isEmpty())
      break;
    search.BindIP = adapter;
    search.DefaultPort = 0;
    uint32_t adapterAddress = 0;
    ParseIPv4(adapter, adapterAddress);
    FSearchedAdapter = adapterAddress;
    if (!search.Open())
      continue;
    search.SendTo(broadcast, ArtUDPPort, poll.data(), poll.size());  // an error here is ignored
    for (int i = 0; i < SearchSteps; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(SearchStepMs));
      if (Progress)
        Progress->MoveNext(adapter);
      if (FFoundArtNetInterface) {
        result = adapter;
        break;
      }
    }
  }
  search.Close();
  FSearchedAdapter = 0;
  listener.Close();
  if (Progress)
    Progress->Finish();
  return result.isEmpty() ? QStringLiteral("0.0.0.0") : result;
}
