/*
 * Turns running totals into rates per interval, and the length of a lag into a one-time notice and
 * its withdrawal. Update raises the due flags and the Take methods clear them; a withdrawal needs
 * a notice that was actually taken.
 */
#include "ledfx/engine/LedPictureRate.h"

#include <algorithm>

void TLedPictureRate::Update(int64_t nowMs, const TFigures &figures) {
  // Without elapsed time there is nothing to divide by: only the baseline moves, and the last
  // rates stand.
  if (!FStarted || nowMs <= FLastMs) {
    FStarted = true;
    FLastMs = nowMs;
    FLast = figures;
    return;
  }
  const double seconds = double(nowMs - FLastMs) / 1000.0;
  const double cycles = double(figures.Cycles - FLast.Cycles);
  const uint64_t awaits = figures.Pictures - FLast.Pictures;
  const uint64_t late = figures.Stale - FLast.Stale;
  FCycleRate = cycles / seconds;
  // Without LED work in the interval every cycle's pictures were as fresh as they could be.
  const double fresh = awaits == 0 ? 1.0 : double(awaits - std::min(late, awaits)) / double(awaits);
  // With 40 cycles in one second and 8 of 80 pictures stale, fresh is 0.9: the rate is 36, and
  // behind.
  FRate = FCycleRate * fresh;
  FBehind = awaits > 0 && fresh < BEHIND_SHARE;
  FLastMs = nowMs;
  FLast = figures;

  if (FBehind) {
    FCaughtUpSinceMs = -1;
    if (FBehindSinceMs < 0)
      FBehindSinceMs = nowMs;
    if (FArmed && nowMs - FBehindSinceMs >= BEHIND_TELL_MS) {
      FArmed = false;
      FNoticeDue = true;
    }
  } else {
    FBehindSinceMs = -1;
    if (FCaughtUpSinceMs < 0)
      FCaughtUpSinceMs = nowMs;
    if (!FArmed && nowMs - FCaughtUpSinceMs >= CAUGHT_UP_MS)
      FArmed = true;
    if (FTold && nowMs - FCaughtUpSinceMs >= BEHIND_TELL_MS) {
      FTold = false;
      FCaughtUpDue = true;
    }
  }
}

bool TLedPictureRate::TakeNotice() {
  const bool due = FNoticeDue;
  FNoticeDue = false;
  if (due) {
    FTold = true;
    // A withdrawal still pending belongs to the previous notice and must not cancel this one.
    FCaughtUpDue = false;
  }
  return due;
}

bool TLedPictureRate::TakeCaughtUp() {
  const bool due = FCaughtUpDue;
  FCaughtUpDue = false;
  return due;
}
