/*
 * Receives ArtDmx datagrams and spreads their channels over the input slots that listen for the
 * packet's Port-Address. The listener writes the bytes and timing first and raises wpProcessInput
 * last, which tells the output cycle to scan.
 */
#include "interfaces/ArtNetInput.h"

#include "interfaces/ArtNetPublic.h"

#include <QDateTime>

namespace {
int64_t WallClockMs() { return QDateTime::currentMSecsSinceEpoch(); }

template <typename T, size_t N>
void Fill(std::array<std::atomic<T>, N> &a, T v) {
  for (auto &x : a)
    x.store(v, std::memory_order_relaxed);
}

struct TInit {
  TInit() { ResetInputArtNetUniverses(); }
};
}  // namespace

std::array<std::atomic<int32_t>, INPUT_SLOT_COUNT> wpInputArtNetUniverse;
std::array<std::atomic<uint8_t>, CHANNEL_COUNT_INPUT_CONST + 1> wpInputDMX{};
std::array<std::atomic<int64_t>, INPUT_SLOT_COUNT> wpInputArtNetUniverseLastValidPackageTimestamp{};
std::array<std::atomic<int64_t>, INPUT_SLOT_COUNT> wpInputArtNetUniverseLastValidPackageDeltaTime{};
std::atomic<bool> wpProcessInput{false};
std::array<uint8_t, CHANNEL_COUNT_INPUT_CONST + 1> ChannelIn{};
std::atomic<TArtNetInputClock> ArtNetInputClock{&WallClockMs};

// Zero is a valid Port-Address, so the slots must be set to -1 at startup to count as free.
static TInit gInit;

void ResetInputArtNetUniverses() { Fill<int32_t>(wpInputArtNetUniverse, -1); }

void ResetInputDMX() {
  Fill<uint8_t>(wpInputDMX, 0);
  ChannelIn.fill(0);
  wpProcessInput.store(false, std::memory_order_release);
}

void ArtNetNodeUDPRead(std::span<const uint8_t> datagram) {
  const auto packet = ParseArtDmx(datagram);
  if (!packet)
    return;
  int64_t now = -1;
  for (int slot = 0; slot < INPUT_SLOT_COUNT; ++slot) {
    if (wpInputArtNetUniverse[slot].load(std::memory_order_relaxed) != packet->PortAddress)
      continue;
    // Read once at the first match, so slots sharing a universe get the same time.
    if (now < 0)
      now = ArtNetInputClock.load()();
    auto &stamp = wpInputArtNetUniverseLastValidPackageTimestamp[slot];
    // Must precede the new stamp. Packets at 1000 and 1025 give 1000, measured from the initial 0,
    // then 25.
    wpInputArtNetUniverseLastValidPackageDeltaTime[slot].store(now - stamp.load(std::memory_order_relaxed),
                                                               std::memory_order_relaxed);
    stamp.store(now, std::memory_order_relaxed);
    // A shorter packet leaves the slot's remaining channels unchanged.
    if (packet->DataValid) {
      const int base = slot * 512;
      for (size_t k = 0; k < packet->Data.size(); ++k)
        wpInputDMX[base + 1 + k].store(packet->Data[k], std::memory_order_relaxed);
    }
    wpProcessInput.store(true, std::memory_order_release);
  }
}
