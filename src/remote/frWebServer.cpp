/*
 * Serves the web remote over HTTP: it accepts sockets, collects one request head on each, answers
 * it and closes. Control runs from AcceptConnections and Admit to Read, then HandleRequest, which
 * either serves a file or checks the access key and runs a service against the facade, and ends in
 * Answer. What is known of a connection lives in dynamic properties of its socket, shared by Read,
 * Admit, Answer and the sweep timer. SetActive must have succeeded before connections arrive, and
 * the bindings must be set before a service can give anything but ERROR.
 */
#include "remote/SocketDrop.h"
#include "remote/frWebServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHash>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <limits>
#include <tuple>
#include <vector>

#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "platform/LogRateLimit.h"
#include "remote/IRemoteFacade.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcWebServer, "veltrano.remote.web")

namespace {

// Per connection, on the program clock: its accept, the first byte of its head (absent before),
// and whether it was answered.
constexpr char WEB_ACCEPTED[] = "webAccepted";
constexpr char FIRST_BYTE[] = "webFirstByte";
constexpr char ANSWERED[] = "answered";

// A property that was never set reads as 0, so callers test isValid() first where absence matters,
// as with the first byte.
int64_t webTimeProperty(const QTcpSocket *socket, const char *name) { return socket->property(name).toLongLong(); }


// The size of the alphabet counts its closing NUL, hence the minus 1: bounded(62) gives 0 to 61,
// one index for each of the 62 characters.
QByteArray makeAccessKey() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray key(WEB_REMOTE_KEY_LENGTH, '0');
  QRandomGenerator *random = QRandomGenerator::system();
  for (char &c : key)
    c = alphabet[random->bounded(quint32(sizeof(alphabet) - 1))];
  return key;
}

// A status without a case here is sent with the phrase "Error", so a new status code needs its own
// line.
QByteArray reasonPhrase(int status) {
  switch (status) {
  case 200: return "OK";
  case 400: return "Bad Request";
  case 403: return "Forbidden";
  case 404: return "Not Found";
  case 405: return "Method Not Allowed";
  case 408: return "Request Timeout";
  case 431: return "Request Header Fields Too Large";
  default: return "Error";
  }
}

// Builds a small HTML page from the status alone: 404 gives the heading "404 Not Found".
TWebAnswer plain(int status) {
  TWebAnswer a;
  a.Status = status;
  a.ContentType = "text/html";
  a.Body = "<html><body><h1>" + QByteArray::number(status) + " " + reasonPhrase(status) + "</h1></body></html>";
  return a;
}

TWebAnswer jsonAnswer(int status, const QByteArray &body) {
  TWebAnswer a;
  a.Status = status;
  a.ContentType = "application/vnd.api+json";
  a.Body = body;
  return a;
}

// Content-Length is the size of the body even when the body is left out, so a HEAD answer
// announces the same length as the GET. Extra headers are written as they stand and must hold no
// line breaks.
QByteArray serialize(const TWebAnswer &a, bool head) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(a.Status) + " " + reasonPhrase(a.Status) + "\r\n";
  out += "Content-Type: " + a.ContentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(a.Body.size()) + "\r\n";
  for (const auto &h : a.Headers)
    out += h.first + ": " + h.second + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (!head)
    out += a.Body;
  return out;
}

// The grid of a page status answer: its column and row counts, 0 when it does not read.
int gridCells(const QStringList &lines) {
  // The lines are joined with commas, as ServiceBody does, and must form one single JSON object.
  // The counts are read as JSON strings: "8" and "4" give 32, while a bare number reads as an
  // empty string and gives 0.
  const QJsonDocument d = QJsonDocument::fromJson(lines.join(u',').toUtf8());
  if (!d.isObject())
    return 0;
  const QJsonObject o = d.object();
  return o.value(QLatin1String("column_count")).toString().toInt() * o.value(QLatin1String("row_count")).toString().toInt();
}

}  // namespace

