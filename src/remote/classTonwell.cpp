/*
 * Receives fixed-size level datagrams over UDP and publishes the latest one to any thread without
 * a lock. Open tries one port and then the other through OpenOn, which hands a working socket to
 * FUDP and connects its read handler to ProcessDatagram. From there each accepted datagram goes to
 * StoreLevels, then to the counter, then to the hook. StoreLevels and GetLevels are two halves of
 * one protocol around FSequence, so a change to the memory order or step order of one must be
 * matched in the other.
 */
#include "remote/classTonwell.h"

#include <QLoggingCategory>
#include <cstring>

#include "platform/classUDPFactory.h"
#include "remote/RemoteBind.h"

Q_LOGGING_CATEGORY(lcTonwell, "veltrano.remote.tonwell")

namespace {
// Larger than a valid datagram, so that a longer one is seen as longer (the listener cuts at its
// buffer size) and dropped rather than taken for 16 bytes.
constexpr int TONWELL_BUFFER_SIZE = 64;

// Byte 0 lands in the lowest eight bits whatever the machine's byte order: bytes 1, 2 and six
// zeros give 0x0201. UnpackWord reverses exactly this.
uint64_t PackWord(const uint8_t *bytes) {
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i)
    word = (word << 8) | bytes[i];
  return word;
}

void UnpackWord(uint64_t word, uint8_t *bytes) {
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<uint8_t>(word & 0xFF);
    word >>= 8;
  }
}
}  // namespace

// Constructor and destructor are defined here because the header only forward-declares TUDPServer,
// and unique_ptr needs the full type to delete it.
TTonwellServer::TTonwellServer() = default;

TTonwellServer::~TTonwellServer() { Close(); }

void TTonwellServer::Open(const QString &localIP) {
  Close();
  FLocalIP.clear();
  QString error;
  if (OpenOn(localIP, TONWELL_PORT, error)) {
    FLocalIP = BindsAllAdapters(localIP) ? REMOTE_ANY_ADDRESS : localIP;
    return;
  }
  // Another receiver (a second desk on this computer) may hold the first port.
  qCInfo(lcTonwell).noquote() << "Tonwell receiver: port" << TONWELL_PORT << "not available (" << error
                              << "), trying" << TONWELL_ALTERNATE_PORT;
  if (OpenOn(localIP, TONWELL_ALTERNATE_PORT, error)) {
    FLocalIP = BindsAllAdapters(localIP) ? REMOTE_ANY_ADDRESS : localIP;
    return;
  }
  qCWarning(lcTonwell).noquote() << "Tonwell receiver could not open on" << localIP << ":" << error;
  FLocalIP = REMOTE_BIND_ERROR;
}

bool TTonwellServer::OpenOn(const QString &localIP, uint16_t port, QString &error) {
  // The socket stays local until it has opened, so a failed attempt leaves FUDP null and GetPort
  // at 0.
  auto udp = std::make_unique<TUDPServer>();
  udp->BindIP = BindsAllAdapters(localIP) ? QString() : localIP;
  udp->DefaultPort = port;
  udp->BufferSize = TONWELL_BUFFER_SIZE;
  if (!udp->Open(&error))
    return false;
  FUDP = std::move(udp);
  InstallHandler();
  return true;
}

void TTonwellServer::Close() {
  if (!FUDP)
    return;
  // The handler's lambda holds a plain `this`, so it is removed before the socket is closed and
  // freed.
  FUDP->SetReadHandler({});
  FUDP->Close();
  FUDP.reset();
}

uint16_t TTonwellServer::GetPort() const { return FUDP ? FUDP->LocalPort() : 0; }

bool TTonwellServer::Active() const { return FUDP && FUDP->Active(); }

void TTonwellServer::InstallHandler() {
  if (FUDP)
    FUDP->SetReadHandler([this](std::span<const uint8_t> datagram, const TUDPPeer &) { ProcessDatagram(datagram); });
}

void TTonwellServer::SetOnPacket(TTonwellPacketHook hook) {
  // Stopping the listener first keeps the hook from changing under a running call.
  if (FUDP)
    FUDP->SetReadHandler({});
  FOnPacket = std::move(hook);
  InstallHandler();
}

void TTonwellServer::ProcessDatagram(std::span<const uint8_t> datagram) {
  if (datagram.size() != TONWELL_BAND_COUNT)
    return;
  TTonwellLevels levels;
  std::memcpy(levels.data(), datagram.data(), TONWELL_BAND_COUNT);
  // Read before StoreLevels, or the hook would get the new levels twice.
  const TTonwellLevels previous = GetLevels();
  StoreLevels(levels);
  // Counted after the store, so a thread that sees the new count also gets these levels, or later
  // ones, from GetLevels.
  FReceived.fetch_add(1, std::memory_order_acq_rel);
  if (FOnPacket)
    FOnPacket(previous, levels);
}

void TTonwellServer::StoreLevels(const TTonwellLevels &levels) {
  const uint32_t sequence = FSequence.load(std::memory_order_relaxed);
  // An odd sequence marks a write under way: 4 becomes 5 here and 6 at the end. The release fence
  // keeps the words from becoming visible ahead of the odd value.
  FSequence.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  FLevelsLow.store(PackWord(levels.data()), std::memory_order_relaxed);
  FLevelsHigh.store(PackWord(levels.data() + 8), std::memory_order_relaxed);
  FSequence.store(sequence + 2, std::memory_order_release);
}

TTonwellLevels TTonwellServer::GetLevels() const {
  uint64_t low, high;
  for (;;) {
    const uint32_t before = FSequence.load(std::memory_order_acquire);
    low = FLevelsLow.load(std::memory_order_relaxed);
    high = FLevelsHigh.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    const uint32_t after = FSequence.load(std::memory_order_relaxed);
    // Retries if a write was running (odd) or finished in between: 4 before and 6 after means the
    // two words may come from different datagrams.
    if (before == after && (before & 1) == 0)
      break;
  }
  TTonwellLevels levels;
  UnpackWord(low, levels.data());
  UnpackWord(high, levels.data() + 8);
  return levels;
}

uint8_t TTonwellServer::GetLevel(int band) const {
  if (band < 0 || band >= TONWELL_BAND_COUNT)
    return 0;
  // Takes a whole snapshot for one band, so two calls may see different datagrams. Use GetLevels
  // to compare bands.
  return GetLevels()[static_cast<size_t>(band)];
}
