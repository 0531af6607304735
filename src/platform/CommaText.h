#pragma once
// The one parser and writer of delimited lists ("comma texts") that stored lists share.
//
// Reading: items are separated by the delimiter or, unless strict, by blanks (any character up
// to ' '); an item that starts with the quote character runs to the matching quote, with a
// doubled quote standing for one; leading blanks before an item are skipped; a delimiter at the
// very end adds one empty item. Writing: an item holding a blank, a control character, the quote
// or the delimiter is quoted (inner quotes doubled); items are joined by the delimiter; a list of
// one empty item is written as two quotes.

#include <QString>
#include <QStringList>

QStringList DelimitedTextToList(const QString &text, QChar delimiter = u',', QChar quote = u'"',
                                bool strictDelimiter = false);
QString ListToDelimitedText(const QStringList &items, QChar delimiter = u',', QChar quote = u'"',
                            bool strictDelimiter = false);

inline QStringList CommaTextToList(const QString &text) { return DelimitedTextToList(text); }
inline QString ListToCommaText(const QStringList &items) { return ListToDelimitedText(items); }

// Quotes a text: the quote character around it and every inner quote doubled.
QString QuotedStr(const QString &text, QChar quote = u'"');
