/*
 * Acts on command frames from the cloud relay and keeps track of which remotes are present.
 * Presses and releases are posted as main messages, while requests for data are answered through
 * the proxy client with the shared frames. Every command that names a remote, except a goodbye,
 * first refreshes its entry in the list, so a remote counts as present even if its greeting never
 * came. Silent remotes leave the list when DropSilent runs, which Hello does before it adds a new
 * one.
 */
#include "remote/RCCommandRouterUnit.h"

#include <QLoggingCategory>
#include <algorithm>

#include "platform/Clock.h"
#include "platform/MainMessages.h"
#include "remote/RCProxyClientUnit.h"

Q_LOGGING_CATEGORY(lcRCRouter, "veltrano.remote.cloud.router")

TRCRemoteList::TRCRemoteList(std::function<int64_t()> nowMs, int maxRemotes, int64_t silenceMs)
    : FNow(nowMs ? std::move(nowMs) : std::function<int64_t()>([] { return SystemClock().NowMs(); })),
      FMaxRemotes(std::max(maxRemotes, 1)), FSilenceMs(silenceMs) {
  FItems.reserve(static_cast<size_t>(FMaxRemotes));
}

// The returned reference holds only until the list changes, because erasing moves the entries
// behind it.
TRCRemote &TRCRemoteList::Hello(int32_t remoteId) {
  const int64_t now = FNow();
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (it->RemoteId == remoteId) {
      it->LastHello = now;
      return *it;
    }
  // Silent entries go first, so a remote still in use is pushed out only if the list is full of
  // active ones.
  DropSilent();
  if (Count() >= FMaxRemotes) {
    // The limit is at least 1, so a full list has an entry and the result can be dereferenced.
    const auto oldest = std::min_element(FItems.begin(), FItems.end(),
                                         [](const TRCRemote &a, const TRCRemote &b) { return a.LastHello < b.LastHello; });
    qCInfo(lcRCRouter) << "the list of cloud remotes is full: remote" << oldest->RemoteId << "makes room for remote"
                       << remoteId;
    FItems.erase(oldest);
  }
  FItems.push_back(TRCRemote{remoteId, now});
  return FItems.back();
}

void TRCRemoteList::Bye(int32_t remoteId) {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (it->RemoteId == remoteId) {
      // The base of a reverse iterator points one element further on; stepping once first makes it
      // point at the entry found.
      FItems.erase(std::next(it).base());
      return;
    }
}

void TRCRemoteList::DropSilent() {
  const int64_t now = FNow();
  // A remote silent for exactly the limit stays.
  const auto silent = [&](const TRCRemote &r) { return now - r.LastHello > FSilenceMs; };
  const auto dropped = std::count_if(FItems.begin(), FItems.end(), silent);
  if (dropped == 0)
    return;
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(), silent), FItems.end());
  qCInfo(lcRCRouter) << "dropped" << dropped << "cloud remote(s) silent for more than" << FSilenceMs / 60000
                     << "minutes";
}

// Both pointers must be non-null and outlive the router, which uses them for incoming frames.
TRCCommandRouterUnit::TRCCommandRouterUnit(TRCProxyClientUnit *client, TRCRemoteList *remotes)
    : FRCProxyClientUnit(client), FRCRemoteList(remotes) {}

void TRCCommandRouterUnit::ProcessRemoteCommand(const TLRCObj &frame) {
  const int32_t remote = LRCGetRemoteId(frame);
  switch (frame.Command) {
  case RC_CMD_PRESS:
    FRCRemoteList->Hello(remote);
    PostMainMessage(WM_USER_CLOUD_REMOTE_PRESS, 0, frame.Parameter[0]);
    break;
  case RC_CMD_RELEASE:
    FRCRemoteList->Hello(remote);
    PostMainMessage(WM_USER_CLOUD_REMOTE_RELEASE, 0, frame.Parameter[0]);
    break;
  case RC_CMD_HELLO:
    FRCRemoteList->Hello(remote);
    PostMainMessage(WM_USER_CLOUD_REMOTE_RELEASE_ALL, 0, 0);
    break;
  case RC_CMD_SEND_ALL:
    FRCRemoteList->Hello(remote);
    SendAllToRemote(remote);
    break;
  case RC_CMD_SEND_STATUS:
    FRCRemoteList->Hello(remote);
    SendStatusToRemote(remote);
    break;
  case RC_CMD_BYE:
    FRCRemoteList->Bye(remote);
    break;
  case RC_CMD_KEEPALIVE:
    // Answered with the same command; it touches no entry in the list.
    FRCProxyClientUnit->SendCommand(RC_CMD_KEEPALIVE, 0);
    break;
  default:
    qCDebug(lcRCRouter) << "ignored relay command" << int(frame.Command);
    break;
  }
}

bool TRCCommandRouterUnit::SendAllToRemote(int32_t remoteId) {
  if (!FFrames)
    return false;
  for (const auto &frame : *FFrames) {
    // The frames are shared by all remotes, so the receiver must be set anew right before each
    // send. The first failed send ends the loop, with the earlier frames already handed over.
    frame->SetRemote(remoteId);
    if (!FRCProxyClientUnit->SendRCDataObjectToProxy(*frame))
      return false;
  }
  return true;
}

bool TRCCommandRouterUnit::SendStatusToRemote(int32_t remoteId) {
  if (!FFrames || FFrames->empty())
    return false;
  // The status frame is the last one in the list, so the order of the frames matters here.
  TRCDataObject &status = *FFrames->back();
  status.SetRemote(remoteId);
  return FRCProxyClientUnit->SendRCDataObjectToProxy(status);
}
