#include "remote/RCProxyClientUnit.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/LogRateLimit.h"
#include "remote/RCCommandRouterUnit.h"

Q_LOGGING_CATEGORY(lcRCClient, "veltrano.remote.cloud.client")

namespace {
// A host name as the resolver takes it: labels of letters, digits, "-" and "_" (after the
// international form of a name in other scripts), at most 253 characters.
bool isHostName(const QString &host) {
  const QByteArray ace = QUrl::toAce(host);
  if (ace.isEmpty() || ace.size() > 253)
    return false;
  for (const QByteArray &label : ace.split('.')) {
    if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
      return false;
    for (char c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
        return false;
  }
  return true;
}

bool isIPv6(const QString &host) {
  QHostAddress address;
  return address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol;
}
}  // namespace

TRelayAddressCheck ParseRelayAddress(const QString &text, TRelayAddress &address) {
  const QString t = text.trimmed();
  address = {};
  if (t.isEmpty())
    return TRelayAddressCheck::Empty;
  QString host;
  QString portText;
  bool portGiven = false;
  if (t.startsWith(u'[')) {
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
      return TRelayAddressCheck::BadHost;
    host = t.mid(1, close - 1);
    const QString rest = t.mid(close + 1);
    if (!rest.isEmpty() && !rest.startsWith(u':'))
      return TRelayAddressCheck::BadHost;
    portGiven = !rest.isEmpty();
    portText = rest.mid(1);
    if (!isIPv6(host))
      return TRelayAddressCheck::BadHost;
  } else if (t.count(u':') == 1) {
    const qsizetype colon = t.indexOf(u':');
    host = t.left(colon);
    portText = t.mid(colon + 1);
    portGiven = true;
    if (!isHostName(host))
      return TRelayAddressCheck::BadHost;
  } else if (t.count(u':') > 1) {
    // Several colons without brackets: an IPv6 address alone.
    host = t;
    if (!isIPv6(host))
      return TRelayAddressCheck::BadHost;
  } else {
    host = t;
    if (!isHostName(host))
      return TRelayAddressCheck::BadHost;
  }
  address.Host = host;
  if (portGiven) {
    bool ok = false;
    const uint value = portText.toUInt(&ok);
    if (!ok || value < 1 || value > 65535)
      return TRelayAddressCheck::BadPort;
    address.Port = static_cast<quint16>(value);
  }
  return TRelayAddressCheck::Ok;
}

TRCProxyClientUnit::TRCProxyClientUnit(const TRCProxyClientOptions &options)
    : FOptions(options), FTCPClient(new QTcpSocket(this)), FTimerReconnect(new QTimer(this)),
      FTimerProxyTimeout(new QTimer(this)), FBuffer(options.RingCapacity) {
  FTCPClient->setReadBufferSize(FOptions.ReadBufferBytes);
  FTimerReconnect->setInterval(5000);
  FTimerProxyTimeout->setInterval(FOptions.TimeoutCheckMs);
  connect(FTimerReconnect, &QTimer::timeout, this, [this] { OnReconnect(); });
  connect(FTimerProxyTimeout, &QTimer::timeout, this, [this] { OnProxyTimeout(); });
  connect(FTCPClient, &QTcpSocket::connected, this, [this] { TCPClientConnected(); });
  connect(FTCPClient, &QTcpSocket::disconnected, this, [this] { TCPClientDisconnected(); });
  connect(FTCPClient, &QTcpSocket::readyRead, this, [this] { TCPClientOnRead(); });
  connect(FTCPClient, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // A failed attempt is retried by the reconnect timer; one line per attempt at most.
    if (FClosing || error == QAbstractSocket::RemoteHostClosedError)
      return;
    qCInfo(lcRCClient).noquote() << "relay" << FHost << FPort << ":" << FTCPClient->errorString();
    // A drop of an established connection is told by the disconnected event.
    if (FState == TRCLinkState::Connecting)
      setState(error == QAbstractSocket::HostNotFoundError ? TRCLinkState::NotFound : TRCLinkState::Unreachable,
               FTCPClient->errorString());
  });
}

TRCProxyClientUnit::~TRCProxyClientUnit() {
  FOnChangeStatus = nullptr;
  FClosing = true;
  FTCPClient->abort();
}

