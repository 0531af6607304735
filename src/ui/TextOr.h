#pragma once
// A caption from the language tables, or the built-in English one while the table has none (a
// window made before the tables were read, or a text the active language leaves empty).
#include <QString>

inline QString TextOr(const QString &text, const char *fallback) {
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}
