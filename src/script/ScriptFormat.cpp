/*
 * Converts numbers to text and back, and expands `%` format strings. The functions share no state.
 * The two parsers return false and leave `*out` untouched on bad text, while ScriptFormat empties
 * its output on failure. ScriptFormat builds hex and fixed-point fields with ScriptIntToHex and
 * ScriptFormatFixed, and the latter hands infinities and NaN to ScriptFloatToStr.
 */
#include "script/ScriptFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QByteArray ScriptFloatToStr(double v) {
  // Also catches negative zero, which would otherwise get a minus sign.
  if (v == 0) return "0";
  if (std::isnan(v)) return "Nan";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.ddddddddddddddde[+-]XX: 15 digits
  const char* e = std::strchr(buf, 'e');
  const int exp = std::atoi(e + 1);
  QByteArray digits;
  for (const char* p = buf; p < e; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);
  QByteArray out = v < 0 ? "-" : "";
  // 1e15 becomes `1E15` and 1.5e-7 becomes `1.5E-7`; exponents from -5 to 14 are written out
  // plainly.
  if (exp >= 15 || exp < -5) {
    out += digits.left(1);
    if (digits.size() > 1) out += "." + digits.mid(1);
    out += "E" + QByteArray::number(exp);
    return out;
  }
  if (exp < 0) {
    out += "0." + QByteArray(-exp - 1, '0') + digits;
    return out;
  }
  // The point falls after exp + 1 digits: 1200 has digits `12` and exp 3, so two zeros are added;
  // 1234.5 has `12345` and exp 3, giving `1234.5`.
  if (digits.size() <= exp + 1) {
    out += digits + QByteArray(exp + 1 - digits.size(), '0');
  } else {
    out += digits.left(exp + 1) + "." + digits.mid(exp + 1);
  }
  return out;
}

bool ScriptStrToInt(const QByteArray& s, int32_t* out) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A lone sign, `$` or `0x` has no digits and is refused, as is empty text.
  if (i >= s.size()) return false;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * uint64_t(base) + uint64_t(d);
    // Checked after each digit, so `v` cannot overflow 64 bits. Decimal lets 0x80000000 through
    // because -2147483648 needs it; the same value without a minus is refused after the loop.
    if (v > (base == 16 ? 0xFFFFFFFFull : 0x80000000ull)) return false;
  }
  if (base == 16) {
    // Hex covers all 32 bits and wraps: `$FFFFFFFF` gives -1.
    const int32_t r = int32_t(uint32_t(v));
    *out = neg ? int32_t(0u - uint32_t(r)) : r;
    return true;
  }
  if (!neg && v > 0x7FFFFFFFull) return false;
  *out = neg ? int32_t(-int64_t(v)) : int32_t(v);
  return true;
}

