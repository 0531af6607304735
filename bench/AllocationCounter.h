#pragma once
// Counts heap allocations of the benchmark program: include it in exactly one file of a
// benchmark executable (it replaces the global operator new and delete and the C allocator's
// entry points), then read AllocationCount() (or ThreadAllocationCount() for the calling thread
// only) before and after the timed loop.
//
// The C allocator is counted too: Qt's containers and strings take their memory from malloc and
// realloc, not from operator new, and a cycle that grows a QString allocates all the same.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

// gcc names a sanitizer build by a macro; clang (before 15) only answers __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELTRANO_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VELTRANO_SANITIZED_HEAP)
// The sanitizers bring their own allocator and pair every allocation with its kind of release:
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

// The C library's own allocator, under the names it exports besides malloc and friends.
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void __libc_free(void *);
}

inline void countAllocation() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
}

// Every allocation of the process, from any library, comes through these; operator new below
// takes its memory from malloc and so is counted once, here.
extern "C" void *malloc(std::size_t n) noexcept {
  countAllocation();
  return __libc_malloc(n);
}
extern "C" void *calloc(std::size_t n, std::size_t size) noexcept {
  countAllocation();
  return __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, std::size_t n) noexcept {
  // realloc to size 0 frees and is not counted; any other call may take memory and counts.
  if (n != 0)
    countAllocation();
  return __libc_realloc(p, n);
}
extern "C" void free(void *p) noexcept { __libc_free(p); }
extern "C" void *memalign(std::size_t alignment, std::size_t n) noexcept {
  countAllocation();
  return __libc_memalign(alignment, n);
}
extern "C" void *aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
  countAllocation();
  return __libc_memalign(alignment, n);
}
extern "C" int posix_memalign(void **out, std::size_t alignment, std::size_t n) noexcept {
  countAllocation();
  void *p = __libc_memalign(alignment, n);
  if (!p)
    return ENOMEM;
  *out = p;
  return 0;
}

void *operator new(std::size_t n) {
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