// Looks at what follows each LF. In "GET / HTTP/1.1\r\n\r\n" the first LF is at 15 and CR LF
// follow, so the result is 18, the size of the whole head. An empty line at the very start does
// not count, because no line end comes before it.
qsizetype RequestHeadEnd(const QByteArray &bytes) {
  for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
      return i + 2;
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
      return i + 3;
  }
  return -1;
}

bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b) {
  // The length of the key is no secret (16); every byte of the shorter text is still compared.
  unsigned diff = unsigned(a.size() ^ b.size());
  // Bounds the loop to bytes both texts have; a difference in length is already held in diff.
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i)
    diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
  // Two empty texts do not match, so a request without the key header fails even if the key were
  // set to an empty one.
  return diff == 0 && !a.isEmpty();
}

// Writes value only on success. Leading zeros and "-0" are accepted, a lone "-" is not.
bool ParseServiceInteger(const QString &text, int32_t &value) {
  const qsizetype start = text.startsWith(u'-') ? 1 : 0;
  if (text.size() <= start || text.size() - start > 10)
    return false;
  // At most ten digits get here, so n stays below 10,000,000,000 and cannot overflow 64 bits. The
  // range is checked after the sign is applied, which lets "-2147483648" through and stops
  // "2147483648".
  int64_t n = 0;
  for (qsizetype i = start; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9')
      return false;
    n = n * 10 + (c - u'0');
  }
  if (start)
    n = -n;
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    return false;
  value = int32_t(n);
  return true;
}

// Collects bytes first and decodes UTF-8 at the end, since one character may span several escapes:
// "%C3%A9" is two bytes but one letter. It makes a single pass, so "%252e" becomes "%2e" and not a
// dot. On a broken escape path is left as it was.
bool DecodeRequestPath(const QByteArray &raw, QString &path) {
  QByteArray bytes;
  bytes.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      bytes += raw[i];
      continue;
    }
    // Both hex digits must be there: "%4" at the end of the text fails.
    if (i + 2 >= raw.size() || !isxdigit(uint8_t(raw[i + 1])) || !isxdigit(uint8_t(raw[i + 2])))
      return false;
    bytes += char(QByteArray(raw.constData() + i + 1, 2).toInt(nullptr, 16));
    // Skips the two digits; the loop's own step passes the "%".
    i += 2;
  }
  QStringDecoder decoder(QStringDecoder::Utf8);
  path = decoder.decode(bytes);
  return !decoder.hasError();
}

// The key is made with the object and not in SetActive, so it stays the same when the server is
// stopped and started again.
TwebServer::TwebServer(QObject *owner) : QObject(owner), FAccessKey(makeAccessKey()) {}

TwebServer::~TwebServer() {
  // Sockets first: they point back at this object.
  if (FHttp)
    FHttp->close();
  FHttp.reset();
}

