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
void pConfigLanguage();

// Splits a list text of the first kind (items separated by commas, never quoted) into its items:
// each "," becomes a line break and the result is read as lines, so a trailing comma adds no item.
// List texts of the second kind (items with blanks or commas in double quotes) are comma texts and
// are read with the comma-text parser.
QStringList ListTextToLines(const QString &text);

// Fills the placeholders of a text: every "%1", then every "%2", replaced by plain replace-all.
QString FillPlaceholders(const QString &text, const QString &value1, const QString &value2 = QString());
