/*
 * Connects the ArtDmx packet code to a UDP endpoint, passing received datagrams to the shared
 * input buffer and sending outgoing data from a member packet.
 */
#include "interfaces/ArtNet.h"

#include "interfaces/ArtNetInput.h"

TArtNet::TArtNet(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP)
    : TUDPEndpoint(pool, bindIP, destinationIP, ArtUDPPort) {}

bool TArtNet::Connect(bool isInput) {
  // Stays empty unless this is an input.
  TUDPReadHandler handler;
  if (isInput)
    handler = [](std::span<const uint8_t> d, const TUDPPeer &) { ArtNetNodeUDPRead(d); };
  return ConnectPort(isInput, handler);
}

bool TArtNet::Send_ArtDmx(uint16_t portAddress, uint8_t, const uint8_t *data, uint16_t length) {
  const size_t size = BuildArtDmx(portAddress, data, length, ArtDMXSend);
  return SendPacket(ArtDMXSend.Bytes(), size);
}
