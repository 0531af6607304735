#include "remote/frWebServer.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcWebServer, "veltrano.remote.web")

namespace {
const QByteArray ANSWER_UNAVAILABLE = QByteArrayLiteral(
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 27\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Web remote not available.\r\n");
}  // namespace

TwebServer::TwebServer(QObject *owner) : QObject(owner) {}

TwebServer::~TwebServer() {
  // Sockets first: they point back at this object.
  if (FHttp)
    FHttp->close();
  FHttp.reset();
}

void TwebServer::SetActive(bool active) {
  if (FHttp) {
    FHttp->close();
    for (QTcpSocket *socket : FHttp->findChildren<QTcpSocket *>())
      socket->abort();
    FHttp.reset();
  }
  FBindingIP.clear();
  if (!active)
    return;
  QHostAddress address;
  if (!RemoteListenAddress(FBindIP, address))
    throw EWebServerError(QStringLiteral("Web remote: \"%1\" is not an IPv4 address").arg(FBindIP).toStdString());
  auto http = std::make_unique<QTcpServer>();
  if (!http->listen(address, Port)) {
    const QString reason = QStringLiteral("Web remote could not listen on %1 port %2: %3")
                               .arg(FBindIP)
                               .arg(Port)
                               .arg(http->errorString());
    qCWarning(lcWebServer).noquote() << reason;
    throw EWebServerError(reason.toStdString());
  }
  connect(http.get(), &QTcpServer::newConnection, this, &TwebServer::AcceptConnections);
  FHttp = std::move(http);
  FBindingIP = BindsAllAdapters(FBindIP) ? REMOTE_ANY_ADDRESS : FBindIP;
}

bool TwebServer::GetActive() const { return FHttp && FHttp->isListening(); }

QString TwebServer::FirstBindingIP() const { return GetActive() ? FBindingIP : QString(); }

uint16_t TwebServer::ServerPort() const { return GetActive() ? FHttp->serverPort() : 0; }

void TwebServer::AcceptConnections() {
  while (QTcpSocket *socket = FHttp->nextPendingConnection()) {
    if (FHttp->findChildren<QTcpSocket *>().size() > WEB_REMOTE_MAX_CONNECTIONS) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(WEB_REMOTE_REQUEST_TIMEOUT_MS, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
  }
}

// Reads the request head (bounded), then answers once and closes. Reading it first keeps the
// close from resetting the connection before the browser has read the answer.
void TwebServer::Answer(QTcpSocket *socket) {
  if (socket->property("answered").toBool()) {
    socket->readAll();
    return;
  }
  QByteArray head = socket->property("head").toByteArray();
  head += socket->read(WEB_REMOTE_MAX_REQUEST_HEAD - head.size());
  if (!head.contains("\r\n\r\n") && head.size() < WEB_REMOTE_MAX_REQUEST_HEAD) {
    socket->setProperty("head", head);
    return;
  }
  socket->setProperty("head", QVariant());
  socket->setProperty("answered", true);
  socket->readAll();
  socket->write(ANSWER_UNAVAILABLE);
  socket->disconnectFromHost();
}
