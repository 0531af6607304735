#pragma once
// One row of a UI text table as the generated units list it: the text's name, its variable, and
// whether Portuguese and Spanish have a value of their own (without one the English value stays).

#include <QString>

struct TUITextEntry {
  const char *name;
  QString *text;
  bool hasPortuguese;
  bool hasSpanish;
};
