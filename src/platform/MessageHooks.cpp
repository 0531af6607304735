/*
 * Passes errors, notices and questions to the installed hooks, or to the log where a hook is
 * empty. One mutex guards the hooks for the whole program, while the hold depth and the kept texts
 * belong to each thread. Above depth zero, errors and notices are queued and a question returns
 * false at once. The destructor that brings the depth back to zero drains the queue through the
 * same hooks.
 */
#include "platform/MessageHooks.h"

#include <QLoggingCategory>
#include <QStringList>
#include <atomic>
#include <deque>
#include <mutex>

Q_LOGGING_CATEGORY(lcMessages, "veltrano.messages")

namespace {
std::mutex gHooksMutex;
TMessageHooks gHooks;

// Copies the hooks under the lock and releases it before one is called. A hook that reports a
// message itself would otherwise deadlock on this non-recursive mutex.
TMessageHooks current() {
  std::lock_guard lock(gHooksMutex);
  return gHooks;
}

// The spans of this thread during which the output is held, and the messages they kept.
struct TKeptMessage {
  bool error;
  QString text;
};
thread_local int tHeldDepth = 0;
thread_local std::deque<TKeptMessage> tKept;

std::atomic<uint64_t> gModalsWhileHeld{0};

void showErr(const QString &text) {
  const auto hooks = current();
  if (hooks.err)
    hooks.err(text);
  else
    qCWarning(lcMessages).noquote() << "error:" << text;
}

void showMsg(const QString &text) {
  const auto hooks = current();
  if (hooks.msg)
    hooks.msg(text);
  else
    qCInfo(lcMessages).noquote() << "notice:" << text;
}
} // namespace

void pErr(const QString &text) {
  if (tHeldDepth > 0) {
    tKept.push_back({true, text});
    return;
  }
  showErr(text);
}

void pMsg(const QString &text) {
  if (tHeldDepth > 0) {
    tKept.push_back({false, text});
    return;
  }
  showMsg(text);
}

bool fQuestion(const QString &text) {
  if (tHeldDepth > 0) {
    ReportModalWhileOutputHeld(QStringLiteral("question \"%1\" (answered Cancel)").arg(text));
    return false;
  }
  const auto hooks = current();
  if (hooks.question)
    return hooks.question(text);
  qCInfo(lcMessages).noquote() << "question (answered Cancel):" << text;
  return false;
}

TMessageHooks InstallMessageHooks(const TMessageHooks &hooks) {
  std::lock_guard lock(gHooksMutex);
  TMessageHooks previous = gHooks;
  gHooks = hooks;
  return previous;
}

TOutputHeld::TOutputHeld(bool engage) : FEngaged(engage) {
  if (FEngaged)
    ++tHeldDepth;
}

TOutputHeld::~TOutputHeld() {
  // FEngaged is tested first, so a scope that did not raise the depth does not lower it. With two
  // engaged scopes nested, the inner one takes 2 to 1 and leaves the queue alone.
  if (!FEngaged || --tHeldDepth > 0)
    return;
  // The output runs again: what was kept is shown now, oldest first. A message window's loop may
  // hold the output again and keep more; that span shows its own when it ends, so each text is
  // shown once, in the order it came.
  while (tHeldDepth == 0 && !tKept.empty()) {
    // Taken out before the hook runs, since the hook may itself change the queue.
    TKeptMessage m = std::move(tKept.front());
    tKept.pop_front();
    // An exception leaving a destructor would end the program and lose the later messages.
    try {
      if (m.error)
        showErr(m.text);
      else
        showMsg(m.text);
    } catch (const std::exception &e) {
      qCWarning(lcMessages).noquote() << "a kept message could not be shown:" << e.what() << m.text;
    } catch (...) {
      qCWarning(lcMessages).noquote() << "a kept message could not be shown:" << m.text;
    }
  }
}

bool TOutputHeld::Active() { return tHeldDepth > 0; }

void ReportModalWhileOutputHeld(const QString &what) {
  gModalsWhileHeld.fetch_add(1);
  qCCritical(lcMessages).noquote() << "while the output is held, no window may wait for the operator:" << what;
}

uint64_t ModalsWhileOutputHeld() { return gModalsWhileHeld.load(); }

TScopedMessageCapture::TScopedMessageCapture(bool questionAnswer) : answer(questionAnswer) {
  // The hooks point at this object, so nested captures must end in reverse order. answer is read
  // at each question and may be changed in between.
  FPrevious = InstallMessageHooks({[this](const QString &t) { errors << t; },
                                   [this](const QString &t) { messages << t; },
                                   [this](const QString &t) {
                                     questions << t;
                                     return answer;
                                   }});
}

TScopedMessageCapture::~TScopedMessageCapture() { InstallMessageHooks(FPrevious); }
