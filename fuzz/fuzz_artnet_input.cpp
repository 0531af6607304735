// libFuzzer target: a datagram on an Art-Net input socket, through the ArtDmx listener into the
// 16 input slots, and through the adapter search's reading of ArtPollReply. The first two bytes
// pick the Port-Addresses the slots listen for (the rest is the datagram). Aborts when a packet
// is accepted that the checks should have refused, when the slots take other bytes than the
// packet's, or when a reply gives ports it does not have.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "interfaces/ArtNetInput.h"
#include "interfaces/ArtNetPublic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

int64_t fixedClock() { return 1000; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 2 + 1500)
    return 0;
  static const bool once = [] {
    ArtNetInputClock.store(&fixedClock);
    return true;
  }();
  (void)once;
  const std::span<const uint8_t> datagram(data + 2, size - 2);
  // Slot i listens for a Port-Address made of the two bytes (slot 15 for every 16th value).
  const uint16_t base = uint16_t(data[0] | (data[1] << 8));
  for (int slot = 0; slot < INPUT_SLOT_COUNT; ++slot)
    wpInputArtNetUniverse[slot].store(slot % 2 ? int32_t(base) : int32_t((base + slot) & 0x7FFF));
  ResetInputDMX();

  const auto dmx = ParseArtDmx(datagram);
  if (dmx) {
    check(datagram.size() >= 20 && std::memcmp(datagram.data(), "Art-Net", 8) == 0);
    check(dmx->Length <= 512);
    check(dmx->DataValid == (datagram.size() == size_t(18) + dmx->Length));
    check(dmx->Data.size() == (dmx->DataValid ? dmx->Length : 0));
  }
  ArtNetNodeUDPRead(datagram);
  for (int slot = 0; slot < INPUT_SLOT_COUNT; ++slot) {
    const bool listens = dmx && dmx->DataValid && wpInputArtNetUniverse[slot].load() == dmx->PortAddress;
    for (int k = 0; k < 512; ++k) {
      const uint8_t got = wpInputDMX[size_t(slot * 512 + 1 + k)].load();
      check(got == (listens && size_t(k) < dmx->Data.size() ? dmx->Data[size_t(k)] : 0));
    }
  }

  if (IsArtPollReply(datagram)) {
    check(datagram.size() == 239);
    if (const auto reply = ParseArtPollReply(datagram)) {
      const auto ports = ArtPollReplyPorts(*reply);
      check(ports.size() <= std::max<size_t>(reply->NumPorts, 4));
      for (const TArtPollReplyPort &p : ports)
        check(p.Index >= 0 && p.OutputUniverse >= 0 && p.InputUniverse >= 0);
    }
  }
  return 0;
}
