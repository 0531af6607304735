#pragma once
// Putting an edited interface list in force while the output goes on sending.
//
// The runtime interfaces the edited list needs are made and connected beside the output, on the
// user-interface thread, while the ticks keep sending on the list in force; one short hold of the
// hand-off then only exchanges what the tick walks (the entries, the simple-mode interface, the
// mode), and what was in force is freed after the hold. An entry whose runtime interface would be
// the same (same kind, address, destination and universes) keeps the running one, so only what
// changed is connected anew.
//
// Art-Net inputs bind the Art-Net port of their address in the shared socket pool: a change of
// the running inputs (or a reconnect of everything) closes the pool's sockets inside the hold and
// connects the new list there, since a socket cannot take the port while the old one holds it.
// Simple mode's interface has a socket of its own, so its adapter search always runs beside the
// output.
//
// Threads: user-interface thread only. Exchange runs while the caller holds the output's hand-off
// (TOutputCycle::HoldInterfaces); the rest runs outside it.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TInterfacesInfo;

class TInterfacesChange {
public:
  // `live` is the list the output sends on; `wanted` gives the settings to put in force (it is
  // copied, not changed). `reconnectAll` connects every interface anew, changed or not.
  TInterfacesChange(TInterfacesInfo &live, const TInterfacesInfo &wanted, bool reconnectAll = false);
  // Frees what the exchange took out of force (or, without an exchange, what was prepared).
  ~TInterfacesChange();
  TInterfacesChange(const TInterfacesChange &) = delete;
  TInterfacesChange &operator=(const TInterfacesChange &) = delete;

  // Whether the exchange closes the pool's sockets: an input comes, goes or changes, a running
  // input is in error, or everything is reconnected.
  bool ClosesSockets() const { return FClosesSockets; }

  // Beside the output: makes and connects the runtime interfaces of what changed (with the
  // sockets to be closed, only simple mode's, which has its own).
  void Prepare();
  // Inside the hold: exchanges the lists' contents. With ClosesSockets, the interfaces in force
  // are disconnected, `closeSockets` empties the pool and the new list connects, all inside.
  void Exchange(const std::function<void()> &closeSockets);

  // Runtime interfaces connected for the change (simple mode's included), and those kept running.
  int Connected() const { return FConnected; }
  int Kept() const { return static_cast<int>(FKept.size()) + (FKeepSimple ? 1 : 0); }

private:
  TInterfacesInfo &FLive;
  // The wanted list; after the exchange it holds what was in force, freed with this object.
  std::unique_ptr<TInterfacesInfo> FNext;
  // Pairs (entry of FNext, entry of FLive) whose running interface goes over to the new entry.
  std::vector<std::pair<size_t, size_t>> FKept;
  bool FKeepSimple = false;
  bool FClosesSockets = false;
  int FConnected = 0;
};
