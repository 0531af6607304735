#pragma once
// The UDP command port: remote programs send short text datagrams ("mDMX:" + a four-character
// action code + ":" + a value) to port 22688. "mDMX:PING:0" (exact) is answered at once with
// "PONG", sent to port 22688 of the sender's address; every other datagram goes, as text (one
// character per byte) with the sender's address and port, to the read handler on the thread that
// created the server (the user-interface thread). Reading the commands is the main window's job.
//
// A datagram longer than UDP_COMMAND_MAX_DATAGRAM bytes is dropped, and so are datagrams that
// arrive while UDP_COMMAND_MAX_PENDING of them wait for the user-interface thread, so that a
// flood can neither grow memory nor bury the event loop.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class TUDPServer;
struct TUDPPeer;

constexpr uint16_t UDP_COMMAND_PORT = 22688;
constexpr int UDP_COMMAND_MAX_DATAGRAM = 1024;
constexpr int UDP_COMMAND_MAX_PENDING = 256;
inline const QByteArray UDP_COMMAND_PING = QByteArrayLiteral("mDMX:PING:0");
inline const QByteArray UDP_COMMAND_PONG = QByteArrayLiteral("PONG");

// (datagram text, sender address, sender port); user-interface thread.
using TUDPCommandReadHandler = std::function<void(const QString &text, const QString &senderIP, uint16_t senderPort)>;

class TUDPCommandServer {
public:
  TUDPCommandServer();
  ~TUDPCommandServer();
  TUDPCommandServer(const TUDPCommandServer &) = delete;
  TUDPCommandServer &operator=(const TUDPCommandServer &) = delete;

  // The port Bind listens on (tests choose another one; 0 picks a free port).
  uint16_t DefaultPort = UDP_COMMAND_PORT;

  // Frees any previous socket, then opens one on DefaultPort, bound to `localIP` unless it is
  // "0.0.0.0". True when it listens; never throws.
  bool Bind(const QString &localIP);
  // Stops listening; datagrams still waiting for the user-interface thread are dropped.
  void Close();
  bool Active() const;
  // The address bound by the last successful Bind ("0.0.0.0" for every adapter); empty when it
  // failed or the server is closed.
  QString BoundIP() const { return FBoundIP; }
  // The port actually in use, 0 while closed.
  uint16_t BoundPort() const;

  // Datagrams taken by the listener that wait for the user-interface thread.
  int PendingDeliveries() const { return FShared->Pending.load(std::memory_order_acquire); }

  // The handler may bind, close or even free this server.
  void SetOnRead(TUDPCommandReadHandler handler) { FShared->OnRead = std::move(handler); }

private:
  void OnDatagram(std::span<const uint8_t> datagram, const TUDPPeer &from);

  // What a queued delivery needs; shared with the deliveries, so that they never reach back into
  // a server that has been freed in the meantime.
  struct TShared {
    TUDPCommandReadHandler OnRead;
    // Every Close starts a new generation; a delivery of an older one is dropped.
    std::atomic<uint32_t> Generation{0};
    std::atomic<int> Pending{0};
    bool Delivering = false;  // user-interface thread only
  };

  std::unique_ptr<TUDPServer> FUDP;
  QString FBoundIP;
  std::shared_ptr<TShared> FShared;
  // Receives the queued deliveries on the creating thread; freeing it drops those still queued.
  std::unique_ptr<QObject> FContext;
};
