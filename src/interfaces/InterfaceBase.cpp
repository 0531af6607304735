/*
 * Holds the channel copy and the two ways back to isClosed that the interfaces share: one records
 * an error, the other clears it.
 */
#include "interfaces/InterfaceBase.h"

#include "interfaces/UDPEndpoint.h"

TInterfaceBase::TInterfaceBase(const QString &bindAddress) : Port(bindAddress) {}

bool CopyUniverseToBytes(const TDMXArrayExt &output, int32_t universe, uint8_t *dest) {
  if (universe < 0 || universe >= CHANNEL_COUNT_EXT_CONST / 512)
    return false;
  // Index 0 is skipped because channels count from 1: universe 1 starts at index 513.
  const int32_t *src = output.data() + universe * 512 + 1;
  for (int k = 0; k < 512; ++k) {
    const int32_t v = src[k];
    dest[k] = v < 0 ? 0 : static_cast<uint8_t>(v & 0xFF);
  }
  return true;
}

QString ShortErrorText(const QString &error) {
  QString s = error;
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return s.left(25);
}

void TInterfaceBase::ConnectFailed(TUDPEndpoint &endpoint) {
  endpoint.Disconnect();
  Error = true;
  Status = endpoint.GetLastError();
  State = isClosed;
}

void TInterfaceBase::CloseEndpoint(TUDPEndpoint &endpoint) {
  // Returning early keeps the Error and Status that a failed connect left behind.
  if (State == isClosed)
    return;
  endpoint.Disconnect();
  State = isClosed;
  Error = false;
  Status.clear();
}