// Always stops first, so calling it with true on a running server drops its connections and
// listens again with the present address and port.
void TwebServer::SetActive(bool active) {
  FSweep.reset();
  if (FHttp) {
    FHttp->close();
    // Accepted sockets are children of the QTcpServer, which is how this and the other methods
    // find them without a list of their own.
    for (QTcpSocket *socket : FHttp->findChildren<QTcpSocket *>())
      socket->abort();
    FHttp.reset();
  }
  // Cleared before anything below can throw, so a failed start leaves no old address behind.
  FBindingIP.clear();
  if (!active)
    return;
  QHostAddress address;
  if (!RemoteListenAddress(FBindIP, address))
    throw EWebServerError(QStringLiteral("Web remote: \"%1\" is not an IPv4 address").arg(FBindIP).toStdString());
  // Kept in a local until listening has succeeded; if it throws, this server is destroyed and
  // FHttp stays null.
  auto http = std::make_unique<QTcpServer>();
  if (!http->listen(address, Port)) {
    const QString reason = QStringLiteral("Web remote could not listen on %1 port %2: %3")
                               .arg(FBindIP)
                               .arg(Port)
                               .arg(http->errorString());
    qCWarning(lcWebServer).noquote() << reason;
    throw EWebServerError(reason.toStdString());
  }
  connect(http.get(), &QTcpServer::newConnection, this, &TwebServer::AcceptConnections);
  FHttp = std::move(http);
  // The deadlines are looked at several times per head deadline.
  FSweep = std::make_unique<QTimer>();
  // With the defaults, 2000 / 8 gives 250 ms; a head deadline of 400 gives 50, and one of 40 gives
  // 5, raised to 10. Only this interval is fixed here: the limits themselves are read again at
  // every sweep.
  FSweep->setInterval(int(std::clamp<int64_t>(std::min(HeadDeadlineMs, RequestTimeoutMs) / 8, 10, 250)));
  connect(FSweep.get(), &QTimer::timeout, this, &TwebServer::CloseLateConnections);
  FSweep->start();
  FBindingIP = BindsAllAdapters(FBindIP) ? REMOTE_ANY_ADDRESS : FBindIP;
}

bool TwebServer::GetActive() const { return FHttp && FHttp->isListening(); }

QString TwebServer::FirstBindingIP() const { return GetActive() ? FBindingIP : QString(); }

// Asks the listening socket and not Port, because with Port 0 the system picks the number.
uint16_t TwebServer::ServerPort() const { return GetActive() ? FHttp->serverPort() : 0; }

int TwebServer::ConnectionCount() const {
  if (!FHttp)
    return 0;
  // A closed socket remains a child until its deferred deletion has run, so unconnected ones are
  // left out of the count.
  int count = 0;
  for (const QTcpSocket *socket : FHttp->findChildren<QTcpSocket *>())
    count += socket->state() != QAbstractSocket::UnconnectedState;
  return count;
}

