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
// The slots that stepped back, with the turn each took (later ones behind earlier ones).
std::vector<std::pair<TSuperFastEffectContainer *, uint64_t>> gBack;
uint64_t gBackTurns = 0;
std::atomic<bool> gOfferDue{false};

// The waiting waiting in the show's order (the order they were made in), those that stepped back
// behind the others in the order they stepped back.
std::vector<TSuperFastEffectContainer *> inOrder() {
  struct TTurn {
    TSuperFastEffectContainer *Slot;
    bool Back;
    uint64_t Order;
  };
  std::vector<TTurn> turns;
  {
    const std::lock_guard lock(gLock);
    turns.reserve(gWaiting.size());
    for (TSuperFastEffectContainer *slot : gWaiting) {
      const auto back = std::find_if(gBack.begin(), gBack.end(), [slot](const auto &b) { return b.first == slot; });
      turns.push_back(back == gBack.end() ? TTurn{slot, false, slot->Serial()} : TTurn{slot, true, back->second});
    }
  }
  std::sort(turns.begin(), turns.end(), [](const TTurn &a, const TTurn &b) {
    return a.Back != b.Back ? !a.Back : a.Order < b.Order;
  });
  std::vector<TSuperFastEffectContainer *> waiting;
  waiting.reserve(turns.size());
  for (const TTurn &t : turns)
    waiting.push_back(t.Slot);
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
  const auto back = std::find_if(gBack.begin(), gBack.end(), [slot](const auto &b) { return b.first == slot; });
  if (back != gBack.end()) {
    *back = gBack.back();
    gBack.pop_back();
  }
}

void StepBack(TSuperFastEffectContainer *slot) {
  const std::lock_guard lock(gLock);
  if (std::find(gWaiting.begin(), gWaiting.end(), slot) == gWaiting.end())
    return;
  const uint64_t turn = ++gBackTurns;
  const auto back = std::find_if(gBack.begin(), gBack.end(), [slot](const auto &b) { return b.first == slot; });
  if (back != gBack.end())
    back->second = turn;
  else
    gBack.emplace_back(slot, turn);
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
