#include "ui/FileFilters.h"

#include "ui/language.h"

QStringList FileFilterToQt(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QString pattern = parts[i + 1];
    QStringList patterns;
    for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = p.trimmed();
      // "*.*" means every file, also those without an extension; Qt reads it literally.
      patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    if (patterns.isEmpty())
      continue;
    // Qt takes the patterns from the parentheses at the end of the text: the ones the text shows
    // are replaced by the converted patterns, otherwise they are appended.
    const QString shown = QStringLiteral("(") + pattern + QStringLiteral(")");
    if (description.endsWith(shown))
      description.chop(shown.size());
    description = description.trimmed();
    result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
  }
  return result;
}

QString ShowFileDialogFilter() {
  return FileFilterToQt(QStringLiteral("Veltrano (*.show)|*.show") + lAllFiles).join(QStringLiteral(";;"));
}
