#include "interfaces/InterfacesChange.h"

#include "interfaces/InterfacesInfo.h"

#include <algorithm>

namespace {
// Whether the entry of the list in force has a running interface (connected, no error).
bool Running(const TInterfacesInfo &list, int i) {
  return !list.SimpleMode() && list[i].ExternalInterface && !list[i].GetError();
}

// Whether the inputs the wanted list connects are exactly the inputs running now, each once.
bool SameRunningInputs(const TInterfacesInfo &live, const TInterfacesInfo &wanted) {
  std::vector<int> running;  // the inputs in force not matched yet
  if (!live.SimpleMode())
    for (int j = 0; j < live.Count(); ++j)
      if (live[j].GetCanBeInput()) {
        // An input that failed to bind is tried again: the pool's sockets are opened anew.
        if (!Running(live, j))
          return false;
        running.push_back(j);
      }
  if (!wanted.SimpleMode())
    for (int i = 0; i < wanted.Count(); ++i) {
      if (!wanted[i].GetCanBeInput())
        continue;
      const auto same = std::find_if(running.begin(), running.end(),
                                     [&](int j) { return live[j].SameRuntime(wanted[i]); });
      if (same == running.end())
        return false;
      running.erase(same);
    }
  return running.empty();
}
}  // namespace

TInterfacesChange::TInterfacesChange(TInterfacesInfo &live, const TInterfacesInfo &wanted, bool reconnectAll)
    : FLive(live), FNext(std::make_unique<TInterfacesInfo>(live.UDPFactory())) {
  FNext->CopySettingsFrom(wanted);
  // Searches and broadcasts go where the running simple-mode interface sends them.
  FNext->InterfaceSimple().CopySettingsFrom(live.InterfaceSimple());
  FClosesSockets = reconnectAll || !SameRunningInputs(live, *FNext);
  FKeepSimple = !reconnectAll && live.SimpleMode() && FNext->SimpleMode() && live.SimpleIP() == FNext->SimpleIP() &&
                !live.InterfaceSimple().Error();
}

TInterfacesChange::~TInterfacesChange() = default;

void TInterfacesChange::Prepare() {
  TInterfacesInfo &next = *FNext;
  if (next.SimpleMode()) {
    if (!FKeepSimple) {
      // The adapter search (for "0.0.0.0") runs here, with the output sending.
      next.InterfaceSimple().Connect(next.SimpleIP());
      ++FConnected;
    }
    return;
  }
  // The entries connect inside the hold, once the sockets are closed.
  if (FClosesSockets)
    return;
  std::vector<bool> taken(static_cast<size_t>(FLive.Count()), false);
  // Inputs first, as a connect of the whole list does (none is new here: the inputs are those
  // running).
  for (const bool inputs : {true, false})
    for (int i = 0; i < next.Count(); ++i) {
      TInterfaceInfo &entry = next[i];
      if (entry.GetCanBeInput() != inputs)
        continue;
      bool kept = false;
      for (int j = 0; j < FLive.Count() && !kept; ++j)
        if (!taken[static_cast<size_t>(j)] && Running(FLive, j) && FLive[j].SameRuntime(entry)) {
          taken[static_cast<size_t>(j)] = kept = true;
          FKept.emplace_back(static_cast<size_t>(i), static_cast<size_t>(j));
        }
      if (!kept) {
        entry.Connect();
        ++FConnected;
      }
    }
}

void TInterfacesChange::Exchange(const std::function<void()> &closeSockets) {
  TInterfacesInfo &next = *FNext;
  if (FClosesSockets) {
    FLive.DisconnectAllInterfaces();
    if (closeSockets)
      closeSockets();
  }
  for (const auto &[n, l] : FKept)
    std::swap(next.Interfaces[n]->ExternalInterface, FLive.Interfaces[l]->ExternalInterface);
  std::swap(FLive.Interfaces, next.Interfaces);
  std::swap(FLive.FSimpleMode, next.FSimpleMode);
  FLive.FSimpleIP.swap(next.FSimpleIP);
  if (!FKeepSimple)
    std::swap(FLive.FInterfaceSimple, next.FInterfaceSimple);
  if (FClosesSockets && !FLive.SimpleMode()) {
    FLive.ConnectAllInterfaces();
    FConnected += FLive.Count();
  }
}
