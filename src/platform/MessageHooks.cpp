#include "platform/MessageHooks.h"

#include <QLoggingCategory>
#include <QStringList>
#include <mutex>

Q_LOGGING_CATEGORY(lcMessages, "veltrano.messages")

namespace {
std::mutex gHooksMutex;
TMessageHooks gHooks;

TMessageHooks current() {
  std::lock_guard lock(gHooksMutex);
  return gHooks;
}
} // namespace

void pErr(const QString &text) {
  const auto hooks = current();
  if (hooks.err)
    hooks.err(text);
  else
    qCWarning(lcMessages).noquote() << "error:" << text;
}

void pMsg(const QString &text) {
  const auto hooks = current();
  if (hooks.msg)
    hooks.msg(text);
  else
    qCInfo(lcMessages).noquote() << "notice:" << text;
}

bool fQuestion(const QString &text) {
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

TScopedMessageCapture::TScopedMessageCapture(bool questionAnswer) : answer(questionAnswer) {
  FPrevious = InstallMessageHooks({[this](const QString &t) { errors << t; },
                                   [this](const QString &t) { messages << t; },
                                   [this](const QString &t) {
                                     questions << t;
                                     return answer;
                                   }});
}

TScopedMessageCapture::~TScopedMessageCapture() { InstallMessageHooks(FPrevious); }
