#pragma once
// UDP for Art-Net, KiNET and the other datagram ports, over POSIX sockets so that sending can
// be done from the output timer thread without an event loop.
//
// TUDPServer is one socket with one binding (local IPv4 address and port) and, while a read
// handler is installed and the socket is open, one listener thread that hands every datagram
// to that handler. TUDPFactory is the pool of such sockets, one per local bind address, shared
// by every interface that names that address.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>
#include <QString>

// IPv4 dotted text ("a.b.c.d", each part 0..255) to a host-order address, without allocating.
bool ParseIPv4(QStringView text, uint32_t &address);
QString IPv4ToText(uint32_t address);

struct TUDPPeer {
  uint32_t Address = 0;  // host order
  uint16_t Port = 0;
  // The local address the datagram came in on (for a broadcast: the address of the adapter it
  // arrived on); 0 when unknown.
  uint32_t LocalAddress = 0;
};

// Runs on the socket's listener thread.
using TUDPReadHandler = std::function<void(std::span<const uint8_t> datagram, const TUDPPeer &from)>;

class TUDPServer {
public:
  static constexpr int DEFAULT_BUFFER_SIZE = 8480;

  TUDPServer() = default;
  ~TUDPServer();
  TUDPServer(const TUDPServer &) = delete;
  TUDPServer &operator=(const TUDPServer &) = delete;

  // The one binding: local address ("0.0.0.0" or empty for all) and port (0: ephemeral).
  QString BindIP;
  uint16_t DefaultPort = 0;
  // Largest datagram the listener reads; longer ones are cut (and so fail the length checks).
  int BufferSize = DEFAULT_BUFFER_SIZE;

  // Creates and binds the socket (broadcast allowed) and starts the listener when a handler is
  // installed. Nothing happens when it is open already. On failure the socket stays closed and
  // `error` receives the reason.
  bool Open(QString *error = nullptr);
  void Close();
  bool Active() const { return FFd.load() >= 0; }
  uint16_t LocalPort() const;

  // Installs (or, with an empty handler, removes) the read handler; restarts the listener.
  void SetReadHandler(TUDPReadHandler handler);
  bool HasReadHandler() const { return static_cast<bool>(FHandler); }

  // One datagram to a dotted IPv4 address. Allocates nothing on success; safe to call from one
  // sending thread while the listener runs. Never waits: when the socket's send buffer is full
  // the datagram is dropped, counted in DroppedDatagrams, and the result is false.
  bool SendTo(QStringView destination, uint16_t port, const uint8_t *bytes, size_t size, QString *error = nullptr);
  bool SendTo(uint32_t destination, uint16_t port, const uint8_t *bytes, size_t size, QString *error = nullptr);
  // Many datagrams to one address in as few system calls as the kernel allows, in order; the
  // same rules as SendTo for each (a datagram that cannot go now is dropped and counted, the
  // next one is tried). Allocates nothing. Returns how many were sent.
  size_t SendBatch(uint32_t destination, uint16_t port, std::span<const std::span<const uint8_t>> datagrams);
  uint64_t DroppedDatagrams() const { return FDropped.load(std::memory_order_relaxed); }

private:
  void StartListener();
  void StopListener();
  void ListenLoop();

  std::atomic<int> FFd{-1};
  std::atomic<uint64_t> FDropped{0};
  int FWakeFd = -1;
  std::thread FListener;
  TUDPReadHandler FHandler;
};

// What the network interfaces need of the pool; the interfaces speak only through this, so that
// tests can hand them a fake.
class IUDPFactory {
public:
  virtual ~IUDPFactory() = default;
  // Gets (creating and opening when needed) the socket of the bind address and, for an input,
  // installs `inputHandler` on it. True when the socket is open. The port is not used: inputs
  // bind the Art-Net port (or the alternative one), outputs an ephemeral port.
  virtual bool Connect(const QString &bindIP, uint16_t port, bool isInput, const TUDPReadHandler &inputHandler = {}) = 0;
  // True when the pool holds a socket for exactly this address text (even one that failed to open).
  virtual bool Connected(const QString &bindIP) const = 0;
  // Sends one datagram from the socket of the bind address; "255.255.255.255" is broadcast.
  // Called from the output thread: it never waits, neither for a full send buffer (the datagram
  // is dropped and the result is false) nor for a lock the user-interface thread holds.
  virtual bool Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
                    uint16_t port) = 0;
  // Sends the datagrams in order from the socket of the bind address, as Send does each one;
  // a pool may do it with fewer system calls. Returns how many were sent.
  virtual size_t SendBatch(const QString &bindIP, const QString &destination,
                           std::span<const std::span<const uint8_t>> datagrams, uint16_t port) {
    size_t sent = 0;
    for (const auto &d : datagrams)
      sent += Send(bindIP, destination, d.data(), d.size(), port) ? 1 : 0;
    return sent;
  }
  // Message of the last failure to create or open a socket; cleared by each Connect.
  virtual QString LastError() const = 0;
};

class TUDPFactory : public IUDPFactory {
public:
  static constexpr uint16_t INPUT_PORT = 6454;

  TUDPFactory() = default;
  ~TUDPFactory() override;

  bool Connect(const QString &bindIP, uint16_t port, bool isInput, const TUDPReadHandler &inputHandler = {}) override;
  bool Connected(const QString &bindIP) const override;
  bool Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
            uint16_t port) override;
  size_t SendBatch(const QString &bindIP, const QString &destination,
                   std::span<const std::span<const uint8_t>> datagrams, uint16_t port) override;
  QString LastError() const override { return FLastError; }

  // The socket of the bind address (exact text), created and opened when there is none; a
  // socket that failed to open stays in the pool and is returned all the same.
  TUDPServer *GetUDPServer(const QString &bindIP, bool isInput);
  // Removes every read handler and closes every socket (last first); the sockets stay.
  void CloseAllConnections();
  // Closes and frees every socket (last first).
  void Clear();
  int Count() const;
  // Datagrams dropped because a send buffer was full or the pool was being changed, since the
  // pool was made (sockets freed by Clear keep counting here).
  uint64_t DroppedDatagrams() const;

  // Inputs bind AlternatePortNumber instead of 6454 while AlternatePort is on.
  bool AlternatePort = false;
  uint16_t AlternatePortNumber = 50000;

private:
  uint16_t InputPort() const { return AlternatePort ? AlternatePortNumber : INPUT_PORT; }
  TUDPServer *Find(const QString &bindIP) const;
  TUDPServer *GetUDPServerLocked(const QString &bindIP, bool isInput);

  // Guards the list's structure between the user-interface thread (connect, clear) and the
  // output thread (send); the show's interface pause keeps them apart in normal running. The
  // output thread only tries it, and never holds it across a send.
  mutable std::mutex FLock;
  std::vector<std::unique_ptr<TUDPServer>> FServers;
  QString FLastError;
  std::atomic<uint64_t> FDroppedBusy{0};     // sends that found the pool being changed
  std::atomic<uint64_t> FDroppedCleared{0};  // drops of sockets freed since
};
