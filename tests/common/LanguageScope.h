#pragma once
// The texts' language of a test process: what a case found, set back when it ends.
//
//   TLanguageScope portuguese(QStringLiteral("br"));   // the case's texts in Portuguese
//   ... EXPECT_EQ(window->caption(), lSomething); ...
//   // the texts the case found come back when the scope ends, whatever it found
//
// The tests' main takes a TLanguageSnapshot before every case and checks it after: a case that
// leaves other texts fails, and the texts it found are restored for the cases after it.

#include <QString>

#include <span>
#include <string>
#include <vector>

#include "ui/UITextTable.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

// Every text of the three tables and the language code, as they stand.
class TLanguageSnapshot {
public:
  TLanguageSnapshot() : FLanguage(wpLanguage) {
    for (const std::span<const TUITextEntry> table : Tables())
      for (const TUITextEntry &e : table)
        FTexts.push_back(*e.text);
  }

  // The first text (or the code) that differs from now, with both values; empty when none does.
  std::string FirstChange() const {
    if (wpLanguage != FLanguage)
      return "the language \"" + wpLanguage.toStdString() + "\" where it was \"" + FLanguage.toStdString() + '"';
    size_t i = 0;
    for (const std::span<const TUITextEntry> table : Tables())
      for (const TUITextEntry &e : table) {
        if (*e.text != FTexts[i])
          return std::string("the text ") + e.name + " \"" + e.text->left(60).toStdString() + "\" where it was \"" +
                 FTexts[i].left(60).toStdString() + '"';
        ++i;
      }
    return {};
  }

  // Puts every text and the code back as they stood.
  void Restore() const {
    wpLanguage = FLanguage;
    size_t i = 0;
    for (const std::span<const TUITextEntry> table : Tables())
      for (const TUITextEntry &e : table)
        *e.text = FTexts[i++];
  }

private:
  static std::vector<std::span<const TUITextEntry>> Tables() {
    return {TextTable_language(), TextTable_language1(), language3D::TextTable_language3D()};
  }
  QString FLanguage;
  std::vector<QString> FTexts;
};

// Whatever a case's desk or program does to the language (a first start's question, a case that
// sets one), the texts found when it was made come back when it ends.
class TLanguageKept {
public:
  TLanguageKept() {}  // provided, so that a const one can be made
  ~TLanguageKept() { FFound.Restore(); }
  TLanguageKept(const TLanguageKept &) = delete;
  TLanguageKept &operator=(const TLanguageKept &) = delete;

private:
  TLanguageSnapshot FFound;
};

// Loads a language's texts ("en", "br", "sp") as the program does, for the scope's life.
class TLanguageScope {
public:
  explicit TLanguageScope(const QString &language) { Set(language); }
  TLanguageScope(const TLanguageScope &) = delete;
  TLanguageScope &operator=(const TLanguageScope &) = delete;

  // Another language within the same scope.
  static void Set(const QString &language) {
    wpLanguage = language;
    pConfigLanguage();
    language3D::pConfigLanguage();
  }

private:
  TLanguageKept FFound;
};
