/*
 * Opens an endpoint's pooled socket and keeps the error text for later display.
 */
#include "interfaces/UDPEndpoint.h"

#include "interfaces/InterfaceBase.h"

bool TUDPEndpoint::ConnectPort(bool isInput, const TUDPReadHandler &handler) {
  FLastError.clear();
  if (!FUDPFactory.Connect(FBindIP, FPort, isInput, handler))
    FLastError = FUDPFactory.LastError();
  // Connected() asks the pool, so success needs both an empty error and an open socket.
  FActive = Connected();
  return FLastError.isEmpty() && FActive;
}

QString TUDPEndpoint::GetLastError() const { return ShortErrorText(FLastError); }
