#pragma once
// The main UI text table and the choice of the UI language.
//
// Every text a user reads is a program-wide variable (lOk, lHardwareSetupCaption, ...). They are
// generated at build time from src/ui/texts/language.tsv and are empty until a language is applied.

#include <QString>
#include <QStringList>

#include "ui/language_texts.h"  // extern QString l...; pSetEnglish, pSetPortugues, pSetSpanish

// The UI language: "en" English, "br" Portuguese, "sp" Spanish (the configuration attribute
// "language").
extern QString wpLanguage;

// Applies wpLanguage to the main and the second text table: English first, so that every text the
// chosen language lacks keeps its English value, then the chosen language. A code other than
// exactly "br", "en" or "sp" is replaced by "en" in wpLanguage itself. Callers then run
// language3D::pConfigLanguage() and refresh the open windows.
//
// With an application running, Qt's own texts (the file dialogs, the standard buttons) follow:
// Qt's translation of the language is installed (Brazilian Portuguese for "br"), and when the
// language differs from the one applied before, every window receives QEvent::LanguageChange,
// so that a window open at the switch can take its texts from the tables again.
void pConfigLanguage();

// The English value of a text of the main or the second table, whatever language is applied: the
// log keeps the English of what the operator reads in the language. `text` is the table's own
// variable (lErrInvalidFile, ...); a composed text or another string gives the empty text.
QString EnglishText(const QString &text);

// The file of Qt's own translation of a language code ("br", "sp"), in Qt's translations folder;
// empty for English, which needs none.
QString QtTranslationFile(const QString &code);
// Whether Qt's translation of the language applied last is installed.
bool QtTranslationInstalled();

// Splits a list text of the first kind (items separated by commas, never quoted) into its items:
// each "," becomes a line break and the result is read as lines, so a trailing comma adds no item.
// List texts of the second kind (items with blanks or commas in double quotes) are comma texts and
// are read with the comma-text parser.
QStringList ListTextToLines(const QString &text);

// Fills the placeholders of a text in one pass: every "%1" becomes value1 and every "%2" value2,
// and what a value holds is taken as it is (a name holding "%2" is not filled again).
QString FillPlaceholders(const QString &text, const QString &value1, const QString &value2 = QString());
// The same for "%1" .. "%9" with values[0] .. values[8]; a placeholder without a value stays.
QString FillPlaceholderList(const QString &text, const QStringList &values);
