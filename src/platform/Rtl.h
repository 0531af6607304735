#pragma once
// Number and text semantics that stored files and results depend on: the rules of the runtime
// library the desk's formats were first written with. Every unit uses these, never its own copy.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

// Raised where a text must be a number and is not (the caller reports it). what() is the English
// the log keeps; Text, when the thrower gives it, is the text that is no number, so that the
// operator can be told in the desk's language.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  EConvertError(const std::string &what, const QString &text, bool floating)
      : std::runtime_error(what), Text(text), Floating(floating) {}
  QString Text;
  bool Floating = false;  // a floating point number was asked for, otherwise an integer
};

// Rounds half to even: Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2.
int64_t Round(double value);
// Truncates toward zero.
int64_t Trunc(double value);
// Integer division truncating toward zero (C++'s own), named for readers of the formulas.
constexpr int32_t IntDiv(int32_t a, int32_t b) { return a / b; }

// Text to 32-bit integer: optional leading blanks, an optional sign, decimal digits, or "$"
// (or "0x") followed by up to 8 hexadecimal digits. A trailing blank is not accepted.
bool TryStrToInt(const QString &text, int32_t &value);
int32_t StrToInt(const QString &text); // throws EConvertError
int32_t StrToIntDef(const QString &text, int32_t def);
// The same for 64-bit integers (up to 16 hexadecimal digits).
bool TryStrToInt64(const QString &text, int64_t &value);

// Float text of the stored formats: at most 15 significant digits, the shortest form, "."
// as decimal separator whatever the locale, exponent form ("1E20", "1.5E-6") for very large or
// small magnitudes.
QString FloatToStrXml(double value);
// Reads a float written with "." or "," (not both); leading and trailing blanks allowed.
bool TryXmlToFloat(const QString &text, double &value);

// Trim as the stored formats do: blanks and control characters at both ends.
QString TrimText(const QString &text);

// Names (fixtures, scenes, scripts, keys) compare without regard to letter case.
bool SameText(const QString &a, const QString &b);
int CompareText(const QString &a, const QString &b);

// Upper case of the letters a-z only; every other character stays as it is (the platform's
// plain UpperCase).
QString UpperCaseAZ(const QString &text);
// Compares the letters a..z without regard to case; every other character must match exactly.
bool SameTextAZ(const QString &a, const QString &b);
// Text of a JSON string value without its quotes (quotes, backslashes and control characters
// escaped; ordinary names unchanged).
QString JsonEscaped(const QString &text);
