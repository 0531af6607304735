#include "remote/classOS2L.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/MainMessages.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcOS2L, "veltrano.remote.os2l")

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
  FTCPServer = std::move(server);
  FLocalIP = BindsAllAdapters(localIP) ? REMOTE_ANY_ADDRESS : localIP;
}

void TOS2LServer::Close() {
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

void TOS2LServer::AcceptConnections() {
  while (QTcpSocket *socket = FTCPServer->nextPendingConnection()) {
    if (ConnectionCount() > OS2L_MAX_CONNECTIONS) {
      qCWarning(lcOS2L) << "OS2L connection refused: too many connections";
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto cutter = std::make_shared<TOS2LLineCutter>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, cutter] {
      const QByteArray bytes = socket->readAll();
      const bool ok = cutter->Feed(bytes.constData(), bytes.size(), [this](const QByteArray &line) {
        const int index = FRing.Store(line);
        if (FOnLine)
          FOnLine(index, line);
        else
          PostMainMessageText(WM_USER_OS2L_LINE, 0, index, line);
      });
      if (!ok) {
        qCWarning(lcOS2L) << "OS2L connection closed: more than" << OS2L_MAX_PENDING << "bytes without an object's end";
        socket->abort();
        socket->deleteLater();
      }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}
