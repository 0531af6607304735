#include "remote/SocketDrop.h"
#include "remote/classOS2L.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "platform/Clock.h"
#include "platform/LogRateLimit.h"
#include "platform/MainMessages.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcOS2L, "veltrano.remote.os2l")

namespace {
// The program clock's time of a connection's accept or its last complete object.
constexpr char LAST_OBJECT[] = "os2lLastObject";

int64_t lastObject(const QTcpSocket *socket) { return socket->property(LAST_OBJECT).toLongLong(); }

} // namespace

TOS2LServer::TOS2LServer() = default;

TOS2LServer::~TOS2LServer() { Close(); }

void TOS2LServer::Open(const QString &localIP) {
  Close();
  FLocalIP.clear();
  QHostAddress address;
  auto server = std::make_unique<QTcpServer>();
  if (!RemoteListenAddress(localIP, address) || !server->listen(address, Port)) {
    qCWarning(lcOS2L).noquote() << "OS2L server could not listen on" << localIP << "port" << Port << ":"
                                << (address.isNull() ? QStringLiteral("not an IPv4 address") : server->errorString());
    FLocalIP = REMOTE_BIND_ERROR;
    return;
  }
  QObject::connect(server.get(), &QTcpServer::newConnection, server.get(), [this] { AcceptConnections(); });
  // The sweep looks a few times per timeout, at least once a second.
  FIdleSweep = std::make_unique<QTimer>();
  FIdleSweep->setInterval(int(std::clamp<int64_t>(IdleTimeoutMs / 4, 10, 1000)));
  QObject::connect(FIdleSweep.get(), &QTimer::timeout, FIdleSweep.get(), [this] { CloseIdleConnections(); });
  FIdleSweep->start();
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

QTcpSocket *TOS2LServer::LongestIdle(const QTcpSocket *except) const {
  QTcpSocket *idlest = nullptr;
  for (QTcpSocket *socket : FTCPServer->findChildren<QTcpSocket *>())
    if (socket != except && socket->state() == QAbstractSocket::ConnectedState &&
        (!idlest || lastObject(socket) < lastObject(idlest)))
      idlest = socket;
  return idlest;
}

void TOS2LServer::CloseIdleConnections() {
  if (!FTCPServer)
    return;
  const int64_t now = SystemClock().NowMs();
  for (QTcpSocket *socket : FTCPServer->findChildren<QTcpSocket *>())
    if (socket->state() == QAbstractSocket::ConnectedState && now - lastObject(socket) >= IdleTimeoutMs) {
      static TLogRateLimit limit;
      if (const TLogRateDecision d = limit.Admit(now); d.Log)
        qCInfo(lcOS2L).noquote() << "OS2L connection from" << socket->peerAddress().toString()
                                 << "closed: no object for" << IdleTimeoutMs / 1000 << "s" +
                                        TLogRateLimit::RepeatText(d, "closed");
      DropSocket(socket);
    }
}

void TOS2LServer::AcceptConnections() {
  while (QTcpSocket *socket = FTCPServer->nextPendingConnection()) {
    socket->setProperty(LAST_OBJECT, QVariant::fromValue<qlonglong>(SystemClock().NowMs()));
    // Every slot taken (the new connection counts too): the longest idle one makes room.
    if (ConnectionCount() > OS2L_MAX_CONNECTIONS) {
      if (QTcpSocket *idlest = LongestIdle(socket)) {
        static TLogRateLimit limit;
        if (const TLogRateDecision d = limit.Admit(); d.Log)
          qCInfo(lcOS2L).noquote() << "OS2L: every connection slot is taken; the longest idle one, from"
                                   << idlest->peerAddress().toString() << "makes room" +
                                          TLogRateLimit::RepeatText(d, "made room");
        DropSocket(idlest);
      }
    }
    auto cutter = std::make_shared<TOS2LLineCutter>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, cutter] {
      const QByteArray bytes = socket->readAll();
      const bool ok = cutter->Feed(bytes.constData(), bytes.size(), [this, socket](const QByteArray &line) {
        socket->setProperty(LAST_OBJECT, QVariant::fromValue<qlonglong>(SystemClock().NowMs()));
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
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}
