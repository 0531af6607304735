#pragma once
// Bounded waits for test cases and the desk harness. A case that waits for something another
// thread, a timer or another program brings waits through WaitUntil: when the thing never comes,
// the case fails at its deadline saying what it waited for, and the suite goes on, instead of
// spinning until CI ends the run.
//
//   std::thread slow([&] { ... });
//   const bool started = WaitUntil([&] { return cycle.processingInterfaces.load(); }, 10s,
//                                  "the slow tick to start its hand-off");
//   slow.join();              // end what the case started before it stops
//   ASSERT_TRUE(started);     // the failure itself is already reported, with its text
//
//   ASSERT_TRUE(WaitUntil([&] { return spy.count() > 0; }, 5s, "the reply", TWaitBy::RunningEvents));
//
// The deadline is a bound, never a figure the case holds: give it many times what a loaded
// machine takes (a case asserts the desk's own accounting, not how fast the scheduler ran it).
// No Google Test here: the benchmarks link the harness too. The tests' main installs the report
// (WaitMissedReport), which fails the running case at the wait's own file and line; without it a
// missed deadline is printed on the error output.

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

// How a wait lets time pass.
enum class TWaitBy {
  // Another thread brings it: the waiting thread sleeps in short steps (it runs no events).
  Sleeping,
  // The user-interface thread brings it (a timer, a posted event, a socket): its events run.
  RunningEvents
};

// Told when a wait passed its deadline; set by the tests' main.
inline void (*WaitMissedReport)(const char *file, int line, const std::string &message) = nullptr;

inline std::string WaitMissedText(std::chrono::milliseconds deadline, std::string_view what) {
  return "waited " + std::to_string(deadline.count()) + " ms for " + std::string(what) + ", which never came";
}

// Waits until done() holds, at most `deadline`; false, and the case failed with
// "waited <deadline> ms for <what>, which never came", when it never did. done() is asked once
// more at the deadline, so a wait whose thing came at the last moment holds. The failure names
// the caller's file and line (the compilers' built-ins: clang 14's library has no
// std::source_location).
template <class Done>
bool WaitUntil(Done &&done, std::chrono::milliseconds deadline, std::string_view what, TWaitBy by = TWaitBy::Sleeping,
               const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  int spins = 0;
  for (;;) {
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= until)
      break;
    if (by == TWaitBy::RunningEvents) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (++spins < 64) {
      // A flag another thread raises within microseconds is seen at once.
      std::this_thread::yield();
    } else {
      // Then in steps that leave the processor to the thread waited for, which a loaded
      // machine may run late.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (done())
    return true;
  const std::string message = WaitMissedText(deadline, what);
  if (WaitMissedReport)
    WaitMissedReport(file, line, message);
  else
    std::fprintf(stderr, "%s:%d: %s\n", file, line, message.c_str());
  return false;
}
