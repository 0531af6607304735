// The Portuguese and Spanish values of the UI texts against their English values.
//
// Every text is read the way the program reads it: the language is applied with the two
// pConfigLanguage routines and the text variables are compared with their English values. A
// translation must keep what the windows rely on: the placeholders they fill, one keyboard
// accelerator where English has one, the line breaks of multi-line labels, the blanks at either end
// of fragments that are joined with a value, and the items of list texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QTabWidget>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "mainwindow/frMain.h"
#include "platform/CommaText.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/frColorDialog.h"
#include "ui/frInputDialog.h"
#include "ui/frListOrganize.h"
#include "ui/frMessageDialog.h"
#include "ui/frProgress.h"
#include "ui/frWait.h"
#include "ui/frWaitWebServer.h"
#include "ui/sButton.h"
#include "ui/sCheckListBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

std::vector<std::span<const TUITextEntry>> allTables() {
  return {TextTable_language(), TextTable_language1(), language3D::TextTable_language3D()};
}

void applyLanguage(const QString &code) {
  wpLanguage = code;
  pConfigLanguage();
  language3D::pConfigLanguage();
}

std::map<std::string, QString> valuesIn(const QString &code) {
  applyLanguage(code);
  std::map<std::string, QString> values;
  for (auto table : allTables())
    for (const TUITextEntry &e : table) values[e.name] = *e.text;
  applyLanguage(QStringLiteral("en"));
  return values;
}

// Texts that read the same in every language (English only), the Portuguese texts that stay
// English ("Live 1" .. "Live 8") and the catalogues, which are English in every language.
const std::set<std::string> &withoutPortuguese() {
  static const std::set<std::string> names = {
      "lShift",      "ltbDimmers",  "lLiveColor1", "lLiveColor2", "lLiveColor3",      "lLiveColor4",
      "lLiveColor5", "lLiveColor6", "lLiveColor7", "lLiveColor8", "lActions",         "lActionsFeedback",
      "lActionsFeedbackType"};
  return names;
}

// List texts: split at every comma, or comma texts (blanks and commas inside double quotes).
const std::map<std::string, bool> &listTexts() {
  static const std::map<std::string, bool> lists = {
      {"lLEDColorMode", false},
      {"lSelectMIDIColorTableItems", false},
      {"lExtraFunctionsNames", true},
      {"lExtraFunctionsMastersSubs", true},
      {"lExtraFunctionsSuperLEDFunctionNames", true},
      {"lExtraFunctionsTimelineFunctionNames", true},
      {"lSchedulerOpDays", true},
      {"lSchedulerOpMonths", true},
      {"lSchedulerOpWeekdays", true},
      {"lSchedulerOpHours", true},
      {"lSchedulerOpMinutes", true},
  };
  return lists;
}

// Keyboard accelerators: an "&" that does not pair with the next one ("&&" shows one ampersand).
int acceleratorCount(const QString &s) {
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == u'&') {
      if (i + 1 < s.size() && s[i + 1] == u'&')
        ++i;
      else
        ++n;
    }
  return n;
}

bool blankAtStart(const QString &s) { return !s.isEmpty() && s.front().isSpace(); }
bool blankAtEnd(const QString &s) { return !s.isEmpty() && s.back() == u' '; }

