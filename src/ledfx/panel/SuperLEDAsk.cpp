/*
 * Sends each question to a hook or a dialog; the name loop is built on LedAskText, so hooked
 * answers pass the same filtering and checks as typed ones.
 */
#include "ledfx/panel/SuperLEDAsk.h"

#include "platform/MessageHooks.h"
#include "model/DMXPublic.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"

bool LedAskText(const TLedAskHooks &hooks, QWidget *parent, const QString &caption, const QString &prompt,
                QString &value) {
  if (hooks.Text)
    return hooks.Text(caption, prompt, value);
  return InputDialogQuery(parent, caption, prompt, value);
}

bool LedAskYesNo(const TLedAskHooks &hooks, const QString &question) {
  return hooks.YesNo ? hooks.YesNo(question) : fQuestion(question);
}

void LedAskNewName(const TLedAskHooks &hooks, QWidget *parent, const QString &caption, const QString &prompt,
                   const QString &current, const std::function<bool(const QString &name)> &accept) {
  // Lives outside the loop, so after a refusal the next prompt starts from the last answer instead
  // of from current.
  QString value = current;
  for (;;) {
    if (!LedAskText(hooks, parent, caption, prompt, value))
      return;
    const QString name = clear(value).trimmed();
    if (name.isEmpty())
      continue;
    if (accept(name))
      return;
    pErr(lSetUpListExistInList);
  }
}
