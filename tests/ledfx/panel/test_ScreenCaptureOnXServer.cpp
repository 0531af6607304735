// The screen as the program reads it on an X server: what the primary screen's grabber and the
// screen-capture effect see is what ImageMagick's "import" grabs of the same screen. The cases run
// again under Xvfb (skipped, with the reason, where it cannot start).
#include "common/ChildProcesses.h"
#include "common/XServerRun.h"
#include "ledfx/effects/SuperFastEffectScreenCapture.h"
#include "ledfx/engine/ScreenCaptureFeed.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "platform/ScreenGrabber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

bool ScreenOnXcb() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void WaitForScreen(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(ScreenOnXServer, TheGrabberAndTheEffectSeeWhatImportSees) {
  if (!ScreenOnXcb())
    GTEST_SKIP() << "this case runs under the X server (ScreenUnderXvfb)";
  const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
  if (import.isEmpty())
    GTEST_SKIP() << "ImageMagick's import is not installed";
  // A window of two colours at the screen's corner (no window manager moves it).
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setGeometry(0, 0, 200, 100);
  window.setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
  QWidget right(&window);
  right.setGeometry(100, 0, 100, 100);
  right.setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 255);"));
  window.show();
  WaitForScreen(500);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("root.png"));
  QProcess p;
  p.start(import, {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                   QStringLiteral("200x100+0+0"), QStringLiteral("+repage"), file});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage theirs = QImage(file).convertToFormat(QImage::Format_RGB32);
  const QImage ours = ScreenGrabber().Grab(QRect(0, 0, 200, 100)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(ours.size(), QSize(200, 100));
  ASSERT_EQ(theirs.size(), QSize(200, 100));
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 200; x += 7)
      ASSERT_EQ(ours.pixel(x, y), theirs.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(ours.pixel(10, 10), qRgb(0, 255, 0));
  EXPECT_EQ(ours.pixel(150, 10), qRgb(255, 0, 255));

  // The effect on an area across both colours: left half green, right half magenta.
  TSuperFastEffectContainer slot(8, 4, nullptr);
  slot.SetParametersAsString(QStringLiteral("S"), QStringLiteral("\"SEffectId=18\",\"SScreen area=60,10,140,50\""));
  CaptureScreenAreasNow();
  for (int i = 0; i < 6; ++i) // past the crossfade of the first frames
    slot.Render(false);
  const TSuperFastEffect &out = *slot.Effect();
  EXPECT_EQ(out.Pixel(1, 1) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(out.Pixel(6, 2) & 0xFFFFFFu, 0xFF00FFu);
}

// Runs the cases above again on an Xvfb screen.
TEST(ScreenUnderXvfb, RunsTheScreenCasesOnAnXServer) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (ScreenOnXcb())
    GTEST_SKIP() << "this run is the one under the X server";
  if (const QString missing = XServerMissing(); !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
    GTEST_SKIP() << "ImageMagick's import is not installed";
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = XServerRunEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  run.setProcessEnvironment(env);
  run.start(XServerRunScript(), {QStringLiteral("-s"), QStringLiteral("-screen 0 640x480x24"),
                                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=ScreenOnXServer.*")});
  ASSERT_TRUE(run.waitForStarted(10000));
  ASSERT_TRUE(run.waitForFinished(300000)) << "the run under the X server did not end";
  const QString output = QString::fromLocal8Bit(run.readAll());
  if (XServerFailedToStart(output))
    GTEST_SKIP() << "Xvfb cannot start here: " << output.left(400).toStdString();
  EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
