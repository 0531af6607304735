// Desk-level case of a quiet log: a running cue's script calls the two refused routines (close
// the program, switch the computer off) in every output tick; the log says so once a second with
// the count, and the desk keeps running.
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

TEST(ScriptLogRate, AScriptCallingTheRefusedRoutinesEveryTickIsLoggedOnceASecond) {
  ASSERT_FALSE(ExternalShutdownRights().CloseProgram);
  ASSERT_FALSE(ExternalShutdownRights().SwitchOff);
  TFakeProgramClock time;
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<dmxscripts><script scriptName=\"Off\" sourceCode=\"procedure OnExecute; begin SetChannel(1, 77); "
      "DoKorvaneOff; DoWindowsOff end;\"/></dmxscripts>"
      "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
      "<extraFunction functionType=\"12\" name=\"Off\"><extraFunctionScript scriptName=\"Off\"/></extraFunction>"
      "<inUse><pos id=\"0\" dimmer=\"255\"/></inUse></extraFunctionsCues>"));
  QStringList lines;
  gLines = &lines;
  const QtMessageHandler previous = qInstallMessageHandler(Capture);
  // Ten seconds of ticks, 40 ms apart.
  for (int tick = 0; tick < 250; ++tick) {
    desk.Tick(1);
    time.Advance(40);
  }
  qInstallMessageHandler(previous);
  gLines = nullptr;

  EXPECT_EQ(desk.Channel(0, 1), 77) << "the script ran in every tick";
  EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load());
  for (const char *routine : {"DoKorvaneOff", "DoWindowsOff"}) {
    SCOPED_TRACE(routine);
    const QStringList mine = lines.filter(QLatin1String(routine));
    // At 0 s, 1 s, ... 9 s: the first in full, each later one with the calls of the second before.
    ASSERT_EQ(mine.size(), 10) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(mine[0].startsWith(QLatin1String(routine) + QLatin1String(" refused: not allowed in the configuration")))
        << mine[0].toStdString();
    for (qsizetype i = 1; i < mine.size(); ++i)
      EXPECT_TRUE(mine[i].endsWith(QLatin1String(" (refused 24 times in the last second)"))) << mine[i].toStdString();
  }
}

}  // namespace
