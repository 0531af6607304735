#pragma once
// Counts heap allocations of the benchmark program: include it in exactly one file of a
// benchmark executable (it replaces the global operator new and delete and the C allocator's
// entry points), then read AllocationCount() (or ThreadAllocationCount() for the calling thread
// only) before and after the timed loop.
//
// The C allocator is counted too: Qt's containers and strings take their memory from malloc and
// realloc, not from operator new, and a cycle that grows a QString allocates all the same.
//
// A stretch of work counted on its own threads (ArmAllocationCount ... DisarmAllocationCount):
// the process's other threads go on meanwhile, and what they allocate is not the stretch's. A
// library's thread pool started by earlier work, say, may start or end a thread at any moment,
// and on a loaded machine such a moment falls inside the stretch now and then. While armed, an
// allocation counts for the stretch (ArmedAllocationCount) when it is made by the thread that
// armed it or by a helper thread whose name begins with the name given (the helpers the work
// hands jobs to); the others are counted apart (ForeignAllocationCount). The first of both kinds
// keep their thread's id and name and a backtrace in fixed tables (taking them allocates
// nothing), which PrintAllocationTraces writes out afterwards.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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
inline void ArmAllocationCount(const char * = nullptr, const char * = nullptr) {}
inline void DisarmAllocationCount() {}
inline uint64_t ArmedAllocationCount() { return 0; }
inline uint64_t ForeignAllocationCount() { return 0; }
inline void PrintAllocationTraces(std::FILE *) {}
#else
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstring>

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

// How many allocations of each kind keep their backtrace, and how many frames of each.
inline constexpr int kAllocationTraceSlots = 8;
inline constexpr int kAllocationTraceDepth = 32;

struct TAllocationTrace {
  long thread = 0;           // the kernel's id of the allocating thread
  char threadName[16] = {};  // its name (the program's own, unless the thread was given one)
  int depth = 0;
  void *frames[kAllocationTraceDepth] = {};
};

struct TAllocationTraces {
  std::atomic<uint64_t> count{0};
  TAllocationTrace entries[kAllocationTraceSlots];
};

inline TAllocationTraces gArmedAllocations, gForeignAllocations;
inline std::atomic<bool> gAllocationCountArmed{false};
inline std::atomic<long> gAllocationCountArmer{0};
// The helpers' name prefix (at most 15 characters, as the kernel keeps a thread's name).
inline char gAllocationCountHelpers[16] = {};
// A second family of helpers (the LED render threads beside the cycle's own helpers).
inline char gAllocationCountMoreHelpers[16] = {};
// Set while this thread looks at its own allocation: what the unwinder allocates is not counted
// for the stretch again.
inline thread_local bool tAllocationLooking = false;

inline void ArmAllocationCount(const char *helpers = nullptr, const char *moreHelpers = nullptr) {
  static const bool warmed = [] {
    // The first backtrace loads the unwinder, which allocates: done once, before any stretch.
    void *frames[2];
    backtrace(frames, 2);
    return true;
  }();
  (void)warmed;
  std::strncpy(gAllocationCountHelpers, helpers ? helpers : "", sizeof gAllocationCountHelpers - 1);
  std::strncpy(gAllocationCountMoreHelpers, moreHelpers ? moreHelpers : "", sizeof gAllocationCountMoreHelpers - 1);
  gAllocationCountArmer.store(gettid(), std::memory_order_relaxed);
  gAllocationCountArmed.store(true, std::memory_order_release);
}
inline void DisarmAllocationCount() { gAllocationCountArmed.store(false, std::memory_order_release); }
// The allocations of armed stretches on their own threads, and those of other threads meanwhile.
inline uint64_t ArmedAllocationCount() { return gArmedAllocations.count.load(std::memory_order_relaxed); }
inline uint64_t ForeignAllocationCount() { return gForeignAllocations.count.load(std::memory_order_relaxed); }

inline void lookAtArmedAllocation() {
  if (tAllocationLooking)
    return;
  tAllocationLooking = true;
  const long thread = gettid();
  char name[16] = {};
  prctl(PR_GET_NAME, name, 0, 0, 0);
  const size_t helpers = std::strlen(gAllocationCountHelpers);
  const size_t moreHelpers = std::strlen(gAllocationCountMoreHelpers);
  const bool own = thread == gAllocationCountArmer.load(std::memory_order_relaxed) ||
                   (helpers > 0 && std::strncmp(name, gAllocationCountHelpers, helpers) == 0) ||
                   (moreHelpers > 0 && std::strncmp(name, gAllocationCountMoreHelpers, moreHelpers) == 0);
  TAllocationTraces &traces = own ? gArmedAllocations : gForeignAllocations;
  const uint64_t slot = traces.count.fetch_add(1, std::memory_order_relaxed);
  if (slot < kAllocationTraceSlots) {
    TAllocationTrace &t = traces.entries[slot];
    t.thread = thread;
    std::memcpy(t.threadName, name, sizeof t.threadName);
    t.depth = backtrace(t.frames, kAllocationTraceDepth);
  }
  tAllocationLooking = false;
}

// The traces of one kind: each allocation's thread, then one line per frame with the module, the
// offset in it (for addr2line) and the function where the module exports its name.
inline void printAllocationTraces(std::FILE *out, const TAllocationTraces &traces, const char *what) {
  const uint64_t count = traces.count.load(std::memory_order_relaxed);
  if (count == 0)
    return;
  std::fprintf(out, "\n%llu allocation(s) %s; where the first came from:\n", static_cast<unsigned long long>(count),
               what);
  for (uint64_t i = 0; i < count && i < kAllocationTraceSlots; ++i) {
    const TAllocationTrace &t = traces.entries[i];
    std::fprintf(out, "#%llu on thread %ld \"%s\"\n", static_cast<unsigned long long>(i), t.thread, t.threadName);
    for (int f = 0; f < t.depth; ++f) {
      Dl_info info{};
      const char *module = "?", *symbol = nullptr;
      uintptr_t offset = 0;
      if (dladdr(t.frames[f], &info) && info.dli_fname) {
        module = info.dli_fname;
        offset = reinterpret_cast<uintptr_t>(t.frames[f]) - reinterpret_cast<uintptr_t>(info.dli_fbase);
        symbol = info.dli_sname;
      }
      int status = -1;
      char *demangled = symbol ? abi::__cxa_demangle(symbol, nullptr, nullptr, &status) : nullptr;
      std::fprintf(out, "    %s +0x%lx %s\n", module, static_cast<unsigned long>(offset),
                   status == 0 && demangled ? demangled : symbol ? symbol : "");
      std::free(demangled);
    }
  }
}

inline void PrintAllocationTraces(std::FILE *out) {
  printAllocationTraces(out, gArmedAllocations, "of the counted stretches, on their own threads");
  printAllocationTraces(out, gForeignAllocations, "of other threads while a stretch was counted (not counted for it)");
  std::fflush(out);
}

inline void countAllocation() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  if (gAllocationCountArmed.load(std::memory_order_relaxed)) [[unlikely]]
    lookAtArmedAllocation();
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
