/*
 * Turns a local address setting into the address to listen on; the all-adapters case is settled
 * before parsing, so ParseIPv4 sees only explicit addresses.
 */
#include "remote/RemoteBind.h"

#include "platform/classUDPFactory.h"

bool BindsAllAdapters(const QString &localIP) { return localIP.isEmpty() || localIP == REMOTE_ANY_ADDRESS; }

bool RemoteListenAddress(const QString &localIP, QHostAddress &address) {
  if (BindsAllAdapters(localIP)) {
    address = QHostAddress(QHostAddress::AnyIPv4);
    return true;
  }
  uint32_t ip = 0;
  if (!ParseIPv4(localIP, ip)) {
    address = QHostAddress();
    return false;
  }
  address = QHostAddress(static_cast<quint32>(ip));
  return true;
}
