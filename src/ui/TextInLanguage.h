#pragma once
// The value a text of the main text table has in one of the three UI languages (English is
// language 0, Portuguese language 1, Spanish language 2) without applying that language: the text
// globals stay as they are. A language without a value of its own gives the English one; texts
// made of other texts give the empty text. Generated with the table (tools/textgen).

#include <QString>

QString TextInLanguage(const QString *text, int language);
