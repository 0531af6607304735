/*
 * Turns messages into Qt events queued for one receiver: PostMainMessage goes through the current
 * sink, by default postToReceiver, while PostMainMessageText posts to the receiver directly,
 * whatever sink is set.
 */
#include "platform/MainMessages.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <mutex>

namespace {

std::mutex receiverLock;
QPointer<QObject> receiverObject;

class TPostToReceiver final : public IMainMessageSink {
public:
  void Post(int message, int64_t wParam, int64_t lParam) override {
    // Held across the check and the post, so once SetMainMessageReceiver returns, no post still
    // uses the old receiver.
    std::lock_guard lock(receiverLock);
    if (receiverObject)
      QCoreApplication::postEvent(receiverObject.data(), new TMainMessageEvent(message, wParam, lParam));
  }
};

TPostToReceiver postToReceiver;
std::atomic<IMainMessageSink *> currentSink{&postToReceiver};

} // namespace

void SetMainMessageReceiver(QObject *receiver) {
  std::lock_guard lock(receiverLock);
  receiverObject = receiver;
}

IMainMessageSink *SetMainMessageSink(IMainMessageSink *sink) {
  // The sink is not owned, and posts load it without a lock: a replaced one must outlive calls
  // already in it.
  return currentSink.exchange(sink ? sink : &postToReceiver);
}

void PostMainMessage(int message, int64_t wParam, int64_t lParam) {
  currentSink.load()->Post(message, wParam, lParam);
}

void PostMainMessageText(int message, int64_t wParam, int64_t lParam, const QByteArray &text) {
  std::lock_guard lock(receiverLock);
  if (receiverObject)
    QCoreApplication::postEvent(receiverObject.data(), new TMainMessageEvent(message, wParam, lParam, text));
}
