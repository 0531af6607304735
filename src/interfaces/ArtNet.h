#pragma once
// One interface's Art-Net endpoint: binds through the socket pool and sends ArtDmx packets
// from its own packet buffer (so interfaces never share a send buffer).

#include "interfaces/ArtNetPublic.h"
#include "interfaces/UDPEndpoint.h"

class TArtNet : public TUDPEndpoint {
public:
  TArtNet(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP);  // CreateWithParameters

  // Opens the bind address's socket through the pool (an input binds the Art-Net port and
  // installs the ArtDmx listener). Active follows Connected.
  bool Connect(bool isInput);
  // Sends 18 + length bytes of an ArtDmx for the Port-Address; the physical byte is not carried.
  bool Send_ArtDmx(uint16_t portAddress, uint8_t physical, const uint8_t *data, uint16_t length);

private:
  ArtDMX_Packet ArtDMXSend;
};
