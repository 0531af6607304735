#pragma once
// A window's table of button captions from the language tables: each control by its object name,
// its text's variable and the built-in English used while the tables are not read. The window
// takes a caption when it makes a control and sets them all again when the language changes.

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <span>

#include "ui/TextOr.h"

struct TCaptionEntry {
  const char *control;
  const QString *text;
  const char *english;
};

// The caption of the named control, or the empty text when the table lists no such control.
inline QString CaptionOf(std::span<const TCaptionEntry> table, const char *control) {
  for (const TCaptionEntry &c : table)
    if (qstrcmp(c.control, control) == 0)
      return TextOr(*c.text, c.english);
  return {};
}

// Sets the caption of every listed button `owner` holds.
inline void ApplyCaptions(QWidget &owner, std::span<const TCaptionEntry> table) {
  for (const TCaptionEntry &c : table)
    if (auto *b = owner.findChild<QAbstractButton *>(QLatin1String(c.control)))
      b->setText(TextOr(*c.text, c.english));
}
