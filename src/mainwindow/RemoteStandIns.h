#pragma once
// Until the remote-control endpoints exist: stand-ins with their calls (open on a local
// address, close, the bound address) that open nothing. The main window names the endpoint
// types through the aliases at the end, so that the real classes replace these in one place.

#include <QObject>
#include <QString>
#include <stdexcept>

class TKorvaneBindings;

namespace remote_standin {

class TTonwellServer {
public:
  void Open(const QString &localIP) { FLocalIP = localIP; }
  void Close() {}
  QString GetLocalIP() const { return FLocalIP; }

private:
  QString FLocalIP;
};

class TOS2LServer {
public:
  void Open(const QString &localIP) { FLocalIP = localIP; }
  void Close() {}
  QString GetLocalIP() const { return FLocalIP; }

private:
  QString FLocalIP;
};

class TUDPCommandServer {
public:
  bool Bind(const QString &localIP) {
    FBoundIP = localIP;
    return true;
  }
  void Close() { FBoundIP.clear(); }
  QString BoundIP() const { return FBoundIP; }

private:
  QString FBoundIP;
};

class TwebServer : public QObject {
public:
  explicit TwebServer(QObject *owner = nullptr) : QObject(owner) {}
  void SetKorvaneBindings(TKorvaneBindings *) {}
  void SetBindIP(const QString &ip) { FBindIP = ip; }
  void SetActive(bool active) { FActive = active; }
  QString FirstBindingIP() const { return FActive ? FBindIP : QString(); }

private:
  QString FBindIP = QStringLiteral("0.0.0.0");
  bool FActive = false;
};

class TRC {
public:
  void SetIDAsString(const QString &text) {
    if (text.size() == 10)
      FID = text;
  }
  QString GetIdAsString() const { return FID; }
  void SetPasswordMD5(const QString &text) { FPassword = text.left(32).leftJustified(32, u'0'); }
  QString GetPasswordMD5() const { return FPassword; }
  bool ValidateID() { return true; }
  void Open() { FOpen = true; }
  void Close() { FOpen = false; }
  bool IsOpen() const { return FOpen; }

private:
  QString FID;
  QString FPassword;
  bool FOpen = false;
};

}  // namespace remote_standin

using TTonwellServerEndpoint = remote_standin::TTonwellServer;
using TOS2LServerEndpoint = remote_standin::TOS2LServer;
using TUDPCommandEndpoint = remote_standin::TUDPCommandServer;
using TwebServerEndpoint = remote_standin::TwebServer;
using TRCEndpoint = remote_standin::TRC;
