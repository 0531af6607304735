#pragma once
// The calendar time that the scheduler fires its rules by: local date and time, injectable so
// that tests and the desk harness run on a clock of their own instead of waiting for a minute.

#include <QDateTime>
#include <atomic>
#include <mutex>

class ILocalClock {
public:
  virtual ~ILocalClock() = default;
  // The local date and time now.
  virtual QDateTime Now() const = 0;
};

// The computer's own local time.
class TSystemLocalClock final : public ILocalClock {
public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands where it is put (any thread may read it).
class TFakeLocalClock final : public ILocalClock {
public:
  explicit TFakeLocalClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(12, 0))) : FNow(std::move(start)) {}
  QDateTime Now() const override {
    std::lock_guard lock(FLock);
    return FNow;
  }
  void Set(const QDateTime &now) {
    std::lock_guard lock(FLock);
    FNow = now;
  }
  void AdvanceSeconds(int64_t seconds) {
    std::lock_guard lock(FLock);
    FNow = FNow.addSecs(seconds);
  }

private:
  mutable std::mutex FLock;
  QDateTime FNow;
};

// The computer's local clock, shared by whoever is given no clock of its own.
ILocalClock &SystemLocalClock();
