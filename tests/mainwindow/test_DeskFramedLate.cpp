// The main window under a window manager that frames it late, as one on a loaded machine does:
// the window is placed with no frame known (so its frame's size is not known either), and the
// window manager takes it on seconds later. Fresh or restored from a stored place (larger than
// the screen, above its top, or one that fits), the window then stands framed inside the work
// area with the labels under the master faders on the screen, and a stored place that fits keeps
// its size.
//
// FramedLate runs under a virtual X server with no window manager, which it starts itself once
// the window is placed (DeskFramedLateOnXServer starts it at three screen sizes).
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/XServerRun.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "ui/sLabel.h"

namespace {

// The window manager the run under the X server names, started late by the case itself.
constexpr const char *kLateWindowManager = "VELTRANO_LATE_WINDOW_MANAGER";

// How late the window manager takes the window on after it was placed.
constexpr int kFramingDelayMs = 2000;

// Where a label of the window shows on the screen, or an empty rectangle when it is hidden.
QRect OnScreen(const QLabel *label) {
  return label && label->isVisible() ? QRect(label->mapToGlobal(QPoint(0, 0)), label->size()) : QRect();
}

QString Text(const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

}  // namespace

TEST(FramedLate, TheMainWindowComesUpFramedInsideTheWorkArea) {
  const QString wm = qEnvironmentVariable(kLateWindowManager);
  if (QGuiApplication::platformName() != QLatin1String("xcb") || wm.isEmpty())
    GTEST_SKIP() << "runs under an X server without a window manager (DeskFramedLateOnXServer starts it)";
  const QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QSize s = screen->geometry().size();
  const struct {
    const char *name;
    QString stored;  // the configuration's place of the main window; empty: a fresh configuration
    QSize keeps;     // the inside's size a place that fits keeps; empty: fitted to the screen
  } cases[] = {
      // The default place: the inside as large as the screen, the frame to be added around it.
      {"fresh configuration", QString(), QSize()},
      {"stored larger than the screen",
       QStringLiteral("<Form_frmMain top=\"0\" left=\"0\" width=\"%1\" height=\"%2\"/>").arg(s.width() + 200).arg(s.height() + 150),
       QSize()},
      {"stored with a negative top",
       QStringLiteral("<Form_frmMain top=\"-40\" left=\"10\" width=\"%1\" height=\"%2\"/>").arg(s.width() - 20).arg(s.height()),
       QSize()},
      {"stored place that fits",
       QStringLiteral("<Form_frmMain top=\"30\" left=\"40\" width=\"%1\" height=\"%2\"/>").arg(s.width() * 3 / 4).arg(s.height() * 3 / 4),
       QSize(s.width() * 3 / 4, s.height() * 3 / 4)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskOptions options;
    options.Config = QuietDeskConfig({}, c.stored);
    TDeskHarness desk(options);
    TfrmMain &main = desk.Main();
    // Placed by its creation, with no frame yet.
    ASSERT_TRUE(QTest::qWaitFor([&main] { return main.frameGeometry().top() > -1000; }, 10000));
    ASSERT_TRUE(main.windowHandle());
    EXPECT_TRUE(main.windowHandle()->frameMargins().isNull()) << "framed before the window manager ran";
    QTest::qWait(kFramingDelayMs);

    QProcess manager;
    manager.setStandardOutputFile(QProcess::nullDevice());
    manager.setStandardErrorFile(QProcess::nullDevice());
    manager.start(wm, {});
    ASSERT_TRUE(manager.waitForStarted(10000));
    QWindow &handle = *main.windowHandle();
    const bool framed = QTest::qWaitFor([&handle] { return !handle.frameMargins().isNull(); }, 20000);
    const QRect area = screen->availableGeometry();
    const auto inside = [&] {
      return area.contains(handle.frameGeometry()) && area.contains(OnScreen(main.lbFadeMasterDimmer)) &&
             (c.keeps.isEmpty() || handle.geometry().size() == c.keeps);
    };
    const bool settled = framed && QTest::qWaitFor(inside, 10000);
    const QRect frame = handle.frameGeometry();
    EXPECT_TRUE(framed) << "the window manager did not frame the window";
    EXPECT_TRUE(area.contains(frame)) << "frame " << Text(frame).toStdString() << ", work area "
                                      << Text(area).toStdString();
    EXPECT_TRUE(area.contains(OnScreen(main.lbFadeMasterDimmer)))
        << "the master fader's label at " << Text(OnScreen(main.lbFadeMasterDimmer)).toStdString();
    if (main.fSuperLED && main.fSuperLED->isVisible()) {
      EXPECT_TRUE(area.contains(OnScreen(main.fSuperLED->lbFadeLEDDimmer)))
          << "the LED dimmer's label at " << Text(OnScreen(main.fSuperLED->lbFadeLEDDimmer)).toStdString();
    }
    if (!c.keeps.isEmpty()) {
      EXPECT_EQ(handle.geometry().size(), c.keeps);
    }
    EXPECT_TRUE(settled);
    desk.Close();
    manager.terminate();
    if (!manager.waitForFinished(5000)) {
      manager.kill();
      manager.waitForFinished(5000);
    }
  }
}

// Runs FramedLate under a virtual X server of each common screen size, one process per size, all
// at once. Skips, with the reason, where the server or the window manager cannot be started.
TEST(DeskFramedLateOnXServer, RunsAtThreeScreenSizes) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    GTEST_SKIP() << "this is the run under the X server";
  QString why;
  const QString wm = XServerWindowManager(why);
  if (wm.isEmpty())
    GTEST_SKIP() << why.toStdString();
  QProcessEnvironment env = XServerRunEnvironment();
  env.insert(QLatin1String(kLateWindowManager), wm);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  const QSize sizes[] = {{1024, 600}, {1280, 800}, {1600, 1000}};
  std::vector<std::unique_ptr<QProcess>> runs;
  for (const QSize &size : sizes) {
    auto run = std::make_unique<QProcess>();
    run->setProcessChannelMode(QProcess::MergedChannels);
    run->setProcessEnvironment(env);
    run->start(XServerRunScript(),
               {QStringLiteral("-s"), QStringLiteral("-screen 0 %1x%2x24").arg(size.width()).arg(size.height()),
                QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=FramedLate.*")});
    ASSERT_TRUE(run->waitForStarted(10000));
    runs.push_back(std::move(run));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    QProcess &run = *runs[i];
    SCOPED_TRACE(testing::Message() << sizes[i].width() << "x" << sizes[i].height());
    ASSERT_TRUE(run.waitForFinished(300000)) << "the run under the X server did not end";
    const QString output = QString::fromLocal8Bit(run.readAll());
    if (XServerFailedToStart(output))
      GTEST_SKIP() << "Xvfb cannot start here: " << output.left(400).toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[       OK ] FramedLate.TheMainWindowComesUpFramedInsideTheWorkArea")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("[  SKIPPED ]"))) << output.toStdString();
  }
}
