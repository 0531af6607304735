// The first seconds of a start as an operator sees them: while a start-up message or question
// waits for an answer (a start show the desk refuses, the hint warning, the first start's language
// question), the main window stands in its place, inside the screen's work area, painted, with
// the question over it; a message's text shows whole in its window.
//
// The StartsAlive cases run offscreen with the suite, and again under a real X server with a
// window manager at 1024 x 600 (DeskStartsAliveOnXServer starts them there), where the window
// manager frames and places the windows and the case grabs the screen to see what it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/MessageWindowFit.h"
#include "common/ModalDialogs.h"
#include "common/XServerRun.h"
#include "mainwindow/frHelpHintWarning.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frLanguage.h"
#include "mainwindow/frMain.h"
#include "ui/ScreenGeometry.h"
#include "ui/frMessageDialog.h"
#include "ui/language.h"

namespace {

QString Text(const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// An LED panel of 2048 x 2048 pixels of one channel each: more than a rig can patch, so the desk
// refuses the show with its longest message.
QString RefusedLedShow() {
  return DeskShowXml(QStringLiteral("<devices><device name=\"P0\" StartChannel=\"1\" ChannelCount=\"3\" FixtureType=\"8\" "
                                    "LedFrameColorMode=\"0\" LedFrameCols=\"2048\" LedFrameRows=\"2048\"/></devices>"));
}

// How alike two colours are, as a screen and a window's own picture of the same pixel are.
bool SameColour(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// What the screen shows of a window: the share of the points of its inside (a grid of 8 pixels,
// leaving out the parts other windows cover) where the screen shows what the window paints, and
// the share of those that are not black.
struct TOnScreen {
  int points = 0;
  double painted = 0;
  double lit = 0;
};

TOnScreen WhatTheScreenShows(const QImage &screen, QWidget &window, const QList<QRect> &covered) {
  const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
  const qreal scale = own.width() / qreal(std::max(1, window.width()));
  TOnScreen r;
  int same = 0, lit = 0;
  for (int y = inside.top() + 4; y < inside.bottom(); y += 8)
    for (int x = inside.left() + 4; x < inside.right(); x += 8) {
      const QPoint at(x, y);
      if (!screen.rect().contains(at) ||
          std::any_of(covered.begin(), covered.end(), [&](const QRect &c) { return c.contains(at); }))
        continue;
      const QPoint mine = ((at - inside.topLeft()) * scale);
      if (!own.rect().contains(mine))
        continue;
      ++r.points;
      const QRgb shown = screen.pixel(at);
      same += SameColour(shown, own.pixel(mine)) ? 1 : 0;
      lit += qGray(shown) > 16 ? 1 : 0;
    }
  if (r.points > 0) {
    r.painted = double(same) / r.points;
    r.lit = double(lit) / r.points;
  }
  return r;
}

// The frame of every other shown window, which covers what lies under it.
QList<QRect> OtherWindows(const QWidget *window) {
  QList<QRect> frames;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && w->windowType() != Qt::ToolTip)
      frames << w->frameGeometry();
  return frames;
}

// What a case saw while the start waited for the operator.
struct TWhileTheStartWaits {
  bool seen = false;
  QString kind;
  bool mainShown = false;
  bool introShown = false;
  QRect area, mainFrame, questionFrame;
  ::testing::AssertionResult wholeText = ::testing::AssertionSuccess();
  TOnScreen main, question;
};

// The button that answers the window the start waits with, as an operator clicks it.
QAbstractButton *Answer(QDialog *d) {
  if (auto *m = qobject_cast<TfrmMessageDialog *>(d))
    return m->btOk;
  if (auto *h = qobject_cast<TfrmHelpHintWarning *>(d))
    return h->btOk;
  if (auto *l = qobject_cast<TfrmLanguage *>(d))
    return l->btEnglish;
  return nullptr;
}

void LookWhileItWaits(QDialog *d, TWhileTheStartWaits &look, const QString &shotName) {
  look.seen = true;
  look.kind = QLatin1String(d->metaObject()->className());
  TfrmMain *main = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *m = qobject_cast<TfrmMain *>(w))
      main = m;
  if (!main)
    return;
  // The window manager frames and places the windows a moment after they are shown.
  const auto settled = [&] {
    const QRect area = WorkAreaOf(main);
    const bool framed = !OnXServer() || (main->windowHandle() && !main->windowHandle()->frameMargins().isNull() &&
                                         d->windowHandle() && !d->windowHandle()->frameMargins().isNull());
    return main->isVisible() && framed && area.contains(main->frameGeometry());
  };
  static_cast<void>(QTest::qWaitFor(settled, OnXServer() ? 5000 : 200));
  if (OnXServer())
    QTest::qWait(300);  // painted after the last placement
  look.area = WorkAreaOf(main);
  look.mainShown = main->isVisible() && !main->isMinimized();
  look.mainFrame = main->frameGeometry();
  look.questionFrame = d->frameGeometry();
  for (QWidget *w : QApplication::topLevelWidgets())
    look.introShown = look.introShown || (qobject_cast<TfrmIntro *>(w) && w->isVisible());
  if (auto *m = qobject_cast<TfrmMessageDialog *>(d))
    look.wholeText = MessageShowsWholeText(*m);
  if (OnXServer()) {
    // The X server's root window: what the operator sees.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    look.main = WhatTheScreenShows(screen, *main, OtherWindows(main));
    look.question = WhatTheScreenShows(screen, *d, {});
    const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
      screen.save(QStringLiteral("%1/start-%2.png").arg(shots, shotName));
  }
}

}  // namespace

