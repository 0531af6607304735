// The windows made once and the windows of Qt itself in the operator's language: after a switch of
// language in Options > Language, the wizard parameter editors and the scene picker show the
// tables' texts of the new language, and Qt's own file dialog (Open, Save As) speaks Portuguese or
// Spanish with the desk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>

#include "common/DeskHarness.h"
#include "common/DeskLanguageTexts.h"
#include "common/DeskSceneMenu.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frLanguage.h"
#include "mainwindow/frMain.h"
#include "scenes/frSceneChoose.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/ui/frChooseWizardColor.h"
#include "wizards/ui/frWizardConfigParameter.h"
#include "wizards/ui/frameWizardParameter.h"

namespace desk_texts_switch {

// A moving head with a dimmer, RGB colour and pan/tilt in wizard group 0, and a scene on page 1.
const char *const kWizardShow =
    "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"8\" WizardGroup=\"0\" PanAvailable=\"True\" "
    "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\" IsRGB=\"True\" "
    "CChannel=\"6\" MChannel=\"7\" YChannel=\"8\"/></devices>"
    "<states><state name=\"Dusk\" stageIndex=\"0\" stateIndex=\"1\"/></states>";

QString plain(QString text) { return text.remove(u'&').trimmed(); }

// Whether the control belongs to the wizard colour chooser, whose squares and their captions
// carry the colour table's names ("White", "Custom 1", "Live 1"): names a colour list stores,
// the same in every language.
bool inColourChooser(const QWidget *w) {
  for (const QWidget *p = w; p; p = p->parentWidget())
    if (qobject_cast<const TfrmChooseWizardColor *>(p))
      return true;
  return false;
}

// Every text a window shows: its title, its controls' captions and hints, the entries of its
// lists to choose from and of its menus.
QStringList windowTexts(QWidget *window) {
  QStringList texts{plain(window->windowTitle())};
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (inColourChooser(w))
      continue;
    texts << plain(w->toolTip());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
      texts << plain(b->text());
    else if (auto *l = qobject_cast<QLabel *>(w))
      texts << plain(l->text());
    else if (auto *g = qobject_cast<QGroupBox *>(w))
      texts << plain(g->title());
    else if (auto *c = qobject_cast<QComboBox *>(w))
      for (int i = 0; i < c->count(); ++i)
        texts << plain(c->itemText(i));
    else if (auto *m = qobject_cast<QMenu *>(w))
      for (QAction *a : m->actions())
        texts << plain(a->text());
  }
  texts.removeAll(QString());
  return texts;
}

QStringList englishIn(const QStringList &texts, const std::set<QString> &englishOnly) {
  QStringList found;
  for (const QString &t : texts)
    if (englishOnly.count(t))
      found << t;
  return found;
}

// Options > Language, answered with the button of `code`.
void switchLanguage(TfrmMain &main, const char *code) {
  whenShown<TfrmLanguage>([code](TfrmLanguage *d) {
    QAbstractButton *choice = qstrcmp(code, "br") == 0 ? d->btPortugues : qstrcmp(code, "sp") == 0 ? d->btSpanish : d->btEnglish;
    QTest::mouseClick(choice, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuLanguage"))->trigger();
}

// The master wizard's parameters that have an editor of each kind the show has.
std::vector<const void *> masterParameters(TfrmMain &main) {
  const TWizard &master = *main.WizardController->MasterWizard;
  std::vector<const void *> parameters;
  for (const void *p : std::initializer_list<const void *>{master.WizardParameterDimmer, master.WizardParameterDimmers,
                                                          master.WizardParameterColor, master.WizardParameterPanTilt})
    if (p)
      parameters.push_back(p);
  return parameters;
}

// The wizard panel's row of a parameter as the panel shows it now (it makes its rows anew when
// it refreshes), or null.
TfrmWizardParameter *rowOf(TfrmMain &main, const void *parameter) {
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == parameter)
      return f;
  return nullptr;
}


// Options > Language switches a desk that started in English to Portuguese, then to Spanish: each
// wizard parameter editor opened from the master's rows and the scene picker (made once, at the
// start) show the new language's texts and none of the English ones it replaces.
TEST(DeskTextsLanguageSwitch, TheWizardEditorsAndTheScenePickerShowTheNewLanguage) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(kWizardShow), QStringLiteral("wizards.show"));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(wpLanguage, QStringLiteral("en"));
  for (const char *code : {"br", "sp"}) {
    SCOPED_TRACE(code);
    const std::set<QString> englishOnly = DeskEnglishOnlyTexts(QLatin1String(code));
    ASSERT_GT(englishOnly.size(), 500u);
    switchLanguage(main, code);
    ASSERT_EQ(wpLanguage, QLatin1String(code));
    desk.ProcessEvents(20);
    const std::vector<const void *> parameters = masterParameters(main);
    ASSERT_GE(parameters.size(), 3u) << "the show's dimmer, colour and pan/tilt parameters";

    for (const void *parameter : parameters) {
      TfrmWizardParameter *row = rowOf(main, parameter);
      ASSERT_TRUE(row);
      QString title;
      QStringList texts;
      whenShown<TfrmWizardConfigParameter>([&](TfrmWizardConfigParameter *editor) {
        title = editor->windowTitle();
        texts = windowTexts(editor);
        QTest::mouseClick(editor->btOk, Qt::LeftButton);
      });
      QTest::mouseClick(row->btParameters, Qt::LeftButton);
      SCOPED_TRACE(row->objectName().toStdString());
      EXPECT_EQ(title, lWizardEditParameter);
      EXPECT_TRUE(texts.contains(plain(lWizardSyncWizards))) << texts.join(u'|').toStdString();
      const QStringList english = englishIn(texts, englishOnly);
      EXPECT_TRUE(english.isEmpty()) << "English in the editor: " << english.join(u'|').toStdString();
    }

    // The picker that "Move to another position" opens.
    QString pickerTitle;
    QStringList pickerTexts;
    whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *picker) {
      pickerTitle = picker->windowTitle();
      pickerTexts = windowTexts(picker);
      QTest::mouseClick(picker->btCancel, Qt::LeftButton);
    });
    DeskChooseFromSceneMenu(main, 1, "mnuMoveToOtherPosition");
    EXPECT_EQ(pickerTitle, plain(lChooseScene));
    const QStringList english = englishIn(pickerTexts, englishOnly);
    EXPECT_TRUE(english.isEmpty()) << "English in the picker: " << english.join(u'|').toStdString();
  }
}

