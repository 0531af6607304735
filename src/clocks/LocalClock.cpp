#include "clocks/LocalClock.h"

// Built on the first call, then shared by all callers.
ILocalClock &SystemLocalClock() {
  static TSystemLocalClock clock;
  return clock;
}
