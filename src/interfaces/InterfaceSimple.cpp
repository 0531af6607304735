/*
 * Broadcasts any requested universe as ArtDmx from a single socket. Connect settles the local
 * address, searching for a node when none is given, then parses the broadcast target and opens the
 * socket. Process reuses one packet buffer and sends nothing while FError is set, so Connect has
 * to succeed first.
 */
#include "interfaces/InterfaceSimple.h"

#include <QLoggingCategory>

#include "interfaces/ArtPollSearch.h"
#include "interfaces/InterfaceBase.h"
#include "platform/USock.h"

Q_LOGGING_CATEGORY(lcSimple, "veltrano.interfaces.simple")

TInterfaceSimple::TInterfaceSimple() {
  // Set once, because Process rewrites only the address and the data and always sends 512
  // channels.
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
  FDropped = false;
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
  // Port 0 lets the system pick a free local port, leaving the Art-Net port to others.
  FUDPServer.DefaultPort = 0;
  if (!FUDPServer.Open(&LastError)) {
    qCWarning(lcSimple) << "simple mode cannot bind" << address << ":" << LastError;
    FError = true;
  }
}

void TInterfaceSimple::Disconnect() { FUDPServer.Close(); }

void TInterfaceSimple::CopySettingsFrom(const TInterfaceSimple &other) {
  BroadcastAddress = other.BroadcastAddress;
  ListAdapters = other.ListAdapters;
  Progress = other.Progress;
  SearchListenIP = other.SearchListenIP;
  SearchSteps = other.SearchSteps;
  SearchStepMs = other.SearchStepMs;
}

void TInterfaceSimple::Process(int universe, const TDMXArrayExt &output) {
  if (FError.load(std::memory_order_relaxed))
    return;
  if (!CopyUniverseToBytes(output, universe, ArtDMXSend.Data()))
    return;
  ArtDMXSend.SetPortAddress(static_cast<uint16_t>(universe));
  // SendTo reports both kinds of failure alike; only a change in this counter tells a dropped
  // datagram from a real error.
  const uint64_t droppedBefore = FUDPServer.DroppedDatagrams();
  if (FUDPServer.SendTo(FBroadcast, ArtUDPPort, ArtDMXSend.Bytes(), ART_DMX_HEADER_SIZE + 512)) {
    FDropped.store(false, std::memory_order_relaxed);
    return;
  }
  // A full send buffer loses this datagram only: the error shows until a send gets through.
  // Any other failure stops simple mode until the next Connect.
  if (FUDPServer.DroppedDatagrams() != droppedBefore)
    FDropped.store(true, std::memory_order_relaxed);
  else
    FError = true;
}

QString TInterfaceSimple::LocateArtNetInterface() {
  // Cleared before the search, since a leftover true would end it at the first adapter. The reply
  // handler sets it on a listener thread while the search polls it.
  FFoundArtNetInterface = false;
  const QStringList adapters = ListAdapters ? ListAdapters() : QStringList();
  TArtPollSearch search;
  search.Progress = Progress;
  search.Options.BroadcastAddress = BroadcastAddress;
  search.Options.ListenIP = SearchListenIP;
  search.Options.Steps = SearchSteps;
  search.Options.StepMs = SearchStepMs;
  const int found = search.Run(
      adapters, [this](std::span<const uint8_t>, const QString &) { FFoundArtNetInterface = true; },
      [this] { return FFoundArtNetInterface.load(); });
  return found >= 0 ? adapters[found] : QStringLiteral("0.0.0.0");
}
