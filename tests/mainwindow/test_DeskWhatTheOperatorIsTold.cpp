// What the operator is told of the LED work, where the operator looks: the message line's notice
// in the main window's bar takes no caption's place however long it is, a window a remote command
// opens leaves the line in sight, and the LED-rate notice says the rate of the last second for as
// long as it stands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <chrono>
#include <set>
#include <vector>

#include "bindings/frCues.h"
#include "bindings/frPlayback.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/MatrixWizardShows.h"
#include "common/ScreenPointer.h"
#include "common/WaitUntil.h"
#include "engine/OutputCycle.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/MessageLine.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "scenes/SceneListEditTestUtil.h"
#include "ui/ToolBarFit.h"
#include "ui/language.h"

namespace {

// Runs the window's pending layouts until its children stand still.
void Settle(TDeskHarness &desk, QWidget &window) {
  std::vector<QRect> before;
  WaitUntil(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        desk.ProcessEvents(10);
        std::vector<QRect> now;
        for (QWidget *w : window.findChildren<QWidget *>())
          now.push_back(w->isVisible() ? w->geometry() : QRect());
        const bool still = now == before;
        before = std::move(now);
        return still;
      },
      std::chrono::seconds(20), "the window's layout to stand still", TWaitBy::RunningEvents);
}

TMessageLine &Line(TfrmMain &main) { return *main.pnlMessageLine; }

// The notice of LED effects left out as the desk words it for twenty plasma groups on the largest
// area: the longest notice the desk gives in the course of a show.
QString LongLeftOutNotice() {
  QStringList holders;
  for (int g = 1; g <= 20; ++g)
    holders << QStringLiteral("wizard group %1, Color: Plasma").arg(g);
  return QString(lLedEffectsLeftOut).arg(QStringLiteral("1536"), QStringLiteral("1500 x 1500"), holders.join(QStringLiteral("; ")),
                                         QStringLiteral("4"));
}

// The buttons of the main window's bars designed with a picture beside their caption.
std::vector<QToolButton *> CaptionedBarButtons(TfrmMain &main) {
  std::vector<QToolButton *> buttons;
  for (const char *bar : {"tbMain", "tbScenes", "tbMasters"})
    if (auto *b = main.findChild<QToolBar *>(QLatin1String(bar)))
      for (QToolButton *button : b->findChildren<QToolButton *>())
        if (!button->icon().isNull() && !button->text().isEmpty() && button->isVisibleTo(&main) &&
            (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon || !DroppedCaption(button).isEmpty()))
          buttons.push_back(button);
  return buttons;
}

std::set<QString> Dropped(const std::vector<QToolButton *> &buttons) {
  std::set<QString> names;
  for (QToolButton *b : buttons)
    if (!DroppedCaption(b).isEmpty())
      names.insert(b->objectName());
  return names;
}

// The caption as drawn (no mnemonic mark), by the button's own font.
int CaptionWidth(const QToolButton *b) {
  QString caption = b->text();
  caption.remove(u'&');
  return b->fontMetrics().horizontalAdvance(caption.trimmed());
}

// A desk in a language ("en", "br", "sp") whose main window is shown normal at the given size.
TDeskOptions InLanguage(const char *language) {
  TDeskOptions options;
  options.Config = QuietDeskConfig();
  options.Config.replace(QLatin1String("language=\"en\""), QStringLiteral("language=\"%1\"").arg(QLatin1String(language)));
  return options;
}

// The long notices of these cases stand under a key of their own: the desk's own refresh takes the
// LED left-out notice back within a second when nothing is left out, as on a slow machine it would
// between a case's steps.
QString OperatorToldNoticeKey() { return QStringLiteral("deskCaseLongNotice"); }

struct TBarDesk {
  explicit TBarDesk(const QSize &size, const char *language = "en") : desk(InLanguage(language)) {
    desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
    main.showNormal();
    main.resize(size);
    Settle(desk, main);
  }
  void Notice(const QString &text) {
    main.ShowNotice(OperatorToldNoticeKey(), text);
    Settle(desk, main);
  }
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
};

}  // namespace

