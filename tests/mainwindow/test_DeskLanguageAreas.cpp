// The language tables reach the wizard panel, the LED area and the interface list: in Portuguese
// and in Spanish, a visible text of theirs that reads as in English is one the desk keeps in
// English on purpose (a caption given only in English, a protocol or type name, a number).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTextDocument>
#include <map>
#include <set>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "interfaces/frHardwareSetup.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "ui/UITextTable.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "wizards/ui/WizardArea.h"

namespace {

// Texts of these areas that have no Portuguese or Spanish form: the captions given only in
// English, the LED mixers' mode names and the interface type names and speed that are also what
// the interface list stores.
const std::set<QString> kEnglishOnly = {
    // the wizard panel
    "All Off", "All Master", "All Solo", "MASTER", "Solo", "Master", "Alt", "OnOff", "Mirror", "Prior", "Pair",
    "Next", "Auto", "OFF", "Off", "Sync Wizards", "Wizard Auto", "Wizard Groups", "Wizard Parameters", "PTSp", "PTZ", "Ef",
    "Value",
    // the LED area: slot and mixer buttons with the slot's effect or the mixer's mode, the deck
    // and fader buttons
    "L1: Off", "L2: Off", "L3: Off", "L4: Off", "ML: Addictive", "MR: Addictive", "MIXER: Addictive", "Zero Mixer",
    "Zero1", "Zero2", "Scene SYNC", "EPList", "LDIM", "LStro", "TFTime", "LColor", "LOFF", "LZ", "LOad", "LoadL",
    "LoadR", "Save1", "Save2", "Preset list",
    // the interface list
    "Art-Net Controller (OUTPUT)", "Art-Net Node (INPUT)", "FULL"};
// What the configuration itself holds (the interfaces' notes): the operator's words.
const std::set<QString> kConfigurationTexts = {"desk", "desk input"};

// A text that reads the same in every language by its nature: a number, a time in
// milliseconds, a level, a key.
bool languageFree(QString text) {
  if (text.endsWith(QLatin1String(" ms")))
    text.chop(3);
  for (QChar c : text)
    if (c.isLetter())
      return text.size() <= 1;
  return true;
}

QString plain(QString text) {
  text.remove(u'&');
  return text.trimmed();
}

// Every visible text under root, keyed by where it stands (the object names from root down, the
// class and the place among its siblings), so that two languages' walks can be compared.
void collect(QWidget *root, const QString &area, std::map<QString, QString> &texts) {
  for (QWidget *w : root->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(root))
      continue;
    QString key = area;
    for (QWidget *p = w; p && p != root; p = p->parentWidget()) {
      const int place = p->parentWidget() ? int(p->parentWidget()->children().indexOf(p)) : 0;
      key = key + u'/' + p->objectName() + u':' + QString::number(place);
    }
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
      text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
      text = Qt::mightBeRichText(l->text()) ? QString() : l->text();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
      text = g->title();
    if (!plain(text).isEmpty())
      texts[key] = plain(text);
    if (!plain(w->toolTip()).isEmpty())
      texts[key + QStringLiteral("#hint")] = plain(w->toolTip());
    if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
      for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
          if (const QString cell = plain(view->model()->index(r, c).data().toString()); !cell.isEmpty())
            texts[key + QStringLiteral("[%1,%2]").arg(r).arg(c)] = cell;
  }
}

std::map<QString, QString> areaTexts(const char *language) {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
  TDeskOptions options;
  options.Config = config;
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
  TfrmMain &main = desk.Main();
  main.show();
  if (QAction *a = main.findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible")); a && !a->isChecked())
    a->trigger();
  desk.ProcessEvents(20);
  std::map<QString, QString> texts;
  if (main.WizardArea)
    collect(main.WizardArea, QStringLiteral("wizard"), texts);
  if (main.fSuperLED)
    collect(main.fSuperLED, QStringLiteral("led"), texts);
  // Texts the language tables hold in this language (the same as in English for some).
  for (const auto table : {TextTable_language(), TextTable_language1()})
    for (const TUITextEntry &e : table)
      texts[QStringLiteral("table:") + plain(*e.text)] = plain(*e.text);
  bool listed = false;
  whenShown<TfrmHardwareSetup>([&](TfrmHardwareSetup *w) {
    listed = true;
    desk.ProcessEvents(10);
    collect(w, QStringLiteral("interfaces"), texts);
    w->close();
  });
  main.findChild<QAction *>(QStringLiteral("mnuInterfacesSetup"))->trigger();
  EXPECT_TRUE(listed) << language;
  return texts;
}

} // namespace

TEST(DeskLanguageAreas, InPortugueseAndSpanishOnlyTheTextsWithoutATranslationStayEnglish) {
  const std::map<QString, QString> english = areaTexts("en");
  ASSERT_FALSE(english.empty());
  for (const char *language : {"br", "sp"}) {
    const std::map<QString, QString> translated = areaTexts(language);
    std::set<QString> stayed, unexpected;
    for (const auto &[place, text] : translated) {
      if (place.startsWith(QLatin1String("table:")))
        continue;
      const auto en = english.find(place);
      if (en == english.end() || en->second != text || languageFree(text) || kConfigurationTexts.count(text))
        continue;
      // The table's text in this language reads as the English one ("Interfaces", "Fade").
      if (translated.count(QStringLiteral("table:") + text))
        continue;
      stayed.insert(text);
      if (!kEnglishOnly.count(text))
        unexpected.insert(place + QStringLiteral(" \"") + text + u'"');
    }
    QStringList list(stayed.begin(), stayed.end());
    RecordProperty(std::string("english_in_") + language, list.join(QStringLiteral(", ")).toStdString());
    QStringList faults(unexpected.begin(), unexpected.end());
    EXPECT_TRUE(faults.isEmpty()) << language << ": " << faults.size() << " texts in English:\n"
                                  << faults.join(u'\n').toStdString();
  }
}
