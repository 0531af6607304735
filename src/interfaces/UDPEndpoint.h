#pragma once
// What the Art-Net and KiNET endpoints share: one bind address in the socket pool, one
// destination, the last error and the active flag. Each protocol adds its own packet buffer and
// send operation.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/classUDPFactory.h"

class TUDPEndpoint {
public:
  TUDPEndpoint(IUDPFactory &pool, const QString &bindIP, const QString &destinationIP, uint16_t port)
      : FUDPFactory(pool), FBindIP(bindIP), FDestinationIP(destinationIP), FPort(port) {}

  bool Connected() const { return FUDPFactory.Connected(FBindIP); }
  // The socket stays in the pool, and its listener stays installed, until the pool closes it.
  void Disconnect() { FActive = false; }
  QString GetLastError() const;

  QString BindIP() const { return FBindIP; }
  QString DestinationIP() const { return FDestinationIP; }
  void SetDestinationIP(const QString &ip) { FDestinationIP = ip; }
  bool Active() const { return FActive; }
  void SetActive(bool active) { FActive = active; }

protected:
  // Opens the bind address's socket on the protocol's port; Active follows Connected.
  bool ConnectPort(bool isInput, const TUDPReadHandler &handler = {});
  bool SendPacket(const uint8_t *data, size_t size) {
    return FUDPFactory.Send(FBindIP, FDestinationIP, data, size, FPort);
  }

private:
  IUDPFactory &FUDPFactory;
  QString FBindIP;
  QString FLastError;
  QString FDestinationIP;
  uint16_t FPort;
  bool FActive = false;
};
