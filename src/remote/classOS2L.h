#pragma once
// The OS2L server: DJ software connects over TCP (port 33222, which OS2L programs usually find
// through the service "_os2l._tcp" of DNS-SD) and sends JSON objects of beats and button events.
//
// This server accepts and keeps the connections and cuts what each one sends into objects (one
// cutter per connection, so two DJ programs never mix their bytes). Every object is stored in
// the ring of 64 lines and handed to the line hook with its line number; the default hook posts
// window message 1055 with the line's bytes, so the main window parses exactly what arrived even
// when 64 further objects have reused the ring entry meanwhile. A connection that holds
// OS2L_MAX_PENDING bytes without ending an object is closed, and so is one that sends nothing the
// desk acts on (a beat or a named button) for IdleTimeoutMs. No service is advertised. The
// server lives on the user-interface thread; a failure to open never throws.
//
// Slots are kept by what the desk acts on, not by bytes: an empty object or one the desk ignores
// does not count. When a slot must be freed, a connection that never sent a command goes first
// (the earliest accepted), then the one whose last command is oldest; a connection that sent a
// command in the last OS2L_RECENT_COMMAND_MS is never closed for a newcomer (the newcomer is
// refused instead). One address holds at most OS2L_MAX_CONNECTIONS_PER_ADDRESS slots, so a
// single host cannot fill them.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "remote/OS2LCommands.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

constexpr uint16_t OS2L_PORT = 33222;
// At most this many connections: when every slot is taken, the connection that has gone longest
// without a command makes room for a new one, so that a DJ program reconnecting gets in.
constexpr int OS2L_MAX_CONNECTIONS = 16;
// One peer address holds at most this many of the slots.
constexpr int OS2L_MAX_CONNECTIONS_PER_ADDRESS = OS2L_MAX_CONNECTIONS / 2;
// A connection that sent a command this recently is never the one closed to make room.
constexpr int64_t OS2L_RECENT_COMMAND_MS = 5000;
// A connection that sends no command for this long (counted from its accept or its last
// command) is closed: peers that are silent, or send only what the desk ignores, cannot keep
// the slots.
constexpr int64_t OS2L_IDLE_TIMEOUT_MS = 60000;

// One object cut from a connection, with the ring line it was stored in; user-interface thread.
// The hook must not open or close the server (that frees the connection it is called from).
using TOS2LLineHook = std::function<void(int line, const QByteArray &bytes)>;

class TOS2LServer {
public:
  TOS2LServer();
  ~TOS2LServer();
  TOS2LServer(const TOS2LServer &) = delete;
  TOS2LServer &operator=(const TOS2LServer &) = delete;

  // The port Open listens on (tests choose another one; 0 picks a free port).
  uint16_t Port = OS2L_PORT;
  // How long a connection may go without a complete object, on the program's clock.
  int64_t IdleTimeoutMs = OS2L_IDLE_TIMEOUT_MS;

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

  // Replaces the hook (null: back to posting message 1055 to the main window).
  void SetOnLine(TOS2LLineHook hook) { FOnLine = std::move(hook); }
  void ResetCommandLine(int line) { FRing.ResetCommandLine(line); }
  const TOS2LRing &Ring() const { return FRing; }

private:
  void AcceptConnections();
  // Closes the connections without a command for IdleTimeoutMs or longer.
  void CloseIdleConnections();
  // Makes room for `socket` when every slot, or its address's share, is taken: closes the
  // connection that has gone longest without a command, or refuses `socket` when every other
  // candidate sent one recently. False when `socket` was refused.
  bool Admit(QTcpSocket *socket);

  std::unique_ptr<QTcpServer> FTCPServer;
  std::unique_ptr<QTimer> FIdleSweep;
  QString FLocalIP;
  TOS2LLineHook FOnLine;
  TOS2LRing FRing;
};
