#pragma once
// The OS2L server: DJ software connects over TCP (port 33222, which OS2L programs usually find
// through the service "_os2l._tcp" of DNS-SD) and sends JSON objects of beats and button events.
//
// This server accepts and keeps the connections and reads what they send; the bytes go to the
// data hook on the user-interface thread, where the OS2L line ring and its message plug in.
// Without a hook the bytes are read and discarded, so a DJ program never sees its connection
// stall or reset. The server lives on the user-interface thread; a failure to open never throws.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

constexpr uint16_t OS2L_PORT = 33222;
// Connections beyond this many are closed at once.
constexpr int OS2L_MAX_CONNECTIONS = 16;

// Bytes as they arrive from one connection (any cut), user-interface thread. The hook must not
// open or close the server (that frees the connection it is called from).
using TOS2LDataHook = std::function<void(const QByteArray &bytes)>;

class TOS2LServer {
public:
  TOS2LServer();
  ~TOS2LServer();
  TOS2LServer(const TOS2LServer &) = delete;
  TOS2LServer &operator=(const TOS2LServer &) = delete;

  // The port Open listens on (tests choose another one; 0 picks a free port).
  uint16_t Port = OS2L_PORT;

  // Stops the server, then listens on Port, bound to `localIP` unless it is "0.0.0.0". Records
  // the bound address, or "ERROR" when listening fails.
  void Open(const QString &localIP);
  // Stops listening and drops every connection.
  void Close();
  QString GetLocalIP() const { return FLocalIP; }
  bool Active() const;
  // The port actually listened on, 0 while stopped.
  uint16_t ServerPort() const;
  int ConnectionCount() const;

  void SetOnData(TOS2LDataHook hook) { FOnData = std::move(hook); }

private:
  void AcceptConnections();

  std::unique_ptr<QTcpServer> FTCPServer;
  QString FLocalIP;
  TOS2LDataHook FOnData;
};
