#pragma once
// Receiver of the band levels that the companion program Tonwell broadcasts every 25 ms: one
// datagram of exactly 16 bytes, one level 0..255 per band, band 0 the lowest. The receiver
// listens on port 45020, or on 45120 when 45020 cannot be opened (Tonwell sends to both), and
// keeps the levels of the last accepted datagram where any thread can read them without a lock.
//
// The socket is opened and closed on the user-interface thread; datagrams are taken on the
// socket's listener thread, which stores the levels and then calls the packet hook. The hook is
// where beat detection plugs in: it gets the previous and the new levels, runs on the listener
// thread, must do a small fixed amount of work, must never touch a window and must not open,
// close or re-hook the receiver.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <QString>

class TUDPServer;

constexpr uint16_t TONWELL_PORT = 45020;
constexpr uint16_t TONWELL_ALTERNATE_PORT = 45120;
constexpr int TONWELL_BAND_COUNT = 16;

using TTonwellLevels = std::array<uint8_t, TONWELL_BAND_COUNT>;
// (levels before this datagram, levels of this datagram); listener thread.
using TTonwellPacketHook = std::function<void(const TTonwellLevels &previous, const TTonwellLevels &levels)>;

class TTonwellServer {
public:
  TTonwellServer();
  ~TTonwellServer();
  TTonwellServer(const TTonwellServer &) = delete;
  TTonwellServer &operator=(const TTonwellServer &) = delete;

  // Frees any previous socket, then opens a new one (broadcast allowed) on port 45020, bound to
  // `localIP` unless it is "0.0.0.0", else on 45120. Records the bound address, or "ERROR" when
  // neither port opens. Never throws.
  void Open(const QString &localIP);
  // Stops the listener and frees the socket. The levels keep their last values.
  void Close();
  // The address recorded by the last Open ("ERROR" on failure; empty before any Open).
  QString GetLocalIP() const { return FLocalIP; }
  // The port in use, 0 while no socket is open.
  uint16_t GetPort() const;
  bool Active() const;

  // Any thread. The levels of the last accepted datagram (all 0 at start).
  TTonwellLevels GetLevels() const;
  // Any thread. One band, 0 for a band outside 0..15.
  uint8_t GetLevel(int band) const;
  // Any thread. Datagrams accepted since construction.
  uint64_t ReceivedCount() const { return FReceived.load(std::memory_order_acquire); }

  // Installs the packet hook (empty: none). Safe at any time: a running listener is stopped
  // while the hook changes.
  void SetOnPacket(TTonwellPacketHook hook);

  // The datagram handler (called by the listener): a datagram of another length than 16 bytes
  // is dropped without trace.
  void ProcessDatagram(std::span<const uint8_t> datagram);

private:
  bool OpenOn(const QString &localIP, uint16_t port, QString &error);
  void InstallHandler();
  void StoreLevels(const TTonwellLevels &levels);

  std::unique_ptr<TUDPServer> FUDP;
  QString FLocalIP;
  TTonwellPacketHook FOnPacket;

  // The levels as two 64-bit words behind a sequence counter: one writer (the listener), any
  // number of readers that retry while a write is under way, so a reader never sees half of one
  // datagram and half of another.
  std::atomic<uint32_t> FSequence{0};
  std::atomic<uint64_t> FLevelsLow{0};
  std::atomic<uint64_t> FLevelsHigh{0};
  std::atomic<uint64_t> FReceived{0};
};
