/*
 * Formats one line of script at a time in two passes. The first marks words and numbers wherever
 * they match; the second scans for strings and comments and paints over those marks, so a keyword
 * inside either loses its colour. A comment left open is carried to the next line through the
 * block state.
 */
#include "ui/ScriptHighlighter.h"

namespace {
// Block states: which multi-line comment is open at the end of a line.
enum { kScriptHlNoComment = -1, kScriptHlBrace = 1, kScriptHlParen = 2 };
} // namespace

TScriptHighlighter::TScriptHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document),
      FWords(QStringLiteral(
                 "\\b(and|array|begin|case|const|div|do|downto|else|end|for|function|if|in|mod|nil|not|of|or|"
                 "procedure|program|record|repeat|shl|shr|string|then|to|type|until|uses|var|while|with|xor|"
                 "true|false|integer|byte|word|cardinal|boolean|char|double|single|extended)\\b"),
             QRegularExpression::CaseInsensitiveOption),
      FNumbers(QStringLiteral("\\b(\\d+(\\.\\d+)?|\\$[0-9A-Fa-f]+)\\b")), FStrings(QStringLiteral("'[^']*'")) {
  FWordFormat.setFontWeight(QFont::Bold);
  FWordFormat.setForeground(QColor(0, 0, 128));
  FNumberFormat.setForeground(QColor(0, 128, 128));
  FStringFormat.setForeground(QColor(128, 0, 128));
  FCommentFormat.setForeground(QColor(0, 128, 0));
  FCommentFormat.setFontItalic(true);
}

void TScriptHighlighter::highlightBlock(const QString &text) {
  for (const QRegularExpression *re : {&FWords, &FNumbers})
    for (auto it = re->globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), re == &FWords ? FWordFormat : FNumberFormat);
    }
  // Strings and comments, left to right, so that a comment sign inside a string stays text.
  int state = previousBlockState();
  qsizetype i = 0;
  const qsizetype n = text.size();
  const auto closeComment = [&](qsizetype from, int kind, qsizetype opener) {
    const QString end = kind == kScriptHlBrace ? QStringLiteral("}") : QStringLiteral("*)");
    // The search starts after the opener, so that the star of "(*)" does not also close it: from 0
    // with opener 2, the "*)" at 1 is skipped. A continued line has no opener and passes 0.
    const qsizetype at = text.indexOf(end, from + opener);
    const qsizetype stop = at < 0 ? n : at + end.size();
    setFormat(int(from), int(stop - from), FCommentFormat);
    state = at < 0 ? kind : kScriptHlNoComment;
    return stop;
  };
  // The first line has no predecessor and gets -1 from Qt, the same value as no open comment.
  if (state == kScriptHlBrace || state == kScriptHlParen)
    i = closeComment(0, state, 0);
  else
    state = kScriptHlNoComment;
  while (i < n) {
    const QChar c = text[i];
    if (c == u'\'') {
      // An unclosed string ends with the line. A doubled quote needs no case of its own: 'it''s'
      // is two strings side by side, 0 to 3 and 4 to 6.
      qsizetype end = text.indexOf(u'\'', i + 1);
      end = end < 0 ? n : end + 1;
      setFormat(int(i), int(end - i), FStringFormat);
      i = end;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
      setFormat(int(i), int(n - i), FCommentFormat);
      i = n;
    } else if (c == u'{') {
      i = closeComment(i, kScriptHlBrace, 1);
    } else if (c == u'(' && i + 1 < n && text[i + 1] == u'*') {
      i = closeComment(i, kScriptHlParen, 2);
    } else {
      ++i;
    }
  }
  // A changed state makes Qt highlight the following line again, so opening or closing a comment
  // spreads down the text.
  setCurrentBlockState(state);
}
