#include "platform/HeapReturn.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Blocks from this size on are mapped on their own: an LED canvas of 256 x 256 pixels and more.
constexpr int LARGE_BLOCK_BYTES = 256 * 1024;
}  // namespace

void KeepLargeBlocksReturnable() {
#if defined(__GLIBC__)
  static std::atomic<bool> done{false};
  if (!done.exchange(true))
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
