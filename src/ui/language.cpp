#include "ui/language.h"

#include "ui/language1.h"

QString wpLanguage;

namespace {

bool isKnownLanguage(const QString &code) {
  return code == QLatin1String("br") || code == QLatin1String("en") || code == QLatin1String("sp");
}

}  // namespace

void pConfigLanguage() {
  pSetEnglish();
  pSetEnglish1();
  if (!isKnownLanguage(wpLanguage)) wpLanguage = QStringLiteral("en");
  if (wpLanguage == QLatin1String("sp")) {
    pSetSpanish();
    pSetSpanish1();
  } else if (wpLanguage == QLatin1String("en")) {
    pSetEnglish();
    pSetEnglish1();
  } else {
    pSetPortugues();
    pSetPortugues1();
  }
}

QString FillPlaceholders(const QString &text, const QString &value1, const QString &value2) {
  QString s = text;
  s.replace(QLatin1String("%1"), value1);
  s.replace(QLatin1String("%2"), value2);
  return s;
}

QStringList ListTextToLines(const QString &text) {
  QString s = text;
  s.replace(QLatin1Char(','), QLatin1Char('\n'));
  // Read as lines: CR LF, CR and LF all end a line, and a final line break adds no empty line.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (s.isEmpty()) return {};
  if (s.endsWith(QLatin1Char('\n'))) s.chop(1);
  return s.split(QLatin1Char('\n'));
}
