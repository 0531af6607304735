/*
 * Converts numbers to and from text, and trims, compares and escapes text, by fixed rules that do
 * not follow the locale. Integer parsing goes through scanInteger, which yields magnitude, sign
 * and base; the Try functions then apply the 32-bit or 64-bit range and write their result only on
 * success. StrToInt and StrToIntDef build on TryStrToInt and add an exception or a default.
 * FloatToStrXml rearranges the digits of a printed exponent form, and TryXmlToFloat checks the
 * shape before it converts.
 */
#include "platform/Rtl.h"
#include "platform/RtlChecked.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

// nearbyint follows the current rounding mode; half to even is the default one.
int64_t Round(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// Clamped: NaN gives 0, values beyond int64 its nearest limit (RtlChecked.h).
int64_t Trunc(double value) { return TruncTo<int64_t>(value); }

namespace {

// The integer text form: leading blanks, an optional sign, then decimal digits or "$" (or "0x")
// and hexadecimal digits, nothing after. Gives the magnitude, which may not exceed the limit of
// its base, and whether it was negative or hexadecimal.
bool scanInteger(const QString &text, uint64_t hexLimit, uint64_t decimalLimit, uint64_t &magnitude, bool &negative,
                 bool &hex) {
  int i = 0;
  const int n = text.size();
  while (i < n && text[i].unicode() <= ' ')
    ++i;
  negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  hex = false;
  if (i < n && text[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Empty text, a lone sign or a bare "$" ends here, as no digit follows.
  if (i >= n)
    return false;
  const uint64_t base = hex ? 16 : 10, limit = hex ? hexLimit : decimalLimit;
  uint64_t v = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    const int d = (c >= '0' && c <= '9')             ? c - '0'
                  : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                  : -1;
    // Tests for overflow before multiplying. With the decimal limit 2147483648 and v = 214748364,
    // the digit 8 gives the bound 214748364 and passes, while 9 gives 214748363 and fails. The
    // test for d < 0 must come first, as the cast would turn -1 into a huge number.
    if (d < 0 || v > (limit - static_cast<uint64_t>(d)) / base)
      return false;
    v = v * base + static_cast<uint64_t>(d);
  }
  magnitude = v;
  return true;
}

} // namespace

bool TryStrToInt(const QString &text, int32_t &value) {
  uint64_t v = 0;
  bool negative = false, hex = false;
  // Hexadecimal: up to 8 digits, taken as the 32-bit pattern; decimal: the 32-bit range.
  if (!scanInteger(text, 0xFFFFFFFFull, uint64_t(std::numeric_limits<int32_t>::max()) + 1, v, negative, hex))
    return false;
  // The sign is applied to the bit pattern, modulo 2^32: "$FFFFFFFF" and "-$1" both give -1.
  if (hex) {
    uint32_t u = static_cast<uint32_t>(v);
    if (negative)
      u = 0u - u;
    value = static_cast<int32_t>(u);
    return true;
  }
  // The scan limit is one above the maximum so that "-2147483648" gets through; the same digits
  // without the minus are refused here.
  if (!negative && v > uint64_t(std::numeric_limits<int32_t>::max()))
    return false;
  // Negated in 64 bits, because the magnitude 2147483648 does not fit an int32_t.
  value = static_cast<int32_t>(negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
  return true;
}

int32_t StrToInt(const QString &text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString(), text, false);
  return v;
}

bool TryStrToInt64(const QString &text, int64_t &value) {
  uint64_t v = 0;
  bool negative = false, hex = false;
  if (!scanInteger(text, std::numeric_limits<uint64_t>::max(), uint64_t(std::numeric_limits<int64_t>::max()) + 1, v,
                   negative, hex))
    return false;
  if (!hex && !negative && v > uint64_t(std::numeric_limits<int64_t>::max()))
    return false;
  // Subtracting as unsigned wraps modulo 2^64, so the magnitude 2^63 becomes the smallest int64_t
  // without a signed overflow.
  value = static_cast<int64_t>(negative ? 0u - v : v);
  return true;
}

int32_t StrToIntDef(const QString &text, int32_t def) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : def;
}

QString FloatToStrXml(double value) {
  if (std::isnan(value))
    return QStringLiteral("NAN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Negative zero compares equal as well, so it loses its sign.
  if (value == 0)
    return QStringLiteral("0");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value); // [-]d.dddddddddddddde[+-]xx: 15 digits
  const char *p = buf;
  QString sign;
  if (*p == '-') {
    sign = QStringLiteral("-");
    ++p;
  }
  QString digits;
  digits += QLatin1Char(*p++);
  ++p; // the point
  while (*p != 'e')
    digits += QLatin1Char(*p++);
  ++p;
  const int exponent = std::atoi(p);
  // Drops the padding zeros but keeps one digit: 1200 prints as 1.20000000000000e+03 and leaves
  // "12" with exponent 3.
  while (digits.size() > 1 && digits.endsWith(u'0'))
    digits.chop(1);
  // Plain form covers exponents -5 to 14: 0.00001 stays "0.00001" and 0.000001 becomes "1E-6";
  // 1e14 is written out and 1e15 becomes "1E15".
  if (exponent >= 15 || exponent < -5) {
    QString s = sign + digits.left(1);
    if (digits.size() > 1)
      s += u'.' + digits.mid(1);
    return s + u'E' + QString::number(exponent);
  }
  // 0.00123 has digits "123" and exponent -3, so two zeros go after the point.
  if (exponent < 0)
    return sign + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
  // The whole part needs exponent + 1 digits. For 1200, "12" is filled up to "1200"; for 12.5,
  // "125" with exponent 1 splits into "12" and "5".
  QString intPart = digits.left(exponent + 1);
  if (intPart.size() < exponent + 1)
    intPart += QString(exponent + 1 - intPart.size(), u'0');
  const QString frac = digits.mid(exponent + 1);
  return frac.isEmpty() ? sign + intPart : sign + intPart + u'.' + frac;
}

bool TryXmlToFloat(const QString &text, double &value) {
  QString t = text;
  // "1,5" reads as 1.5, while "1,234.5" now holds two points and fails the shape check.
  t.replace(u',', u'.');
  int i = 0, n = t.size();
  while (i < n && t[i] == u' ')
    ++i;
  while (n > i && t[n - 1] == u' ')
    --n;
  if (i >= n)
    return false;
  // Validate the shape first: sign, digits, at most one point, optional exponent.
  int j = i;
  if (t[j] == u'+' || t[j] == u'-')
    ++j;
  int mantissaDigits = 0;
  bool point = false;
  for (; j < n; ++j) {
    const char16_t c = t[j].unicode();
    if (c >= '0' && c <= '9')
      ++mantissaDigits;
    else if (c == '.' && !point)
      point = true;
    else
      break;
  }
  // ".5" and "5." have a digit and pass; a lone point does not, nor do words such as "NAN" and
  // "INF", which from_chars would accept.
  if (mantissaDigits == 0)
    return false;
  if (j < n && (t[j] == u'e' || t[j] == u'E')) {
    ++j;
    if (j < n && (t[j] == u'+' || t[j] == u'-'))
      ++j;
    int expDigits = 0;
    for (; j < n && t[j] >= u'0' && t[j] <= u'9'; ++j)
      ++expDigits;
    if (expDigits == 0)
      return false;
  }
  if (j != n)
    return false;
  // from_chars is locale-free (strtod would follow LC_NUMERIC); it takes no leading "+".
  QByteArray latin = t.mid(i, n - i).toLatin1();
  if (latin.startsWith('+'))
    latin.remove(0, 1);
  double v = 0;
  // A well-formed number can still fail here: "1E999" is out of range, and value stays untouched.
  const auto [end, ec] = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
  if (ec != std::errc() || end != latin.constData() + latin.size())
    return false;
  value = v;
  return true;
}

QString TrimText(const QString &text) {
  int b = 0, e = text.size();
  while (b < e && text[b].unicode() <= ' ')
    ++b;
  while (e > b && text[e - 1].unicode() <= ' ')
    --e;
  return text.mid(b, e - b);
}

bool SameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int CompareText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive); }

QString JsonEscaped(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'"': out += QLatin1String("\\\""); break;
    case u'\\': out += QLatin1String("\\\\"); break;
    case u'\n': out += QLatin1String("\\n"); break;
    case u'\r': out += QLatin1String("\\r"); break;
    case u'\t': out += QLatin1String("\\t"); break;
    default:
      if (c.unicode() < 0x20)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        out += c;
    }
  }
  return out;
}

QString UpperCaseAZ(const QString &text) {
  QString s = text;
  for (QChar &c : s)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return s;
}

// Unlike SameText, which folds every letter Qt knows, this treats "É" and "é" as different. The
// length test also keeps b[i] within range.
bool SameTextAZ(const QString &a, const QString &b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'A' && x <= u'Z')
      x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z')
      y = static_cast<char16_t>(y + 32);
    if (x != y)
      return false;
  }
  return true;
}
