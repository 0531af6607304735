// The questions the desk asks when a file brings more than it replaces, in the operator's
// language: a custom window's file with bindings and scripts, and a show whose LED presets and
// scripts are imported into the LED panel. Asked in Portuguese and Spanish, a question holds no
// word of its English wording but for the names the file brings, which stand in it as the file
// writes them: a "%1", an "&" or a quotation mark in a name is kept, never filled or dropped.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <set>

#include "common/DeskHarness.h"
#include "common/DeskLanguageTexts.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "freeform/frFreeForm.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"

namespace desk_texts_import {

// What one import brings: the file's contents beside the panel or the presets, and the names of
// its scripts as they must read in the question.
struct TImportCase {
  const char *what;
  QString bindings;           // binding elements of a custom window's file
  QStringList scripts;        // script names, as written in the file (unescaped)
  bool presets = false;       // the show imported into the LED panel holds presets
};

std::vector<TImportCase> importCases() {
  const QString binding = QStringLiteral(
      "<actionmidi1 data=\"144\" data1=\"2\" data2=\"0\" page=\"0\" index=\"0\" type=\"8\" shift=\"false\" "
      "usedata2=\"false\"/>");
  return {
      {"bindings only", binding, {}, true},
      {"scripts only", QString(), {QStringLiteral("Seed")}, false},
      {"bindings and scripts", binding, {QStringLiteral("Seed"), QStringLiteral("Glow")}, true},
      {"a name holding %1", binding, {QStringLiteral("Glow %1 %2")}, true},
      {"a name holding &", QString(), {QStringLiteral("R&B")}, true},
      {"a name holding a quotation mark", binding, {QStringLiteral("Say \"hi\"")}, false},
  };
}

QString escaped(const QString &name) { return name.toHtmlEscaped(); }

QString scriptsSection(const char *section, const QStringList &names) {
  if (names.isEmpty())
    return {};
  QString xml = QStringLiteral("<%1>").arg(QLatin1String(section));
  for (const QString &name : names)
    xml += QStringLiteral("<script scriptName=\"%1\" sourceCode=\"procedure OnExecute; begin end;\"/>").arg(escaped(name));
  return xml + QStringLiteral("</%1>").arg(QLatin1String(section));
}

// A custom window's file: one page, one empty function, the case's bindings and scripts.
QString panelFile(const TImportCase &c) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><form freeFormName=\"Imported\" "
                        "freeFormActive=\"true\" freeFormShowPagePanel=\"true\" freeFormMIDIId=\"1\" "
                        "freeFormSnapToGrid=\"false\" top=\"10\" left=\"20\" width=\"600\" height=\"400\" "
                        "eWidth=\"580\" eHeight=\"360\"><controls><extraFunctions columnCount=\"1\" rowCount=\"1\">"
                        "<pages><page name=\"One\" onlyOne=\"false\"/></pages><extraFunction functionType=\"0\"/>"
                        "</extraFunctions></controls>") +
         c.bindings + scriptsSection("dmxscripts", c.scripts) + QStringLiteral("</form>");
}

// A show whose LED presets and LED scripts the LED panel imports.
QString ledShowFile(const TImportCase &c) {
  const QString presets = c.presets ? QStringLiteral("<superFastEffectController><preset name=\"Imported\" value=\"\"/>"
                                                     "<presetLists><presetList name=\"L\"/></presetLists>"
                                                     "</superFastEffectController>")
                                    : QString();
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vandrel version=\"X6.1\">") + presets +
         scriptsSection("genscripts", c.scripts) + QStringLiteral("</vandrel>");
}

// The show the imports start from: a custom window shown, two LED presets and no LED list.
QString startShow() {
  return DeskShowXml(QStringLiteral("<freeForm0 freeFormName=\"Play\" freeFormActive=\"true\" "
                                    "freeFormShowPagePanel=\"true\" freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" "
                                    "top=\"10\" left=\"20\" width=\"600\" height=\"400\" eWidth=\"580\" "
                                    "eHeight=\"360\"><controls><extraFunctions columnCount=\"1\" rowCount=\"1\">"
                                    "<pages><page name=\"One\" onlyOne=\"false\"/></pages>"
                                    "<extraFunction functionType=\"0\"/></extraFunctions></controls></freeForm0>"
                                    "<superFastEffectController><preset name=\"A\" value=\"\"/>"
                                    "<preset name=\"B\" value=\"\"/></superFastEffectController>"),
                     QStringLiteral("windowfreeformvisible0=\"true\""));
}

