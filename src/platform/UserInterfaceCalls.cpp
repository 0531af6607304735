#include "platform/UserInterfaceCalls.h"

#include <QCoreApplication>
#include <atomic>
#include <exception>
#include <mutex>

#include "platform/UserInterfaceCallQueue.h"

void TUserInterfaceCallQueue::Post(QObject *context, std::function<void()> call) {
  {
    std::lock_guard lock(FLock);
    FCalls.push_back({QPointer<QObject>(context), context != nullptr, std::move(call)});
  }
  wake();
}

void TUserInterfaceCallQueue::Drain() {
  // Reading the flag the poster set is what orders this thread after it: the queue may have been
  // made on the poster's thread, and Qt's event queue, which carried the wake-up, orders nothing
  // the race checker can see.
  FWakePosted.exchange(false, std::memory_order_acq_rel);
  // A call that throws leaves the rest for a wake-up of their own, as each queued call is
  // delivered (and its exception reported) on its own.
  struct TRewake {
    TUserInterfaceCallQueue &Calls;
    ~TRewake() {
      if (std::uncaught_exceptions() > 0)
        Calls.wake();
    }
  } rewake{*this};
  for (;;) {
    TUserInterfaceCall next;
    {
      std::lock_guard lock(FLock);
      if (FCalls.empty())
        return;
      next = std::move(FCalls.front());
      FCalls.pop_front();
    }
    if (!next.HasContext || next.Context)
      next.Call();
  }
}

void TUserInterfaceCallQueue::wake() {
  if (!FWakePosted.exchange(true, std::memory_order_acq_rel))
    QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

namespace {

std::once_flag gQueueMade;
std::atomic<TUserInterfaceCallQueue *> gQueue{nullptr};

TUserInterfaceCallQueue *queueOf(QCoreApplication *app) {
  std::call_once(gQueueMade, [app] {
    auto *made = new TUserInterfaceCallQueue;
    made->moveToThread(app->thread());
    gQueue.store(made, std::memory_order_release);
  });
  return gQueue.load(std::memory_order_acquire);
}

// Made as the application object is made, on the thread that will run the calls: the thread
// that drains the queue is then the thread that built it, whichever thread posts first.
void makeQueueAtStart() {
  if (QCoreApplication *app = QCoreApplication::instance())
    queueOf(app);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeQueueAtStart)

void PostToUserInterface(QObject *context, std::function<void()> call) {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  queueOf(app)->Post(context, std::move(call));
}