// At 1280 x 800 the bars show every caption they were designed with, in each language; the notice
// of effects left out, as long as the desk ever words it, changes none of that: each button shows
// its picture and its whole caption inside its own geometry, every control of the bar stays at
// least as wide as it asks, and the line shows the notice's start with the whole text a click (and
// the tooltip) away.
TEST(DeskLedNotices, ALongNoticeLeavesEveryCaptionOfTheBarsAt1280x800) {
  for (const char *language : {"en", "br", "sp"}) {
    SCOPED_TRACE(language);
    TBarDesk d(QSize(1280, 800), language);
    const std::vector<QToolButton *> buttons = CaptionedBarButtons(d.main);
    ASSERT_GE(buttons.size(), 5u);
    ASSERT_TRUE(Dropped(buttons).empty()) << "no notice yet";

    const QString notice = LongLeftOutNotice();
    d.Notice(notice);
    TMessageLine &line = Line(d.main);
    ASSERT_EQ(line.FullText(), notice);
    for (QToolButton *b : buttons) {
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_TRUE(DroppedCaption(b).isEmpty());
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
      ASSERT_TRUE(b->isVisible()) << "behind the bar's extension";
      EXPECT_GE(b->width(), b->iconSize().width() + CaptionWidth(b)) << "the caption inside the button";
      const QRect inWindow(b->mapTo(&d.main, QPoint(0, 0)), b->size());
      EXPECT_TRUE(d.main.rect().contains(inWindow)) << "the button inside the window";
    }
    // Nothing else of the row gives way to the notice either.
    auto *bar = d.main.findChild<QToolBar *>(QStringLiteral("tbMain"));
    ASSERT_TRUE(bar);
    for (QAction *a : bar->actions())
      if (QWidget *w = bar->widgetForAction(a); w && w != &line && a->isVisible()) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
      }
    // The line: at least the start of the notice, cut with "...", the whole text in the tooltip.
    EXPECT_TRUE(line.isVisible());
    EXPECT_GE(line.width(), line.minimumSizeHint().width());
    const QString shown = line.text();
    EXPECT_LT(shown.size(), notice.size());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QString start = shown.left(shown.size() - 1);
    EXPECT_TRUE(notice.startsWith(start)) << shown.toStdString();
    EXPECT_GE(start.size(), TMessageLine::MIN_SHOWN_CHARS / 2) << shown.toStdString();
    EXPECT_EQ(line.toolTip(), notice);
  }
}

// On a row too short for every caption, captions still drop, the widest first; how long the notice
// is past what the line shows at least changes nothing of that, and the line keeps that start.
TEST(DeskLedNotices, OnAShortRowCaptionsDropWidestFirstWhateverTheNoticesLength) {
  TBarDesk d(QSize(1024, 600));
  const std::vector<QToolButton *> buttons = CaptionedBarButtons(d.main);
  const std::set<QString> none = Dropped(buttons);
  const QString notice = LongLeftOutNotice();
  d.Notice(notice);
  const std::set<QString> withLong = Dropped(buttons);
  EXPECT_FALSE(withLong.empty()) << "a genuinely short row";
  EXPECT_TRUE(std::includes(withLong.begin(), withLong.end(), none.begin(), none.end()));
  TMessageLine &line = Line(d.main);
  EXPECT_TRUE(line.isVisible());
  EXPECT_GE(line.width(), line.minimumSizeHint().width()) << "the notice's start stays readable";

  // Widest first, bar by bar: no caption kept is wider than one dropped.
  for (const char *name : {"tbMain", "tbScenes", "tbMasters"}) {
    auto *bar = d.main.findChild<QToolBar *>(QLatin1String(name));
    ASSERT_TRUE(bar);
    int widestKept = 0, narrowestDropped = INT_MAX;
    for (QToolButton *b : buttons) {
      if (!bar->isAncestorOf(b))
        continue;
      if (DroppedCaption(b).isEmpty())
        widestKept = std::max(widestKept, CaptionWidth(b));
      else
        narrowestDropped = std::min(narrowestDropped, CaptionWidth(b));
    }
    EXPECT_LE(widestKept, narrowestDropped) << name;
  }

  // A notice as wide as the line's least, and one many times longer: the same captions drop.
  const QFontMetrics metrics(line.font());
  QString shorter = notice.left(TMessageLine::MIN_SHOWN_CHARS);
  while (metrics.horizontalAdvance(shorter) < metrics.averageCharWidth() * TMessageLine::MIN_SHOWN_CHARS)
    shorter = notice.left(shorter.size() + 1);
  d.Notice(shorter);
  ASSERT_EQ(line.FullText(), shorter);
  EXPECT_EQ(Dropped(buttons), withLong);
  d.Notice(notice + u' ' + notice + u' ' + notice);
  EXPECT_EQ(Dropped(buttons), withLong);

  // The notice taken back: the captions it took come back.
  d.main.WithdrawNotice(OperatorToldNoticeKey());
  Settle(d.desk, d.main);
  EXPECT_EQ(Dropped(buttons), none);
}

