// Desk-level case of a quiet log: a running cue's script calls the two refused routines (close
// the program, switch the computer off) in every output tick; the log says so once per run of the
// function and kind, again a minute later with the count while the run goes on, and with the
// count when the run ends; the desk keeps running.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "common/DeskHarness.h"
#include "common/FakeProgramClock.h"
#include "engine/ConfigFile.h"
#include "engine/OutputCycle.h"
#include "mainwindow/frMain.h"

namespace {

QStringList *gLines = nullptr;

void Capture(QtMsgType, const QMessageLogContext &context, const QString &text) {
  if (gLines && context.category && QLatin1String(context.category) == QLatin1String("veltrano.script.host"))
    gLines->append(text);
}

TEST(ScriptLogRate, AScriptCallingTheRefusedRoutinesEveryTickIsLoggedOncePerRunAndKind) {
  ASSERT_FALSE(ExternalShutdownRights().CloseProgram);
  ASSERT_FALSE(ExternalShutdownRights().SwitchOff);
  TFakeProgramClock time;
  TDeskHarness desk;
  // The function ends itself in its 400th cycle.
  desk.OpenShowXml(QStringLiteral(
      "<dmxscripts><script scriptName=\"Off\" sourceCode=\"var n: integer; procedure OnExecute; begin "
      "SetChannel(1, 77); DoKorvaneOff; DoWindowsOff; Inc(n); if n >= 400 then DoTerminate end;\"/></dmxscripts>"
      "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
      "<extraFunction functionType=\"12\" name=\"Off\"><extraFunctionScript scriptName=\"Off\"/></extraFunction>"
      "<inUse><pos id=\"0\" dimmer=\"255\"/></inUse></extraFunctionsCues>"));
  QStringList lines;
  gLines = &lines;
  const QtMessageHandler previous = qInstallMessageHandler(Capture);
  const auto run = [&](int ticks, int64_t ms) {
    for (int tick = 0; tick < ticks; ++tick) {
      desk.Tick(1);
      time.Advance(ms);
    }
  };
  const auto linesOf = [&](const char *routine) { return lines.filter(QLatin1String(routine)); };
  // Ten seconds of ticks, 40 ms apart: the first refusal of each kind only.
  run(250, 40);
  EXPECT_EQ(desk.Channel(0, 1), 77) << "the script ran in every tick";
  EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load());
  for (const char *routine : {"DoKorvaneOff", "DoWindowsOff"}) {
    SCOPED_TRACE(routine);
    const QStringList mine = linesOf(routine);
    ASSERT_EQ(mine.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(mine[0], QLatin1String(routine) + QLatin1String(" refused: not allowed in the configuration"));
  }
  // A minute after the first line, one more with the count while the run goes on.
  run(55, 1000);
  for (const char *routine : {"DoKorvaneOff", "DoWindowsOff"}) {
    SCOPED_TRACE(routine);
    const QStringList mine = linesOf(routine);
    ASSERT_EQ(mine.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(mine[1], QLatin1String(routine) +
                           QLatin1String(" still refused: not allowed in the configuration (refused 300 times in the last 60 s)"));
  }
  // The run ends in its 400th cycle: the count of the run and of the calls since the last line.
  run(95, 40);
  qInstallMessageHandler(previous);
  gLines = nullptr;
  for (const char *routine : {"DoKorvaneOff", "DoWindowsOff"}) {
    SCOPED_TRACE(routine);
    const QStringList mine = linesOf(routine);
    ASSERT_EQ(mine.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(mine[2], QLatin1String(routine) + QLatin1String(" refused 400 times in this run (99 since the last line)"));
  }
}

}  // namespace
