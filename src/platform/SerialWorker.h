#pragma once
// One thread that runs the work handed to it, one piece after another, beside the thread that
// hands it over. The hand-over goes through a standard mutex and condition variable, so the order
// between what the caller made and what the worker reads is one the thread checker follows (Qt's
// thread pool hands over through its own locks, which it cannot see).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TSerialWorker {
public:
  TSerialWorker() = default;
  ~TSerialWorker();
  TSerialWorker(const TSerialWorker &) = delete;
  TSerialWorker &operator=(const TSerialWorker &) = delete;

  // Queues the work; the thread starts with the first.
  void Start(std::function<void()> work);
  // Returns once everything queued has run.
  void WaitForDone();

private:
  void run();

  std::mutex FLock;
  std::condition_variable FWake, FIdle;
  std::deque<std::function<void()>> FQueue;
  bool FBusy = false, FStop = false;
  std::thread FThread;
};