// Where a window goes to leave the line in sight, by the frame it had, the line, the work area
// and the window's least height.
TEST(DeskLedNotices, AWindowIsPlacedBelowTheLineAndKeptWholeOnItsWorkArea) {
  const QRect line(500, 30, 300, 20);  // rows 30..49
  const QRect area(0, 0, 1280, 800);
  struct TCase {
    const char *what;
    QRect frame;
    int minimum;
    QRect placed;
  };
  const TCase cases[] = {
      {"beside the line", QRect(0, 100, 400, 300), 200, QRect(0, 100, 400, 300)},
      {"left of it on its row", QRect(0, 0, 500, 300), 200, QRect(0, 0, 500, 300)},
      {"over it", QRect(0, 0, 1067, 531), 300, QRect(0, 50, 1067, 531)},
      {"over it, too tall below", QRect(100, 20, 600, 780), 300, QRect(100, 50, 600, 750)},
      {"too tall even at its least", QRect(100, 20, 600, 790), 790, QRect(100, 10, 600, 790)},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(FrameClearOfLine(c.frame, line, area, c.minimum), c.placed) << c.what;
}

// A DJ program's OS2L commands open the scene-list window (a list started), the cues and the
// playback windows (the mode command) while the line holds a notice. Each window stood where the
// Window menu's reset puts the desk's windows, over the bar: it opens below the line, which stays
// the widget at every point of it, its notice readable and a click away; a window the operator
// already has open stays where it is.
TEST(DeskLedNotices, AWindowARemoteCommandOpensLeavesTheMessageLineInSight) {
  using namespace scene_list_edit;
  TDeskHarness desk;
  desk.OpenShowXml(EditShow({{QStringLiteral("Main"), {TStepXml{{{0, 0}}}, TStepXml{{{0, 1}}}}}}));
  TfrmMain &main = desk.Main();
  main.showNormal();
  main.resize(1280, 800);
  Settle(desk, main);
  TDeskRemotesOpen remotes(main, TestLoopback(23), TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.OS2LServer->Active());
  QTcpSocket dj;
  dj.connectToHost(remotes.ip, main.OS2LServer->ServerPort());
  ASSERT_TRUE(WaitUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }, std::chrono::seconds(20),
                        "the OS2L connection", TWaitBy::RunningEvents));
  const QString notice = LongLeftOutNotice();
  main.ShowNotice(OperatorToldNoticeKey(), notice);
  TMessageLine &line = Line(main);

  struct TCase {
    const char *command;
    QWidget *window;
  };
  const TCase cases[] = {
      {"SL:main:1", main.frmSceneList.get()},
      {"AC:MODE:120", main.frmCues.get()},
      {"AC:MODE:200", main.frmPlayback.get()},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(c.window);
    c.window->hide();
    main.findChild<QAction *>(QStringLiteral("mnuResetWindows"))->trigger();
    main.resize(1280, 800);
    Settle(desk, main);
    const QRect lineRect = line.ScreenRect();
    ASSERT_TRUE(c.window->frameGeometry().intersects(lineRect)) << "the window's place covers the line";
    const int height = c.window->height();

    dj.write(R"({"evt":"btn","name":")" + QByteArray(c.command) + R"(","state":"on"})");
    dj.flush();
    ASSERT_TRUE(WaitUntil([&] { return c.window->isVisible(); }, std::chrono::seconds(20), "the window to open",
                          TWaitBy::RunningEvents));
    desk.ProcessEvents(20);
    EXPECT_FALSE(c.window->frameGeometry().intersects(lineRect));
    EXPECT_GE(c.window->height(), std::min(height, c.window->minimumHeight()));
    // No window of the desk over any part of the line; where a screen shows it, it is what a
    // pointer there is over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
      if (window != &main && window->isVisible()) {
        EXPECT_FALSE(window->frameGeometry().intersects(lineRect)) << window->objectName().toStdString();
      }
    }
    for (const int x : {lineRect.left() + 2, lineRect.center().x(), lineRect.right() - 2}) {
      if (const QPoint at(x, lineRect.center().y()); QGuiApplication::screenAt(at)) {
        EXPECT_EQ(WidgetAtScreen(at), &line) << "at " << x;
      }
    }
    EXPECT_EQ(line.FullText(), notice);
    EXPECT_TRUE(notice.startsWith(line.text().left(TMessageLine::MIN_SHOWN_CHARS / 2)));
    QTest::mouseClick(&line, Qt::LeftButton, {}, line.rect().center());
    ASSERT_TRUE(line.NoticeList());
    EXPECT_TRUE(line.NoticeList()->isVisible());
    line.NoticeList()->close();
    desk.ProcessEvents();

    // Open already where the operator moved it: the command leaves it there.
    const QPoint moved = c.window->pos() + QPoint(7, -c.window->pos().y());
    c.window->move(moved);
    dj.write(R"({"evt":"btn","name":")" + QByteArray(c.command) + R"(","state":"on"})");
    dj.flush();
    desk.ProcessEvents(100);
    EXPECT_EQ(c.window->pos(), moved);
    c.window->hide();
  }
  main.frmSceneList->StopAll();
}


