#pragma once
// The process's own resource figures, for desk cases that hold what a show costs under a bound.

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

// The process's peak resident size so far, in kilobytes: the high-water mark of this program's
// memory (VmHWM). The kernel's resource figure (ru_maxrss) is not used where the other is
// readable: a program started by another keeps that one's peak across the start, so a desk case
// run in a child of a test process that had grown would count the parent's memory as its own.
inline long PeakResidentKB() {
  if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "VmHWM:", 6) == 0)
        std::sscanf(line + 6, "%ld", &kb);
    std::fclose(status);
    if (kb >= 0)
      return kb;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
