// The desk an operator can read: in each interface language and at each common screen size, no
// control of the main window or of the windows its Window menu opens shows its internal name,
// and every caption fits its control, the main window's down to 1024 x 600; no tool bar hides a
// control, and from 1280 x 800 up the English tool bars show every caption they were designed with.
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

QString readableText(QString text) {
  text.remove(u'&');
  return text.trimmed();
}

// A window's name for messages and picture files: its object name, else its class.
QString windowName(const QWidget *window) {
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

// The name without its lower-case type prefix ("btPgPrior" gives "PgPrior").
QString withoutPrefix(const QString &name) {
  qsizetype i = 0;
  while (i < name.size() && name[i].isLower())
    ++i;
  return name.mid(i);
}

// Every text of the language tables in the active language: a caption that is one of them is the
// caption the desk means, even where it reads like the control's name ("Stop" on btStop).
std::set<QString> tableTexts() {
  std::set<QString> texts;
  for (const auto table : {TextTable_language(), TextTable_language1(), language3D::TextTable_language3D()})
    for (const TUITextEntry &e : table)
      texts.insert(readableText(*e.text));
  return texts;
}

// A caption reads as the control's name when it is the name itself, or the name without its
// prefix where that is no plain word ("PgPrior", "WizCCancel", "SDim"; not "Play" on btPlay). A
// button the look table leaves its window's own caption shows that caption by design ("LoadL" on
// btLoadL).
bool showsItsName(const QObject *o, const QString &text, const std::set<QString> &texts) {
  const QString name = o->objectName();
  if (name.isEmpty() || text.isEmpty() || texts.count(text))
    return false;
  if (const TButtonLook *look = FindButtonLook(name); look && look->Caption && !look->Icon && !look->Short)
    return false;
  if (text == name)
    return true;
  const QString bare = withoutPrefix(name);
  if (bare.size() < 2 || text != bare)
    return false;
  for (qsizetype i = 1; i < bare.size(); ++i)
    if (!bare[i].isLower())
      return true;
  return false;
}

// The widest line a text needs: the longest word when the control wraps, else each line whole.
int neededWidth(const QFontMetrics &metrics, const QString &text, bool wraps) {
  int widest = 0;
  for (const QString &line : text.split(u'\n'))
    if (wraps) {
      for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    } else {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
  return widest;
}

// The width a control gives its caption, and whether the caption wraps; -1 when the control's
// text is not drawn (an icon-only tool button) or sizes itself (tab bars, menus).
int captionRoom(QWidget *w, bool &wraps) {
  wraps = false;
  const QStyle *style = w->style();
  if (auto *tool = qobject_cast<QToolButton *>(w)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
      return -1;
    // The text is drawn inside the frame, beside the icon and clear of the menu arrow.
    int room = tool->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) - 2;
    if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
      room -= tool->iconSize().width() + 4;
    if (tool->menu() && tool->popupMode() == QToolButton::MenuButtonPopup)
      room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, w);
    else if (tool->menu())
      room -= 6;
    return room;
  }
  if (auto *push = qobject_cast<QPushButton *>(w)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    option.icon = push->icon();
    option.iconSize = push->iconSize();
    int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    if (!push->icon().isNull())
      room -= push->iconSize().width() + 4;
    wraps = push->inherits("TsBitBtn");
    return room;
  }
  if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
    const bool check = qobject_cast<QCheckBox *>(w);
    return w->width() -
           style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) -
           style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
                              w);
  }
  if (auto *label = qobject_cast<QLabel *>(w)) {
    wraps = label->wordWrap();
    return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
  }
  if (auto *box = qobject_cast<QGroupBox *>(w))
    return box->width() - 16;
  return -1;
}

QString textOf(QWidget *w) {
  if (auto *b = qobject_cast<QAbstractButton *>(w))
    return b->text();
  if (auto *l = qobject_cast<QLabel *>(w))
    return Qt::mightBeRichText(l->text()) ? QString() : l->text();
  if (auto *g = qobject_cast<QGroupBox *>(w))
    return g->title();
  return {};
}