namespace {

// The numbers a text of the table's template gives for its %1, %2, ... (empty when the text is
// not one of that template).
std::vector<int> Figures(const QString &templ, const QString &text) {
  static const QRegularExpression marker(QStringLiteral("%(\\d)"));
  QString pattern = QStringLiteral("^");
  qsizetype at = 0;
  for (auto m = marker.globalMatch(templ); m.hasNext();) {
    const QRegularExpressionMatch hit = m.next();
    pattern += QRegularExpression::escape(templ.mid(at, hit.capturedStart() - at));
    // Numbers for the figures, anything for the names.
    pattern += hit.captured(1) == QLatin1String("3") ? QStringLiteral("(?:.*)") : QStringLiteral("(\\d+)");
    at = hit.capturedEnd();
  }
  pattern += QRegularExpression::escape(templ.mid(at)) + u'$';
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
  std::vector<int> figures;
  if (match.hasMatch())
    for (int i = 1; i <= match.lastCapturedIndex(); ++i)
      figures.push_back(match.captured(i).toInt());
  return figures;
}

// The LED-rate notice's figures (LED pictures and output cycles a second); empty without one.
std::vector<int> BehindFigures(const TfrmMain &main) {
  for (const QString &notice : main.MessageLineNotices())
    if (std::vector<int> f = Figures(lLedPicturesBehind, notice); f.size() == 2)
      return f;
  return {};
}

// The LED picture rate the load panel shows while the pictures lag (-1: it shows none).
int PanelLedFigure(const TfrmMain &main) {
  const QString text = main.pnlCPU->text();
  const QString marker = QString(lLedPictureRate).section(u'%', 0, 0);
  const qsizetype at = text.indexOf(marker);
  if (at < 0)
    return -1;
  const std::vector<int> f = Figures(lLedPictureRate, text.mid(at));
  return f.size() == 1 ? f[0] : -1;
}

}  // namespace

