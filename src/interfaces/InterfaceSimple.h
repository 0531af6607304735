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
#include "model/DMXPublic.h"
#include "platform/classUDPFactory.h"

// The progress shown during the adapter search (with the busy cursor); the window layer
// installs a real one. `MoveNext` must let the user-interface thread breathe.
class ISearchProgress {
public:
  virtual ~ISearchProgress() = default;
  virtual void Start(const QString &caption, int maximum) = 0;
  virtual void MoveNext(const QString &text) = 0;
  virtual void Finish() = 0;
};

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

  bool Error() const { return FError; }
  void SetError(bool error) { FError = error; }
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
  void udpServerArtNetUDPRead(std::span<const uint8_t> datagram);
  void ListenerRead(std::span<const uint8_t> datagram, const TUDPPeer &from);

  TUDPServer FUDPServer;
  ArtDMX_Packet ArtDMXSend;
  uint32_t FBroadcast = 0xFFFFFFFF;
  std::atomic<bool> FError{false};
  std::atomic<bool> FFoundArtNetInterface{false};
  std::atomic<uint32_t> FSearchedAdapter{0};
};
