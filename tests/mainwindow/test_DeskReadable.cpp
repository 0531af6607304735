// The desk an operator can read: in each interface language and at each common screen size, no
// control of the main window or of the windows its Window menu opens shows its internal name,
// and every caption fits its control, the main window's down to 1024 x 600 (with the room a
// window manager's frame leaves it; test_DeskFramedCaptions.cpp looks at a real frame); no tool
// bar hides a control, and from 1280 x 800 up the English tool bars show every caption they were
// designed with.
// The speed buttons' icons come from one table, and every entry gives a picture (the theme's or
// the drawn one).
//
// With VELTRANO_SCREENSHOT_DIR set, the walk also saves a picture of each window it checks there
// (scripts/screenshots).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QScopeGuard>
#include <climits>
#include <map>
#include <functional>
#include <set>

#include "ReadableChecks.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "ui/FixedScreenGeometry.h"
#include "clocks/classScheduler.h"
#include "bindings/classAction.h"
#include "engine/OutputCycle.h"
#include "mainwindow/MainClocks.h"
#include "mainwindow/controls/classParameterFader.h"
#include "fixtures/frImportFixture.h"
#include "interfaces/frHardwareSetup.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "setup/PatchTestUtil.h"
#include "setup/frLedEffectsSize.h"
#include "setup/frShowSetUp.h"
#include "ui/DMXUtilsForms.h"
#include "ui/DialogRoutines.h"
#include "ui/ButtonLooks.h"
#include "ui/ToolBarFit.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"
#include "ui/sBitBtn.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

using namespace readable;

namespace {

struct TScreen {
  int width, height;
  // Only the main window is walked: the other windows keep their own sizes on a small screen.
  bool mainWindowOnly = false;
};
constexpr TScreen kScreens[] = {{1024, 600, true}, {1280, 800}, {1600, 1000}, {1920, 1080}};
constexpr const char *kLanguages[] = {"en", "br", "sp"};
// The Window menu's items whose windows the walk opens beside the main window.
constexpr const char *kWindowItems[] = {"mnuSuperLEDVisible", "mnuDMXOutputInputWindow", "mnuPlaybackVisible",
                                        "mnuCUEs", "mnuTimeline", "mnuSceneList", "mnuSubDimmers"};
// Menu items whose windows are modal: each is checked while it shows, then closed.
constexpr const char *kModalItems[] = {"mnuActionDMX", "mnuActionMIDI", "mnuTimecode", "mnuFreeFormEditor",
                                       "mnuLanguage", "mnuInterfacesSetup", "mnuGeneralOptions", "mnuAbout"};

} // namespace

// Each language's desk is built once and its main window resized to each screen size: the texts
// of the main window and of the windows its Window menu opens are whole and none is an object name.
TEST(DeskReadable, NoControlShowsItsNameOrACutCaptionInAnyLanguageOrScreenSize) {
  const QString shots = ScreenshotFolder();
  QElapsedTimer timer;
  timer.start();
  QStringList faults;
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = ConfigInLanguage(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}, {"Second", 0, 1, 80}}));
    TfrmMain &main = desk.Main();
    main.show();
    // Each window shown (a window already shown, as the LED panel is, stays so).
    for (const char *item : kWindowItems)
      if (QAction *a = main.findChild<QAction *>(QLatin1String(item)); a && a->isEnabled() && !a->isChecked())
        a->trigger();
    desk.ProcessEvents(20);
    // A selected fixture: its parameter faders are part of the walk.
    EXPECT_TRUE(DeskClickFixture(main, QStringLiteral("Dim_1")));
    EXPECT_TRUE(DeskTickUntil(desk, [&] { return main.parameterFaderBySequence[0] != nullptr; }, 400));
    const std::set<QString> texts = TableTexts();
    for (const char *item : kModalItems) {
      QAction *a = main.findChild<QAction *>(QLatin1String(item));
      if (!a || !a->isEnabled())
        continue;
      bool seen = false;
      whenShown<QWidget>([&](QWidget *window) {
        seen = true;
        SettleWindow(desk, *window);
        CheckWindow(window, QLatin1String(language) + QStringLiteral(" modal"), texts, faults);
        if (!shots.isEmpty())
          window->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, QLatin1String(language), WindowNameOf(window)));
        window->close();
      });
      a->trigger();
      EXPECT_TRUE(seen) << item << " opened no window";
    }
    // The LED area is part of every size's walk.
    ASSERT_TRUE(main.fSuperLED && main.fSuperLED->isVisible());
    const bool english = qstrcmp(language, "en") == 0;
    for (const TScreen &screen : kScreens) {
      main.showNormal();
      main.resize(FramedInside(QSize(screen.width, screen.height)));
      SettleWindow(desk, main);
      const QString where = QStringLiteral("%1 %2x%3").arg(QLatin1String(language)).arg(screen.width).arg(screen.height);
      for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || (screen.mainWindowOnly && window != &main))
          continue;
        CheckWindow(window, where, texts, faults);
        // Where the English row has room, it looks as designed: no caption gave way to its picture.
        if (english && screen.width >= 1280)
          for (QToolButton *b : window->findChildren<QToolButton *>())
            if (!DroppedCaption(b).isEmpty())
              faults << where + u' ' + WindowNameOf(window) + u'.' + b->objectName() + QStringLiteral(" drops its caption");
        if (!shots.isEmpty())
          window->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                  .arg(shots, QLatin1String(language))
                                  .arg(screen.width)
                                  .arg(screen.height)
                                  .arg(WindowNameOf(window)));
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
  RecordProperty("walk_ms", int(timer.elapsed()));
}