// Every drawn control of the window whose knob or caption has the colour of its background: a
// fader's knob beside its track against the fader's corner, a parameter fader's caption against
// its background (some pixel of the caption's line must differ from it).
void checkDrawnControls(QWidget *window,
                        const std::function<void(const QObject *, const QString &, const QString &)> &fault) {
  for (TsTrackBar *f : window->findChildren<TsTrackBar *>()) {
    if (f->window() != window || !f->isVisibleTo(window) || f->width() < 4 || f->height() < 4 || f->Max() <= f->Min())
      continue;
    f->DoPaintBuffer();
    const QImage &image = f->Buffer();
    const TTrackBarRect &t = f->RectThumb();
    const QPoint knob = f->Orientation() == trVertical ? QPoint(t.Left, (t.Top + t.Bottom) / 2)
                                                        : QPoint((t.Left + t.Right) / 2, t.Top);
    if (!image.rect().contains(knob))
      continue;
    if ((image.pixel(knob) | 0xFF000000u) == (image.pixel(1, 1) | 0xFF000000u))
      fault(f, QString(), QStringLiteral("knob in its background colour"));
  }
  for (QWidget *w : window->findChildren<QWidget *>()) {
    auto *f = dynamic_cast<TParameterFader *>(w);  // a class without meta-object of its own
    if (!f || f->window() != window || !f->isVisibleTo(window) || f->width() < 4)
      continue;
    const QImage image = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = image.pixel(0, image.height() - 1);
    const QRect name = f->Layout().Name.intersected(image.rect());
    bool inked = false;
    for (int y = name.top(); y <= name.bottom() && !inked; ++y)
      for (int x = name.left(); x <= name.right() && !inked; ++x)
        inked = image.pixel(x, y) != back;
    if (!inked)
      fault(f, f->NameText(), QStringLiteral("caption in its background colour"));
  }
}

// Every fault of a window's visible controls and of the menus its buttons and controls open.
void checkWindow(QWidget *window, const QString &where, const std::set<QString> &texts, QStringList &faults) {
  const auto fault = [&](const QObject *o, const QString &text, const QString &what) {
    faults << where + u' ' + windowName(window) + u'.' + o->objectName() + QStringLiteral(" \"") + text +
                  QStringLiteral("\": ") + what;
  };
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0)
      continue;
    const QString text = readableText(textOf(w));
    // A command button shows what it does: a caption or a picture (the cells of a row of scene
    // slots, which have no name, stay empty while their slot is).
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->objectName().isEmpty() && text.isEmpty() && b->icon().isNull() &&
                                                       !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w))
      fault(w, QString(), QStringLiteral("shows neither caption nor picture"));
    if (text.isEmpty())
      continue;
    bool wraps = false;
    const int room = captionRoom(w, wraps);
    if (room < 0)
      continue; // the text is not drawn
    if (showsItsName(w, text, texts))
      fault(w, text, QStringLiteral("shows its object name"));
    const int needed = neededWidth(w->fontMetrics(), text, wraps);
    if (needed > room + 1)
      fault(w, text, QStringLiteral("needs %1 px, has %2").arg(needed).arg(room));
    // A label's lines, wrapped at its width, must all show: none cut at its bottom.
    if (auto *label = qobject_cast<QLabel *>(w); label && needed <= room + 1) {
      const QRect inside = label->contentsRect();
      const int high = label->fontMetrics()
                           .boundingRect(QRect(0, 0, std::max(1, room), 100000), int(label->alignment()) | (wraps ? Qt::TextWordWrap : 0), text)
                           .height();
      if (high > inside.height() + 1)
        fault(w, text, QStringLiteral("needs %1 px high, has %2").arg(high).arg(inside.height()));
    }
  }
  // A caption must not run under another control: no two visible captioned siblings overlap.
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (w->window() != window || !w->isVisibleTo(window) || readableText(textOf(w)).isEmpty())
      continue;
    for (QObject *o : w->parent()->children()) {
      auto *other = qobject_cast<QWidget *>(o);
      if (!other || other <= w || !other->isVisibleTo(window) || readableText(textOf(other)).isEmpty())
        continue;
      if (w->geometry().intersects(other->geometry()))
        fault(w, readableText(textOf(w)), QStringLiteral("overlaps ") + other->objectName());
    }
  }
  // A tool bar too short for its controls hides the rest behind its extension arrow: every
  // control of a shown action is shown, and it and the buttons inside it lie within the bar.
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    if (bar->window() != window || !bar->isVisibleTo(window))
      continue;
    if (QWidget *arrow = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")); arrow && arrow->isVisibleTo(window))
      fault(bar, QString(), QStringLiteral("tool bar hides controls behind its extension arrow"));
    for (QAction *a : bar->actions()) {
      QWidget *control = a->isVisible() ? bar->widgetForAction(a) : nullptr;
      if (!control)
        continue;
      if (!control->isVisibleTo(window))
        fault(control, readableText(textOf(control)), QStringLiteral("hidden by its tool bar"));
      QList<QAbstractButton *> buttons = control->findChildren<QAbstractButton *>();
      if (auto *b = qobject_cast<QAbstractButton *>(control))
        buttons << b;
      for (QAbstractButton *b : buttons)
        if (b->isVisibleTo(window) && !bar->rect().contains(QRect(b->mapTo(bar, QPoint(0, 0)), b->size())))
          fault(b, readableText(b->text()), QStringLiteral("reaches past its tool bar"));
    }
  }
  // The controls the desk draws itself: a knob or a caption in its own background colour is
  // as unreadable as a cut caption.
  checkDrawnControls(window, fault);
  // Menus size themselves to their items: their texts only must not be object names.
  for (QMenu *menu : window->findChildren<QMenu *>())
    for (QAction *a : menu->actions())
      if (a->isVisible() && !a->isSeparator() && showsItsName(a, readableText(a->text()), texts))
        fault(a, readableText(a->text()), QStringLiteral("menu item shows its object name"));
}

