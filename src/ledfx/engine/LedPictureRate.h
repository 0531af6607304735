#pragma once
// The rate of LED pictures against the rate of the output, for the load panel: once a second the
// refresh timer hands over the LED render threads' figures, at the time of the output cycle's own
// clock. Each holder with LED work in a cycle (a render that draws something: an LED panel
// without an effect is no LED work) maps a picture; the share of those that were no newer than
// the one it mapped before (its render still out) lowers the LED picture rate below the cycle
// rate. While the LED pictures lag, the load panel shows their rate; once they have lagged
// BEHIND_TELL_MS on end the operator is told, once, and the notice follows the rate while it
// stands; once they have caught up for
// BEHIND_TELL_MS on end the notice is taken back; told again only after they caught up for
// CAUGHT_UP_MS and fell behind anew.
//
// Threads: user-interface thread only.

#include <cstdint>

class TLedPictureRate {
public:
  static constexpr int64_t BEHIND_TELL_MS = 3000;
  static constexpr int64_t CAUGHT_UP_MS = 10000;
  // Below this share of the cycle rate the LED pictures count as behind.
  static constexpr double BEHIND_SHARE = 0.95;

  struct TFigures {
    uint64_t Cycles = 0;     // output cycles that opened the LED render threads' cycle
    uint64_t Pictures = 0;   // pictures the holders mapped in cycles with LED work
    uint64_t Stale = 0;      // of them, those no newer than the one mapped before
  };

  // The figures as they stand at nowMs (monotonic). The first call only starts the count.
  void Update(int64_t nowMs, const TFigures &figures);
  // LED pictures per second and output cycles per second over the last interval.
  double Rate() const { return FRate; }
  double CycleRate() const { return FCycleRate; }
  // The LED pictures lag the output in the last interval.
  bool Behind() const { return FBehind; }
  // True once per fall behind, at the update that finds it BEHIND_TELL_MS old.
  bool TakeNotice();
  // True once after a notice, at the update that finds the pictures caught up BEHIND_TELL_MS: the
  // notice no longer holds.
  bool TakeCaughtUp();
  // A notice was told and is not taken back yet: it says the figures of the last interval, which
  // change while it stands.
  bool Told() const { return FTold; }

private:
  bool FStarted = false;
  int64_t FLastMs = 0;
  TFigures FLast;
  double FRate = 0, FCycleRate = 0;
  bool FBehind = false;
  int64_t FBehindSinceMs = -1;
  int64_t FCaughtUpSinceMs = -1;
  bool FArmed = true;
  bool FNoticeDue = false;
  // A notice was told and not taken back yet; taking it back is due.
  bool FTold = false;
  bool FCaughtUpDue = false;
};