// Each start waits for the operator with the desk in view: the main window shown inside the work
// area (the intro gone, so that nothing covers the question), a message's whole text in its
// window, and on a real display the screen showing what the main window and the question paint.
TEST(StartsAlive, AStartThatWaitsForTheOperatorShowsTheDeskInItsPlace) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString refused = elsewhere.filePath(QStringLiteral("panel.show"));
  ASSERT_TRUE(WriteTextFile(refused, RefusedLedShow()));
  const QString hints = QuietDeskConfig().replace(QStringLiteral("showhint=\"false\" showhintwarning=\"false\""),
                                                  QStringLiteral("showhint=\"true\" showhintwarning=\"true\""));
  const QString noLanguage = QuietDeskConfig().replace(QStringLiteral("language=\"en\" "), QString());
  const struct {
    const char *what;
    const char *shot;
    QString config;
    QStringList arguments;
    const char *kind;
  } cases[] = {
      {"a start show refused for its LED panel's claim", "refused", QString(), {refused}, "TfrmMessageDialog"},
      {"the hint warning", "hints", hints, {}, "TfrmHelpHintWarning"},
      {"the first start's language question", "language", noLanguage, {}, "TfrmLanguage"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TWhileTheStartWaits look;
    whenShown<QDialog>([&](QDialog *d) {
      LookWhileItWaits(d, look, QLatin1String(c.shot));
      QAbstractButton *answer = Answer(d);
      if (answer)
        QTest::mouseClick(answer, Qt::LeftButton);
      else
        d->close();
    });
    TDeskOptions options;
    options.Config = c.config;
    options.Arguments = c.arguments;
    // The program's real windows, answered by the case long before the harness would.
    options.AnswerMessagesAfterMs = 60000;
    options.LanguageCountdown = 60;
    TDeskHarness desk(options);
    ASSERT_TRUE(look.seen) << "nothing waited for the operator";
    EXPECT_EQ(look.kind, QLatin1String(c.kind));
    EXPECT_TRUE(look.mainShown) << "the main window is not shown while the start waits";
    EXPECT_FALSE(look.introShown);
    EXPECT_TRUE(look.area.contains(look.mainFrame))
        << "the main window's frame " << Text(look.mainFrame).toStdString() << ", the work area "
        << Text(look.area).toStdString();
    EXPECT_TRUE(look.area.contains(look.questionFrame))
        << "the question's frame " << Text(look.questionFrame).toStdString() << ", the work area "
        << Text(look.area).toStdString();
    EXPECT_TRUE(look.wholeText);
    if (OnXServer()) {
      // The screen shows the desk as it paints itself, lit, and the question over it.
      EXPECT_GE(look.main.points, 1000);
      EXPECT_GE(look.main.painted, 0.9) << "of the main window's inside, the screen shows "
                                        << look.main.painted * 100 << "% as the window paints it";
      EXPECT_GE(look.main.lit, 0.2) << "the main window shows " << look.main.lit * 100 << "% lit";
      EXPECT_GE(look.question.points, 100);
      EXPECT_GE(look.question.painted, 0.9) << "of the question, the screen shows " << look.question.painted * 100
                                            << "% as it paints itself";
    }
    // Answered, the desk goes on where it stood.
    EXPECT_TRUE(desk.Main().isVisible());
    EXPECT_TRUE(look.area.contains(desk.Main().frameGeometry())) << Text(desk.Main().frameGeometry()).toStdString();
  }
}

// Runs the StartsAlive cases again under Xvfb with the openbox window manager, on the smallest
// screen the desk supports (1024 x 600). Skips, with the reason, where either cannot be started.
TEST(DeskStartsAliveOnXServer, RunsTheStartCasesUnderAWindowManager) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (OnXServer())
    GTEST_SKIP() << "this run is the one under the X server";
  ExpectCasesPassUnderWindowManager(QStringLiteral("StartsAlive.*"), QSize(1024, 600));
}
