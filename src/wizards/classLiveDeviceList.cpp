#include "wizards/classLiveDeviceList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "model/classDevices.h"

namespace {
std::atomic<int32_t> gLastChangeIdentifier{0};
}

int32_t LiveDeviceListGetLastChangeIdentifier() {
  // The identifier only grows and wraps to 0 after the largest value, without a signed overflow.
  int32_t current = gLastChangeIdentifier.load(std::memory_order_relaxed);
  int32_t next;
  do {
    next = current == std::numeric_limits<int32_t>::max() ? 0 : current + 1;
  } while (!gLastChangeIdentifier.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

int32_t LiveDeviceListLastChangeIdentifier() { return gLastChangeIdentifier.load(std::memory_order_relaxed); }

void LiveDeviceListSetLastChangeIdentifier(int32_t value) {
  gLastChangeIdentifier.store(value, std::memory_order_relaxed);
}

void TLiveDeviceListController::StartVerify(const TDevices &devices) { StartVerify(devices.Count()); }

void TLiveDeviceListController::StartVerify(int deviceCount) {
  const size_t count = static_cast<size_t>(std::max(deviceCount, 0));
  for (TLiveDeviceList &l : List) {
    if (l.LastDevices.size() != count)
      l.LastDevices.resize(count, 0);
    if (l.ExecuteDevices.size() != count)
      l.ExecuteDevices.resize(count, 0);
    std::fill(l.ExecuteDevices.begin(), l.ExecuteDevices.end(), uint8_t{0});
  }
}

void TLiveDeviceListController::TestChanges() {
  for (TLiveDeviceList &l : List) {
    const size_t n = std::min(l.LastDevices.size(), l.ExecuteDevices.size());
    // One comparison of the whole array: the same cost as the per-flag walk, a new identifier
    // per changed selection, and the last flags take the current ones.
    if (n && std::memcmp(l.LastDevices.data(), l.ExecuteDevices.data(), n) != 0) {
      l.LastChangeIdentifier = LiveDeviceListGetLastChangeIdentifier();
      std::memcpy(l.LastDevices.data(), l.ExecuteDevices.data(), n);
    }
  }
}

void TLiveDeviceListController::Mark(int live, int index) {
  if (live < 0 || live >= LIVE_DEVICE_LIST_COUNT)
    return;
  auto &flags = List[static_cast<size_t>(live)].ExecuteDevices;
  if (index >= 0 && static_cast<size_t>(index) < flags.size())
    flags[static_cast<size_t>(index)] = 1;
}
