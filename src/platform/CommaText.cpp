/*
 * Splits delimited text into items and joins items back into such text, doubling a quote character
 * inside quoted items. Without strictDelimiter, blanks around items are skipped and also separate
 * unquoted ones, so the joining side quotes items that contain them. With it, blanks are ordinary
 * characters.
 */
#include "platform/CommaText.h"

namespace {
inline bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }
} // namespace

QString QuotedStr(const QString &text, QChar quote) {
  QString out;
  out.reserve(text.size() + 2);
  out += quote;
  for (QChar c : text) {
    out += c;
    if (c == quote)
      out += quote;
  }
  out += quote;
  return out;
}

QStringList DelimitedTextToList(const QString &text, QChar delimiter, QChar quote, bool strictDelimiter) {
  QStringList items;
  const int n = text.size();
  int p = 0;
  auto at = [&](int i) { return i < n ? text[i] : QChar(u'\0'); };
  if (!strictDelimiter)
    while (p < n && isBlank(text[p]))
      ++p;
  // A null character ends the parsing here, even with text left after it.
  while (p < n && at(p) != QChar(u'\0')) {
    QString item;
    if (at(p) == quote) {
      ++p;
      while (p < n) {
        if (text[p] == quote) {
          // A doubled quote stands for one, so "a""b" yields a"b; without a closing quote the item
          // runs to the end of the text.
          if (at(p + 1) == quote) {
            item += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const int start = p;
      while (p < n && at(p) != delimiter && at(p) != QChar(u'\0') &&
             (strictDelimiter || text[p].unicode() > ' '))
        ++p;
      item = text.mid(start, p - start);
    }
    items << item;
    if (!strictDelimiter)
      while (p < n && isBlank(text[p]))
        ++p;
    if (p < n && text[p] == delimiter) {
      // The loop would stop before an empty last item, so it is added here: "a," gives "a" and "".
      if (p + 1 >= n)
        items << QString();
      ++p;
      if (!strictDelimiter)
        while (p < n && isBlank(text[p]))
          ++p;
    }
  }
  return items;
}

QString ListToDelimitedText(const QStringList &items, QChar delimiter, QChar quote, bool strictDelimiter) {
  // A lone empty item is written as two quotes, since empty text would read back as no items.
  if (items.size() == 1 && items.first().isEmpty())
    return QString(2, quote);
  QString out;
  for (int i = 0; i < items.size(); ++i) {
    const QString &s = items[i];
    bool needsQuote = false;
    for (QChar c : s) {
      if (c.unicode() == 0)
        break;
      if (c == quote || c == delimiter || (!strictDelimiter && c.unicode() <= ' ')) {
        needsQuote = true;
        break;
      }
    }
    if (i > 0)
      out += delimiter;
    out += needsQuote ? QuotedStr(s, quote) : s;
  }
  return out;
}
