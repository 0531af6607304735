/*
 * Runs a TCP listener, cuts what its connections send into lines for a hook or the main window,
 * and limits how many connections stay and for how long. A new connection is stamped with its
 * accept time, has to pass Admit, and then gets its own cutter; each command it sends renews a
 * second stamp. Admit and the idle sweep both judge connections by these stamps, which are
 * properties of the sockets themselves, so there is no separate table to keep in step. Open has to
 * succeed before the accept handler and the sweep timer run.
 */
#include "remote/SocketDrop.h"
#include "remote/classOS2L.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/LogRateLimit.h"
#include "platform/MainMessages.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcOS2L, "veltrano.remote.os2l")

namespace {
// On the program clock: a connection's accept, and its last command (absent before the first).
constexpr char OS2L_ACCEPTED[] = "os2lAccepted";
constexpr char LAST_COMMAND[] = "os2lLastCommand";

int64_t os2lTimeProperty(const QTcpSocket *socket, const char *name) { return socket->property(name).toLongLong(); }

// Since when a connection has gone without a command.
int64_t quietSince(const QTcpSocket *socket) {
  // Falling back to the accept time gives a newcomer a full IdleTimeoutMs to send its first
  // command.
  const QVariant last = socket->property(LAST_COMMAND);
  return last.isValid() ? last.toLongLong() : os2lTimeProperty(socket, OS2L_ACCEPTED);
}

// A dropped socket stays a child of the server until its deferred deletion, so findChildren still
// lists it; this test keeps it out of the slot counts.
bool isOpen(const QTcpSocket *socket) { return socket->state() == QAbstractSocket::ConnectedState; }

} // namespace

TOS2LServer::TOS2LServer() = default;

TOS2LServer::~TOS2LServer() { Close(); }

void TOS2LServer::Open(const QString &localIP) {
  Close();
  // Close leaves the recorded address as it was, so a new attempt clears it here.
  FLocalIP.clear();
  QHostAddress address;
  auto server = std::make_unique<QTcpServer>();
  // A text that cannot be parsed skips listen and leaves the address null, which the warning uses
  // to tell that case from a socket error. The server is still a local here, so the early return
  // frees it.
  if (!RemoteListenAddress(localIP, address) || !server->listen(address, Port)) {
    qCWarning(lcOS2L).noquote() << "OS2L server could not listen on" << localIP << "port" << Port << ":"
                                << (address.isNull() ? QStringLiteral("not an IPv4 address") : server->errorString());
    FLocalIP = REMOTE_BIND_ERROR;
    return;
  }
  QObject::connect(server.get(), &QTcpServer::newConnection, server.get(), [this] { AcceptConnections(); });
  // The sweep looks a few times per timeout, at least once a second.
  FIdleSweep = std::make_unique<QTimer>();
  // The default of 60000 ms gives 15000, clamped to 1000; a timeout of 200 ms gives 50, and the
  // floor of 10 keeps a tiny timeout from firing without pause.
  FIdleSweep->setInterval(int(std::clamp<int64_t>(IdleTimeoutMs / 4, 10, 1000)));
  QObject::connect(FIdleSweep.get(), &QTimer::timeout, FIdleSweep.get(), [this] { CloseIdleConnections(); });
  FIdleSweep->start();
  // AcceptConnections reads FTCPServer, so it has to be set before control returns to the event
  // loop, which is what brings in new connections.
  FTCPServer = std::move(server);
  FLocalIP = BindsAllAdapters(localIP) ? REMOTE_ANY_ADDRESS : localIP;
}

void TOS2LServer::Close() {
  FIdleSweep.reset();
  if (!FTCPServer)
    return;
  FTCPServer->close();
  // The connections are children of the server: freeing it drops them.
  for (QTcpSocket *socket : FTCPServer->findChildren<QTcpSocket *>())
    socket->abort();
  FTCPServer.reset();
}

bool TOS2LServer::Active() const { return FTCPServer && FTCPServer->isListening(); }

uint16_t TOS2LServer::ServerPort() const { return Active() ? FTCPServer->serverPort() : 0; }

int TOS2LServer::ConnectionCount() const {
  if (!FTCPServer)
    return 0;
  int count = 0;
  for (QTcpSocket *socket : FTCPServer->findChildren<QTcpSocket *>())
    if (socket->state() == QAbstractSocket::ConnectedState)
      ++count;
  return count;
}

