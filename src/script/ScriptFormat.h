#pragma once
// Number and text conversions of the script built-ins, locale-independent (8-bit text).
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

// FloatToStr: up to 15 significant digits, "." as decimal separator, exponent form ("1E20",
// "1.5E-7") outside 1E-5 .. 1E15, "NAN"/"INF" never occur in scripts.
QByteArray ScriptFloatToStr(double v);
// StrToInt: leading blanks, an optional sign, decimal digits or "$" and hex digits; anything
// else (trailing blanks too) fails. The value must fit the 32-bit Integer.
bool ScriptStrToInt(const QByteArray& s, int32_t* out);
bool ScriptStrToFloat(const QByteArray& s, double* out);
// IntToHex: upper-case hex of the value at the given width in bits, at least `digits` digits.
QByteArray ScriptIntToHex(int64_t v, int digits, bool is64);

// One value of a Format call.
struct ScriptFormatValue {
  enum Kind { fvInt, fvReal, fvString } K = fvInt;
  int64_t I = 0;
  double R = 0;
  QByteArray S;
};
// Format with %d %x %s %f %.nf %nd %-nd %% (and width/precision on each). Returns false with
// an empty result for a bad specifier or a value of the wrong kind. `grow`, when given, is told
// the size of every piece before it is appended and may throw to stop a text that grows too
// long or costs too much.
bool ScriptFormat(const QByteArray& fmt, const std::vector<ScriptFormatValue>& values,
                  QByteArray* out, const std::function<void(qsizetype)>& grow = {});
// Fixed notation with `decimals` digits after the point, rounded half away from zero on the
// exact value (as the dialect's Format and FloatToStrF do; printf rounds exact halves to even).
QByteArray ScriptFormatFixed(double v, int decimals);