// Runs the layout requests and resizes a resize starts until every control of the window stands
// still (a tool bar lays itself out again after its neighbours).
void settle(TDeskHarness &desk, QWidget &window) {
  const auto places = [&window] {
    std::vector<QRect> r;
    for (QWidget *w : window.findChildren<QWidget *>())
      r.push_back(w->isVisible() ? w->geometry() : QRect());
    return r;
  };
  std::vector<QRect> before;
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    desk.ProcessEvents(10);
    std::vector<QRect> now = places();
    if (now == before)
      return;
    before = std::move(now);
  }
}

// The folder the walks save their pictures in (VELTRANO_SCREENSHOT_DIR, made when named); empty:
// no pictures.
QString screenshotFolder() {
  const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR");
  if (!shots.isEmpty())
    QDir().mkpath(shots);
  return shots;
}

QString configIn(const char *language) {
  QString config = QuietDeskConfig();
  config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
  return config;
}

} // namespace

// Each language's desk is built once and its main window resized to each screen size: the texts
// of the main window and of the windows its Window menu opens are whole and none is an object name.
TEST(DeskReadable, NoControlShowsItsNameOrACutCaptionInAnyLanguageOrScreenSize) {
  const QString shots = screenshotFolder();
  QElapsedTimer timer;
  timer.start();
  QStringList faults;
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = configIn(language);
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
    const std::set<QString> texts = tableTexts();
    for (const char *item : kModalItems) {
      QAction *a = main.findChild<QAction *>(QLatin1String(item));
      if (!a || !a->isEnabled())
        continue;
      bool seen = false;
      whenShown<QWidget>([&](QWidget *window) {
        seen = true;
        settle(desk, *window);
        checkWindow(window, QLatin1String(language) + QStringLiteral(" modal"), texts, faults);
        if (!shots.isEmpty())
          window->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, QLatin1String(language), windowName(window)));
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
      main.resize(screen.width, screen.height);
      settle(desk, main);
      const QString where = QStringLiteral("%1 %2x%3").arg(QLatin1String(language)).arg(screen.width).arg(screen.height);
      for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || (screen.mainWindowOnly && window != &main))
          continue;
        checkWindow(window, where, texts, faults);
        // Where the English row has room, it looks as designed: no caption gave way to its picture.
        if (english && screen.width >= 1280)
          for (QToolButton *b : window->findChildren<QToolButton *>())
            if (!DroppedCaption(b).isEmpty())
              faults << where + u' ' + windowName(window) + u'.' + b->objectName() + QStringLiteral(" drops its caption");
        if (!shots.isEmpty())
          window->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                  .arg(shots, QLatin1String(language))
                                  .arg(screen.width)
                                  .arg(screen.height)
                                  .arg(windowName(window)));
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
      texts[e.name] = readableText(*e.text);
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
          en != english.end() && en->second.size() >= 8 && en->second != readableText(*e.text))
        foreign.push_back(en->second);
  for (QWidget *w : window->findChildren<QWidget *>()) {
    const QString text = readableText(textOf(w));
    if (w->window() != window || !w->isVisibleTo(window) || text.isEmpty())
      continue;
    for (const QString &en : foreign)
      if (text.startsWith(en))
        faults << where + u' ' + windowName(window) + u'.' + w->objectName() + QStringLiteral(" \"") + text +
                      QStringLiteral("\": in English");
  }
}

