// The interface language on the real desk: the first start's question, the Options > Language
// window closed without a choice, and a switch that reaches every text of the open windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <set>

#include "common/DeskHarness.h"
#include "common/DeskLanguageTexts.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frLanguage.h"
#include "mainwindow/frMain.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

namespace {

// The configuration of a first start: no language stored.
QString FirstStartConfig() {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\" "), QString());
  return config;
}

// Restores the default locale the system language is read from.
struct TScopedDefaultLocale {
  explicit TScopedDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
  ~TScopedDefaultLocale() { QLocale::setDefault(FBefore); }
  QLocale FBefore;
};

// The English texts a Portuguese interface must not show (the case starts in English).
std::set<QString> englishOnlyTexts() {
  DeskApplyLanguage(QStringLiteral("en"));
  return DeskEnglishOnlyTexts(QStringLiteral("br"));
}

QString PlainCaption(QString text) { return text.remove(u'&').trimmed(); }

// Texts an operator reads in a window: captions of buttons, labels, group boxes and tabs, menu
// items of its menu bar, the window title and tool tips.
void collectTexts(QWidget *window, QStringList &into) {
  const auto add = [&into, window](const QString &where, const QString &text) {
    if (!text.isEmpty())
      into << window->objectName() + u'.' + where + u'\t' + PlainCaption(text);
  };
  add(QStringLiteral("title"), window->windowTitle());
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->window() != window || !w->isVisibleTo(window))
      continue;
    add(w->objectName() + QStringLiteral(".hint"), w->toolTip());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
      add(w->objectName(), b->text());
    else if (auto *l = qobject_cast<QLabel *>(w))
      add(w->objectName(), l->text());
    else if (auto *g = qobject_cast<QGroupBox *>(w))
      add(w->objectName(), g->title());
    else if (auto *t = qobject_cast<QTabBar *>(w))
      for (int i = 0; i < t->count(); ++i)
        add(w->objectName(), t->tabText(i));
  }
  if (auto *main = qobject_cast<QMainWindow *>(window)) {
    const std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
      for (QAction *a : actions) {
        add(a->objectName(), a->text());
        if (a->menu())
          walk(a->menu()->actions());
      }
    };
    walk(main->menuBar()->actions());
  }
}

}  // namespace

// Without a stored language the question stands in the window with its three choices and counts
// down on the Portuguese button; when nobody answers, the seventh second starts the desk in
// Portuguese and stores it, whatever the system's language. The seconds are the case's own ticks.
TEST(DeskLanguage, TheFirstStartQuestionCountsDownAndTakesPortuguese) {
  TScopedDefaultLocale spanish(QLocale(QLocale::Spanish, QLocale::Spain));
  QString title, question, countdown;
  QStringList choices;
  bool questionVisible = false, countdownVisible = false, openAfterSix = false;
  whenShown<TfrmLanguage>([&](TfrmLanguage *d) {
    d->tmrClose.stop();
    title = d->windowTitle();
    question = d->lbQuestion->text();
    questionVisible = d->lbQuestion->isVisible();
    for (int i = 0; i < 6; ++i)
      QMetaObject::invokeMethod(&d->tmrClose, "timeout");
    for (const QAbstractButton *b : {d->btEnglish, d->btPortugues, d->btSpanish})
      choices << PlainCaption(b->text());
    countdown = d->lbCountdown->text();
    countdownVisible = d->lbCountdown->isVisible();
    openAfterSix = d->isVisible();
    QMetaObject::invokeMethod(&d->tmrClose, "timeout");
  });
  TDeskOptions options;
  options.Config = FirstStartConfig();
  auto desk = std::make_unique<TDeskHarness>(options);
  EXPECT_EQ(title, QStringLiteral("Language / Idioma"));
  EXPECT_EQ(question, QStringLiteral("Language / Idioma"));
  EXPECT_TRUE(questionVisible);
  EXPECT_EQ(choices, (QStringList{QStringLiteral("English"), QStringLiteral("Portugu\u00eas (br) (1)"),
                                  QStringLiteral("Espa\u00f1ol")}));
  EXPECT_EQ(countdown, QStringLiteral("Portugu\u00eas (br): 1 s"));
  EXPECT_TRUE(countdownVisible);
  EXPECT_TRUE(openAfterSix) << "the question closed before its seventh second";
  EXPECT_EQ(wpLanguage, QStringLiteral("br"));
  const QString config = desk->Path(QStringLiteral("config_show.xml"));
  desk->Close();
  EXPECT_TRUE(ReadTextFile(config).contains(QLatin1String("language=\"br\""))) << ReadTextFile(config).toStdString();
}

// Options > Language closed with its close box keeps the language and stores nothing new.
TEST(DeskLanguage, ClosingTheLanguageWindowKeepsTheLanguage) {
  TDeskHarness desk;
  ASSERT_EQ(wpLanguage, QStringLiteral("en"));
  QAction *item = desk.Main().findChild<QAction *>(QStringLiteral("mnuLanguage"));
  ASSERT_TRUE(item);
  bool shown = false;
  whenShown<TfrmLanguage>([&shown](TfrmLanguage *d) {
    shown = true;
    d->close();
  });
  item->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(wpLanguage, QStringLiteral("en"));
  EXPECT_EQ(PlainCaption(lOk), QStringLiteral("OK"));
  const QString config = desk.Path(QStringLiteral("config_show.xml"));
  desk.Close();
  EXPECT_TRUE(ReadTextFile(config).contains(QLatin1String("language=\"en\""))) << ReadTextFile(config).toStdString();
}

// Choosing Portuguese in Options > Language re-applies the texts of the main window and of every
// open window at once: none of them shows an English text that Portuguese replaces.
TEST(DeskLanguage, ASwitchReappliesTheTextsOfTheOpenWindows) {
  const std::set<QString> englishOnly = englishOnlyTexts();
  ASSERT_GT(englishOnly.size(), 500u);
  TDeskHarness desk;
  desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
  TfrmMain &main = desk.Main();
  main.show();
  for (const char *window : {"mnuPlaybackVisible", "mnuSceneList", "mnuDMXOutputInputWindow", "mnuCUEs", "mnuSubDimmers", "mnuTimeline"})
    if (QAction *a = main.findChild<QAction *>(QLatin1String(window)))
      a->trigger();
  // The Enhance window shows while its button is down.
  if (auto *enhance = main.findChild<QAbstractButton *>(QStringLiteral("btWizardPanTiltE")))
    enhance->click();
  desk.ProcessEvents(50);
  QStringList before;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible())
      collectTexts(w, before);
  // The English interface shows English texts, so the walk sees the windows' texts at all.
  int englishBefore = 0;
  for (const QString &line : before)
    englishBefore += englishOnly.count(line.section(u'\t', 1)) ? 1 : 0;
  EXPECT_GT(englishBefore, 50);

  whenShown<TfrmLanguage>([](TfrmLanguage *d) { QTest::mouseClick(d->btPortugues, Qt::LeftButton); });
  main.findChild<QAction *>(QStringLiteral("mnuLanguage"))->trigger();
  ASSERT_EQ(wpLanguage, QStringLiteral("br"));
  desk.ProcessEvents(50);
  QStringList after, stale;
  QStringList windows;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible()) {
      collectTexts(w, after);
      windows << w->objectName();
    }
  for (const QString &line : after)
    if (englishOnly.count(line.section(u'\t', 1)))
      stale << line;
  EXPECT_TRUE(stale.isEmpty()) << "still English after the switch (" << windows.join(", ").toStdString()
                               << "):\n" << stale.join('\n').toStdString();
}
