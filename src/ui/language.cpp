#include "ui/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

#include "ui/TextInLanguage.h"
#include "ui/language1.h"

// The second table's values per language (generated beside the table).
QString TextInLanguage1(const QString *text, int language);

Q_LOGGING_CATEGORY(lcLanguage, "veltrano.ui.language")

QString wpLanguage;

namespace {

bool isKnownLanguage(const QString &code) {
  return code == QLatin1String("br") || code == QLatin1String("en") || code == QLatin1String("sp");
}

// Qt's own translation in force, for the application it was installed in. Each language's
// translation is read once and kept (owned by the application), so that switching back and
// forth reads no file again.
struct TQtTranslation {
  QPointer<QCoreApplication> application;
  QString applied;  // the language the windows were last told of
  QPointer<QTranslator> installed;
  QPointer<QTranslator> portuguese, spanish;
};
TQtTranslation gQt;

QTranslator *translatorOf(QCoreApplication &application, const QString &code) {
  QPointer<QTranslator> *kept = code == QLatin1String("br")   ? &gQt.portuguese
                                : code == QLatin1String("sp") ? &gQt.spanish
                                                              : nullptr;
  if (!kept)
    return nullptr;
  if (!*kept) {
    const QString file = QtTranslationFile(code);
    auto *translator = new QTranslator(&application);
    if (!translator->load(file)) {
      // Qt's dialogs then stay in English; the desk's own texts are in the language all the same.
      qCWarning(lcLanguage) << "Qt's translation" << file << "cannot be read: Qt's own dialogs stay in English";
      delete translator;
      return nullptr;
    }
    *kept = translator;
  }
  return *kept;
}

// Installs Qt's translation of the language and tells every window of a change of language.
void applyQtLanguage(const QString &code) {
  QCoreApplication *application = QCoreApplication::instance();
  if (!application)
    return;
  if (gQt.application != application)
    gQt = TQtTranslation{application, QString(), nullptr, nullptr, nullptr};
  if (gQt.applied == code)
    return;
  const bool first = gQt.applied.isEmpty();
  gQt.applied = code;
  // Removing or installing a translator sends the change to every window itself.
  bool told = false;
  QTranslator *wanted = translatorOf(*application, code);
  if (gQt.installed != wanted) {
    if (gQt.installed && QCoreApplication::removeTranslator(gQt.installed))
      told = true;
    gQt.installed = wanted;
    if (wanted && QCoreApplication::installTranslator(wanted))
      told = true;
  }
  if (!told && !first) {
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(application, &change);
  }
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
  applyQtLanguage(wpLanguage);
}

QString EnglishText(const QString &text) {
  const QString english = TextInLanguage(&text, 0);
  return english.isEmpty() ? TextInLanguage1(&text, 0) : english;
}

QString QtTranslationFile(const QString &code) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u'/';
  if (code == QLatin1String("br"))
    return folder + QStringLiteral("qtbase_pt_BR.qm");
  if (code == QLatin1String("sp"))
    return folder + QStringLiteral("qtbase_es.qm");
  return {};
}

bool QtTranslationInstalled() { return !gQt.installed.isNull(); }

QString FillPlaceholderList(const QString &text, const QStringList &values) {
  QString s;
  s.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'%' && i + 1 < text.size()) {
      const int n = text[i + 1].digitValue();
      if (n >= 1 && n <= 9 && n <= values.size()) {
        s += values[n - 1];
        ++i;
        continue;
      }
    }
    s += c;
  }
  return s;
}

QString FillPlaceholders(const QString &text, const QString &value1, const QString &value2) {
  return FillPlaceholderList(text, {value1, value2});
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
