#pragma once
// The process's own resource figures, for desk cases that hold what a show costs under a bound.

#include <sys/resource.h>

// The process's peak resident size so far, in kilobytes.
inline long PeakResidentKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
