#pragma once
// A fake Cirrova relay on 127.0.0.1 for the tests: it accepts the desk's connection, sends the
// challenge and remote frames, checks the desk's handshake answer with the same formulas and
// records every frame the desk sends. Frames are built with the desk's own frame header; the
// relay side is written from the protocol, not from the client.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstring>
#include <functional>
#include <vector>

#include "remote/RCFrame.h"
#include "remote/RCHandshake.h"

class TFakeCirrovaRelay {
public:
  TFakeCirrovaRelay() {
    FServer.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
      while (QTcpSocket *s = FServer.nextPendingConnection()) {
        ++Connections;
        FPeer = s;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Received.append(s->readAll()); });
      }
    });
  }

  QString HostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(FServer.serverPort()); }
  bool Connected() const { return FPeer && FPeer->state() == QAbstractSocket::ConnectedState; }
  void Refuse() { FServer.close(); }
  void DropPeer() {
    if (FPeer)
      FPeer->abort();
  }

  void Send(const QByteArray &bytes) {
    if (FPeer) {
      FPeer->write(bytes);
      FPeer->flush();
    }
  }
  static QByteArray Bytes(const TLRCObj &frame) {
    const auto b = LRCBytes(frame);
    return QByteArray(reinterpret_cast<const char *>(b.data()), PACKET_SIZE);
  }
  // A frame from a remote: the desk's ID, the remote's number, the button and the password hash.
  static TLRCObj RemoteFrame(uint8_t command, const QByteArray &deskId, int32_t remote, uint8_t button,
                             const QByteArray &password) {
    TRCDataObject o;
    o.a.Command = command;
    std::memcpy(o.a.MyId, deskId.constData(), std::min<qsizetype>(deskId.size(), RC_MYID_SIZE));
    o.SetRemote(remote);
    o.a.Parameter[0] = button;
    std::memcpy(o.a.Data, password.constData(), std::min<qsizetype>(password.size(), RC_DATA_SIZE));
    return o.a;
  }
  static TLRCObj Challenge(uint8_t page, uint8_t p0, uint8_t p1, uint8_t p2) {
    TRCDataObject o;
    o.a.Command = 7;
    o.a.Page = page;
    o.a.Parameter[0] = p0;
    o.a.Parameter[1] = p1;
    o.a.Parameter[2] = p2;
    return o.a;
  }

  // The whole frames the desk sent so far (cut at 55 bytes; the desk never sends anything else).
  std::vector<TLRCObj> Frames() const {
    std::vector<TLRCObj> frames;
    for (qsizetype at = 0; at + PACKET_SIZE <= Received.size(); at += PACKET_SIZE) {
      TLRCObj f{};
      std::memcpy(&f, Received.constData() + at, PACKET_SIZE);
      frames.push_back(f);
    }
    return frames;
  }
  // The relay's check of an answer to `challenge`.
  static bool AnswerIsRight(const TLRCObj &challenge, const TLRCObj &answer) {
    if (answer.Command != RC_CMD_HANDSHAKE || answer.Page != RCHandshakeAnswer(0, challenge.Page))
      return false;
    for (int i = 0; i < RC_PARAMETER_SIZE; ++i)
      if (answer.Parameter[i] != RCHandshakeAnswer(i + 1, challenge.Parameter[i]))
        return false;
    return true;
  }

  // Runs the event loop until `done` or `ms` milliseconds have passed.
  static bool WaitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    return done();
  }

  QByteArray Received;
  int Connections = 0;

private:
  QTcpServer FServer;
  QPointer<QTcpSocket> FPeer;
};
