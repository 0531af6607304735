#pragma once
// One interface's KiNET v2 endpoint: binds through the socket pool and sends PORTOUT packets
// to its destination on port 6038.

#include <array>
#include <QString>

#include "interfaces/KiNETPublic.h"
#include "platform/classUDPFactory.h"

class TKiNET {
public:
  TKiNET(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP);  // CreateWithParameters

  bool Connect(bool isInput);
  bool Connected() const;
  void Disconnect() { FActive = false; }
  // The header is fixed: the universe and physical arguments change nothing on the wire.
  bool Send_KiNET(uint16_t universe, uint8_t physical, const uint8_t *data, uint16_t length);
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
  std::array<uint8_t, KINET_PACKET_MAX> FPacket{};
};
