// The built program on a display platform that makes OpenGL contexts but has no surface to show
// an OpenGL widget on: "offscreen" beside the virtual X server's GLX. With its 3D window open at
// start, the view says it cannot draw (its error text) and the desk runs on, instead of
// crashing in its first paint. Run in a network namespace of its own (loopback only), stopped
// with SIGTERM.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/ChildProcesses.h"
#include "common/ProgramRunTestUtil.h"
#include "vis3d/gl/GLOffscreen.h"

namespace {

const char *const kOpenAndSettle = R"(
SETTLE=2
run program "main window placed"
exit 0
)";

TEST(Program3dPlatform, OnAPlatformWithoutOpenGLWidgetsTheViewShowsTheErrorAndTheDeskRuns) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "no X display (run under scripts/xvfb): the platform would make no OpenGL context at all";
  QString reason;
  if (!GLAvailable(&reason))
    GTEST_SKIP() << "no OpenGL on this display: " << reason.toStdString();
  QString why;
  if (!CanUnshare(why))
    GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString d = dir.path();
  const QString folder = MakeProgramFolder(d);
  ASSERT_TRUE(folder.isEmpty()) << folder.toStdString();
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig(QStringLiteral("window3dvisible=\"true\""),
                                                                LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));

  QString runLog;
  ASSERT_EQ(RunInNamespace(d, kOpenAndSettle, runLog), 0) << runLog.toStdString();
  const QString log = ReadTextFile(d + "/program.log");
  EXPECT_FALSE(QFile::exists(d + "/program.hung")) << log.toStdString();
  // Ended by SIGTERM the orderly way, not by a signal of its own.
  EXPECT_EQ(ReadTextFile(d + "/program.rc").trimmed(), "0") << log.toStdString();
  EXPECT_TRUE(log.contains("main window placed")) << log.toStdString();
  EXPECT_TRUE(log.contains("the 3D view draws nothing: the display platform \"offscreen\" cannot show OpenGL widgets"))
      << log.toStdString();
  EXPECT_FALSE(log.contains("No fbo")) << log.toStdString();
  // The window was open at the end, as the configuration asked.
  EXPECT_TRUE(ReadTextFile(d + "/config_show.xml").contains("window3dvisible=\"true\""));
}

}  // namespace
