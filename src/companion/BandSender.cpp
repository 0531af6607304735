/*
 * Packs the band levels into bytes and sends them as UDP datagrams to two ports in turn.
 */
#include "companion/BandSender.h"

#include <sys/socket.h>

namespace tonwell {

TBandPacket BandPacket(const TBandLevels &levels) {
  TBandPacket packet{};
  // The mask would wrap 256 to 0, but BandLevel already limits levels to 0..255.
  for (size_t k = 0; k < packet.size(); ++k)
    packet[k] = static_cast<uint8_t>(levels[k] & 0xFF);
  return packet;
}

TUdpBandSocket::TUdpBandSocket() {
  // Binding creates the system socket, so the option can be set only after it succeeds.
  if (FSocket.bind(QHostAddress::AnyIPv4, 0)) {
    // Without the option the kernel refuses datagrams to 255.255.255.255.
    const int on = 1;
    ::setsockopt(static_cast<int>(FSocket.socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  }
}

bool TUdpBandSocket::Send(const QHostAddress &address, quint16 port, const TBandPacket &packet) {
  return FSocket.writeDatagram(reinterpret_cast<const char *>(packet.data()), static_cast<qint64>(packet.size()),
                               address, port) == static_cast<qint64>(packet.size());
}

bool SendBandPacket(TBandSocket &socket, const QHostAddress &destination, const TBandLevels &levels) {
  const TBandPacket packet = BandPacket(levels);
  // The && skips the second port once the first send has failed.
  return socket.Send(destination, BAND_PORT, packet) && socket.Send(destination, BAND_ALTERNATE_PORT, packet);
}

}  // namespace tonwell
