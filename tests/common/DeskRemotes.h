#pragma once
// Opens chosen remote endpoints of a desk's main window on one loopback address and free ports,
// as the configuration would, and puts every endpoint setting back afterwards, so that the
// desk-level cases of the web remote, OS2L and the UDP command port share one set-up; and the
// web remote asked as a browser asks it.

#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <chrono>

#include "common/WaitUntil.h"

#include "engine/ConfigFile.h"
#include "mainwindow/frMain.h"
#include "remote/classOS2L.h"

struct TDeskRemotesOpen {
  enum : unsigned { Web = 1, OS2L = 2, UDPCommands = 4 };

  TfrmMain &main;
  QString ip;

  TDeskRemotesOpen(TfrmMain &m, const QString &address, unsigned which)
      : main(m), ip(address), FWeb(wpWebRemoteServerActive), FOS2L(wpOS2LServerActive), FUDP(wpTCPUDPServerActive),
        FTonwell(wpTonwellServerActive), FCloud(wpCirrovaClientActive), FWebIP(wpWebRemoteServerLocalIP),
        FOS2LIP(wpOS2LServerLocalIP), FUDPIP(wpTCPUDPServerLocalIP) {
    wpWebRemoteServerActive = (which & Web) != 0;
    wpOS2LServerActive = (which & OS2L) != 0;
    wpTCPUDPServerActive = (which & UDPCommands) != 0;
    wpTonwellServerActive = wpCirrovaClientActive = false;
    if (which & Web)
      wpWebRemoteServerLocalIP = ip;
    if (which & OS2L)
      wpOS2LServerLocalIP = ip;
    if (which & UDPCommands)
      wpTCPUDPServerLocalIP = ip;
    main.Options.OpenRemotes = true;
    main.Options.WebRemotePort = 0;
    main.Options.UDPCommandPort = 0;
    main.OS2LServer->Port = 0;
    main.ReconnectRemotes();
  }
  ~TDeskRemotesOpen() {
    main.CloseRemotes();
    main.Options.OpenRemotes = false;
    wpWebRemoteServerActive = FWeb;
    wpOS2LServerActive = FOS2L;
    wpTCPUDPServerActive = FUDP;
    wpTonwellServerActive = FTonwell;
    wpCirrovaClientActive = FCloud;
    wpWebRemoteServerLocalIP = FWebIP;
    wpOS2LServerLocalIP = FOS2LIP;
    wpTCPUDPServerLocalIP = FUDPIP;
  }
  TDeskRemotesOpen(const TDeskRemotesOpen &) = delete;
  TDeskRemotesOpen &operator=(const TDeskRemotesOpen &) = delete;

 private:
  bool FWeb, FOS2L, FUDP, FTonwell, FCloud;
  QString FWebIP, FOS2LIP, FUDPIP;
};

// A browser's GET of the web remote at ip:port with the access key, the user-interface thread's
// events running meanwhile: the answer's body (what came of it when the connection was not
// closed by the deadline, which fails the case saying so).
inline QByteArray DeskWebRemoteGet(const QString &ip, uint16_t port, const QByteArray &path, const QByteArray &key) {
  QTcpSocket browser;
  browser.connectToHost(ip, port);
  if (!WaitUntil([&] { return browser.state() == QAbstractSocket::ConnectedState; }, std::chrono::seconds(20),
                 "the web remote to take the connection", TWaitBy::RunningEvents))
    return {};
  browser.write("GET " + path + " HTTP/1.1\r\nHost: " + ip.toLatin1() + "\r\nX-Veltrano-Key: " + key + "\r\n\r\n");
  QByteArray answer;
  WaitUntil(
      [&] {
        answer += browser.readAll();
        return browser.state() == QAbstractSocket::UnconnectedState;
      },
      std::chrono::seconds(20), "the web remote's answer", TWaitBy::RunningEvents);
  answer += browser.readAll();
  return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// A DJ program's connection to the desk's OS2L server at ip:port, the user-interface thread's
// events running meanwhile: false (which fails the case saying so) when it was not taken by the
// deadline.
inline bool DeskOS2LConnect(QTcpSocket &dj, const QString &ip, uint16_t port) {
  dj.connectToHost(ip, port);
  return WaitUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }, std::chrono::seconds(20),
                   "the OS2L server to take the DJ program's connection", TWaitBy::RunningEvents);
}

// A button the DJ program presses, by the name the desk reads as a command.
inline void DeskOS2LButton(QTcpSocket &dj, const QByteArray &name) {
  dj.write(R"({"evt":"btn","name":")" + name + R"(","state":"on"})");
  dj.flush();
}
