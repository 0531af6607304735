#pragma once
// One interface's Art-Net endpoint: binds through the socket pool and sends ArtDmx packets
// from its own packet buffer (so interfaces never share a send buffer).

#include <QString>

#include "interfaces/ArtNetPublic.h"
#include "platform/classUDPFactory.h"

class TArtNet {
public:
  TArtNet(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP);  // CreateWithParameters

  // Opens the bind address's socket through the pool (an input binds the Art-Net port and
  // installs the ArtDmx listener). Active follows Connected.
  bool Connect(bool isInput);
  bool Connected() const;
  // The socket stays in the pool, and its listener stays installed, until the pool closes it.
  void Disconnect() { FActive = false; }
  // Sends 18 + length bytes of an ArtDmx for the Port-Address; the physical byte is not carried.
  bool Send_ArtDmx(uint16_t portAddress, uint8_t physical, const uint8_t *data, uint16_t length);
  QString GetLastError() const;

  QString BindIP() const { return FBindIP; }
  QString DestinationIP() const { return FDestinationIP; }
  void SetDestinationIP(const QString &ip) { FDestinationIP = ip; }
  bool Active() const { return FActive; }
  void SetActive(bool active) { FActive = active; }

private:
  IUDPFactory &FUDPFactory;
  QString FBindIP;
  QString FLastError;
  QString FDestinationIP;
  bool FActive = false;
  ArtDMX_Packet ArtDMXSend;
};