// Answers the next file dialog with `path`, typed where the operator types it, and Open.
void answerFileDialog(const QString &path) {
  whenShown<QFileDialog>([path](QFileDialog *files) {
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(name && box && box->button(QDialogButtonBox::Open));
    name->setText(path);
    QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
  });
}

QString configIn(const char *language) {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
  return config;
}

// The questions each case's two imports asked: the custom window's file, then the LED presets.
struct TAsked {
  QStringList panel, led;
};

std::vector<TAsked> importAll(const char *language, const std::vector<TImportCase> &cases) {
  TDeskOptions options;
  options.Config = configIn(language);
  TDeskHarness desk(options);
  desk.OpenShowXml(startShow());
  TfrmMain &main = desk.Main();
  std::vector<TAsked> asked;
  for (size_t i = 0; i < cases.size(); ++i) {
    const TImportCase &c = cases[i];
    TAsked one;
    const QString panel = desk.Path(QStringLiteral("shows/import%1.form").arg(i));
    WriteTextFile(panel, panelFile(c));
    desk.Messages.questions.clear();
    answerFileDialog(panel);
    auto *import = main.freeForms[0]->findChild<QAction *>(QStringLiteral("mnuImport"));
    EXPECT_TRUE(import);
    if (import)
      import->trigger();
    one.panel = desk.Messages.questions;

    const QString show = desk.Path(QStringLiteral("shows/import%1.show").arg(i));
    WriteTextFile(show, ledShowFile(c));
    desk.Messages.questions.clear();
    answerFileDialog(show);
    main.fSuperLED->mnuImportShow->trigger();
    one.led = desk.Messages.questions;
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << c.what << ": " << desk.Messages.errors.join(u'\n').toStdString();
    asked.push_back(one);
  }
  return asked;
}

// The trade's words the tables keep in every language.
const std::set<QString> kTradeWords = {"preset", "presets", "script", "scripts", "midi", "dmx"};

// The words of `told` that its English wording `english` has, apart from the file's own names.
QStringList englishWords(const QString &told, const QString &english, const QStringList &fileNames) {
  std::set<QString> allowed = kTradeWords;
  for (const QString &name : fileNames)
    for (const QString &w : DeskWords(name))
      allowed.insert(w);
  QStringList found;
  const std::set<QString> inEnglish = DeskWords(english);
  for (const QString &w : DeskWords(told))
    if (inEnglish.count(w) && !allowed.count(w))
      found << w;
  return found;
}


TEST(DeskTextsImport, TheImportQuestionsSpeakTheDesksLanguageAndKeepTheFilesNamesAsWritten) {
  const std::vector<TImportCase> cases = importCases();
  const std::vector<TAsked> english = importAll("en", cases);
  ASSERT_EQ(english.size(), cases.size());
  for (const char *language : {"br", "sp"}) {
    const std::vector<TAsked> told = importAll(language, cases);
    ASSERT_EQ(told.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
      const TImportCase &c = cases[i];
      SCOPED_TRACE(std::string(language) + ", " + c.what);
      const QStringList bindingNames = c.bindings.isEmpty() ? QStringList() : QStringList{QStringLiteral("actionmidi1 0")};
      const struct {
        const char *where;
        const QStringList &question, &englishQuestion;
        QStringList names;
      } asked[] = {{"custom window", told[i].panel, english[i].panel, bindingNames + c.scripts},
                   {"LED presets", told[i].led, english[i].led, c.scripts}};
      for (const auto &a : asked) {
        SCOPED_TRACE(a.where);
        ASSERT_EQ(a.question.size(), 1) << a.question.join(u'\n').toStdString();
        ASSERT_EQ(a.englishQuestion.size(), 1) << a.englishQuestion.join(u'\n').toStdString();
        const QString &question = a.question.front();
        EXPECT_NE(question, a.englishQuestion.front());
        const QStringList found = englishWords(question, a.englishQuestion.front(), a.names);
        EXPECT_TRUE(found.isEmpty()) << "English words " << found.join(u' ').toStdString() << " in:\n"
                                     << question.toStdString();
        // Every name stands as the file writes it, on a line of its own or in the list.
        for (const QString &name : a.names)
          EXPECT_TRUE(question.contains(name)) << name.toStdString() << " not in:\n" << question.toStdString();
      }
      // The question counts what the import replaces: the desk's two presets and no list.
      if (c.presets) {
        EXPECT_TRUE(told[i].led.front().contains(QStringLiteral(" 2 ")) && told[i].led.front().contains(QStringLiteral(" 0 ")))
            << told[i].led.front().toStdString();
      }
    }
  }
}

}  // namespace desk_texts_import
