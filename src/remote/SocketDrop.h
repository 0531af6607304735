#pragma once
// Ends a peer's connection at once and frees its socket once the event loop is back: the servers
// drop peers from inside the socket's own signal handlers, where deleting it would be unsafe.

#include <QTcpSocket>

inline void DropSocket(QTcpSocket *socket) {
  socket->abort();
  socket->deleteLater();
}
