/*
 * Converts text to and from Windows-1252 one character at a time, the string functions looping
 * over the single-character ones. Only 0x80..0x9F goes through the table, because every other byte
 * equals its code point.
 */
#include "platform/CodePage.h"

namespace {
// The characters 0x80..0x9F of Windows-1252; 0 where the code page defines nothing.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QChar FromCodePage1252Char(unsigned char b) {
  // Byte 0x80 becomes U+20AC; 0x81 has a 0 entry, so it falls through and becomes U+0081.
  if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
    return QChar(kHigh[b - 0x80]);
  return QChar(static_cast<char16_t>(b));
}

char ToCodePage1252Char(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
    return static_cast<char>(u);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u && u != 0)
      return static_cast<char>(0x80 + i);
  // Reached only when the table search found nothing: U+0081 goes back to byte 0x81, but U+0080
  // ends as "?" because slot 0x80 belongs to U+20AC.
  if (u >= 0x80 && u <= 0x9F) // undefined slots map to themselves
    for (int i = 0; i < 32; ++i)
      if (kHigh[i] == 0 && 0x80 + i == u)
        return static_cast<char>(u);
  return '?';
}

QByteArray ToCodePage1252(const QString &text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    // A surrogate pair is one character the code page cannot hold: one "?".
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += '?';
      ++i;
      continue;
    }
    out += ToCodePage1252Char(text[i]);
  }
  return out;
}

QString FromCodePage1252(const QByteArray &bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes)
    out += FromCodePage1252Char(static_cast<unsigned char>(b));
  return out;
}