// The USB-drive export windows (the scene programs', and the timelines' for either player) show
// every text whole, in the interface's language, and none of them an object name, in each
// language, on a small screen (where they are fitted to its work area) and a large one.
TEST(DeskReadable, TheUSBDriveExportWindowsShowEveryTextWholeInEveryLanguage) {
  const QString shots = screenshotFolder();
  QStringList faults;
  const std::map<std::string, QString> english = englishTexts();
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = configIn(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(ExportShow());
    TfrmMain &main = desk.Main();
    const std::set<QString> texts = tableTexts();
    for (const QSize screen : {QSize(1024, 600), QSize(1920, 1080)}) {
      const TFixedScreens fixed(QRect(QPoint(0, 0), screen), {QRect(QPoint(0, 0), screen)});
      for (const char *item : {"mnuPrepareUSBDisk", "mnuPrepareUSBDiskTimeline", "mnuPrepareUSBDiskTimelineQ7z"}) {
        const QString where = QStringLiteral("%1 %2x%3 %4").arg(QLatin1String(language)).arg(screen.width()).arg(screen.height()).arg(QLatin1String(item));
        QAction *a = main.findChild<QAction *>(QLatin1String(item));
        ASSERT_TRUE(a && a->isEnabled()) << item;
        bool seen = false;
        whenShown<QDialog>([&](QDialog *window) {
          seen = true;
          settle(desk, *window);
          checkWindow(window, where, texts, faults);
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
    options.Config = configIn(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
    TfrmMain &main = desk.Main();
    main.show();
    main.resize(1600, 1000);
    settle(desk, main);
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
    settle(desk, main);
    for (QWidget *shown : std::initializer_list<QWidget *>{main.pnlMIDIShift, main.pnlScheduler, main.pnlStatusTC,
                                                           main.pnlOffline, main.pnlInterfaceStatus})
      ASSERT_FALSE(shown->isHidden()) << shown->objectName().toStdString();

    const std::set<QString> texts = tableTexts();
    QStringList faults;
    const auto check = [&](const QString &where) {
      settle(desk, main);
      checkWindow(&main, where, texts, faults);
      for (QToolBar *bar : main.findChildren<QToolBar *>()) {
        int widestKept = 0, narrowestDropped = INT_MAX;
        for (QToolButton *b : buttons) {
          if (!bar->isAncestorOf(b))
            continue;
          const int width = b->fontMetrics().horizontalAdvance(readableText(b->text()));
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
    settle(desk, main);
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

// Every text of the window's lists, column titles and tab pages that does not show whole: a list
// row wider than its list, a column title wider than its column, a column that lies beyond the
// list's right edge, a tab narrower than its caption or out of its bar; and a title the title
// bar cuts.
void checkItemTexts(QWidget *window, const QString &where, QStringList &faults) {
  const auto fault = [&](const QObject *o, const QString &text, const QString &what) {
    faults << where + u' ' + windowName(window) + u'.' + o->objectName() + QStringLiteral(" \"") + text +
                  QStringLiteral("\": ") + what;
  };
  if (HasDialogRoutines(window) && window->width() < TitleBarWidth(window))
    fault(window, window->windowTitle(),
          QStringLiteral("title needs %1 px, the window is %2").arg(TitleBarWidth(window)).arg(window->width()));
  for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
    if (view->window() != window || !view->isVisibleTo(window) || !view->model())
      continue;
    const QFontMetrics metrics(view->font());
    const int room = view->viewport()->width();
    if (auto *list = qobject_cast<QListView *>(view)) {
      for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, list->modelColumn());
        const QString text = index.data().toString();
        const bool picture = !index.data(Qt::DecorationRole).isNull();
        const int needed = metrics.horizontalAdvance(text) + (picture ? view->iconSize().width() + 4 : 0) + 6;
        if (!text.isEmpty() && needed > room)
          fault(view, text, QStringLiteral("row needs %1 px, the list shows %2").arg(needed).arg(room));
      }
    } else if (auto *tree = qobject_cast<QTreeView *>(view); tree && !tree->header()->isHidden()) {
      QHeaderView *header = tree->header();
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
          continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
        if (needed > header->sectionSize(c))
          fault(view, title, QStringLiteral("column title needs %1 px, has %2").arg(needed).arg(header->sectionSize(c)));
        if (header->sectionViewportPosition(c) + header->sectionSize(c) > header->viewport()->width())
          fault(view, title, QStringLiteral("column reaches past the list's edge"));
      }
    }
  }
  // A button that wraps its caption shows every line of it.
  for (TsBitBtn *b : window->findChildren<TsBitBtn *>()) {
    if (b->window() != window || !b->isVisibleTo(window) || b->text().isEmpty())
      continue;
    QStyleOptionButton option;
    option.initFrom(b);
    const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    const int high = b->fontMetrics()
                         .boundingRect(QRect(0, 0, std::max(1, inside.width()), 100000),
                                       Qt::AlignCenter | Qt::TextWordWrap, DrawnCaption(b->text()))
                         .height();
    if (high > inside.height() + 1)
      fault(b, DrawnCaption(b->text()), QStringLiteral("lines need %1 px high, has %2").arg(high).arg(inside.height()));
  }
  for (QTabBar *bar : window->findChildren<QTabBar *>()) {
    if (bar->window() != window || !bar->isVisibleTo(window))
      continue;
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i))
        continue;
      const QString text = DrawnCaption(bar->tabText(i));
      const QRect tab = bar->tabRect(i);
      // A caption shortened where the bar has no room for it shows whole in its tool tip.
      const bool shortenedWithTip = bar->elideMode() != Qt::ElideNone && bar->tabToolTip(i) == text;
      if (!bar->rect().contains(tab))
        fault(bar, text, QStringLiteral("tab out of its bar"));
      else if (bar->fontMetrics().horizontalAdvance(text) > tab.width() && !shortenedWithTip)
        fault(bar, text, QStringLiteral("tab cut"));
    }
  }
}

// A show the wizard panel shows rows and parameters of: a moving head with colour in group 1, a
// dimmer in group 2, both groups named, and dimmer presets.
QString wizardShow() {
  return QStringLiteral(
      "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"8\" WizardGroup=\"0\" PanAvailable=\"True\" "
      "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
      "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\" "
      "RedAvailable=\"True\" RedChannel=\"6\" GreenAvailable=\"True\" GreenChannel=\"7\" BlueAvailable=\"True\" "
      "BlueChannel=\"8\"/>"
      "<device name=\"Dim_1\" StartChannel=\"20\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
      "WizardGroup=\"1\"/></devices>"
      "<wizardgroupnames w0=\"Front wash\" w1=\"Back light\"/>"
      "<wizardparameters><strobe/>"
      "<dimmer><item name=\"Full On\" image=\"\" params=\"EffectId=0,ValueOn=255,Speed=25\"/>"
      "<item name=\"Half\" image=\"\" params=\"EffectId=0,ValueOn=128,Speed=25\"/></dimmer>"
      "<color/><panTilt/><gobo/><dimmers/><prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/><special/><special2/>"
      "<special3/><special4/><special5/><special6/><macro/></wizardparameters>");
}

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
  const QString shots = screenshotFolder();
  QStringList faults;
  for (const char *language : kLanguages) {
    TDeskOptions options;
    options.Config = configIn(language);
    TDeskHarness desk(options);
    desk.OpenShowXml(wizardShow());
    TfrmMain &main = desk.Main();
    main.show();
    const std::set<QString> texts = tableTexts();
    // The small screens, and a large one where the wizard rows keep their designed form.
    for (const QSize screen : {QSize(1024, 600), QSize(1280, 800), QSize(1920, 1080)}) {
      const TFixedScreens fixed(QRect(QPoint(0, 0), screen), {QRect(QPoint(0, 0), screen)});
      const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
      const auto check = [&](QWidget *window, const QString &what) {
        settle(desk, *window);
        const QString where = QStringLiteral("%1 %2 %3").arg(QLatin1String(language), size, what);
        QStringList found;
        checkWindow(window, where, texts, found);
        checkItemTexts(window, where, found);
        // Captions the windows are designed with that read like their controls' names.
        static const QRegularExpression designed(QStringLiteral("\\.(ckRGB|btrP[1-8]) .*shows its object name$"));
        for (const QString &f : found)
          if (!designed.match(f).hasMatch())
            faults << f;
        if (!shots.isEmpty())
          window->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, QLatin1String(language), size, what));
      };
      main.showNormal();
      main.resize(screen);
      settle(desk, main);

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
