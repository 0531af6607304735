#pragma once
// The questions the LED panel and its windows ask the operator: a line of text (a name), a
// yes/no question and a preset from a list. Tests set the hooks; unset hooks show the program's
// dialogs.
//
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TLedAskHooks {
  // Caption, prompt, value in and out; false: cancelled.
  std::function<bool(const QString &caption, const QString &prompt, QString &value)> Text;
  std::function<bool(const QString &question)> YesNo;
  // The presets to choose from; the chosen one, or false (cancelled or nothing chosen).
  std::function<bool(const QStringList &presets, QString &chosen)> Preset;
  // A show file to import from (start folder); empty: cancelled.
  std::function<QString(const QString &folder)> ImportFileName;
};

bool LedAskText(const TLedAskHooks &hooks, QWidget *parent, const QString &caption, const QString &prompt,
                QString &value);
bool LedAskYesNo(const TLedAskHooks &hooks, const QString &question);

// Asks for a new name (starting from current) until accept takes it: the answer is filtered
// and trimmed, an empty one asks again, a refused one shows lSetUpListExistInList and asks
// again; cancel gives up.
void LedAskNewName(const TLedAskHooks &hooks, QWidget *parent, const QString &caption, const QString &prompt,
                   const QString &current, const std::function<bool(const QString &name)> &accept);
