#pragma once
// The three ways non-window code speaks to the operator: an error, a notice and an OK/Cancel
// question. The window layer installs modal dialogs; until then (and in a program without
// windows) they are logged and a question takes its default answer, Cancel.

#include <QString>
#include <QStringList>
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
