#include "platform/LogRateLimit.h"

#include "platform/Clock.h"

TLogRateDecision TLogRateLimit::Admit() { return Admit(SystemClock().NowMs()); }

TLogRateDecision TLogRateLimit::Admit(int64_t nowMs) {
  TLogRateDecision d;
  int64_t last = FLastLogMs.load(std::memory_order_acquire);
  if ((last != NEVER && nowMs - last < FIntervalMs) ||
      !FLastLogMs.compare_exchange_strong(last, nowMs, std::memory_order_acq_rel)) {
    // Within the interval, or another thread logs this very moment.
    FCounted.fetch_add(1, std::memory_order_relaxed);
    return d;
  }
  d.Log = true;
  d.Repeats = FCounted.exchange(0, std::memory_order_relaxed);
  d.SpanMs = last == NEVER ? 0 : nowMs - last;
  return d;
}

QString TLogRateLimit::RepeatText(const TLogRateDecision &d, const char *verb) {
  if (d.Repeats <= 0)
    return {};
  const QString times = d.Repeats == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(d.Repeats);
  // Repeating every tick, the line comes once a second; after a quiet spell, say how long it was.
  const QString span = d.SpanMs < 1500 ? QStringLiteral("the last second")
                                       : QStringLiteral("the last %1 s").arg((d.SpanMs + 500) / 1000);
  return QStringLiteral(" (%1 %2 in %3)").arg(QLatin1String(verb), times, span);
}