// A show the USB-drive exports work on: two saved scenes, and the timeline list "Friday" of one
// timeline that plays the second.
QString ExportShow() {
  return DeskDimmerScenes({{"First", 0, 0, 40}, {"Second", 0, 1, 80}}) +
         QStringLiteral("<timelines><timeline name=\"Ramp\" tag=\"\" audiofile=\"\" framecount=\"2\" "
                        "forcemasterbpm=\"false\" bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">"
                        "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"0064\"/>"
                        "<controlMarks><controlTrack inUseData=\"\"/></controlMarks>"
                        "<controlScenes><controlTrack inUseData=\"\"/></controlScenes></timeline></timelines>"
                        "<timelineslists><timelineslist name=\"Friday\"><item name=\"Ramp\"/></timelineslist>"
                        "</timelineslists>");
}

// The texts of the language tables in English, by name.
std::map<std::string, QString> englishTexts() {
  const QString before = wpLanguage;
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  std::map<std::string, QString> texts;
  for (const auto table : {TextTable_language(), TextTable_language1()})
    for (const TUITextEntry &e : table)
      texts[e.name] = ReadableText(*e.text);
  wpLanguage = before;
  pConfigLanguage();
  return texts;
}

// Every visible caption of the window that shows a table's English wording where the active
// language has its own.
void checkLanguage(QWidget *window, const QString &where, const std::map<std::string, QString> &english,
                   QStringList &faults) {
  std::vector<QString> foreign;
  for (const auto table : {TextTable_language(), TextTable_language1()})
    for (const TUITextEntry &e : table)
      if (const auto en = english.find(e.name);
          en != english.end() && en->second.size() >= 8 && en->second != ReadableText(*e.text))
        foreign.push_back(en->second);
  for (QWidget *w : window->findChildren<QWidget *>()) {
    const QString text = ReadableText(TextOf(w));
    if (w->window() != window || !w->isVisibleTo(window) || text.isEmpty())
      continue;
    for (const QString &en : foreign)
      if (text.startsWith(en))
        faults << where + u' ' + WindowNameOf(window) + u'.' + w->objectName() + QStringLiteral(" \"") + text +
                      QStringLiteral("\": in English");
  }
}