void TRCProxyClientUnit::SetHost(const QString &hostAndPort) {
  TRelayAddress address;
  switch (ParseRelayAddress(hostAndPort, address)) {
  case TRelayAddressCheck::Ok:
  case TRelayAddressCheck::Empty:
    break;
  case TRelayAddressCheck::BadPort:
    // A port that is none: the relay's own port, as an address without one.
    qCWarning(lcRCClient).noquote() << "the relay's port in" << hostAndPort.trimmed().left(300) << "is not a port; using"
                                    << CIRROVA_UNIT_PORT;
    address.Port = CIRROVA_UNIT_PORT;
    break;
  case TRelayAddressCheck::BadHost:
    qCWarning(lcRCClient) << "the relay address (\"cirrovahost\") is not a host name or address: the link stays closed";
    address = {};
    break;
  }
  FHost = address.Host;
  FPort = address.Port;
}

bool TRCProxyClientUnit::IsOpen() const { return FTimerReconnect->isActive(); }

bool TRCProxyClientUnit::IsConnected() const { return FTCPClient->state() == QAbstractSocket::ConnectedState; }

bool TRCProxyClientUnit::IsConnecting() const {
  const auto s = FTCPClient->state();
  return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

void TRCProxyClientUnit::Open() {
  if (FHost.isEmpty()) {
    qCInfo(lcRCClient) << "no relay address (\"cirrovahost\") is configured: the cloud link stays closed";
    return;
  }
  FTimerReconnect->setInterval(FOptions.FirstReconnectMs);
  FTimerReconnect->start();
  setState(TRCLinkState::Connecting);
}

void TRCProxyClientUnit::Close() {
  const bool wasActive = FTimerReconnect->isActive() || FTCPClient->state() != QAbstractSocket::UnconnectedState ||
                         FOnline;
  FTimerReconnect->stop();
  FTimerProxyTimeout->stop();
  // Qt's connect runs in the background: dropping it takes no time, where a connect thread
  // would have to be waited for.
  FClosing = true;
  FTCPClient->abort();
  FClosing = false;
  FState = TRCLinkState::SwitchedOff;
  FErrorText.clear();
  if (wasActive)
    SetOnline(false);
}

void TRCProxyClientUnit::OnReconnect() {
  FTimerReconnect->setInterval(FOptions.ReconnectMs);
  if (FTCPClient->state() != QAbstractSocket::UnconnectedState || FHost.isEmpty())
    return;
  ++FConnectAttempts;
  qCDebug(lcRCClient).noquote() << "connecting to the relay" << FHost << FPort;
  // The last failure stays in the error text until this attempt ends.
  FState = TRCLinkState::Connecting;
  FTCPClient->connectToHost(FHost, FPort);
}

void TRCProxyClientUnit::OnProxyTimeout() {
  if (FLastDataReceived.isValid() && FLastDataReceived.elapsed() <= FOptions.SilenceMs)
    return;
  qCInfo(lcRCClient) << "the relay has been silent for" << FOptions.SilenceMs / 1000
                     << "s: dropping the connection";
  FTimerProxyTimeout->stop();
  // The reconnect timer brings the link back on its own 20 s beat.
  FClosing = true;
  FTCPClient->abort();
  FClosing = false;
  FState = TRCLinkState::Unreachable;
  FErrorText = QStringLiteral("no data for %1 s").arg(FOptions.SilenceMs / 1000);
  SetOnline(false);
}

void TRCProxyClientUnit::TCPClientConnected() {
  qCInfo(lcRCClient).noquote() << "connected to the relay" << FHost << FPort << "; waiting for its challenge";
  // A new connection starts a new byte stream.
  while (FBuffer.GetBufferSize() > 0)
    FBuffer.PullByte();
  FLastDataReceived.start();
  FState = TRCLinkState::WaitingChallenge;
  FErrorText.clear();
  SetOnline(false);
  FTimerProxyTimeout->setInterval(FOptions.TimeoutCheckMs);
  FTimerProxyTimeout->start();
}

void TRCProxyClientUnit::TCPClientDisconnected() {
  FTimerProxyTimeout->stop();
  if (FClosing)
    return;
  qCInfo(lcRCClient) << "the relay closed the connection";
  FState = TRCLinkState::Unreachable;
  FErrorText = QStringLiteral("the relay closed the connection");
  // A connection that had been up is tried again soon, as a dropped link would be.
  if (FTimerReconnect->isActive()) {
    FTimerReconnect->setInterval(FOptions.FirstReconnectMs);
    FTimerReconnect->start();
  }
  SetOnline(false);
}

void TRCProxyClientUnit::TCPClientOnRead() {
  // Bounded by the socket's read buffer: what arrives during this turn waits for the next one.
  uint8_t chunk[4096];
  qint64 available = FTCPClient->bytesAvailable();
  while (available > 0) {
    const qint64 n = FTCPClient->read(reinterpret_cast<char *>(chunk), std::min<qint64>(sizeof chunk, available));
    if (n <= 0)
      break;
    available -= n;
    TakeBytes(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
    if (FTCPClient->state() != QAbstractSocket::ConnectedState)
      return;
  }
}

void TRCProxyClientUnit::TakeBytes(std::span<const uint8_t> bytes) {
  FLastDataReceived.start();
  // A chunk larger than the ring's free room is taken in pieces, frames cut between them, so
  // that no byte is lost.
  while (!bytes.empty()) {
    const size_t taken = FBuffer.PutBytes(bytes);
    bytes = bytes.subspan(taken);
    while (RCPullFrame(FBuffer, FFrame, FSkippedBytes))
      handleFrame(FFrame);
    if (taken == 0 && FBuffer.GetFree() == 0)
      break;  // cannot happen: a full ring always holds a frame's length to cut
  }
  logSkipped();
}

void TRCProxyClientUnit::logSkipped() {
  // A relay that sends garbage must not fill the log: one line a second at most.
  if (FSkippedBytes == FSkippedLogged || !FSkippedLog.Admit().Log)
    return;
  qCInfo(lcRCClient) << "skipped" << FSkippedBytes - FSkippedLogged << "byte(s) from the relay that were not frames";
  FSkippedLogged = FSkippedBytes;
}

void TRCProxyClientUnit::handleFrame(const TLRCObj &frame) {
  if (!FOnline) {
    // The first frame of a connection is the relay's challenge; only its markers are checked.
    RCFillHandshakeAnswer(frame, FSendBuffer.a);
    SendToProxy();
    qCInfo(lcRCClient) << "answered the relay's challenge: online";
    FState = TRCLinkState::Online;
    SetOnline(true);
    return;
  }
  const char *refusal = nullptr;
  if (std::memcmp(frame.MyId, ID.data(), RC_MYID_SIZE) != 0)
    refusal = "another desk's ID";
  else if (frame.Command != RC_CMD_KEEPALIVE && std::memcmp(frame.Data, Password.data(), RC_DATA_SIZE) != 0)
    refusal = "a wrong password";
  if (refusal) {
    ++FDroppedFrames;
    if (const TLogRateDecision d = FDroppedLog.Admit(); d.Log)
      qCInfo(lcRCClient).noquote() << "dropped a relay frame with" << refusal << "(command" << int(frame.Command) << ")"
                                   << TLogRateLimit::RepeatText(d, "dropped");
    return;
  }
  if (FCommandRouterUnit)
    FCommandRouterUnit->ProcessRemoteCommand(frame);
}

bool TRCProxyClientUnit::SendRCDataObjectToProxy(TRCDataObject &frame) {
  std::memcpy(FSendBuffer.a.MyId, ID.data(), RC_MYID_SIZE);
  std::memcpy(frame.a.MyId, ID.data(), RC_MYID_SIZE);
  if (FTCPClient->state() != QAbstractSocket::ConnectedState)
    return false;
  if (FTCPClient->bytesToWrite() > FOptions.WriteBacklogBytes)
    return false;
  const auto bytes = LRCBytes(frame.a);
  return FTCPClient->write(reinterpret_cast<const char *>(bytes.data()), PACKET_SIZE) == PACKET_SIZE;
}

bool TRCProxyClientUnit::SendCommand(int command, int data) {
  FSendBuffer.a.Command = static_cast<uint8_t>(command);
  FSendBuffer.a.Data[0] = static_cast<uint8_t>(data);
  return SendToProxy();
}

void TRCProxyClientUnit::setState(TRCLinkState state, const QString &error) {
  FState = state;
  FErrorText = error;
  if (FOnChangeStatus)
    FOnChangeStatus();
}

void TRCProxyClientUnit::SetOnline(bool online) {
  FOnline = online;
  if (FOnChangeStatus)
    FOnChangeStatus();
}