// While the LED panel's render runs late (a mosaic far past the cycle's wait, beside a fixed colour
// the master shows), the LED-rate notice comes and then says each second's rate: the one the load
// panel shows while the pictures lag, one that counts as keeping up (95 % of the cycles) when they
// do not. Once a scene leaves only the fixed colour, the standing notice says the rate that caught
// up, where it stands in the list (a newer notice stays first, the open list keeps its place) and
// without a new line in the log, until it is taken back. The output cycle's own clock (one period a
// tick) and the render threads' count of pictures make the figures; the render wait is the
// program's own.
TEST(DeskLedNotices, TheLedRateNoticeSaysTheRateOfTheLastSecondWhileItStands) {
  TDeskOptions options;
  options.LedWaitBounded = true;
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(DeskShowXml(
      QStringLiteral("<states>") + LedPanelScene(0, QString(), LedPanelRed(1) + LedPanelHeavyRightDeck(-100)) +
          LedPanelScene(1, QString(), LedPanelRed(1) + QStringList{QStringLiteral("MRREffectId=0")}) +
          QStringLiteral("</states>"),
      QStringLiteral("ledgeneratorwidth=\"400\" ledgeneratorheight=\"400\" activeState=\"15\"")));
  DeskClickScene(main, 0);
  // A second of the output cycle's clock, then the refresh that counts it.
  const auto second = [&] {
    desk.Tick(1000 / std::max(CLOCK_TIME.load(), 1));
    main.tmrRefreshDataTimer();
  };
  // The notice's figures are those of the last second: the load panel's while the pictures lag,
  // else at least 95 % of the cycles (each figure rounded).
  const auto expectCurrent = [&](const std::vector<int> &f) {
    if (const int panel = PanelLedFigure(main); panel >= 0) {
      EXPECT_EQ(f[0], panel) << "the notice says the rate the load panel shows";
    } else {
      EXPECT_GE(f[0] * 100 + 100, f[1] * 95) << f[0] << " of " << f[1];
    }
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        second();
        return !BehindFigures(main).empty();
      },
      std::chrono::seconds(120), "the LED-rate notice"));
  const int told = BehindFigures(main)[0];
  EXPECT_EQ(told, PanelLedFigure(main)) << "told while the pictures lag";
  for (int i = 0; i < 3; ++i) {
    second();
    const std::vector<int> f = BehindFigures(main);
    ASSERT_EQ(f.size(), 2u) << "the notice stands while the pictures lag";
    expectCurrent(f);
  }
  const QString newer = QStringLiteral("A newer notice for the operator.");
  main.ShowMessageLine(newer);
  const qsizetype logged = main.MessageLineTold().size();

  DeskClickScene(main, 1);
  // The operator opens the list of notices and reads on while the figures change.
  TMessageLine &line = Line(main);
  QTest::mouseClick(&line, Qt::LeftButton, {}, line.rect().center());
  const QPointer<QFrame> list = line.NoticeList();
  ASSERT_TRUE(list);
  // Seconds of the fixed colour alone until one in which the pictures kept up (the notice is taken
  // back only after three such seconds).
  std::vector<int> f;
  ASSERT_TRUE(WaitUntil(
      [&] {
        second();
        f = BehindFigures(main);
        return f.size() == 2 && PanelLedFigure(main) < 0;
      },
      std::chrono::seconds(120), "a second in which the LED pictures kept up, the notice standing"));
  expectCurrent(f);
  EXPECT_GT(f[0], told) << "the rate that caught up, not the one told";
  EXPECT_EQ(main.MessageLineNotices().value(0), newer) << "the notice's new figures stand where it stood";
  EXPECT_EQ(main.MessageLineTold().size(), logged) << "new figures are no new notice";
  ASSERT_TRUE(list && list->isVisible()) << "the list stays open where the operator reads it";
  QStringList listed;
  for (const QLabel *label : list->findChildren<QLabel *>(QStringLiteral("lbNotice")))
    listed << label->text();
  EXPECT_EQ(listed, main.MessageLineNotices()) << "with the new figures";
  list->close();
  ASSERT_TRUE(WaitUntil(
      [&] {
        second();
        return BehindFigures(main).empty();
      },
      std::chrono::seconds(120), "the LED-rate notice to be taken back"));
  EXPECT_EQ(main.MessageLineNotices(), QStringList{newer});
}