// Collects for one language every way in which a translation departs from its English value.
std::vector<std::string> translationFaults(const QString &code, bool (*has)(const TUITextEntry &)) {
  const std::map<std::string, QString> english = valuesIn(QStringLiteral("en"));
  const std::map<std::string, QString> translated = valuesIn(code);
  std::vector<std::string> faults;
  auto fault = [&](const char *name, const std::string &what) { faults.push_back(std::string(name) + ": " + what); };
  for (auto table : allTables())
    for (const TUITextEntry &e : table) {
      if (!has(e)) continue;
      const QString &en = english.at(e.name);
      const QString &tr = translated.at(e.name);
      if (tr.isEmpty()) fault(e.name, "empty");
      for (const char *ph : {"%1", "%2"})
        if (tr.count(QLatin1String(ph)) != en.count(QLatin1String(ph))) fault(e.name, std::string("placeholder ") + ph);
      if (tr.count(u'%') != en.count(u'%')) fault(e.name, "number of %");
      if (acceleratorCount(tr) != acceleratorCount(en)) fault(e.name, "accelerators");
      if (tr.count(u'\r') != en.count(u'\r') || tr.count(u'\n') != en.count(u'\n')) fault(e.name, "line breaks");
      if (blankAtStart(tr) != blankAtStart(en)) fault(e.name, "leading blank");
      if (blankAtEnd(tr) != blankAtEnd(en)) fault(e.name, "trailing blank");
      const auto list = listTexts().find(e.name);
      if (list != listTexts().end()) {
        const QStringList enItems = list->second ? CommaTextToList(en) : ListTextToLines(en);
        const QStringList trItems = list->second ? CommaTextToList(tr) : ListTextToLines(tr);
        if (trItems.size() != enItems.size()) {
          fault(e.name, "list items " + std::to_string(trItems.size()) + " instead of " +
                            std::to_string(enItems.size()));
          continue;
        }
        // Numbers and "*" are the same in every language and stay in their places.
        for (qsizetype i = 0; i < enItems.size(); ++i) {
          bool number = false;
          enItems[i].toInt(&number);
          if ((number || enItems[i] == u"*") && trItems[i] != enItems[i]) fault(e.name, "list item " + std::to_string(i));
          if (trItems[i].isEmpty()) fault(e.name, "empty list item " + std::to_string(i));
        }
      }
    }
  return faults;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += "\n  " + l;
  return s;
}

TEST(Translations, EveryTextHasAPortugueseValueExceptTheExemptOnes) {
  std::vector<std::string> missing, unexpected;
  for (auto table : allTables())
    for (const TUITextEntry &e : table) {
      const bool exempt = withoutPortuguese().count(e.name) > 0;
      if (!exempt && !e.hasPortuguese) missing.push_back(e.name);
      if (exempt && e.hasPortuguese) unexpected.push_back(e.name);
    }
  EXPECT_TRUE(missing.empty()) << "without Portuguese:" << joined(missing);
  EXPECT_TRUE(unexpected.empty()) << "Portuguese where English must stay:" << joined(unexpected);

  // The exempt texts show their English values under "br".
  const auto english = valuesIn(QStringLiteral("en"));
  const auto portuguese = valuesIn(QStringLiteral("br"));
  for (const std::string &name : withoutPortuguese()) EXPECT_EQ(portuguese.at(name), english.at(name)) << name;
}

