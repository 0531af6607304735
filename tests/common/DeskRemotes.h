#pragma once
// Opens chosen remote endpoints of a desk's main window on one loopback address and free ports,
// as the configuration would, and puts every endpoint setting back afterwards, so that the
// desk-level cases of the web remote, OS2L and the UDP command port share one set-up.

#include <QString>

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
