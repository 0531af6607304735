#pragma once
// Counts heap allocations of the benchmark program: include it in exactly one file of a
// benchmark executable (it replaces the global operator new and delete), then read
// AllocationCount() (or ThreadAllocationCount() for the calling thread only) before and after
// the timed loop.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer brings its own allocator and pairs every allocation with its kind of release:
// the counter stays off in such builds (it counts nothing) and the sanitizer watches the heap.
inline constexpr bool kAllocationCounterActive = false;
inline uint64_t AllocationCount() { return 0; }
inline uint64_t ThreadAllocationCount() { return 0; }
#else
inline constexpr bool kAllocationCounterActive = true;
inline std::atomic<uint64_t> gAllocations{0};

// The calling thread's own allocations, for a case whose other threads allocate meanwhile.
inline thread_local uint64_t tAllocations = 0;

inline uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
inline uint64_t ThreadAllocationCount() { return tAllocations; }

void *operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  if (void *p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t n) { return operator new(n); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#endif