// Wizard groups that take the LED panel's picture ("Use effect from PIXMIX") over a panel that
// shows a constant red on its left deck while a mosaic on its right deck (which the master leaves
// out) keeps the render past the cycle's wait. The show is opened on a desk of another LED area,
// so its open changes the area while its start scene sets the panel's decks. From the first frame
// on the wire that holds the panel's red, every frame does: no area change or late render in
// between maps a dark picture. The real output timer, which goes on while the screen's thread makes
// the canvases and effects, and the real render wait.
TEST(DeskLedNotices, PixmixWizardsMapThePanelsPictureFromItsFirstOnAfterTheShowsOpen) {
  constexpr int GROUPS = 4;
  const TMatrixParGroups parts = MatrixParGroups(GROUPS, QStringLiteral("Solo=1,Off=0,EffectId=4,UseMatrixGlobal=1"));
  const QString scene = LedPanelScene(0, parts.Wizards, LedPanelRed(0) + LedPanelHeavyRightDeck(-10));
  TDeskOptions options;
  options.RealOutputTimer = true;
  options.LedWaitBounded = true;
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  const uint64_t lateBefore = TLedRenderPool::Instance().LateAwaits();
  desk.ProcessEvents(200);
  desk.Pool().Clear();
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + parts.Devices + QStringLiteral("</devices><states>") + scene +
                                   QStringLiteral("</states>"),
                               QStringLiteral("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"1500\" activeState=\"0\"")));
  // Every frame of universe 0 sent since the open: whether each par shows red.
  const auto frames = [&] {
    std::vector<bool> lit;
    for (const TRecordingUDPPool::TDatagram &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454)) {
      const auto packet = ParseArtDmx(d.bytes);
      if (!packet || !packet->DataValid || packet->PortAddress != 0)
        continue;
      bool all = true;
      for (int par = 0; par < GROUPS * 2; ++par)
        all = all && packet->Data[size_t(par * 3)] > 0;
      lit.push_back(all);
    }
    return lit;
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<bool> f = frames();
        return std::find(f.begin(), f.end(), true) != f.end();
      },
      std::chrono::seconds(120), "the panel's first picture on the wire", TWaitBy::RunningEvents));
  // Eight seconds of the output cycle's own count of ticks from there.
  const uint64_t from = main.OutputCycle->TicksAccepted.load();
  ASSERT_TRUE(WaitUntil(
      [&] { return main.OutputCycle->TicksAccepted.load() >= from + uint64_t(8000 / std::max(CLOCK_TIME.load(), 1)); },
      std::chrono::seconds(240), "eight seconds of output cycles", TWaitBy::RunningEvents));
  const std::vector<bool> lit = frames();
  const auto first = std::find(lit.begin(), lit.end(), true);
  ASSERT_NE(first, lit.end());
  EXPECT_EQ(std::count(first, lit.end(), false), 0) << "dark frames after the first picture, of " << (lit.end() - first);
  EXPECT_GT(TLedRenderPool::Instance().LateAwaits(), lateBefore) << "the panel's render ran past the cycle's wait";
}
