#pragma once
// The system's OpenGL drivers as a leak check at exit sees them. Mesa loads its driver (one
// library under the name of each GPU family: swrast_dri.so, iris_dri.so, radeonsi_dri.so, ...)
// when the first GL context is made and unloads it when the application closes its display. The
// driver keeps blocks it never frees, referred to from its own data: once it is unloaded,
// LeakSanitizer finds them unreferenced at exit and cannot even name the library they came from,
// so no suppression can match them. A build that checks leaks keeps the drivers loaded to the end
// of the process instead.

// Whether this build checks leaks at exit (AddressSanitizer or LeakSanitizer).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLeakCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
inline constexpr bool kLeakCheckedBuild = true;
#else
inline constexpr bool kLeakCheckedBuild = false;
#endif
#else
inline constexpr bool kLeakCheckedBuild = false;
#endif

// Keeps every Mesa DRI driver loaded now ("*_dri.so") loaded until the process ends: closing the
// display no longer unloads it. Returns how many it pinned.
int KeepGraphicsDriversLoaded();
