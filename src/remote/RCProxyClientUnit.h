#pragma once
// The desk's one TCP connection to the Cirrova relay. Remote clients (phones, tablets) talk to
// the relay, which forwards their 55-byte frames here. The client reconnects by itself, drops a
// connection that went silent, answers the relay's challenge, resynchronises on the byte stream,
// checks each frame against the desk's cloud ID and password hash and hands accepted frames to
// the command router; it also sends the desk's frames.
//
// Everything runs on the user-interface thread: Qt's asynchronous connect and its read
// notification replace a reader thread and a connect thread, so that the router, the remote
// list and the panel's frames are never walked by two threads. Nothing here waits on the
// network: a send that cannot go out at once is dropped (the remote asks again), and what the
// socket holds for reading and writing is bounded.
//
// The relay protocol has no authentication of the relay itself and carries the password hash in
// every remote's frame over plain TCP; the hash is never logged.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/LogRateLimit.h"
#include "remote/RCFrame.h"
#include "remote/RCHandshake.h"

class QTcpSocket;
class QTimer;
class TRCCommandRouterUnit;

struct TRCProxyClientOptions {
  int FirstReconnectMs = 1000;   // the first attempt after Open
  int ReconnectMs = 20000;       // every further attempt while not connected
  int TimeoutCheckMs = 10000;    // how often silence is checked while connected
  int SilenceMs = 20000;         // a connection silent for longer than this is dropped
  int RingCapacity = 1100;
  // What one read notification takes from the socket at most; the rest waits for the next turn
  // of the event loop, so that a flooding relay cannot hold the user-interface thread.
  int ReadBufferBytes = 64 * 1024;
  // Frames waiting to be written beyond this are dropped, not queued.
  int WriteBacklogBytes = 256 * 1024;
};

// The relay's address as the operator writes it: "host", "host:port", "[v6]" or "[v6]:port", or
// an IPv6 address alone; the port defaults to 12110. Host names are checked as a resolver takes
// them, ports are 1..65535. Empty means no relay.
struct TRelayAddress {
  QString Host;
  quint16 Port = CIRROVA_UNIT_PORT;
};
enum class TRelayAddressCheck { Ok, Empty, BadHost, BadPort };
TRelayAddressCheck ParseRelayAddress(const QString &text, TRelayAddress &address);

// What the link is doing, for the cloud panel and the options: why it is not online.
enum class TRCLinkState {
  NoAddress,         // closed: no relay address is set
  SwitchedOff,       // closed: the link is switched off
  Connecting,        // connecting to host:port (or waiting for the next attempt)
  NotFound,          // the relay's name cannot be resolved
  Unreachable,       // the relay refused the connection, cannot be reached or dropped it
  WaitingChallenge,  // connected, waiting for the relay's challenge
  Online,
};

class TRCProxyClientUnit : public QObject {
public:
  explicit TRCProxyClientUnit(const TRCProxyClientOptions &options = {});
  ~TRCProxyClientUnit() override;
  TRCProxyClientUnit(const TRCProxyClientUnit &) = delete;
  TRCProxyClientUnit &operator=(const TRCProxyClientUnit &) = delete;

  // The relay as "host:port" ("[v6]:port" for IPv6; the port defaults to 12110). Empty: Open
  // does nothing and the link stays closed. Takes effect at the next connection attempt.
  void SetHost(const QString &hostAndPort);
  bool HasHost() const { return !FHost.isEmpty(); }
  QString Host() const { return FHost; }
  quint16 Port() const { return FPort; }

  // Starts the reconnect timer: the first attempt after 1 s, further ones every 20 s.
  void Open();
  // Stops the timers, drops the connection (at once, also while connecting), goes offline.
  void Close();

  // Stamps the desk's ID into `frame` and the reply frame and writes the 55 bytes in one call.
  // False when not connected or the write backlog is full: the frame is dropped.
  bool SendRCDataObjectToProxy(TRCDataObject &frame);
  bool SendToProxy() { return SendRCDataObjectToProxy(FSendBuffer); }
  bool SendCommand(int command, int data);

  void SetOnline(bool online);
  bool GetOnline() const { return FOnline; }
  void SetCommandRouterUnit(TRCCommandRouterUnit *router) { FCommandRouterUnit = router; }
  void SetOnChangeStatus(std::function<void()> event) { FOnChangeStatus = std::move(event); }

  // The desk's cloud ID and the 32 characters of the password hash, as bytes (set by the link).
  std::array<uint8_t, RC_MYID_SIZE> ID{};
  std::array<uint8_t, RC_DATA_SIZE> Password{};

  // ---- state, for the window and the tests
  bool IsOpen() const;
  // The last state of the link and, after a failure, the socket's error text.
  TRCLinkState State() const { return FHost.isEmpty() ? TRCLinkState::NoAddress : FState; }
  const QString &ErrorText() const { return FErrorText; }
  bool IsConnected() const;
  bool IsConnecting() const;
  int ConnectAttempts() const { return FConnectAttempts; }
  int64_t SkippedBytes() const { return FSkippedBytes; }
  int64_t DroppedFrames() const { return FDroppedFrames; }

  // Received bytes as the socket hands them over (public for the tests and the benchmark).
  void TakeBytes(std::span<const uint8_t> bytes);

private:
  void OnReconnect();
  void OnProxyTimeout();
  void TCPClientConnected();
  void TCPClientDisconnected();
  void TCPClientOnRead();
  void handleFrame(const TLRCObj &frame);
  void logSkipped();
  // Keeps the state and tells the owner (the status event).
  void setState(TRCLinkState state, const QString &error = {});

  TRCProxyClientOptions FOptions;
  QString FHost;
  quint16 FPort = CIRROVA_UNIT_PORT;
  QTcpSocket *FTCPClient;
  QTimer *FTimerReconnect;
  QTimer *FTimerProxyTimeout;
  QElapsedTimer FLastDataReceived;
  TRCRingBuffer FBuffer;
  TRCDataObject FSendBuffer;
  TLRCObj FFrame{};
  TRCCommandRouterUnit *FCommandRouterUnit = nullptr;
  std::function<void()> FOnChangeStatus;
  bool FOnline = false;
  TRCLinkState FState = TRCLinkState::SwitchedOff;
  QString FErrorText;
  bool FClosing = false;
  int FConnectAttempts = 0;
  int64_t FSkippedBytes = 0, FSkippedLogged = 0;
  int64_t FDroppedFrames = 0;
  TLogRateLimit FSkippedLog, FDroppedLog;
};