// The USB-drive export windows (the scene programs', and the timelines' for either player) show
// every text whole, in the interface's language, and none of them an object name, in each
// language, on a small screen (where they are fitted to its work area) and a large one.
TEST(DeskReadable, TheUSBDriveExportWindowsShowEveryTextWholeInEveryLanguage) {
  const QString shots = ScreenshotFolder();
  QStringList faults;
  const std::map<std::string, QString> english = englishTexts();
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = ConfigInLanguage(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(ExportShow());
    TfrmMain &main = desk.Main();
    const std::set<QString> texts = TableTexts();
    for (const QSize screen : {QSize(1024, 600), QSize(1920, 1080)}) {
      const TFixedScreens fixed(QRect(QPoint(0, 0), screen), {QRect(QPoint(0, 0), screen)});
      for (const char *item : {"mnuPrepareUSBDisk", "mnuPrepareUSBDiskTimeline", "mnuPrepareUSBDiskTimelineQ7z"}) {
        const QString where = QStringLiteral("%1 %2x%3 %4").arg(QLatin1String(language)).arg(screen.width()).arg(screen.height()).arg(QLatin1String(item));
        QAction *a = main.findChild<QAction *>(QLatin1String(item));
        ASSERT_TRUE(a && a->isEnabled()) << item;
        bool seen = false;
        whenShown<QDialog>([&](QDialog *window) {
          seen = true;
          SettleWindow(desk, *window);
          CheckWindow(window, where, texts, faults);
          if (qstrcmp(language, "en") != 0)
            checkLanguage(window, where, english, faults);
          if (!shots.isEmpty())
            window->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                    .arg(shots, QLatin1String(language))
                                    .arg(screen.width())
                                    .arg(screen.height())
                                    .arg(QLatin1String(item)));
          window->close();
        });
        a->trigger();
        EXPECT_TRUE(seen) << where.toStdString() << " opened no window";
        EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join(u'\n').toStdString();
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// The main window's rows at 1024 x 600 with every status of the bar shown (MIDI shift, the
// widest load, scheduler, time code, offline, interface status): no control hides behind an
// extension arrow, the captions given up are the widest of their row and stay in the tool tips,
// above the hint, through a language refresh, and even with hints off; a status that goes away
// gives room back, and a wide screen shows every caption and hint as designed.
TEST(DeskReadable, TheBarsKeepEveryControlInReachWithEveryStatusShown) {
  const auto restoreTimecode = qScopeGuard([saved = wpMIDIInputMTC] { wpMIDIInputMTC = saved; });
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = ConfigInLanguage(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
    TfrmMain &main = desk.Main();
    main.show();
    main.resize(1600, 1000);
    SettleWindow(desk, main);
    std::vector<QToolButton *> buttons;
    for (QToolBar *bar : main.findChildren<QToolBar *>())
      for (QToolButton *b : bar->findChildren<QToolButton *>())
        if (!b->icon().isNull() && b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
          buttons.push_back(b);
    ASSERT_FALSE(buttons.empty());
    std::map<QToolButton *, QString> hints;
    for (QToolButton *b : buttons)
      hints[b] = b->toolTip();

    wpMIDIInputMTC = 1;
    main.Clocks->Scheduler->Add();
    main.wpMIDIActionsList1->SetShiftActive(true);
    main.RefreshMIDIShiftPanel();
    main.findChild<QAction *>(QStringLiteral("mnuOffline"))->trigger();
    main.RefreshInterfacesPanel();
    for (auto *ring : {&main.OutputCycle->processingTimeScene, &main.OutputCycle->processingTimeNetwork})
      for (auto &ms : *ring)
        ms.store(40);
    main.tmrRefreshDataTimer();
    ASSERT_EQ(main.pnlCPU->text(), QStringLiteral("S:100% N:100%"));
    SettleWindow(desk, main);
    for (QWidget *shown : std::initializer_list<QWidget *>{main.pnlMIDIShift, main.pnlScheduler, main.pnlStatusTC,
                                                           main.pnlOffline, main.pnlInterfaceStatus})
      ASSERT_FALSE(shown->isHidden()) << shown->objectName().toStdString();

    const std::set<QString> texts = TableTexts();
    QStringList faults;
    const auto check = [&](const QString &where) {
      SettleWindow(desk, main);
      CheckWindow(&main, where, texts, faults);
      for (QToolBar *bar : main.findChildren<QToolBar *>()) {
        int widestKept = 0, narrowestDropped = INT_MAX;
        for (QToolButton *b : buttons) {
          if (!bar->isAncestorOf(b))
            continue;
          const int width = b->fontMetrics().horizontalAdvance(ReadableText(b->text()));
          const QString caption = DroppedCaption(b);
          if (caption.isEmpty()) {
            widestKept = std::max(widestKept, width);
            EXPECT_EQ(b->toolTip(), hints[b]) << where.toStdString() << ' ' << b->objectName().toStdString();
            continue;
          }
          narrowestDropped = std::min(narrowestDropped, width);
          const QString tip = hints[b] == caption ? caption : caption + u'\n' + hints[b];
          EXPECT_EQ(b->toolTip(), tip) << where.toStdString() << ' ' << b->objectName().toStdString();
        }
        EXPECT_LE(widestKept, narrowestDropped) << where.toStdString() << ' ' << bar->objectName().toStdString();
      }
    };
    const QString where = QStringLiteral("%1 1024x600").arg(QLatin1String(language));
    main.resize(1024, 600);
    check(where + QStringLiteral(" every status"));
    const auto dropped = [&] {
      return std::count_if(buttons.begin(), buttons.end(), [](QToolButton *b) { return !DroppedCaption(b).isEmpty(); });
    };
    const auto droppedWithEveryStatus = dropped();
    EXPECT_GT(droppedWithEveryStatus, 0) << language;

    // A language refresh gives every button its look again: the row fits again the same way.
    main.pRefreshText();
    check(where + QStringLiteral(" texts refreshed"));
    EXPECT_EQ(dropped(), droppedWithEveryStatus) << language;

    // With hints off, a button that gave up its caption still names itself; the others are quiet.
    main.findChild<QAction *>(QStringLiteral("mnuShowHints"))->trigger();
    // (A tip shown before the probe stays when the probe shows none.)
    const QString before = QStringLiteral("no tip shown");
    for (QToolButton *b : buttons) {
      const QPoint centre = b->mapToGlobal(b->rect().center());
      QToolTip::showText(centre, before, &main);
      QHelpEvent help(QEvent::ToolTip, b->rect().center(), centre);
      QApplication::sendEvent(b, &help);
      const QString caption = DroppedCaption(b);
      EXPECT_EQ(QToolTip::text(), caption.isEmpty() ? before : caption) << b->objectName().toStdString();
    }
    QToolTip::hideText();
    main.findChild<QAction *>(QStringLiteral("mnuShowHints"))->trigger();

    // Back online and without the MIDI shift: the row has more room and drops no more.
    main.findChild<QAction *>(QStringLiteral("mnuOffline"))->trigger();
    main.wpMIDIActionsList1->SetShiftActive(false);
    main.RefreshMIDIShiftPanel();
    check(where + QStringLiteral(" fewer statuses"));
    EXPECT_LE(dropped(), droppedWithEveryStatus) << language;

    main.resize(1600, 1000);
    SettleWindow(desk, main);
    for (QToolButton *b : buttons) {
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << language << ' ' << b->objectName().toStdString();
      EXPECT_EQ(b->toolTip(), hints[b]) << language << ' ' << b->objectName().toStdString();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  }
}

// The table covers every speed button of the main window; each entry gives a picture, the
// theme's or the drawn one, and a short caption in each language.
TEST(DeskReadable, EverySpeedButtonOfTheMainWindowHasALookAndItsPictureResolves) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QStringList missing;
  for (TsSpeedButton *button : main.findChildren<TsSpeedButton *>()) {
    if (button->window() != &main || button->objectName().startsWith(QLatin1String("pnl")))
      continue; // the status panels say their state in their own words
    if (!FindButtonLook(button->objectName()))
      missing << button->objectName();
  }
  EXPECT_TRUE(missing.isEmpty()) << "speed buttons without a look: " << missing.join(u' ').toStdString();

  std::set<QString> names;
  for (const TButtonLook &look : ButtonLooks()) {
    EXPECT_TRUE(names.insert(QLatin1String(look.Name)).second) << look.Name << " twice";
    const QString caption = ShortCaption(look, QStringLiteral("A hint - Shortcut: X"));
    EXPECT_FALSE(caption.isEmpty()) << look.Name;
    const QIcon icon = ButtonLookIcon(look, caption);
    EXPECT_FALSE(icon.isNull()) << look.Name;
    EXPECT_FALSE(icon.pixmap(22, 22).isNull()) << look.Name;
  }
}

// The theme's pictures are used when the desk's theme is installed; a name the theme lacks gets
// the drawn caption; the short caption comes from the hint's first part.
TEST(DeskReadable, AButtonLookFallsBackToItsDrawnCaption) {
  const struct {
    const char *hint;
    const char *caption;
  } hints[] = {{"BLACKOUT - Shortcut: space", "BLACKOUT"},
               {"Previous points PAD (Shift <)", "Previous points PAD"},
               {"Precision: defines the precision", "Precision"},
               {"Tilt lens", "Tilt lens"},
               {"Delay effect on the movement.  This creates a delay", "Delay effect on the movement"},
               {"Main Window: Menu with scene buttons", "Main Window"}};
  for (const auto &h : hints)
    EXPECT_EQ(ShortCaptionFromHint(QLatin1String(h.hint)), QLatin1String(h.caption)) << h.hint;

  const TButtonLook unknown{"btNoSuchIcon", "no-such-icon-in-any-theme", nullptr};
  bool fromTheme = true;
  const QIcon drawn = ButtonLookIcon(unknown, QStringLiteral("Go"), &fromTheme);
  EXPECT_FALSE(fromTheme);
  ASSERT_FALSE(drawn.isNull());
  const QImage picture = drawn.pixmap(24, 24).toImage();
  EXPECT_EQ(picture.size(), QSize(24, 24));
  // Something is drawn: not every pixel is transparent.
  bool inked = false;
  for (int y = 0; y < picture.height() && !inked; ++y)
    for (int x = 0; x < picture.width() && !inked; ++x)
      inked = qAlpha(picture.pixel(x, y)) != 0;
  EXPECT_TRUE(inked);
  // Numbered buttons of one hint say their number; a designed caption stands as it is.
  const TButtonLook numbered{"btFadeKey3", nullptr, nullptr};
  EXPECT_EQ(ShortCaption(numbered, QStringLiteral("Key of the fader, shortcut F")), QStringLiteral("Key of the fader 3"));
  EXPECT_EQ(ShortCaption(*FindButtonLook(QStringLiteral("btPad3")), QStringLiteral("PAD PAN/TILT, LED or effects")),
            QStringLiteral("P3"));

  // scripts/setup installs the desk's theme.
  bool themed = false;
  ButtonLookIcon(*FindButtonLook(QStringLiteral("btNew")), QStringLiteral("New"), &themed);
  EXPECT_TRUE(themed) << "the picture of the desk's icon theme (" << kDeskIconTheme << ") was not found";
}

namespace {

void clickAt(QAbstractButton *button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

// The windows an operator reads in a hurry, in each language at 1024 x 600, 1280 x 800 and at
// full HD (1920 x 1080) in the program's own layout: the main window with the wizard panel (by group and by parameter), an LED
// slot's effect window, the interfaces window, and the show set-up's matrix tab with its image
// area dialog and the fixture import. Every caption, list row, column title, tab and title shows
// whole and none an internal name; "Size & position" shows its "&"; the parameter buttons take a
// new row only for a caption that does not fit beside the others.
TEST(DeskReadable, TheWizardPanelAndTheSetUpWindowsShowEveryTextWholeInEveryLanguage) {
  const QString shots = ScreenshotFolder();
  QStringList faults;
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = ConfigInLanguage(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(WizardPanelShow());
    TfrmMain &main = desk.Main();
    main.show();
    const std::set<QString> texts = TableTexts();
    // The small screens, and a large one where the wizard rows keep their designed form.
    for (const QSize screen : {QSize(1024, 600), QSize(1280, 800), QSize(1920, 1080)}) {
      const TFixedScreens fixed(QRect(QPoint(0, 0), screen), {QRect(QPoint(0, 0), screen)});
      const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
      const auto check = [&](QWidget *window, const QString &what) {
        SettleWindow(desk, *window);
        const QString where = QStringLiteral("%1 %2 %3").arg(QLatin1String(language), size, what);
        QStringList found;
        CheckWindow(window, where, texts, found);
        CheckItemTexts(window, where, found);
        // Captions the windows are designed with that read like their controls' names.
        static const QRegularExpression designed(QStringLiteral("\\.(ckRGB|btrP[1-8]) .*shows its object name$"));
        for (const QString &f : found)
          if (!designed.match(f).hasMatch())
            faults << f;
        if (!shots.isEmpty())
          window->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, QLatin1String(language), size, what));
      };
      main.showNormal();
      main.resize(FramedInside(screen));
      SettleWindow(desk, main);

      // The wizard panel, shown by its button, in both views.
      auto *wizard = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
      clickAt(wizard);
      ASSERT_TRUE(main.WizardArea && main.WizardArea->isVisible());
      TfrmWizardMain &panel = *main.WizardArea->Panel();
      check(&main, QStringLiteral("wizard-by-group"));
      clickAt(panel.btWParameters);
      check(&main, QStringLiteral("wizard-by-parameter"));
      clickAt(panel.btWGroups);
      clickAt(main.findChild<QAbstractButton *>(QStringLiteral("btPadEdit")));

      // The parameter buttons take a row more only for a button that does not fit beside the
      // ones before it (each caption with a few pixels of margin and gap).
      int rowTop = -1, rowNeeds = 0;
      for (const char *name : {"btccAll", "btccDimmer", "btccColor", "btccPT", "btccGobo", "btccBeamFX", "btccControl",
                               "btParameterFine"}) {
        auto *b = main.findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr);
        const int needs = (b->icon().isNull() ? b->fontMetrics().horizontalAdvance(DrawnCaption(b->text()))
                                              : b->iconSize().width()) + 16;
        if (b->y() != rowTop) {
          if (rowTop >= 0) {
            EXPECT_GT(rowNeeds + needs, b->parentWidget()->width())
                << language << ' ' << size.toStdString() << ' ' << name << " went below with room beside the row";
          }
          rowTop = b->y();
          rowNeeds = 0;
        }
        rowNeeds += needs;
      }

      // An LED slot's effect window.
      bool effects = false;
      whenShown<TfrmSuperFastEffectParameters>([&](TfrmSuperFastEffectParameters *w) {
        effects = true;
        check(w, QStringLiteral("led-effect"));
        QStringList tabs;
        for (QTabBar *bar : w->findChildren<QTabBar *>())
          for (int i = 0; i < bar->count(); ++i)
            tabs << DrawnCaption(bar->tabText(i));
        EXPECT_TRUE(tabs.contains(lEffectSizePosition)) << tabs.join(u'|').toStdString();
        w->close();
      });
      ASSERT_TRUE(main.fSuperLED && main.fSuperLED->isVisible());
      clickAt(main.fSuperLED->btL1);
      EXPECT_TRUE(effects) << "the slot's effect window did not open";

      // The interfaces window.
      bool interfaces = false;
      whenShown<TfrmHardwareSetup>([&](TfrmHardwareSetup *w) {
        interfaces = true;
        check(w, QStringLiteral("interfaces"));
        w->close();
      });
      main.findChild<QAction *>(QStringLiteral("mnuInterfacesSetup"))->trigger();
      EXPECT_TRUE(interfaces) << "the interfaces window did not open";

      // The show set-up: its matrix tab, the image area dialog and the fixture import.
      bool setUp = false, area = false, import = false;
      whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
        setUp = true;
        ClickPatchTab(*w, w->tsMatrix);
        check(w, QStringLiteral("setup-matrix"));
        whenShown<TfrmLedEffectsSize>([&](TfrmLedEffectsSize *d) {
          area = true;
          check(d, QStringLiteral("image-area"));
          d->reject();
        });
        ClickPatchButton(w->btLEDChangeSize);
        ClickPatchTab(*w, w->tsFixtures);
        whenShown<TfrmImportFixture>([&](TfrmImportFixture *d) {
          import = true;
          check(d, QStringLiteral("import"));
          d->reject();
        });
        ClickPatchButton(w->btImportFixture);
        ClickPatchButton(w->btOk);
      });
      clickAt(main.findChild<QAbstractButton *>(QStringLiteral("btShow")));
      EXPECT_TRUE(setUp && area && import) << language << ' ' << size.toStdString() << ": set-up " << setUp
                                           << ", image area " << area << ", import " << import;
    }
  }
  std::sort(faults.begin(), faults.end());
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}