void TwebServer::AcceptConnections() {
  // One newConnection signal may stand for several waiting connections, so the queue is emptied
  // each time.
  while (QTcpSocket *socket = FHttp->nextPendingConnection()) {
    // The grace time and the request timeout count from this stamp. Without it the socket would
    // read as accepted at time 0.
    socket->setProperty(WEB_ACCEPTED, QVariant::fromValue<qlonglong>(SystemClock().NowMs()));
    if (!Admit(socket)) {
      DropSocket(socket);
      continue;
    }
    // The socket is also the context object of the connection, so the handler goes away with it
    // and cannot run on a deleted socket.
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

bool TwebServer::Admit(QTcpSocket *socket) {
  QList<QTcpSocket *> open;
  QHash<QHostAddress, int> perAddress;
  for (QTcpSocket *other : FHttp->findChildren<QTcpSocket *>()) {
    // The newcomer is already a child of the server and must not be counted against itself.
    if (other == socket || other->state() == QAbstractSocket::UnconnectedState)
      continue;
    open << other;
    ++perAddress[other->peerAddress()];
  }
  // With 31 others open the newcomer is the 32nd and fits; from 32 on, one has to go.
  if (open.size() < WEB_REMOTE_MAX_CONNECTIONS)
    return true;
  // A connection still waiting for its head makes room: a late one first, then one of the
  // address that holds most connections, the oldest first. One that sent its head (it is
  // answered and closing) is never closed for a newcomer.
  const int64_t now = SystemClock().NowMs();
  // The smallest rank goes first. False sorts before true, so connections past the grace time
  // lead; the count is negated so that the address holding most comes next; the earlier accept
  // breaks ties. With 500 ms of grace, one accepted 600 ms ago from an address with 1 connection,
  // (false, -1), goes before one 100 ms old from an address with 20, (true, -20).
  const auto rank = [&](const QTcpSocket *s) {
    const int64_t accepted = webTimeProperty(s, WEB_ACCEPTED);
    return std::make_tuple(now - accepted < HeadGraceMs, -perAddress.value(s->peerAddress()), accepted);
  };
  QTcpSocket *victim = nullptr;
  for (QTcpSocket *s : open)
    if (!s->property(ANSWERED).toBool() && (!victim || rank(s) < rank(victim)))
      victim = s;
  static TLogRateLimit limit;
  // Asked once for each newcomer that finds the server full, before the outcome is known, so both
  // messages below share one limiter.
  const TLogRateDecision d = limit.Admit(now);
  if (!victim) {
    if (d.Log)
      qCInfo(lcWebServer).noquote() << "web remote: connection from" << socket->peerAddress().toString()
                                    << "refused: every connection is answering a request" +
                                           TLogRateLimit::RepeatText(d, "refused");
    return false;
  }
  if (d.Log)
    qCInfo(lcWebServer).noquote() << "web remote: every connection is taken; one from"
                                  << victim->peerAddress().toString() << "still waiting for its head makes room" +
                                         TLogRateLimit::RepeatText(d, "made room");
  DropSocket(victim);
  return true;
}

// Run by the sweep timer, so a limit takes effect at the first sweep after it has passed and not
// at the exact millisecond.
void TwebServer::CloseLateConnections() {
  if (!FHttp)
    return;
  const int64_t now = SystemClock().NowMs();
  for (QTcpSocket *socket : FHttp->findChildren<QTcpSocket *>()) {
    if (socket->state() == QAbstractSocket::UnconnectedState)
      continue;
    // Tested first and without regard to ANSWERED, so it also ends a connection whose answer the
    // peer is slow to take. A peer that sends nothing has no first byte and never gets a 408; this
    // is the limit that ends it, after 5000 ms by default.
    if (now - webTimeProperty(socket, WEB_ACCEPTED) >= RequestTimeoutMs) {
      DropSocket(socket);
    } else if (!socket->property(ANSWERED).toBool() && socket->property(FIRST_BYTE).isValid() &&
               now - webTimeProperty(socket, FIRST_BYTE) >= HeadDeadlineMs) {
      static TLogRateLimit limit;
      if (const TLogRateDecision d = limit.Admit(now); d.Log)
        qCInfo(lcWebServer).noquote() << "web remote: request head from" << socket->peerAddress().toString()
                                      << "not complete within" << HeadDeadlineMs << "ms" +
                                             TLogRateLimit::RepeatText(d, "late");
      Answer(socket, plain(408), false);
    }
  }
}

// Reads the request head (bounded), then answers once and closes. Reading it first keeps the
// close from resetting the connection before the browser has read the answer.
void TwebServer::Read(QTcpSocket *socket) {
  // Later input is read and thrown away, so a second request on the same connection is not served
  // and its bytes do not pile up.
  if (socket->property(ANSWERED).toBool()) {
    socket->readAll();
    return;
  }
  if (!socket->property(FIRST_BYTE).isValid())
    socket->setProperty(FIRST_BYTE, QVariant::fromValue<qlonglong>(SystemClock().NowMs()));
  QByteArray head = socket->property("head").toByteArray();
  // Reads up to one byte more than the limit in total, 8193, which is enough to tell a head that
  // is too long from one that just fits. The rest stays in the socket.
  head += socket->read(WEB_REMOTE_MAX_REQUEST_HEAD + 1 - head.size());
  const qsizetype end = RequestHeadEnd(head);
  // Incomplete but still within the limit: the part so far is kept on the socket until the next
  // readyRead. At exactly 8192 bytes it still waits, and one more byte decides.
  if (end < 0 && head.size() <= WEB_REMOTE_MAX_REQUEST_HEAD) {
    socket->setProperty("head", head);
    return;
  }
  // The second test catches a head whose empty line ends on byte 8193.
  if (end < 0 || end > WEB_REMOTE_MAX_REQUEST_HEAD) {
    Answer(socket, plain(431), false);
    return;
  }
  // Cuts off whatever follows the empty line, such as a request body, so that it is not parsed as
  // headers.
  head.truncate(end);
  Answer(socket, HandleRequest(head), head.startsWith("HEAD "));
}

void TwebServer::Answer(QTcpSocket *socket, const TWebAnswer &answer, bool headOnly) {
  socket->setProperty("head", QVariant());
  // Set before the write, so that Read, Admit and the sweep treat the connection as done from here
  // on.
  socket->setProperty(ANSWERED, true);
  socket->readAll();
  socket->write(serialize(answer, headOnly));
  // Qt sends what is still in the write buffer before it closes, so the answer just written is not
  // lost; abort() would discard it.
  socket->disconnectFromHost();
}

// Compares the name only and ignores the port. Any literal address passes, whether or not it
// belongs to this computer, since an address cannot be pointed elsewhere as a name can.
bool TwebServer::HostAllowed(const QByteArray &hostHeader) const {
  if (hostHeader.isEmpty())
    return true;  // HTTP/1.0 clients send none; there is no name to rebind then
  QString host = QString::fromLatin1(hostHeader).trimmed().toLower();
  if (host.startsWith(u'[')) {
    // An IPv6 address comes in brackets and holds colons itself, so it is handled before the port
    // is cut: "[::1]:5000" has its bracket at 4 and yields "::1".
    const qsizetype close = host.indexOf(u']');
    return close > 0 && !QHostAddress(host.mid(1, close - 1)).isNull();
  }
  if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0)
    host.truncate(colon);
  // A fully qualified name may end in a dot: "localhost." counts as "localhost".
  if (host.endsWith(u'.'))
    host.chop(1);
  if (host == QLatin1String("localhost") || !QHostAddress(host).isNull())
    return true;
  // For a computer called "desk" both "desk" and "desk.local" pass. An empty local name matches
  // nothing.
  const QString local = QHostInfo::localHostName().toLower();
  return !local.isEmpty() && (host == local || host == local + QLatin1String(".local"));
}

// The checks run in a fixed order: request line, method, host, path, then the key for services
// only. The host check therefore covers files too, which matters because the pages carry the key.
TWebAnswer TwebServer::HandleRequest(const QByteArray &head) {
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  // Exactly three parts are needed; a doubled space adds an empty one and gives 400. Splitting at
  // LF leaves the CR on the line, and trimmed() removes it.
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
    return plain(400);
  const QByteArray &method = requestLine[0];
  if (method != "GET" && method != "HEAD") {
    TWebAnswer a = plain(405);
    a.Headers.append(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD")));
    return a;
  }
  QByteArray host, key;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Skips lines without a header name, among them the empty line that ends the head. If a header
    // is repeated, the last one counts.
    if (colon <= 0)
      continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    if (name == "host")
      host = line.mid(colon + 1).trimmed();
    else if (name == WEB_REMOTE_KEY_HEADER)
      key = line.mid(colon + 1).trimmed();
  }
  if (!HostAllowed(host)) {
    qCInfo(lcWebServer) << "web remote: request for another host name refused";
    return plain(403);
  }
  // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the path and
  // does not start a query.
  QByteArray target = requestLine[1];
  if (const qsizetype q = target.indexOf('?'); q >= 0)
    target.truncate(q);
  if (const qsizetype f = target.indexOf('#'); f >= 0)
    target.truncate(f);
  // A bare "/" and a target that does not start with a slash both lead to the start page.
  if (target.size() < 2 || !target.startsWith('/'))
    target = DEFAULT_URI.toLatin1();
  QString path;
  if (!DecodeRequestPath(target, path))
    return plain(400);
  path.remove(0, 1);
  // The split works on the decoded path, so "%2F" separates like a plain slash. Without any slash,
  // "services" alone has no tokens and ends in the ERROR body.
  const qsizetype slash = path.indexOf(u'/');
  const QString first = slash < 0 ? path : path.left(slash);
  // Files need no key: a browser has to load the page first to receive it.
  if (first != SERVICE_URI)
    return ServeFile(path);

  if (!ConstantTimeEquals(key, FAccessKey)) {
    qCInfo(lcWebServer) << "web remote: service request without the access key refused";
    return jsonAnswer(403, WEB_REMOTE_ERROR_BODY);
  }
  // "services/playback_set_levels/2/5/80" gives that name and the parameters 2, 5 and 80, which
  // ProcessService posts as 80 and 5 + 2 * 65536 = 131077.
  const QStringList tokens = slash < 0 ? QStringList() : path.mid(slash + 1).split(URI_DIVIDER);
  const QString name = tokens.value(0);
  QStringList parameters;
  // The parameters end at the first empty token (a doubled "/").
  for (qsizetype i = 1; i < tokens.size() && !tokens[i].isEmpty(); ++i)
    parameters << tokens[i];
  QStringList answerLines;
  ProcessService(name, parameters, answerLines);
  // A service that fails or is unknown also answers status 200; the client has to look for ERROR
  // in the body.
  return jsonAnswer(200, ServiceBody(answerLines));
}

TWebAnswer TwebServer::ServeFile(const QString &path) {
  // One leading slash is already removed, so a path that still starts with one came from a doubled
  // slash and would be absolute.
  if (path.contains(u'\\') || path.contains(QChar(0)) || path.startsWith(u'/'))
    return plain(404);
  const QStringList segments = path.split(u'/');
  for (const QString &s : segments)
    if (s == QLatin1String("..") || s == QLatin1String("."))
      return plain(404);
  const QString folder = WebFolder.isEmpty() ? wpBaseDir + QStringLiteral("web") : WebFolder;
  // Resolves symbolic links, and is empty when the folder does not exist.
  const QString root = QFileInfo(folder).canonicalFilePath();
  if (root.isEmpty())
    return plain(404);
  const QFileInfo info(root + u'/' + path);
  const QString canonical = info.canonicalFilePath();
  // The file is resolved as well, so a link that leads out of the folder is refused. The added
  // slash keeps a neighbour out: with root "/srv/web", "/srv/web2/a.css" does not match. Folders
  // get 404, as there is no listing.
  if (canonical.isEmpty() || !canonical.startsWith(root + u'/') || !QFileInfo(canonical).isFile())
    return plain(404);
  QFile file(canonical);
  if (!file.open(QIODevice::ReadOnly))
    return plain(404);
  TWebAnswer a;
  a.Body = file.readAll();
  // The extension as written decides (case-sensitive): every other one stays "text/html".
  const QString extension = path.mid(path.lastIndexOf(u'.') + 1);
  const qsizetype dot = path.lastIndexOf(u'.');
  a.ContentType = "text/html";
  // Without a dot the extension above is the whole path, so a file called just "css" would pass
  // for a style sheet if this test were missing.
  if (dot >= 0) {
    if (extension == QLatin1String("css"))
      a.ContentType = "text/css";
    else if (extension == QLatin1String("gif"))
      a.ContentType = "image/gif";
    else if (extension == QLatin1String("jpg"))
      a.ContentType = "image/jpg";
    else if (extension == QLatin1String("png"))
      a.ContentType = "image/png";
  }
  if (dot >= 0 && (extension == QLatin1String("html") || extension == QLatin1String("htm")) &&
      a.Body.contains(VELTRANO_ACCESS_KEY_MARK)) {
    // Changes the size of the body, which is fine because serialize takes the length afterwards.
    a.Body.replace(VELTRANO_ACCESS_KEY_MARK, FAccessKey);
    // A page that holds the key stays out of caches and is shown only by pages of its own origin.
    a.Headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    a.Headers.append(qMakePair(QByteArray("X-Frame-Options"), QByteArray("SAMEORIGIN")));
    a.Headers.append(qMakePair(QByteArray("Referrer-Policy"), QByteArray("no-referrer")));
  }
  return a;
}

// Each line is a piece of JSON text, and only the joined whole is checked. One object may
// therefore be spread over several lines, as the commas between them are put in here.
QByteArray TwebServer::ServiceBody(const QStringList &lines) const {
  if (lines.isEmpty())
    return WEB_REMOTE_ERROR_BODY;
  const QByteArray body = "{\"data\":[" + lines.join(u',').toUtf8() + "]}";
  QJsonParseError error{};
  QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) {
    qCWarning(lcWebServer).noquote() << "web remote: a service answer is no valid JSON:" << error.errorString();
    return WEB_REMOTE_ERROR_BODY;
  }
  return body;
}

