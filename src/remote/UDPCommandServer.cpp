#include "remote/UDPCommandServer.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include "platform/classUDPFactory.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcUDPCommand, "veltrano.remote.udpcommand")

TUDPCommandServer::TUDPCommandServer() : FContext(std::make_unique<QObject>()) {}

TUDPCommandServer::~TUDPCommandServer() { Close(); }

bool TUDPCommandServer::Bind(const QString &localIP) {
  Close();
  auto udp = std::make_unique<TUDPServer>();
  udp->BindIP = BindsAllAdapters(localIP) ? QString() : localIP;
  udp->DefaultPort = DefaultPort;
  // One byte more than the limit, so that a longer datagram shows as longer and is dropped.
  udp->BufferSize = UDP_COMMAND_MAX_DATAGRAM + 1;
  QString error;
  if (!udp->Open(&error)) {
    qCWarning(lcUDPCommand).noquote() << "UDP command port could not open on" << localIP << ":" << error;
    return false;
  }
  FUDP = std::move(udp);
  FBoundIP = BindsAllAdapters(localIP) ? REMOTE_ANY_ADDRESS : localIP;
  FUDP->SetReadHandler([this](std::span<const uint8_t> datagram, const TUDPPeer &from) { OnDatagram(datagram, from); });
  return true;
}

void TUDPCommandServer::Close() {
  if (FUDP) {
    FUDP->SetReadHandler({});  // joins the listener
    FUDP->Close();
    FUDP.reset();
  }
  // After the listener has stopped, so that nothing it queued can pass the check.
  FGeneration.fetch_add(1, std::memory_order_acq_rel);
  FBoundIP.clear();
}

bool TUDPCommandServer::Active() const { return FUDP && FUDP->Active(); }

uint16_t TUDPCommandServer::BoundPort() const { return FUDP ? FUDP->LocalPort() : 0; }

// Listener thread.
void TUDPCommandServer::OnDatagram(std::span<const uint8_t> datagram, const TUDPPeer &from) {
  if (datagram.size() > static_cast<size_t>(UDP_COMMAND_MAX_DATAGRAM))
    return;
  const QByteArrayView bytes(datagram.data(), static_cast<qsizetype>(datagram.size()));
  if (bytes == QByteArrayView(UDP_COMMAND_PING)) {
    // A failed answer is of no consequence to the desk.
    FUDP->SendTo(from.Address, UDP_COMMAND_PORT, reinterpret_cast<const uint8_t *>(UDP_COMMAND_PONG.constData()),
                 static_cast<size_t>(UDP_COMMAND_PONG.size()));
    return;
  }
  if (FPending.load(std::memory_order_acquire) >= UDP_COMMAND_MAX_PENDING)
    return;
  FPending.fetch_add(1, std::memory_order_acq_rel);
  const uint32_t generation = FGeneration.load(std::memory_order_acquire);
  QString text = QString::fromLatin1(bytes);
  QString senderIP = IPv4ToText(from.Address);
  const uint16_t senderPort = from.Port;
  QMetaObject::invokeMethod(
      FContext.get(),
      [this, generation, text = std::move(text), senderIP = std::move(senderIP), senderPort] {
        FPending.fetch_sub(1, std::memory_order_acq_rel);
        if (generation != FGeneration.load(std::memory_order_acquire) || !FOnRead)
          return;
        FOnRead(text, senderIP, senderPort);
      },
      Qt::QueuedConnection);
}
