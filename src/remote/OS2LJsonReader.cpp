/*
 * Checks and reads one JSON text by recursive descent, in a single pass over the bytes. The
 * methods share the position i: each starts at its first unread byte and leaves i just behind what
 * it accepted. Tokens are appended as they are met, so a failure can come after some were stored,
 * and ReadOS2LJson then empties the list. A false result travels straight up through all callers,
 * which is why every step is tested before the next one runs.
 */
#include "remote/OS2LJsonReader.h"

namespace {

class TReader {
public:
  // Keeps a pointer into the text and a reference to the token list, so both must outlive the
  // reader.
  TReader(const QByteArray &text, std::vector<TOS2LJsonToken> &tokens)
      : p(text.constData()), n(text.size()), out(tokens) {}

  bool Run() {
    blanks();
    if (!value(0))
      return false;
    blanks();
    if (i != n)
      return fail("text after the end of the value");
    return true;
  }

  QString Error;

private:
  bool fail(const char *what) {
    // Only the first message is kept, with the offset where reading stopped. Returning false lets
    // callers fail in one statement.
    if (Error.isEmpty())
      Error = QStringLiteral("%1 at offset %2").arg(QLatin1String(what)).arg(i);
    return false;
  }
  void blanks() {
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n'))
      ++i;
  }
  bool literal(const char *word, TOS2LJsonTokenKind kind) {
    // The bounds test comes before the read, so a word cut off by the end of the text, such as
    // "tru", fails here.
    for (qsizetype k = 0; word[k]; ++k, ++i)
      if (i >= n || p[i] != word[k])
        return fail("unknown word");
    out.push_back({kind, {}, 0});
    return true;
  }
  bool value(int depth) {
    if (i >= n)
      return fail("value expected");
    switch (p[i]) {
    case '{': return container(depth + 1, true);
    case '[': return container(depth + 1, false);
    case '"': {
      QString s;
      if (!string(s))
        return false;
      out.push_back({ojtString, s, 0});
      return true;
    }
    case 't': return literal("true", ojtTrue);
    case 'f': return literal("false", ojtFalse);
    case 'n': return literal("null", ojtNull);
    default: return number();
    }
  }
  // An object's members and an array's values are read by the same walk: a member only has its
  // name and a ':' before the value.
  bool container(int depth, bool members) {
    const char close = members ? '}' : ']';
    // The outermost container has depth 1, so 32 nested levels pass and the 33rd fails before any
    // deeper recursion.
    if (depth > OS2L_JSON_MAX_DEPTH)
      return fail("nested too deeply");
    ++i;  // '{' or '['
    blanks();
    // An empty container is accepted only here. After a comma the loop demands another member or
    // value, so "[1,]" fails.
    if (i < n && p[i] == close) {
      ++i;
      return true;
    }
    for (;;) {
      blanks();
      if (members && !memberName())
        return false;
      if (!value(depth))
        return false;
      blanks();
      if (i < n && p[i] == ',') {
        ++i;
        continue;
      }
      if (i < n && p[i] == close) {
        ++i;
        return true;
      }
      return fail(members ? "',' or '}' expected" : "',' or ']' expected");
    }
  }
  bool memberName() {
    if (i >= n || p[i] != '"')
      return fail("member name expected");
    QString key;
    if (!string(key))
      return false;
    // The key goes out before its value is read; consumers rely on this order to know where the
    // value belongs.
    out.push_back({ojtKey, key, 0});
    blanks();
    if (i >= n || p[i] != ':')
      return fail("':' expected");
    ++i;
    blanks();
    return true;
  }
  static int hex(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }
  bool string(QString &s) {
    ++i;  // '"'
    for (;;) {
      if (i >= n)
        return fail("unterminated string");
      // Where char is signed, bytes from 0x80 up would be negative without the cast and would fail
      // the control character test below.
      const unsigned char c = static_cast<unsigned char>(p[i++]);
      if (c == '"')
        return true;
      if (c < 0x20)
        return fail("control character in a string");
      if (c != '\\') {
        s += QChar(char16_t(c));
        continue;
      }
      if (i >= n)
        return fail("unterminated string");
      switch (p[i++]) {
      case '"': s += u'"'; break;
      case '\\': s += u'\\'; break;
      case '/': s += u'/'; break;
      case 'b': s += u'\b'; break;
      case 'f': s += u'\f'; break;
      case 'n': s += u'\n'; break;
      case 'r': s += u'\r'; break;
      case 't': s += u'\t'; break;
      case 'u': {
        // Makes sure all four digits are there before they are read.
        if (n - i < 4)
          return fail("bad \\u escape");
        int code = 0;
        for (int k = 0; k < 4; ++k) {
          const int h = hex(p[i + k]);
          if (h < 0)
            return fail("bad \\u escape");
          code = code * 16 + h;
        }
        i += 4;
        s += QChar(char16_t(code));
        break;
      }
      default: return fail("bad escape");
      }
    }
  }
  // True only if at least one digit was read, so "1." and "1e" are refused.
  bool digits() {
    const qsizetype start = i;
    while (i < n && p[i] >= '0' && p[i] <= '9')
      ++i;
    return i > start;
  }
  bool number() {
    const qsizetype start = i;
    // value() has already checked that a byte is left. Any byte that starts no other kind of value
    // ends up here too, and "value expected" is its message.
    if (p[i] == '-')
      ++i;
    // A leading 0 stands alone: in "012" the number ends after the 0, and the caller then fails on
    // the "1".
    if (i < n && p[i] == '0')
      ++i;
    else if (!digits())
      return fail("value expected");
    if (i < n && p[i] == '.') {
      ++i;
      if (!digits())
        return fail("digits expected after '.'");
    }
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
      ++i;
      if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
      if (!digits())
        return fail("digits expected in the exponent");
    }
    // Qt's conversion ignores the process locale (strtod would read "," under some locales).
    out.push_back({ojtNumber, {}, QByteArray(p + start, i - start).toDouble()});
    return true;
  }

  const char *p;
  qsizetype n;
  qsizetype i = 0;
  std::vector<TOS2LJsonToken> &out;
};

}  // namespace

bool ReadOS2LJson(const QByteArray &text, std::vector<TOS2LJsonToken> &tokens, QString *error) {
  tokens.clear();
  TReader reader(text, tokens);
  if (reader.Run())
    return true;
  // Drops the tokens gathered before the fault, so a caller can't act on half a text.
  tokens.clear();
  if (error)
    *error = reader.Error;
  return false;
}
