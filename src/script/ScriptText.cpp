/*
 * Turns Qt text into one byte per character and back through one shared table for 0x80..0x9F:
 * encoding searches it and decoding indexes it, so changing an entry affects both directions.
 */
#include "script/ScriptText.h"

namespace {

// Unicode of the bytes 0x80..0x9F; the five unassigned bytes stand for themselves.
const char16_t k1252High[32] = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToByte(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
  // U+20AC is found at index 0 and gives 0x80; a lone surrogate matches no entry and falls through
  // to '?'.
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == u) return char(0x80 + i);
  return '?';
}

} // namespace

QByteArray ToScriptCodePage(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text.at(i).unicode();
    // The bound is tested before at(i + 1), which must stay inside the text.
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
      ++i;
      out.append('?');
      continue;
    }
    out.append(ToByte(u));
  }
  return out;
}

QString FromScriptCodePage(const QByteArray& text) {
  QString out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    out.append(QChar(b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : char16_t(b)));
  }
  return out;
}
