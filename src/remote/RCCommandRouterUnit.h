#pragma once
// What the desk does with an accepted relay frame (presses and releases go to the main window as
// posted messages 1052, 1053 and 1054, never as calls into the panel's functions), the answers
// it sends to remotes, and the list of remotes that announced themselves.
//
// The list is bounded: a remote silent for longer than the silence limit (10 minutes) is
// dropped, and at most 64 remotes are kept; a new remote beyond that replaces the one heard
// from longest ago. User-interface thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "remote/RCFrame.h"

class TRCProxyClientUnit;

inline constexpr int WM_USER_CLOUD_REMOTE_PRESS = 1052;
inline constexpr int WM_USER_CLOUD_REMOTE_RELEASE = 1053;
inline constexpr int WM_USER_CLOUD_REMOTE_RELEASE_ALL = 1054;

struct TRCRemote {
  int32_t RemoteId = 0;
  int64_t LastHello = 0;  // the list's clock, milliseconds
};

class TRCRemoteList {
public:
  static constexpr int DEFAULT_MAX_REMOTES = 64;
  static constexpr int64_t DEFAULT_SILENCE_MS = 10 * 60 * 1000;

  // `nowMs`: the clock (monotonic milliseconds); unset: the program's clock.
  explicit TRCRemoteList(std::function<int64_t()> nowMs = {}, int maxRemotes = DEFAULT_MAX_REMOTES,
                         int64_t silenceMs = DEFAULT_SILENCE_MS);

  // Finds the remote (from the last to the first) and refreshes its time, or adds it.
  TRCRemote &Hello(int32_t remoteId);
  // Removes the last entry of that remote; nothing without one.
  void Bye(int32_t remoteId);
  // Drops the remotes silent for longer than the limit.
  void DropSilent();
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::vector<TRCRemote> &Items() const { return FItems; }

private:
  std::function<int64_t()> FNow;
  int FMaxRemotes;
  int64_t FSilenceMs;
  std::vector<TRCRemote> FItems;
};

class TRCCommandRouterUnit {
public:
  TRCCommandRouterUnit(TRCProxyClientUnit *client, TRCRemoteList *remotes);

  // The panel's frames (button frames, then the status frame); may be unset (nothing to send).
  void SetFrames(TRCDataObjectList *frames) { FFrames = frames; }

  // Runs one accepted frame.
  void ProcessRemoteCommand(const TLRCObj &frame);
  // Every frame of the panel to one remote, in order; stops at the first that cannot be sent.
  bool SendAllToRemote(int32_t remoteId);
  // The status frame to one remote.
  bool SendStatusToRemote(int32_t remoteId);

private:
  TRCProxyClientUnit *FRCProxyClientUnit;
  TRCRemoteList *FRCRemoteList;
  TRCDataObjectList *FFrames = nullptr;
};
