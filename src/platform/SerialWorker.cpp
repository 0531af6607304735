/*
 * Runs queued work in order on one thread, started on first use. FLock guards the queue and both
 * flags; FWake signals work or stop, and FIdle signals that all is done.
 */
#include "platform/SerialWorker.h"

TSerialWorker::~TSerialWorker() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FThread.joinable())
    FThread.join();
}

void TSerialWorker::Start(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.push_back(std::move(work));
    if (!FThread.joinable())
      FThread = std::thread([this] { run(); });
  }
  FWake.notify_one();
}

void TSerialWorker::WaitForDone() {
  std::unique_lock<std::mutex> lock(FLock);
  FIdle.wait(lock, [this] { return FQueue.empty() && !FBusy; });
}

void TSerialWorker::run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
    // What is queued still runs at the end: its hand-over may wait for it.
    if (FQueue.empty())
      return;
    std::function<void()> work = std::move(FQueue.front());
    FQueue.pop_front();
    // Set before unlocking, or WaitForDone could see an empty queue while the work still runs.
    FBusy = true;
    lock.unlock();
    work();
    // Destroys what the work captured before the worker counts as idle, and outside the lock.
    work = nullptr;
    lock.lock();
    FBusy = false;
    if (FQueue.empty())
      FIdle.notify_all();
  }
}