TEST(Translations, PortugueseKeepsPlaceholdersAcceleratorsBreaksBlanksAndListItems) {
  const auto faults = translationFaults(QStringLiteral("br"), [](const TUITextEntry &e) { return e.hasPortuguese; });
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Translations, PortugueseIsNotLeftInEnglish) {
  // A value copied from English by mistake reads as a gap under "br". Only names, units, protocol
  // words and the trade's own English words may read the same in both languages.
  static const std::set<QString> sameInBoth = {
      "Art-Net", "Auto", "Avolites (.R20)", "Beam FX", "BPM /", "Blackout", "Chase", "Cloud Remote", "Cues",
      "DJ", "Dimmer", "Dimmers", "Extras", "Fade", "Fade GO+", "Fade GO-", "Fader", "Gobo", "Gobo I",
      "Gobo rot", "HTP", "Horizontal", "Interfaces", "Joystick", "Laser", "LED RGB", "Live", "LTP", "Lumens",
      "MIDI", "MIDI data 1", "MIDI data 2", "Macro", "Macros", "Master dimmer", "Master/Sub Dimmer/Strobe",
      "Offline", "P/T", "PAD LED", "PAD PAN/TILT", "PAD XY", "Pan", "Playback", "Presets", "Prisma",
      "Regia (.FXT)", "Ribalta", "Script", "Scripts", "Skin...", "Skins", "Solo", "Strobe", "Tags", "Tilt",
      "Timecode", "Timecode...", "Timeline", "UV", "Vertical", "Volume", "Wizard", "Wizards", "Zoom",
      "Brut/Mini brut", "INterfaces", "pan/tilt", "wash", "Fade in (ms)", "Fade out (ms)", "Data 1", "Item",
      "Moving head", "Loop", "Cone", "Tempo", "Tempo (ms)", "Sub dimmers", "Fine pan", "Fine tilt", "Amplitude", "DMX"};
  const auto english = valuesIn(QStringLiteral("en"));
  const auto portuguese = valuesIn(QStringLiteral("br"));
  std::vector<std::string> same;
  for (auto table : allTables())
    for (const TUITextEntry &e : table)
      if (e.hasPortuguese && portuguese.at(e.name) == english.at(e.name) && !sameInBoth.count(english.at(e.name)) &&
          !listTexts().count(e.name))
        same.push_back(std::string(e.name) + " \"" + english.at(e.name).toStdString() + "\"");
  EXPECT_TRUE(same.empty()) << "Portuguese equal to English:" << joined(same);
}

// Every text a window shows: its title and the captions and items of its visible controls.
QStringList visibleTexts(QWidget *window) {
  QStringList texts;
  texts << window->windowTitle();
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window)) continue;
    if (auto *label = qobject_cast<QLabel *>(w)) texts << label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w)) texts << button->text();
    if (auto *group = qobject_cast<QGroupBox *>(w)) texts << group->title();
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    if (auto *combo = qobject_cast<QComboBox *>(w))
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    if (auto *list = qobject_cast<QListWidget *>(w))
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  }
  texts.removeAll(QString());
  return texts;
}

// Under "br" a window may show only Portuguese values, the texts that stay English in Portuguese,
// product names and what the test itself put into it.
class PortugueseWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    applyLanguage(QStringLiteral("br"));
    for (auto table : allTables())
      for (const TUITextEntry &e : table) allowed.insert(*e.text);
    allowed.insert(QStringLiteral("Veltrano"));
  }
  void TearDown() override { applyLanguage(QStringLiteral("en")); }

  // Grabs the window as the operator would see it and checks every text it shows. With
  // VELTRANO_GRAB_DIR set, the picture is kept there for a look.
  void expectPortuguese(QWidget *window, const char *name, const QStringList &given = {}) {
    window->show();
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    EXPECT_FALSE(picture.isNull()) << name;
    const QString dir = qEnvironmentVariable("VELTRANO_GRAB_DIR");
    if (!dir.isEmpty()) picture.save(QDir(dir).filePath(QStringLiteral("%1_br.png").arg(QLatin1String(name))));
    for (const QString &text : visibleTexts(window))
      EXPECT_TRUE(allowed.count(text) || given.contains(text)) << name << " shows \"" << text.toStdString() << '"';
  }

  std::set<QString> allowed;
};

// Runs `act` on the modal window of type TDialog once it shows; the modal loop goes on meanwhile.
template <class TDialog>
void whenShown(std::function<void(TDialog *)> act) {
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [act, tries, poll] {
    if (auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
      act(d);
      return;
    }
    if (++*tries < 200) QTimer::singleShot(5, *poll);
  };
  QTimer::singleShot(0, *poll);
}

// The message window as non-window code opens it, through the hooks the window layer installs.
struct MessageDialogsInstalled {
  TMessageHooks previousHooks = InstallMessageHooks({});
  TMessageDialogHook previousDialog = InstallMessageDialogHook(nullptr);
  MessageDialogsInstalled() { InstallMessageDialogs([] { return QStringLiteral("Veltrano"); }); }
  ~MessageDialogsInstalled() {
    InstallMessageHooks(previousHooks);
    InstallMessageDialogHook(previousDialog);
  }
};

