#include "platform/UserInterfaceCalls.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

namespace {

struct TUserInterfaceCall {
  QPointer<QObject> Context;
  bool HasContext = false;
  std::function<void()> Call;
};

// Lives on the user-interface thread for the rest of the process. The wake-up is a queued call
// by name: Qt makes and reads its event itself, so no byte of it is written by the desk's code.
class TUserInterfaceCalls final : public QObject {
  Q_OBJECT

public:
  void Post(QObject *context, std::function<void()> call) {
    {
      std::lock_guard lock(FLock);
      FCalls.push_back({QPointer<QObject>(context), context != nullptr, std::move(call)});
    }
    wake();
  }

  Q_INVOKABLE void Drain() {
    FWakePosted.store(false, std::memory_order_release);
    // A call that throws leaves the rest for a wake-up of their own, as each queued call is
    // delivered (and its exception reported) on its own.
    struct TRewake {
      TUserInterfaceCalls &Calls;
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

private:
  void wake() {
    if (!FWakePosted.exchange(true, std::memory_order_acq_rel))
      QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
  }

  std::mutex FLock;
  std::deque<TUserInterfaceCall> FCalls;
  std::atomic<bool> FWakePosted{false};
};

} // namespace

void PostToUserInterface(QObject *context, std::function<void()> call) {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  static TUserInterfaceCalls *const calls = [app] {
    auto *made = new TUserInterfaceCalls;
    made->moveToThread(app->thread());
    return made;
  }();
  calls->Post(context, std::move(call));
}

#include "UserInterfaceCalls.moc"
