/*
 * Sends and receives IPv4 datagrams over POSIX sockets, with a listener thread for an open socket
 * that has a handler. Outgoing data passes a pool lookup by bind-address text and the parsing of
 * its destination before a single or batched system call; incoming data goes from poll through
 * recvmsg to the handler, on the listener's thread. The pool's lock covers the lookup and changes
 * to the list but not the send itself. Within a socket, the descriptor is stored before the
 * listener starts and closed after it is joined.
 */
#include "platform/classUDPFactory.h"

#include <QLoggingCategory>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUDP, "veltrano.udp")

namespace {
QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
}  // namespace

bool ParseIPv4(QStringView text, uint32_t &address) {
  uint32_t result = 0;
  int part = 0, digits = 0, value = 0;
  for (QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      value = value * 10 + (c.unicode() - u'0');
      // Checking at each digit keeps value from overflowing on long input. Leading zeros are read
      // as decimal, so "010" is 10, while "0010" fails on its fourth digit.
      if (++digits > 3 || value > 255)
        return false;
    } else if (c == u'.') {
      if (digits == 0 || part == 3)
        return false;
      result = (result << 8) | static_cast<uint32_t>(value);
      ++part;
      digits = value = 0;
    } else {
      return false;
    }
  }
  // The last part has no dot after it, so it is checked and shifted in here; "1.2.3" and "1.2.3."
  // both fail.
  if (part != 3 || digits == 0)
    return false;
  address = (result << 8) | static_cast<uint32_t>(value);
  return true;
}

QString IPv4ToText(uint32_t a) {
  return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

// ---------------------------------------------------------------------------------------------
// TUDPServer

TUDPServer::~TUDPServer() { Close(); }

bool TUDPServer::Open(QString *error) {
  if (Active())
    return true;
  // An empty BindIP skips the parser, which would reject it, and keeps this value.
  uint32_t bindAddress = INADDR_ANY;
  if (!BindIP.isEmpty() && !ParseIPv4(BindIP, bindAddress)) {
    if (error)
      *error = QStringLiteral("Invalid local address %1").arg(BindIP);
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error)
      *error = ErrnoText(errno);
    return false;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(DefaultPort);
  sa.sin_addr.s_addr = htonl(bindAddress);
  if (::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (error)
      *error = QStringLiteral("Could not bind socket. %1 (%2:%3)").arg(ErrnoText(err), BindIP).arg(DefaultPort);
    return false;
  }
  // Must precede StartListener, which does nothing while the socket is inactive, and whose thread
  // reads FFd once as it begins.
  FFd.store(fd);
  if (FHandler)
    StartListener();
  return true;
}

// The listener is joined before the descriptor is closed, since the system may give the same
// number to another file while poll still uses it. Closing twice is harmless: the exchange leaves
// -1.
void TUDPServer::Close() {
  StopListener();
  const int fd = FFd.exchange(-1);
  if (fd >= 0)
    ::close(fd);
}

// Asks the system rather than returning DefaultPort, so a socket bound with port 0 reports the
// port it was really given.
uint16_t TUDPServer::LocalPort() const {
  const int fd = FFd.load();
  if (fd < 0)
    return 0;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0)
    return 0;
  return ntohs(sa.sin_port);
}

// The listener calls FHandler without a lock, so the handler is replaced only while no listener
// runs. A handler must not call this on its own socket, because a thread cannot join itself.
void TUDPServer::SetReadHandler(TUDPReadHandler handler) {
  StopListener();
  FHandler = std::move(handler);
  if (FHandler && Active())
    StartListener();
}

bool TUDPServer::SendTo(QStringView destination, uint16_t port, const uint8_t *bytes, size_t size, QString *error) {
  uint32_t address;
  if (!ParseIPv4(destination, address)) {
    if (error)
      *error = QStringLiteral("Invalid destination address %1").arg(destination);
    return false;
  }
  return SendTo(address, port, bytes, size, error);
}