// Counts the open connections other than the newcomer, which is itself already a child of the
// server, and checks both limits. At most one connection is dropped to make room; on false the
// caller has to drop the newcomer.
bool TOS2LServer::Admit(QTcpSocket *socket) {
  const QHostAddress peer = socket->peerAddress();
  std::vector<QTcpSocket *> all, fromPeer;
  for (QTcpSocket *other : FTCPServer->findChildren<QTcpSocket *>()) {
    if (other == socket || !isOpen(other))
      continue;
    all.push_back(other);
    if (other->peerAddress() == peer)
      fromPeer.push_back(other);
  }
  // With 8 others from the same address the newcomer would be the ninth, so one of those 8 has to
  // go even while other slots are free. Taking the victim from them lowers the total too.
  const bool addressFull = int(fromPeer.size()) >= OS2L_MAX_CONNECTIONS_PER_ADDRESS;
  if (!addressFull && int(all.size()) < OS2L_MAX_CONNECTIONS)
    return true;
  // Who goes: a connection that never sent a command (the earliest accepted), then one whose
  // last command is older than the recent span (the oldest); else the newcomer itself.
  const int64_t now = SystemClock().NowMs();
  QTcpSocket *victim = nullptr;
  // Pairs compare by group first and time second, and 2 ranks behind both real groups. At now =
  // 10000, a connection accepted at 9000 without a command ranks {0, 9000} and goes before one
  // whose last command came at 1000, {1, 1000}; a command at 6000 is only 4000 ms old, so that
  // connection is skipped.
  std::pair<int, int64_t> best{2, 0};
  for (QTcpSocket *s : addressFull ? fromPeer : all) {
    const QVariant last = s->property(LAST_COMMAND);
    std::pair<int, int64_t> rank;
    if (!last.isValid())
      rank = {0, os2lTimeProperty(s, OS2L_ACCEPTED)};
    else if (now - last.toLongLong() >= OS2L_RECENT_COMMAND_MS)
      rank = {1, last.toLongLong()};
    else
      continue;
    if (rank < best) {
      best = rank;
      victim = s;
    }
  }
  // Being static, the limiter is shared by both messages below and across calls. It thins out the
  // log only; the decision about the connections does not depend on it.
  static TLogRateLimit limit;
  const TLogRateDecision d = limit.Admit(now);
  const QString why = addressFull ? QStringLiteral("its address holds %1 connections").arg(fromPeer.size())
                                  : QStringLiteral("every connection slot is taken");
  if (!victim) {
    if (d.Log)
      qCInfo(lcOS2L).noquote() << "OS2L: connection from" << peer.toString() << "refused:" << why
                               << "by peers that sent commands recently" + TLogRateLimit::RepeatText(d, "refused");
    return false;
  }
  if (d.Log)
    qCInfo(lcOS2L).noquote() << "OS2L:" << why << "; the one from" << victim->peerAddress().toString()
                             << "that went longest without a command makes room" +
                                    TLogRateLimit::RepeatText(d, "made room");
  DropSocket(victim);
  return true;
}

void TOS2LServer::CloseIdleConnections() {
  if (!FTCPServer)
    return;
  // With a timeout of 60000, a connection accepted at 1000 is closed by the first sweep at or
  // after 61000, unless a command at 30000 moves that to 90000.
  const int64_t now = SystemClock().NowMs();
  for (QTcpSocket *socket : FTCPServer->findChildren<QTcpSocket *>())
    if (isOpen(socket) && now - quietSince(socket) >= IdleTimeoutMs) {
      static TLogRateLimit limit;
      if (const TLogRateDecision d = limit.Admit(now); d.Log)
        qCInfo(lcOS2L).noquote() << "OS2L connection from" << socket->peerAddress().toString()
                                 << "closed: no command for" << IdleTimeoutMs / 1000 << "s" +
                                        TLogRateLimit::RepeatText(d, "closed");
      DropSocket(socket);
    }
}

void TOS2LServer::AcceptConnections() {
  // Several connections may be waiting by the time this runs, so it takes them until none is left.
  while (QTcpSocket *socket = FTCPServer->nextPendingConnection()) {
    // Stamped before Admit, because the Admit of a later newcomer ranks this connection by it; a
    // missing stamp would read as 0, the earliest time.
    socket->setProperty(OS2L_ACCEPTED, QVariant::fromValue<qlonglong>(SystemClock().NowMs()));
    if (!Admit(socket)) {
      DropSocket(socket);
      continue;
    }
    // The handler's capture keeps the cutter alive between reads, so an object split over two
    // reads can be completed; it goes when the socket does.
    auto cutter = std::make_shared<TOS2LLineCutter>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, cutter] {
      const QByteArray bytes = socket->readAll();
      const bool ok = cutter->Feed(bytes.constData(), bytes.size(), [this, socket](const QByteArray &line) {
        // Only what the desk acts on keeps the slot; the line is passed on either way.
        if (OS2LLineIsCommand(line))
          socket->setProperty(LAST_COMMAND, QVariant::fromValue<qlonglong>(SystemClock().NowMs()));
        const int index = FRing.Store(line);
        if (FOnLine)
          FOnLine(index, line);
        else
          PostMainMessageText(WM_USER_OS2L_LINE, 0, index, line);
      });
      if (!ok) {
        qCWarning(lcOS2L) << "OS2L connection closed: more than" << OS2L_MAX_PENDING << "bytes without an object's end";
        DropSocket(socket);
      }
    });
    // Frees the socket when the peer hangs up by itself; a refused socket never gets this far and
    // is freed by DropSocket.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}
