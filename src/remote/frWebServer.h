#pragma once
// The web remote server. The main window creates it (as its owner) when the web remote is on,
// gives it the bindings facade and the local address, activates it, and frees it when the remote
// endpoints close.
//
// Until the web remote's pages and JSON services exist, the server listens on its port and
// answers every request with "503 Service Unavailable" and closes the connection: a browser gets
// a clear answer instead of a hanging page. It lives on the user-interface thread.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

class QTcpServer;
class QTcpSocket;
class TKorvaneBindings;

constexpr uint16_t WEB_REMOTE_DEFAULT_PORT = 5000;
// A request head longer than this is not read further: the answer goes out at once.
constexpr int WEB_REMOTE_MAX_REQUEST_HEAD = 8192;
// Connections beyond this many are closed at once; a connection that sends no complete request
// head within the timeout is closed.
constexpr int WEB_REMOTE_MAX_CONNECTIONS = 32;
constexpr int WEB_REMOTE_REQUEST_TIMEOUT_MS = 5000;

// Raised by SetActive(true) when the server cannot listen.
class EWebServerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TwebServer : public QObject {
  Q_OBJECT
public:
  explicit TwebServer(QObject *owner = nullptr);
  ~TwebServer() override;

  // The port SetActive listens on (a setting; tests choose another one, 0 picks a free port).
  uint16_t Port = WEB_REMOTE_DEFAULT_PORT;

  void SetKorvaneBindings(TKorvaneBindings *bindings) { FKorvaneBindings = bindings; }
  TKorvaneBindings *GetKorvaneBindings() const { return FKorvaneBindings; }
  void SetBindIP(const QString &ip) { FBindIP = ip; }
  QString GetBindIP() const { return FBindIP; }

  // Stops the server and clears its binding; with `active`, binds the bind address (every
  // adapter for "0.0.0.0") and starts listening. Throws EWebServerError when listening fails
  // (the server then stays stopped).
  void SetActive(bool active);
  bool GetActive() const;
  // The address of the server's binding while it listens ("0.0.0.0" for every adapter); empty
  // while stopped.
  QString FirstBindingIP() const;
  // The port actually listened on, 0 while stopped.
  uint16_t ServerPort() const;

private:
  void AcceptConnections();
  void Answer(QTcpSocket *socket);

  std::unique_ptr<QTcpServer> FHttp;
  TKorvaneBindings *FKorvaneBindings = nullptr;
  QString FBindIP = QStringLiteral("0.0.0.0");
  QString FBindingIP;
};
