#pragma once
// Tonwell's band packet: 16 bytes, byte k the level of band k, nothing else. Every packet goes
// as one datagram to port 45020, then to 45120 (the desk listens on one of them), to the
// limited broadcast address unless another destination is given.

#include <QHostAddress>
#include <QUdpSocket>
#include <array>
#include <cstdint>

#include "companion/BandAnalyser.h"

namespace tonwell {

constexpr quint16 BAND_PORT = 45020;
constexpr quint16 BAND_ALTERNATE_PORT = 45120;
constexpr int PACKET_SIZE = BAND_COUNT;

using TBandPacket = std::array<uint8_t, PACKET_SIZE>;

// Byte k = the low 8 bits of level k.
TBandPacket BandPacket(const TBandLevels &levels);

class TBandSocket {
public:
  virtual ~TBandSocket() = default;
  // One datagram; false when it could not be sent.
  virtual bool Send(const QHostAddress &address, quint16 port, const TBandPacket &packet) = 0;
};

// A UDP socket on a port the system picks, with broadcast allowed.
class TUdpBandSocket : public TBandSocket {
public:
  TUdpBandSocket();
  bool Send(const QHostAddress &address, quint16 port, const TBandPacket &packet) override;

private:
  QUdpSocket FSocket;
};

// Sends the packet to both ports in order. One failure ends the packet: the second port is not
// tried, the next packet tries again. False when a send failed.
bool SendBandPacket(TBandSocket &socket, const QHostAddress &destination, const TBandLevels &levels);

}  // namespace tonwell
