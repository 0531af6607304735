#pragma once
// Simple mode: one Art-Net adapter, and one ArtDmx broadcast per universe in use on every
// output cycle. The adapter is chosen by the user or, for "0.0.0.0", found by broadcasting an
// ArtPoll from each local adapter in turn and taking the first that is answered.

#include <atomic>
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

#include "interfaces/ArtNetPublic.h"
#include "interfaces/ArtPollSearch.h"
#include "model/DMXPublic.h"
#include "platform/classUDPFactory.h"

class TInterfaceSimple {
public:
  TInterfaceSimple();
  ~TInterfaceSimple();
  TInterfaceSimple(const TInterfaceSimple &) = delete;
  TInterfaceSimple &operator=(const TInterfaceSimple &) = delete;

  // Binds the simple-mode socket to the adapter; "0.0.0.0" searches first, empty binds to all.
  void Connect(const QString &adapter);
  void Disconnect();
  // Broadcasts universe 0..511 of the final extended output (timer thread). A failed broadcast
  // stops simple mode until the next Connect.
  void Process(int universe, const TDMXArrayExt &output);
  // The first adapter on which a node answers an ArtPoll, or "0.0.0.0".
  QString LocateArtNetInterface();
  // Where another one broadcasts and how it searches (a replacement made beside it takes them);
  // the socket is not copied.
  void CopySettingsFrom(const TInterfaceSimple &other);

  // A failed connect or broadcast (sending stopped), or a datagram dropped for a full send
  // buffer since the last broadcast that got through.
  bool Error() const { return FError || FDropped; }
  void SetError(bool error) { FError = error; }
  uint64_t DroppedDatagrams() const { return FUDPServer.DroppedDatagrams(); }
  QString LastError;
  // The address actually bound by the last Connect.
  QString BoundAdapter() const { return FUDPServer.BindIP; }

  // Where broadcasts go; only tests point this elsewhere (at a loopback address).
  QString BroadcastAddress = QStringLiteral("255.255.255.255");
  // The adapters searched, in order (default: the local IPv4 adapters).
  std::function<QStringList()> ListAdapters;
  // Progress of the search; null shows nothing.
  ISearchProgress *Progress = nullptr;
  // During the search, a listener on this address and the Art-Net port also hears answers that
  // nodes broadcast or send to the Art-Net port (empty: only answers to the poll's own port).
  QString SearchListenIP = QStringLiteral("0.0.0.0");
  int SearchSteps = 50;
  int SearchStepMs = 5;

private:
  TUDPServer FUDPServer;
  ArtDMX_Packet ArtDMXSend;
  uint32_t FBroadcast = 0xFFFFFFFF;
  std::atomic<bool> FError{false};
  std::atomic<bool> FDropped{false};
  std::atomic<bool> FFoundArtNetInterface{false};
};
