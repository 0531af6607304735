#pragma once
// The queue behind PostToUserInterface (UserInterfaceCalls.h): one object on the user-interface
// thread for the rest of the process. Not for use elsewhere.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

struct TUserInterfaceCall {
  QPointer<QObject> Context;
  bool HasContext = false;
  std::function<void()> Call;
};

// The wake-up is a queued call by name: Qt makes and reads its event itself, so no byte of it is
// written by the desk's code.
class TUserInterfaceCallQueue final : public QObject {
  Q_OBJECT

public:
  void Post(QObject *context, std::function<void()> call);
  Q_INVOKABLE void Drain();

private:
  void wake();

  std::mutex FLock;
  std::deque<TUserInterfaceCall> FCalls;
  std::atomic<bool> FWakePosted{false};
};