bool TUDPServer::SendTo(uint32_t destination, uint16_t port, const uint8_t *bytes, size_t size, QString *error) {
  const int fd = FFd.load();
  if (fd < 0) {
    if (error)
      *error = QStringLiteral("Socket is not open");
    return false;
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(destination);
  // MSG_DONTWAIT: the output thread must never wait for room in the send buffer. A datagram
  // that does not fit now is dropped; the next cycle sends fresh values anyway.
  ssize_t sent;
  do {
    sent = ::sendto(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
  } while (sent < 0 && errno == EINTR);
  if (sent == static_cast<ssize_t>(size))
    return true;
  // A short count sets no errno, so 0 stands in for it and the failure is reported below as a
  // truncation, not as a full buffer.
  const int err = sent < 0 ? errno : 0;
  if (err == EAGAIN || err == EWOULDBLOCK || err == ENOBUFS) {
    FDropped.fetch_add(1, std::memory_order_relaxed);
    if (error)
      *error = QStringLiteral("Send buffer full: datagram dropped");
    return false;
  }
  if (error)
    *error = sent < 0 ? ErrnoText(err) : QStringLiteral("Datagram truncated");
  return false;
}

size_t TUDPServer::SendBatch(uint32_t destination, uint16_t port, std::span<const std::span<const uint8_t>> datagrams) {
  const int fd = FFd.load();
  if (fd < 0 || datagrams.empty())
    return 0;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(destination);
  // A visualiser update is hundreds of datagrams per tick: one system call per chunk instead of
  // one per datagram. The headers live on the stack, so nothing is allocated.
  constexpr size_t CHUNK = 64;
  mmsghdr msgs[CHUNK];
  iovec iov[CHUNK];
  size_t sent = 0;
  for (size_t base = 0; base < datagrams.size(); base += CHUNK) {
    // 150 datagrams go out in chunks of 64, 64 and 22.
    const size_t n = std::min(CHUNK, datagrams.size() - base);
    for (size_t i = 0; i < n; ++i) {
      const auto &d = datagrams[base + i];
      iov[i].iov_base = const_cast<uint8_t *>(d.data());
      iov[i].iov_len = d.size();
      // The array starts uninitialised and is reused for each chunk, so the control and flag
      // fields must be cleared before the others are set.
      msgs[i] = {};
      msgs[i].msg_hdr.msg_name = &sa;
      msgs[i].msg_hdr.msg_namelen = sizeof sa;
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    size_t i = 0;
    // sendmmsg may take only some of the messages and reports an error only when the first one
    // fails. If 10 of 64 go out, the next call starts at index 10 and shows what stopped the
    // eleventh.
    while (i < n) {
      // MSG_DONTWAIT as in SendTo: a datagram that finds no room is dropped, never waited for.
      const int r = ::sendmmsg(fd, msgs + i, static_cast<unsigned>(n - i), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (r > 0) {
        for (int k = 0; k < r; ++k)
          sent += msgs[i + static_cast<size_t>(k)].msg_len == iov[i + static_cast<size_t>(k)].iov_len ? 1 : 0;
        i += static_cast<size_t>(r);
        continue;
      }
      if (r < 0 && errno == EINTR)
        continue;
      // The first datagram of the rest failed: drop it and go on with the next.
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS))
        FDropped.fetch_add(1, std::memory_order_relaxed);
      ++i;
    }
  }
  return sent;
}

void TUDPServer::StartListener() {
  if (FListener.joinable() || !Active())
    return;
  // Created before the thread, which polls it. Its counter is never read back, so a wake written
  // before the listener reaches poll is still seen there.
  FWakeFd = ::eventfd(0, EFD_CLOEXEC);
  FListener = std::thread([this] { ListenLoop(); });
}

void TUDPServer::StopListener() {
  if (!FListener.joinable())
    return;
  // An eventfd accepts only writes of at least eight bytes, hence the 64-bit value.
  const uint64_t one = 1;
  if (::write(FWakeFd, &one, sizeof one) < 0)
    qCWarning(lcUDP) << "could not wake listener";
  FListener.join();
  ::close(FWakeFd);
  FWakeFd = -1;
}

void TUDPServer::ListenLoop() {
  // Sized once for each listener thread, so a change of BufferSize takes effect when the listener
  // next starts. At least one byte is kept for a zero or negative size.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(BufferSize, 1)));
  const int fd = FFd.load();
  pollfd fds[2] = {{fd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      qCWarning(lcUDP) << "listener poll failed:" << ErrnoText(errno);
      return;
    }
    // Tested before the socket, so that steady traffic cannot hold off a stop.
    if (fds[1].revents)
      return;
    if (!(fds[0].revents & POLLIN)) {
      if (fds[0].revents & (POLLERR | POLLNVAL))
        return;
      continue;
    }
    sockaddr_in from{};
    iovec iov{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // Readiness from poll is no promise that a datagram is still there. A blocking read could then
    // hang where the wake descriptor is not watched, and StopListener would wait in join.
    const ssize_t got = ::recvmsg(fd, &msg, MSG_DONTWAIT);
    if (got < 0)
      continue;  // EAGAIN, or a pending ICMP error of an earlier send
    // The local address starts at 0, which remains when the system attaches no packet information.
    TUDPPeer peer{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port), 0};
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        peer.LocalAddress = ntohl(info.ipi_spec_dst.s_addr);
      }
    try {
      FHandler(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)), peer);
    } catch (...) {
      // A handler's failure must never end the listener.
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TUDPFactory

TUDPFactory::~TUDPFactory() {
  CloseAllConnections();
  Clear();
}

TUDPServer *TUDPFactory::Find(const QString &bindIP) const {
  for (const auto &s : FServers)
    if (s->BindIP == bindIP)
      return s.get();
  return nullptr;
}

TUDPServer *TUDPFactory::GetUDPServer(const QString &bindIP, bool isInput) {
  std::lock_guard lock(FLock);
  return GetUDPServerLocked(bindIP, isInput);
}

TUDPServer *TUDPFactory::GetUDPServerLocked(const QString &bindIP, bool isInput) {
  if (TUDPServer *s = Find(bindIP)) {
    // A port can change only while the socket is closed, so an open one keeps its binding even
    // when an input asks for it. The new port is used at the next Open, which Connect performs.
    if (isInput && !s->Active())
      s->DefaultPort = InputPort();
    return s;
  }
  auto server = std::make_unique<TUDPServer>();
  server->BindIP = bindIP;
  server->BufferSize = TUDPServer::DEFAULT_BUFFER_SIZE;
  if (isInput)
    server->DefaultPort = InputPort();
  QString error;
  if (!server->Open(&error)) {
    FLastError = error;
    qCWarning(lcUDP) << "cannot open UDP socket on" << bindIP << ":" << error;
  }
  // A socket that failed to open is stored too, so later sends find it and fail at once instead of
  // trying to bind again each time; Connect is what retries.
  FServers.push_back(std::move(server));
  return FServers.back().get();
}

// GetUDPServer takes FLock itself and the mutex is not recursive, so the lock is taken again only
// after it returns. A creation that has just failed is not retried in the same call. An existing
// read handler is kept: a second input on the same address does not replace it.
bool TUDPFactory::Connect(const QString &bindIP, uint16_t, bool isInput, const TUDPReadHandler &inputHandler) {
  FLastError.clear();
  TUDPServer *s = GetUDPServer(bindIP, isInput);
  if (FLastError.isEmpty()) {
    std::lock_guard lock(FLock);
    QString error;
    if (!s->Open(&error))
      FLastError = error;
    else if (isInput && inputHandler && !s->HasReadHandler())
      s->SetReadHandler(inputHandler);
  }
  return FLastError.isEmpty();
}

bool TUDPFactory::Connected(const QString &bindIP) const {
  std::lock_guard lock(FLock);
  return Find(bindIP) != nullptr;
}

bool TUDPFactory::Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
                       uint16_t port) {
  // The lock only finds (or, for an address never connected, makes) the socket; the send runs
  // without it. A pool that the user-interface thread is changing right now is not waited for:
  // that happens only while the interfaces are paused, so the datagram is dropped. The socket
  // itself outlives the send because sockets are freed only inside that pause.
  TUDPServer *s = nullptr;
  {
    std::unique_lock lock(FLock, std::try_to_lock);
    if (!lock.owns_lock()) {
      FDroppedBusy.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    s = Find(bindIP);
    if (!s)
      s = GetUDPServerLocked(bindIP, false);
  }
  // "255.255.255.255" needs nothing special: every socket may broadcast.
  return s->SendTo(destination, port, bytes, size);
}

size_t TUDPFactory::SendBatch(const QString &bindIP, const QString &destination,
                              std::span<const std::span<const uint8_t>> datagrams, uint16_t port) {
  uint32_t address;
  if (!ParseIPv4(destination, address))
    return 0;
  // The same pool rule as Send: find the socket under the lock, send without it.
  TUDPServer *s = nullptr;
  {
    std::unique_lock lock(FLock, std::try_to_lock);
    if (!lock.owns_lock()) {
      // The whole batch is lost, so each of its datagrams counts, as it would if sent singly.
      FDroppedBusy.fetch_add(datagrams.size(), std::memory_order_relaxed);
      return 0;
    }
    s = Find(bindIP);
    if (!s)
      s = GetUDPServerLocked(bindIP, false);
  }
  return s->SendBatch(address, port, datagrams);
}

// Clear moves its sockets' counts to FDroppedCleared under the same lock, so a drop is neither
// missed nor counted twice while that happens.
uint64_t TUDPFactory::DroppedDatagrams() const {
  std::lock_guard lock(FLock);
  uint64_t total = FDroppedBusy.load() + FDroppedCleared.load();
  for (const auto &s : FServers)
    total += s->DroppedDatagrams();
  return total;
}

void TUDPFactory::CloseAllConnections() {
  std::lock_guard lock(FLock);
  // Handlers go first, so a socket opened again later starts no listener until Connect installs a
  // new one.
  for (auto it = FServers.rbegin(); it != FServers.rend(); ++it) {
    (*it)->SetReadHandler({});
    (*it)->Close();
  }
}

void TUDPFactory::Clear() {
  std::vector<std::unique_ptr<TUDPServer>> old;
  {
    std::lock_guard lock(FLock);
    // The list is emptied under the lock but the sockets are destroyed after it is released,
    // because a destructor may have to wait for a listener to end.
    old.swap(FServers);
    for (const auto &s : old)
      FDroppedCleared.fetch_add(s->DroppedDatagrams());
  }
  while (!old.empty())
    old.pop_back();  // last first
}

int TUDPFactory::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int>(FServers.size());
}