// Only appends to lines, so the caller passes an empty list. An unknown name, a wrong number of
// parameters and a value out of range all leave it empty, which ServiceBody turns into ERROR.
void TwebServer::ProcessService(const QString &name, const QStringList &parameters, QStringList &lines) {
  if (name.size() < 2 || !FKorvaneBindings)
    return;
  IRemoteFacade &f = *FKorvaneBindings;
  std::vector<int32_t> p;
  // Every parameter is parsed before any service is chosen, so one bad value stops the request
  // before anything is posted.
  for (const QString &text : parameters) {
    int32_t v = 0;
    if (!ParseServiceInteger(text, v)) {
      lines.clear();
      return;
    }
    p.push_back(v);
  }
  const auto count = [&](size_t n) { return p.size() == n; };
  const auto ok = [&] { lines << QStringLiteral("\"OK\""); };
  // "OK" means that the message was posted, not that the main window has acted on it.
  const auto post = [&](int message, int64_t w, int64_t l) {
    f.PostToMainForm(message, w, l);
    ok();
  };
  const auto page100 = [](int32_t v) { return v >= 0 && v <= 99; };
  // Asks the facade again on each use, so the limit follows the pages as they are now.
  const auto cuePages = [&] {
    QStringList names;
    f.CuesGetPageNames(names);
    return int32_t(names.size());
  };
  const auto cueCells = [&](int32_t page) {
    QStringList status;
    f.CuesGetPageStatus(page, status);
    return gridCells(status);
  };
  try {
    if (name == QLatin1String("edmx_change_scene") && count(2)) {
      // The page goes into the upper part and the scene into the low 16 bits: page 3, scene 5
      // gives 5 + 3 * 65536 = 196613. The range checks keep the two from running into each other.
      if (page100(p[0]) && p[1] >= 0 && p[1] <= 15)
        post(1025, 0, int64_t(p[1]) + int64_t(p[0]) * 65536);
    } else if (name == QLatin1String("edmx_get_scenes_status") && count(1)) {
      if (page100(p[0]))
        f.MainGetPageSceneInfo(p[0], lines);
    } else if (name == QLatin1String("edmx_get_active_scene") && count(0)) {
      f.MainGetActivePage(lines);
    } else if (name == QLatin1String("main_set_blackout_on") && count(0)) {
      post(1026, 0, 0);
    } else if (name == QLatin1String("main_set_blackout_off") && count(0)) {
      post(1027, 0, 0);
    } else if (name == QLatin1String("main_is_blackout_on") && count(0)) {
      lines << (f.MainWindowGetBlackout() ? QStringLiteral("{\"blackout\": \"true\"}")
                                          : QStringLiteral("{\"blackout\": \"false\"}"));
    } else if (name == QLatin1String("main_get_ef_status") && count(0)) {
      f.MainGetEfStatus(lines);
    } else if ((name == QLatin1String("main_press_ef") || name == QLatin1String("main_release_ef")) && count(1)) {
      QStringList status;
      f.MainGetEfStatus(status);
      // The grid sets the limit, but never above 16: a grid of 8 cells allows 0 to 7, one of 20
      // allows 0 to 15. A status that does not read counts as 0 cells and refuses every press.
      if (p[0] >= 0 && p[0] < std::min(16, gridCells(status)))
        post(name == QLatin1String("main_press_ef") ? 1028 : 1029, 0, p[0]);
    } else if (name == QLatin1String("playback_is_active") && count(0)) {
      lines << (f.PlaybackVisible() ? QStringLiteral("{\"active\": \"true\"}") : QStringLiteral("{\"active\": \"false\"}"));
    } else if (name == QLatin1String("playback_get_levels") && count(1)) {
      if (page100(p[0]))
        f.PlaybackGetPageLevels(p[0], lines);
    } else if (name == QLatin1String("playback_release_all") && count(0)) {
      post(1030, 0, 0);
    } else if (name == QLatin1String("playback_set_levels") && count(3)) {
      // Index 16 and above is the DMX-input fader.
      if (page100(p[0]) && p[1] >= 0 && p[1] <= 0xFFFF && p[2] >= 0 && p[2] <= 100)
        post(1031, p[2], int64_t(p[1]) + int64_t(p[0]) * 65536);
    } else if (name == QLatin1String("cues_is_active") && count(0)) {
      lines << (f.CuesVisible() ? QStringLiteral("{\"active\": \"true\"}") : QStringLiteral("{\"active\": \"false\"}"));
    } else if (name == QLatin1String("cues_get_page_names") && count(0)) {
      f.CuesGetPageNames(lines);
    } else if (name == QLatin1String("cues_get_page_status") && count(1)) {
      if (p[0] >= 0 && p[0] < cuePages())
        f.CuesGetPageStatus(p[0], lines);
    } else if (name == QLatin1String("cues_release_all") && count(0)) {
      post(1032, 0, 0);
    } else if (name == QLatin1String("cues_release_page") && count(1)) {
      if (p[0] >= 0 && p[0] < cuePages())
        post(1033, 0, p[0]);
    } else if ((name == QLatin1String("cues_press") || name == QLatin1String("cues_release")) && count(2)) {
      // The order matters: the page is checked before cueCells asks for its status, so the facade
      // is not asked about a page that does not exist.
      if (p[0] >= 0 && p[0] < cuePages() && p[1] >= 0 && p[1] < cueCells(p[0]))
        post(name == QLatin1String("cues_press") ? 1034 : 1035, p[1], p[0]);
    } else if (name == QLatin1String("timeline_is_active") && count(0)) {
      lines << (f.TimelinesVisible() ? QStringLiteral("{\"active\": \"true\"}") : QStringLiteral("{\"active\": \"false\"}"));
    } else if (name == QLatin1String("timeline_get_status") && count(0)) {
      f.TimelineGetStatus(lines);
    } else if (name == QLatin1String("timeline_get_names") && count(0)) {
      f.TimelineGetNames(lines);
    } else if (name == QLatin1String("timeline_stop") && count(0)) {
      // With the timelines not visible nothing is posted and the answer is ERROR, not OK.
      if (f.TimelinesVisible())
        post(1036, 0, 0);
    } else if (name == QLatin1String("timeline_play") && count(1)) {
      QStringList names;
      f.TimelineGetNames(names);
      if (f.TimelinesVisible() && p[0] >= 0 && p[0] < names.size())
        post(1037, 0, p[0]);
    }
  } catch (const std::exception &e) {
    qCWarning(lcWebServer) << "web remote: service" << name << "failed:" << e.what();
    // Drops lines gathered before the exception, so the client gets ERROR and not half an answer.
    // Catching here also keeps exceptions out of Qt's event loop, from which the socket handlers
    // are called.
    lines.clear();
  } catch (...) {
    lines.clear();
  }
}
