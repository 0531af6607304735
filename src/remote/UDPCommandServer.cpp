#include "remote/UDPCommandServer.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include "platform/UserInterfaceCalls.h"
#include "platform/classUDPFactory.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcUDPCommand, "veltrano.remote.udpcommand")

TUDPCommandServer::TUDPCommandServer() : FShared(std::make_shared<TShared>()), FContext(std::make_unique<QObject>()) {}

TUDPCommandServer::~TUDPCommandServer() {
  Close();
  // Freed from inside its own delivery: the context is still handling that event.
  if (FShared->Delivering)
    FContext.release()->deleteLater();
}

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
  FShared->Generation.fetch_add(1, std::memory_order_acq_rel);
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
  if (FShared->Pending.load(std::memory_order_acquire) >= UDP_COMMAND_MAX_PENDING)
    return;
  FShared->Pending.fetch_add(1, std::memory_order_acq_rel);
  const uint32_t generation = FShared->Generation.load(std::memory_order_acquire);
  PostToUserInterface(
      FContext.get(),
      [shared = FShared, generation, text = QString::fromLatin1(bytes), senderIP = IPv4ToText(from.Address),
       senderPort = from.Port] {
        shared->Pending.fetch_sub(1, std::memory_order_acq_rel);
        if (generation != shared->Generation.load(std::memory_order_acquire) || !shared->OnRead)
          return;
        // A copy: the handler may replace itself or free the server.
        const TUDPCommandReadHandler handler = shared->OnRead;
        shared->Delivering = true;
        handler(text, senderIP, senderPort);
        shared->Delivering = false;
      });
}
