#include "interfaces/ArtPollSearch.h"

#include <QLoggingCategory>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/classUDPFactory.h"
#include "ui/language.h"

Q_LOGGING_CATEGORY(lcPollSearch, "veltrano.interfaces.pollsearch")

int TArtPollSearch::Run(const QStringList &adapters, const TArtPollReplyHandler &onReply,
                        const std::function<bool()> &done) {
  if (Progress)
    Progress->Start(lHardwareSetupWait, Options.Steps * static_cast<int>(adapters.size()));
  uint32_t broadcast = 0xFFFFFFFF;
  ParseIPv4(Options.BroadcastAddress, broadcast);
  const auto poll = BuildArtPoll();
  std::vector<uint32_t> addresses(static_cast<size_t>(adapters.size()), 0);
  for (int i = 0; i < adapters.size(); ++i)
    ParseIPv4(adapters[i], addresses[static_cast<size_t>(i)]);
  // The adapter being polled, by index (-1: none); the handlers read it on their threads.
  FIndex = -1;
  const auto deliver = [&adapters, &onReply](std::span<const uint8_t> d, int index) {
    if (index >= 0 && onReply && IsArtPollReply(d))
      onReply(d, adapters[index]);
  };

  TUDPServer listener;
  bool listening = false;
  if (!Options.ListenIP.isEmpty()) {
    listener.BindIP = Options.ListenIP;
    listener.DefaultPort = Options.ListenPort;
    listener.BufferSize = BUFFER_SIZE;
    // An answer counts for the adapter being polled when it came in on that adapter (for the
    // unspecified adapter "0.0.0.0", wherever it came in).
    listener.SetReadHandler([this, &addresses, &deliver](std::span<const uint8_t> d, const TUDPPeer &from) {
      const int index = FIndex.load();
      if (index < 0)
        return;
      const uint32_t adapter = addresses[static_cast<size_t>(index)];
      if (adapter == 0 || from.LocalAddress == adapter)
        deliver(d, index);
    });
    QString error;
    listening = listener.Open(&error);
    if (!listening)
      qCInfo(lcPollSearch) << "the search hears only answers to its own sockets:" << error;
  }

  TUDPServer search;
  search.BufferSize = BUFFER_SIZE;
  search.SetReadHandler([this, &deliver](std::span<const uint8_t> d, const TUDPPeer &) { deliver(d, FIndex.load()); });
  int found = -1;
  for (int i = 0; i < adapters.size() && found < 0; ++i) {
    const QString &adapter = adapters[i];
    search.Close();
    FIndex = i;
    search.BindIP = adapter;
    search.DefaultPort = listening ? 0 : Options.ListenPort;
    if (!search.Open()) {
      search.DefaultPort = 0;
      if (!search.Open())
        continue;  // an adapter that cannot be bound is skipped
    }
    search.SendTo(broadcast, Options.PollPort, poll.data(), poll.size());  // an error here is ignored
    for (int step = 0; step < Options.Steps; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(Options.StepMs));
      if (Progress)
        Progress->MoveNext(adapter);
      if (done && done()) {
        found = i;
        break;
      }
    }
  }
  // Both listeners end here, before the lists they read go away.
  search.Close();
  listener.Close();
  FIndex = -1;
  if (Progress)
    Progress->Finish();
  return found;
}