// Qt's own file dialog behind Open speaks the desk's language: its labels and buttons in
// Portuguese or Spanish from Qt's translation (installed by scripts/setup), in English otherwise.
TEST(DeskTextsLanguageSwitch, QtsFileDialogSpeaksTheDesksLanguage) {
  struct TExpected {
    const char *language;
    QString lookIn, fileType, open, cancel;
  };
  const TExpected expected[] = {
      {"en", QStringLiteral("Look in:"), QStringLiteral("Files of type:"), QStringLiteral("Open"), QStringLiteral("Cancel")},
      {"br", QStringLiteral("Procurar em:"), QStringLiteral("Arquivos do tipo:"), QStringLiteral("Abrir"),
       QStringLiteral("Cancelar")},
      {"sp", QStringLiteral("Ver en:"), QStringLiteral("Ficheros de tipo:"), QStringLiteral("Abrir"),
       QStringLiteral("Cancelar")},
  };
  for (const TExpected &e : expected) {
    SCOPED_TRACE(e.language);
    if (qstrcmp(e.language, "en") != 0) {
      ASSERT_TRUE(QFile::exists(QtTranslationFile(QLatin1String(e.language))))
          << QtTranslationFile(QLatin1String(e.language)).toStdString() << " is missing: scripts/setup installs it";
    }
    TDeskOptions options;
    options.Config = QuietDeskConfig();
    options.Config.replace(QLatin1String("language=\"en\""),
                           QStringLiteral("language=\"%1\"").arg(QLatin1String(e.language)));
    TDeskHarness desk(options);
    EXPECT_EQ(QtTranslationInstalled(), qstrcmp(e.language, "en") != 0);
    QString lookIn, fileType, open, cancel;
    whenShown<QFileDialog>([&](QFileDialog *files) {
      if (auto *l = files->findChild<QLabel *>(QStringLiteral("lookInLabel")))
        lookIn = l->text();
      if (auto *l = files->findChild<QLabel *>(QStringLiteral("fileTypeLabel")))
        fileType = l->text();
      if (auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
        if (QPushButton *b = box->button(QDialogButtonBox::Open))
          open = plain(b->text());
        if (QPushButton *b = box->button(QDialogButtonBox::Cancel))
          cancel = plain(b->text());
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      } else {
        files->reject();
      }
    });
    auto *openButton = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btOpen"));
    ASSERT_TRUE(openButton);
    QTest::mouseClick(openButton, Qt::LeftButton, {}, openButton->rect().center());
    EXPECT_EQ(lookIn, e.lookIn);
    EXPECT_EQ(fileType, e.fileType);
    EXPECT_EQ(open, e.open);
    EXPECT_EQ(cancel, e.cancel);
  }
  // The harness gave back the language it found: Qt's texts follow it.
  EXPECT_EQ(QtTranslationInstalled(), wpLanguage == QLatin1String("br") || wpLanguage == QLatin1String("sp"));
}

}  // namespace desk_texts_switch