TEST_F(PortugueseWindows, MainWindow) {
  TfrmMain window;
  expectPortuguese(&window, "frMain");
}

TEST_F(PortugueseWindows, MessageWindowsOfErrorsNoticesAndQuestions) {
  MessageDialogsInstalled installed;
  int shown = 0;
  auto check = [this, &shown](const char *name, const QString &prompt) {
    whenShown<TfrmMessageDialog>([this, &shown, name, prompt](TfrmMessageDialog *d) {
      expectPortuguese(d, name, {prompt});
      ++shown;
      d->btOk->click();
    });
  };
  check("message_err", lDiskIOError);
  pErr(lDiskIOError);
  check("message_msg", lNewPasswordOkRemove);
  pMsg(lNewPasswordOkRemove);
  check("message_question", lConfirmPageClean);
  EXPECT_TRUE(fQuestion(lConfirmPageClean));
  // The version question names its own caption and buttons.
  QTemporaryDir dir;
  bool loadTemplates = false;
  whenShown<TfrmMessageDialog>([this, &shown](TfrmMessageDialog *d) {
    expectPortuguese(d, "message_version");
    EXPECT_EQ(d->btOk->text(), lYes);
    EXPECT_EQ(d->b2->text(), lNo);
    ++shown;
    d->b2->click();
  });
  EXPECT_FALSE(verifyFileVersion("X10.1", dir.filePath("a.show"), loadTemplates, "2029.0"));
  EXPECT_EQ(shown, 4);
}

TEST_F(PortugueseWindows, InputColourListAndWaitWindows) {
  {
    TfrmInputDialog d;
    d.setWindowTitle(lPageNameNew);
    d.PromptText = lPageName;
    d.ValueText = QStringLiteral("Abertura");
    d.FormActivate();
    expectPortuguese(&d, "input", {d.ValueText});
  }
  {
    TfrmColorDialog d;
    d.SetColor(clBlack);
    expectPortuguese(&d, "colour");
  }
  {
    TfrmListOrganize d;
    const QStringList entries = {QStringLiteral("Cena 1"), QStringLiteral("Cena 2")};
    d.lst->addItems(entries);
    d.lst->setCurrentRow(0);
    d.UpdateButtons();
    expectPortuguese(&d, "list_organize", entries);
  }
  {
    TfrmProgress d;
    d.setWindowTitle(lEndingProcesses);
    d.progress->setMaximum(3);
    d.show();
    d.MoveNext(lFixtures);
    expectPortuguese(&d, "progress");
  }
  {
    TfrmWait d;
    d.lbWait->setText(lImportGIFWait);
    expectPortuguese(&d, "wait");
  }
  // The shared "connecting" window takes the language it is made in.
  delete waitweb.data();
  pShowWaitWEB();
  ASSERT_FALSE(waitweb.isNull());
  expectPortuguese(waitweb.data(), "wait_web");
  pHideWaitWEB();
  delete waitweb.data();
}

TEST_F(PortugueseWindows, CheckListMenu) {
  TsCheckListBox list;
  list.AddItem(QStringLiteral("Par 1"))->setCheckState(Qt::Checked);
  list.AddItem(QStringLiteral("Par 2"));
  list.setCurrentRow(0);
  list.CustomOnPopup();
  QStringList captions;
  for (QAction *action : list.CustomPopupMenu()->actions())
    if (!action->isSeparator() && action->isVisible()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{lAll, lNone, lInverse + " (1 " + lItems + ")",
                                   lMenuSelectStartingWith + " \"Par \""}));
  EXPECT_EQ(captions.at(2), QString::fromUtf8("Inverter (1 item(ns))"));
}

}  // namespace
