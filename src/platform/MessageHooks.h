#pragma once
// The three ways non-window code speaks to the operator: an error, a notice and an OK/Cancel
// question. The window layer installs modal dialogs; until then (and in a program without
// windows) they are logged and a question takes its default answer, Cancel. While the output is
// held (TOutputHeld) errors and notices wait for its end and questions take Cancel.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

using TErrHook = std::function<void(const QString &)>;
using TMsgHook = std::function<void(const QString &)>;
using TQuestionHook = std::function<bool(const QString &)>;

void pErr(const QString &text);
void pMsg(const QString &text);
bool fQuestion(const QString &text);

struct TMessageHooks {
  TErrHook err;
  TMsgHook msg;
  TQuestionHook question;
};

// Installs new hooks and returns the previous ones; an empty member means "log only".
TMessageHooks InstallMessageHooks(const TMessageHooks &hooks);

// A span of the calling thread during which the output does not run as it should: the output
// timer stopped while a show is replaced, an engine pause held, the desk still being made. No
// message may wait for the operator inside one, or the lights would wait for the click: pErr and
// pMsg keep their texts and show them, in order, when the last such span of the thread has ended;
// fQuestion takes its default answer (Cancel) at once. A question, or any modal window that opens
// inside such a span, is a fault of its caller: it is logged and counted
// (ModalsWhileOutputHeld), so that a test sees it.
class TOutputHeld {
public:
  // Not engaged, the scope does nothing (an engine pause inside a tick).
  explicit TOutputHeld(bool engage = true);
  ~TOutputHeld();
  TOutputHeld(const TOutputHeld &) = delete;
  TOutputHeld &operator=(const TOutputHeld &) = delete;

  // Whether the calling thread is inside such a span.
  static bool Active();

private:
  bool FEngaged;
};

// A question or modal window that came while the output was held: logged, counted, and (for a
// question) answered with its default instead of being asked.
void ReportModalWhileOutputHeld(const QString &what);
// How many came since the program started (any thread).
uint64_t ModalsWhileOutputHeld();

// Captures every message while it lives, then restores the previous hooks (for tests).
class TScopedMessageCapture {
public:
  explicit TScopedMessageCapture(bool questionAnswer = false);
  ~TScopedMessageCapture();
  TScopedMessageCapture(const TScopedMessageCapture &) = delete;
  TScopedMessageCapture &operator=(const TScopedMessageCapture &) = delete;

  QStringList errors;
  QStringList messages;
  QStringList questions;
  bool answer;

private:
  TMessageHooks FPrevious;
};
