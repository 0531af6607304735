#pragma once
// Polling the local adapters for Art-Net nodes, one adapter after the other: simple mode's
// adapter search and the set-up window's auto detect both run this one search.
//
// For each adapter a socket bound to its address broadcasts an ArtPoll and the search waits a
// fixed number of short steps. Nodes answer to the poll's own port, or to the Art-Net port and
// often by broadcast, which a socket bound to one adapter's address never hears on Linux: so
// during the whole search a listener on all addresses and the Art-Net port takes those answers
// too, and gives each to the adapter it came in on.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "interfaces/ArtNetPublic.h"

// The progress shown during a search (with the busy cursor); the window layer installs a real
// one. `MoveNext` must let the user-interface thread breathe.
class ISearchProgress {
public:
  virtual ~ISearchProgress() = default;
  virtual void Start(const QString &caption, int maximum) = 0;
  virtual void MoveNext(const QString &text) = 0;
  virtual void Finish() = 0;
};

struct TArtPollSearchOptions {
  // Where the polls go; only tests point this elsewhere (at a loopback address).
  QString BroadcastAddress = QStringLiteral("255.255.255.255");
  uint16_t PollPort = ArtUDPPort;
  // The listener on all addresses and the Art-Net port. Without it (empty, or its port taken by
  // another program) each adapter's socket binds the Art-Net port itself, so that answers sent
  // straight to it still arrive; broadcast answers are then missed.
  QString ListenIP = QStringLiteral("0.0.0.0");
  uint16_t ListenPort = ArtUDPPort;
  int Steps = 50;
  int StepMs = 5;
};

// One ArtPollReply (checked: 239 bytes, OpCode 0x2100) and the adapter it belongs to. Runs on a
// listener thread.
using TArtPollReplyHandler = std::function<void(std::span<const uint8_t> reply, const QString &adapter)>;

class TArtPollSearch {
public:
  TArtPollSearchOptions Options;
  ISearchProgress *Progress = nullptr;  // not owned; null shows nothing

  // Polls the adapters in order. `done` is asked after every step; once it is true the search
  // ends and the result is the index of the adapter being polled, else -1 after the last one.
  int Run(const QStringList &adapters, const TArtPollReplyHandler &onReply, const std::function<bool()> &done = {});

private:
  std::atomic<int> FIndex{-1};
};
