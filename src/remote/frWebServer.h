#pragma once
// The web remote server. The main window creates it (as its owner) when the web remote is on,
// gives it the bindings facade and the local address, activates it, and frees it when the remote
// endpoints close.
//
// HTTP/1.1 GET and HEAD, one request per connection (the answer closes it): static files from the
// program folder's "web" and the JSON services under "/services/<name>/<parameters>". It lives on
// the user-interface thread, so the getters read the show where it is changed; every action goes
// to the main window as a posted message.
//
// Access: the server makes a random access key when it is created (never logged). It writes the
// key into the remote's own pages where they hold VELTRANO_ACCESS_KEY_MARK, and every service
// request must carry it in the header "X-Veltrano-Key". A page of another web site cannot read
// the key (same-origin policy) nor add that header to a request it forges, so a visited page
// cannot drive the desk; no CORS header is ever sent. Requests that name a host other than an
// address, "localhost" or this computer's name are refused too, so that a site whose name is
// made to point at the desk does not become same-origin with it.
//
// Paths are percent-decoded; "..", absolute paths, backslashes and NUL are refused, and only
// files under the canonical web folder are served.
//
// No peer can lock the others out: a new connection finds room even when all 32 are taken, by
// closing one still waiting for its head (one that is late with it first, then one of the
// address holding most connections, the oldest first); a new connection is refused only when
// every connection has sent its head. A head must be complete 2 s after its first byte.
// Deadlines run on the program's clock.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QTcpServer;
class QTcpSocket;
class QTimer;
class IRemoteFacade;

constexpr uint16_t WEB_REMOTE_DEFAULT_PORT = 5000;
// A request head longer than this is answered 431 and the connection closed.
constexpr int WEB_REMOTE_MAX_REQUEST_HEAD = 8192;
// At most this many connections: when every one is taken, a connection still waiting for its
// request head makes room for the new one.
constexpr int WEB_REMOTE_MAX_CONNECTIONS = 32;
// A connection without its complete head this long after its accept is late: late ones are the
// first to make room (a browser sends its head at once).
constexpr int64_t WEB_REMOTE_HEAD_GRACE_MS = 500;
// A request head must be complete within this time from its first byte (counted from the first
// byte, so that a peer sending a byte now and then cannot hold the connection): else 408.
constexpr int64_t WEB_REMOTE_HEAD_DEADLINE_MS = 2000;
// A connection is closed this long after it was accepted, whatever it sent.
constexpr int64_t WEB_REMOTE_REQUEST_TIMEOUT_MS = 5000;
constexpr int WEB_REMOTE_KEY_LENGTH = 16;

inline const QString DEFAULT_URI = QStringLiteral("/index.html");
inline const QString SERVICE_URI = QStringLiteral("services");
inline const QString URI_DIVIDER = QStringLiteral("/");
// The header that carries the access key, and the mark in the pages that the key replaces.
inline constexpr char WEB_REMOTE_KEY_HEADER[] = "x-veltrano-key";
inline constexpr char VELTRANO_ACCESS_KEY_MARK[] = "{{VELTRANO_ACCESS_KEY}}";
inline const QByteArray WEB_REMOTE_ERROR_BODY = QByteArrayLiteral("{\"data\":[\"ERROR\"]}");

// Where a request head ends: just after its first empty line, whose line ends may be CRLF or a
// bare LF alike; -1 while there is none.
qsizetype RequestHeadEnd(const QByteArray &bytes);

// Raised by SetActive(true) when the server cannot listen.
class EWebServerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One answer as the server sends it.
struct TWebAnswer {
  int Status = 200;
  QByteArray ContentType;
  QByteArray Body;
  QList<QPair<QByteArray, QByteArray>> Headers;  // extra headers
};

// Equal texts in a time that does not depend on where they differ.
bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b);
// A parameter: optional "-" and decimal digits, within 32 bits; false for anything else.
bool ParseServiceInteger(const QString &text, int32_t &value);
// "%XX" decoding of a request path; false for a broken escape or a result that is not UTF-8.
bool DecodeRequestPath(const QByteArray &raw, QString &path);

class TwebServer : public QObject {
  Q_OBJECT
public:
  explicit TwebServer(QObject *owner = nullptr);
  ~TwebServer() override;

  // The port SetActive listens on (a setting; tests choose another one, 0 picks a free port).
  uint16_t Port = WEB_REMOTE_DEFAULT_PORT;
  // The folder served; empty: the program folder's "web".
  QString WebFolder;
  // The time limits of a connection, on the program's clock (settings; read when SetActive starts).
  int64_t HeadDeadlineMs = WEB_REMOTE_HEAD_DEADLINE_MS;
  int64_t HeadGraceMs = WEB_REMOTE_HEAD_GRACE_MS;
  int64_t RequestTimeoutMs = WEB_REMOTE_REQUEST_TIMEOUT_MS;

  void SetKorvaneBindings(IRemoteFacade *bindings) { FKorvaneBindings = bindings; }
  IRemoteFacade *GetKorvaneBindings() const { return FKorvaneBindings; }
  void SetBindIP(const QString &ip) { FBindIP = ip; }
  QString GetBindIP() const { return FBindIP; }

  // The access key (16 letters and digits from the system's secure random source).
  QByteArray AccessKey() const { return FAccessKey; }
  // Replaces the key (tests).
  void SetAccessKey(const QByteArray &key) { FAccessKey = key; }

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
  // The connections open now.
  int ConnectionCount() const;

  // Answers one request head (method, target, headers), as a connection would get it.
  TWebAnswer HandleRequest(const QByteArray &head);
  // Runs one service; the answer lines (none: the caller answers ERROR).
  void ProcessService(const QString &name, const QStringList &parameters, QStringList &lines);
  // The JSON body of answer lines: {"data":[lines]}, or the ERROR body when there is no line or
  // the joined text is no valid JSON (logged).
  QByteArray ServiceBody(const QStringList &lines) const;

private:
  void AcceptConnections();
  // Whether a new connection may be added, making room when every slot is taken.
  bool Admit(QTcpSocket *socket);
  // Answers 408 to heads past their deadline and closes connections past the request timeout.
  void CloseLateConnections();
  void Read(QTcpSocket *socket);
  void Answer(QTcpSocket *socket, const TWebAnswer &answer, bool headOnly);
  TWebAnswer ServeFile(const QString &path);
  bool HostAllowed(const QByteArray &host) const;

  std::unique_ptr<QTcpServer> FHttp;
  std::unique_ptr<QTimer> FSweep;
  IRemoteFacade *FKorvaneBindings = nullptr;
  QString FBindIP = QStringLiteral("0.0.0.0");
  QString FBindingIP;
  QByteArray FAccessKey;
};
