#include "ledfx/engine/LedEffectRoom.h"

#include "ledfx/engine/SuperFastEffectContainer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace LedEffectRoom {
namespace {
thread_local int tWaitScopes = 0;
thread_local bool tAdmitWhatFits = false;

// The waiting waiting. The user-interface thread keeps it; the lock guards a slot made on the
// output cycle while it applies a scene (a deck slot, reserved, never waits: only in theory).
std::mutex gLock;
std::vector<TSuperFastEffectContainer *> gWaiting;
std::atomic<bool> gOfferDue{false};

// The waiting waiting in the show's order (the order they were made in).
std::vector<TSuperFastEffectContainer *> inOrder() {
  std::vector<TSuperFastEffectContainer *> waiting;
  {
    const std::lock_guard lock(gLock);
    waiting = gWaiting;
  }
  std::sort(waiting.begin(), waiting.end(), [](const TSuperFastEffectContainer *a, const TSuperFastEffectContainer *b) {
    return a->Serial() < b->Serial();
  });
  return waiting;
}
}  // namespace

TWaitScope::TWaitScope(bool admitWhatFits) : FOuterAdmits(tAdmitWhatFits) {
  ++tWaitScopes;
  tAdmitWhatFits = admitWhatFits;
}
TWaitScope::~TWaitScope() {
  --tWaitScopes;
  tAdmitWhatFits = FOuterAdmits;
}
bool WaitScopeOpen() { return tWaitScopes > 0; }
bool WaitScopeAdmitsWhatFits() { return tWaitScopes > 0 && tAdmitWhatFits; }

void Wait(TSuperFastEffectContainer *slot) {
  if (slot->WaitsQuietly())
    gOfferDue.store(true, std::memory_order_release);
  const std::lock_guard lock(gLock);
  if (std::find(gWaiting.begin(), gWaiting.end(), slot) == gWaiting.end())
    gWaiting.push_back(slot);
}

void StopWaiting(TSuperFastEffectContainer *slot) {
  const std::lock_guard lock(gLock);
  const auto it = std::find(gWaiting.begin(), gWaiting.end(), slot);
  if (it != gWaiting.end()) {
    *it = gWaiting.back();
    gWaiting.pop_back();
  }
}

int Waiting() {
  const std::lock_guard lock(gLock);
  return int(gWaiting.size());
}

int LeftOutWaiting() {
  const std::lock_guard lock(gLock);
  return int(std::count_if(gWaiting.begin(), gWaiting.end(),
                           [](const TSuperFastEffectContainer *slot) { return slot->LeftOut() && !slot->WaitsQuietly(); }));
}

bool TakeOfferDue() { return gOfferDue.exchange(false, std::memory_order_acq_rel); }

int Offer() {
  int admitted = 0;
  for (TSuperFastEffectContainer *slot : inOrder())
    if (slot->OfferRoom())
      ++admitted;
  return admitted;
}

QStringList LeftOutHolders() {
  QStringList names;
  for (const TSuperFastEffectContainer *slot : inOrder())
    if (slot->LeftOut() && !slot->WaitsQuietly())
      names.append(slot->HolderDescription());
  return names;
}

QStringList LeftOutKeys() {
  QStringList keys;
  for (const TSuperFastEffectContainer *slot : inOrder())
    if (slot->LeftOut() && !slot->WaitsQuietly())
      keys.append(slot->HolderKey());
  return keys;
}

}  // namespace LedEffectRoom
