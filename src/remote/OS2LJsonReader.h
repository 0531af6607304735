#pragma once
// A small JSON reader for OS2L lines: it walks one JSON text and reports its keys and scalar
// values in document order, which is what the OS2L commands need (the last key seen decides
// where a value goes). A document reader cannot serve here: it keeps an object's members in key
// order and folds repeated keys.
//
// Each byte is one character (Latin-1), as the ring entries hold them. Strings are decoded
// (escapes, \uXXXX); numbers follow JSON's grammar. Nesting is walked through up to
// OS2L_JSON_MAX_DEPTH levels; a deeper text counts as malformed, so a hostile line cannot
// exhaust the stack. Nothing is reported for a malformed text: the whole text is checked first.

#include <QByteArray>
#include <QString>
#include <vector>

inline constexpr int OS2L_JSON_MAX_DEPTH = 32;

enum TOS2LJsonTokenKind {
  ojtKey,     // a member name; Text holds it
  ojtString,  // Text holds the decoded string
  ojtNumber,  // Number holds the value
  ojtTrue,
  ojtFalse,
  ojtNull,
};

struct TOS2LJsonToken {
  TOS2LJsonTokenKind Kind = ojtNull;
  QString Text;
  double Number = 0;
};

// Reads exactly one JSON value (blanks around it allowed) into `tokens` (cleared first). False
// for a malformed text, with `error` (when given) naming the fault and its byte offset; the
// tokens are then empty.
bool ReadOS2LJson(const QByteArray &text, std::vector<TOS2LJsonToken> &tokens, QString *error = nullptr);
