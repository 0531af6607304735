#pragma once
// Colours the script dialect in both script editors (the LED effects' and the extra functions'):
// reserved words, numbers, quoted strings and the three kinds of comment ("//" to the end of the
// line, "{ }" and "(* *)", which may span lines).

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TScriptHighlighter : public QSyntaxHighlighter {
public:
  explicit TScriptHighlighter(QTextDocument *document);

protected:
  void highlightBlock(const QString &text) override;

private:
  QRegularExpression FWords, FNumbers, FStrings;
  QTextCharFormat FWordFormat, FNumberFormat, FStringFormat, FCommentFormat;
};
