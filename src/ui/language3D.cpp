/*
 * Sets English first, then the texts of the language in wpLanguage, after replacing any code other
 * than br, en or sp with en.
 */
#include "ui/language3D.h"

namespace language3D {

void pConfigLanguage() {
  pSetEnglish();
  if (wpLanguage != QLatin1String("br") && wpLanguage != QLatin1String("en") &&
      wpLanguage != QLatin1String("sp"))
    wpLanguage = QStringLiteral("en");
  if (wpLanguage == QLatin1String("sp"))
    pSetSpanish();
  else if (wpLanguage == QLatin1String("en"))
    pSetEnglish();
  else
    pSetPortugues();
}

}  // namespace language3D
