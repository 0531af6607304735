#pragma once
// The language tables as the desk cases read them: the English texts an interface in another
// language must not show, and the words of a text, for cases that look for English in what the
// operator reads.

#include <QRegularExpression>
#include <QString>
#include <set>
#include <vector>

#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

// Applies a language the way the program does: the main and second tables, then the 3D table.
inline void DeskApplyLanguage(const QString &code) {
  wpLanguage = code;
  pConfigLanguage();
  language3D::pConfigLanguage();
}

// Every text value of the three tables in the language applied now.
inline std::vector<QString> DeskTableValues() {
  std::vector<QString> values;
  for (const auto table : {TextTable_language(), TextTable_language1(), language3D::TextTable_language3D()})
    for (const TUITextEntry &e : table)
      values.push_back(*e.text);
  return values;
}

// The English texts an interface in `code` must not show: each English value the language
// replaces and that is no value of the language itself (short ones such as "OK" left out). The
// language applied before is applied again.
inline std::set<QString> DeskEnglishOnlyTexts(const QString &code) {
  const QString before = wpLanguage;
  DeskApplyLanguage(QStringLiteral("en"));
  const std::vector<QString> english = DeskTableValues();
  DeskApplyLanguage(code);
  const std::vector<QString> other = DeskTableValues();
  DeskApplyLanguage(before);
  const std::set<QString> otherSet(other.begin(), other.end());
  std::set<QString> result;
  for (size_t i = 0; i < english.size(); ++i)
    if (english[i] != other[i] && english[i].size() > 3 && !otherSet.count(english[i]))
      result.insert(english[i]);
  return result;
}

// The words of a text, in lower case (letters only; a word of one letter says nothing).
inline std::set<QString> DeskWords(const QString &text) {
  std::set<QString> result;
  static const QRegularExpression letters(QStringLiteral("[\\p{L}]{2,}"));
  for (auto it = letters.globalMatch(text); it.hasNext();)
    result.insert(it.next().captured().toLower());
  return result;
}