bool ScriptStrToFloat(const QByteArray& s, double* out) {
  const QByteArray t = s.trimmed();
  if (t.isEmpty() || t.size() > 400) return false;
  // Keeps out the words and hex floats that strtod would accept, such as `inf`, `nan` and `0x1p3`.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  char* end = nullptr;
  const double v = std::strtod(t.constData(), &end);
  // The whole text must be consumed, which refuses `1.5.2` and `1e`; an overflow such as `1e999`
  // fails the finite test.
  if (end != t.constData() + t.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

QByteArray ScriptIntToHex(int64_t v, int digits, bool is64) {
  // Going through uint32_t drops the sign extension, so a 32-bit -1 prints as FFFFFFFF, not as
  // sixteen digits.
  const uint64_t u = is64 ? uint64_t(v) : uint64_t(uint32_t(v));
  QByteArray h = QByteArray::number(qulonglong(u), 16).toUpper();
  digits = std::min(digits, 32);
  if (h.size() < digits) h = QByteArray(digits - h.size(), '0') + h;
  return h;
}

QByteArray ScriptFormatFixed(double v, int decimals) {
  if (!std::isfinite(v)) return ScriptFloatToStr(v);
  // The exact decimal expansion of a double ends within 1074 fraction digits, at most as many
  // as its binary fraction has bits: print that many and round the text.
  int exp = 0;
  std::frexp(v, &exp);
  // A double has 53 significant bits, so at most 53 - exp of them lie after the binary point.
  const int exact = std::clamp(53 - exp, 0, 1100);
  char buf[1500];
  const int len = std::snprintf(buf, sizeof buf, "%.*f", std::max(exact, decimals), std::fabs(v));
  QByteArray digits(buf, std::clamp(len, 0, int(sizeof buf) - 1));
  const qsizetype point = digits.indexOf('.');
  if (point >= 0 && digits.size() - point - 1 > decimals) {
    // The digits are exact, so looking at the first dropped one is enough. Ties go away from zero:
    // 0.125 to 2 decimals gives 0.13.
    const bool up = digits[point + 1 + decimals] >= '5';
    digits.truncate(decimals > 0 ? point + 1 + decimals : point);
    // Carries leftwards through nines: 9.5 to 0 decimals is cut to `9`, turns into `0`, then gets
    // a leading 1, giving `10`.
    for (qsizetype i = digits.size() - 1; up; --i) {
      if (i < 0) {
        digits.prepend('1');
        break;
      }
      if (digits[i] == '.') continue;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        digits[i] = char(digits[i] + 1);
        break;
      }
    }
  }
  // A negative value that rounds to zero loses its sign: -0.001 to 2 decimals is `0.00`.
  const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
  return v < 0 && !zero ? "-" + digits : digits;
}

bool ScriptFormat(const QByteArray& f, const std::vector<ScriptFormatValue>& values,
                  QByteArray* out, const std::function<void(qsizetype)>& grow) {
  out->clear();
  // All output passes through here, so `grow` hears of each piece's size before it is added.
  const auto append = [&](const char* p, qsizetype n) {
    if (grow) grow(n);
    out->append(p, n);
  };
  size_t next = 0;
  for (qsizetype i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      qsizetype end = f.indexOf('%', i);
      if (end < 0) end = f.size();
      append(f.constData() + i, end - i);
      // The loop's own increment then lands on the `%` or the end.
      i = end - 1;
      continue;
    }
    ++i;
    if (i < f.size() && f[i] == '%') {
      append("%", 1);
      continue;
    }
    bool left = false;
    if (i < f.size() && f[i] == '-') {
      left = true;
      ++i;
    }
    // A `prec` of -1 means none was given, which differs from an explicit 0.
    int width = 0, prec = -1;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9' && width < 1000) width = width * 10 + (f[i++] - '0');
    if (i < f.size() && f[i] == '.') {
      ++i;
      prec = 0;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9' && prec < 1000) prec = prec * 10 + (f[i++] - '0');
    }
    // Fails when the format ends inside a specifier or the values run out; surplus values are
    // ignored.
    if (i >= f.size() || next >= values.size()) {
      out->clear();
      return false;
    }
    width = std::min(width, 1000);
    // Setting this bit lowercases a letter, so `%D` works like `%d`.
    const char conv = char(f[i] | 0x20);
    const ScriptFormatValue& v = values[next++];
    QByteArray text;
    if ((conv == 'd' || conv == 'x') && v.K == ScriptFormatValue::fvInt) {
      if (conv == 'd') {
        text = QByteArray::number(qlonglong(std::llabs(v.I)));
        if (prec > 0 && text.size() < prec) text = QByteArray(prec - text.size(), '0') + text;
        // The sign goes on after the zero padding: -5 with `%.3d` gives `-005`.
        if (v.I < 0) text = "-" + text;
      } else {
        text = ScriptIntToHex(v.I, prec > 0 ? prec : 1, v.I < INT32_MIN || v.I > UINT32_MAX);
      }
    } else if (conv == 'f' && v.K == ScriptFormatValue::fvReal) {
      text = ScriptFormatFixed(v.R, prec < 0 ? 2 : std::min(prec, 18));
    } else if (conv == 's' && v.K == ScriptFormatValue::fvString) {
      text = prec >= 0 ? v.S.left(prec) : v.S;
    } else {
      out->clear();
      return false;
    }
    // Width only pads, counting the sign, and never shortens the text.
    if (text.size() < width) {
      const QByteArray pad(width - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    append(text.constData(), text.size());
  }
  return true;
}
