#pragma once
// Helpers of the remote endpoint tests: a loopback sender socket and event-loop waiting.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <thread>
#include <vector>

#include "interfaces/NetTestUtil.h"
#include "platform/classUDPFactory.h"

// A UDP socket on a loopback address of this process (ephemeral port unless given).
struct TLoopbackSender {
  explicit TLoopbackSender(const QString &ip, uint16_t port = 0) {
    socket.BindIP = ip;
    socket.DefaultPort = port;
    ok = socket.Open(&error);
  }
  bool Send(const QString &ip, uint16_t port, const std::vector<uint8_t> &bytes) {
    return socket.SendTo(ip, port, bytes.data(), bytes.size());
  }
  bool Send(const QString &ip, uint16_t port, const QByteArray &bytes) {
    return socket.SendTo(ip, port, reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
  TUDPServer socket;
  bool ok = false;
  QString error;
};

// Runs the event loop until `pred` holds, at most ten seconds (generous for a loaded machine).
template <typename Pred>
bool ProcessUntil(Pred pred, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits until `pred` holds without running the event loop (what another thread does is awaited,
// nothing queued for this thread is delivered), at most ten seconds.
template <typename Pred>
bool WaitWithoutEvents(Pred pred, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired())
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the event loop for `ms` milliseconds.
inline void ProcessFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// An address reserved for documentation (TEST-NET-1) that no test machine has.
inline const QString FOREIGN_ADDRESS = QStringLiteral("192.0.2.1");
