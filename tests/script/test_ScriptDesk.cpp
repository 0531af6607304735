// The script host in the running desk: the extra functions' library as the show's "dmxscripts"
// section, the fixture table rebuilt with each show, and scripts reaching the main window.
#include "engine/OutputCycle.h"
#include "ScriptHostFixture.h"

#include "common/DeskHarness.h"
#include "engine/ConfigFile.h"
#include "mainwindow/frMain.h"
#include "script/classScriptLibrary.h"

#include <QFile>

namespace {

// Sources with line breaks (CR LF and LF), quotes of both kinds, markup characters and accented
// letters, written as the show file writes them.
const char *const kScripts =
    "<dmxscripts>\n"
    "    <script scriptName=\"Chase\" sourceCode=\"var n: integer;&#13;&#10;procedure OnStart;&#13;&#10;begin n := 0; "
    "end;&#13;&#10;procedure OnExecute;&#13;&#10;begin SetChannel(1, GetDimmer); Inc(n) end;\" />\n"
    "    <script scriptName=\"Quotes &amp; a\xc3\xa7\xc3\xa3o\" sourceCode=\"// &quot;dq&quot; &lt;tag> \xc3\xa9&#10;const "
    "S = 'it''s';&#10;procedure OnExecute; begin DoAction(S, 1) end;\" />\n"
    "    <script scriptName=\"Broken\" sourceCode=\"procedure OnExecute;&#10;begin&#10;  x := ;&#10;end;\" />\n"
    "  </dmxscripts>";

const char *const kDevices =
    "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
    "<device name=\"PIXMIX\" StartChannel=\"2\" ChannelCount=\"1\"/>"
    "<device name=\"Dim_2\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
    "</devices>";

} // namespace

TEST(ScriptDesk, AShowsScriptsAreCompiledAndSavedBackByteForByte) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(QString::fromUtf8(kScripts));
  TScripts &lib = *desk.Main().ExtraFunctionScripts;
  ASSERT_EQ(lib.Count(), 3);
  EXPECT_TRUE(lib.GetByName(QStringLiteral("chase"))->CanRun);
  const TScript *quotes = lib.GetByName(QStringLiteral("quotes & a\u00e7\u00e3o"));
  ASSERT_NE(quotes, nullptr);
  EXPECT_TRUE(quotes->Sourcecode().startsWith(QStringLiteral("// \"dq\" <tag> \u00e9\n")));
  EXPECT_TRUE(quotes->CanRun);
  const TScript *broken = lib.GetByName(QStringLiteral("Broken"));
  EXPECT_FALSE(broken->CanRun);
  ASSERT_FALSE(broken->CompileErrors.empty());
  EXPECT_EQ(broken->CompileErrors.front().Line, 3);

  const QByteArray original = DeskReadFile(path);
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(path);
  EXPECT_EQ(DeskSection(saved, "dmxscripts"), DeskSection(original, "dmxscripts"));
  // The section sits directly before the main window's extra functions.
  const qsizetype end = saved.indexOf("</dmxscripts>");
  ASSERT_GE(end, 0);
  EXPECT_TRUE(saved.mid(end + 13).trimmed().startsWith("<extraFunctionsMainWindow"));
  // A second save of the reopened show is the same file.
  ASSERT_TRUE(desk.OpenShow(path));
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(DeskReadFile(path), saved);
}

TEST(ScriptDesk, ANewShowEmptiesTheLibraryTheVariablesAndTheFixtureTable) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(kScripts) + QString::fromLatin1(kDevices));
  std::shared_ptr<const TSCFixtureTable> table = SCFixtures();
  ASSERT_EQ(table->Count(), 2);
  EXPECT_EQ(table->Fixtures[1].Name, QStringLiteral("Dim_2"));
  SetScriptGlobalVar(7, 300);
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(desk.Main().ExtraFunctionScripts->Count(), 0);
  EXPECT_EQ(GetScriptGlobalVar(7), 0);
  EXPECT_EQ(SCFixtures()->Count(), 0);
  // A table taken before stays whole for whoever holds it.
  EXPECT_EQ(table->Fixtures[0].Name, QStringLiteral("Dim_1"));
}

// A show whose numbers are far out of range (a count and a start near 2^31, a dimmer role on
// channel 2147483647) opens in the running desk: the fixture table is built from numbers held in
// range, the role outside the fixture's channels reads as none, and the output runs.
TEST(ScriptDesk, AShowOfHugeNumbersOpensWithTheRoleOutsideTheFixtureReadAsNone) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(QStringLiteral(VELTRANO_TEST_DATA "/shows/hugecount.show")));
  desk.Tick(3);
  std::shared_ptr<const TSCFixtureTable> table = SCFixtures();
  ASSERT_EQ(table->Count(), 1);
  const TSCFixture &par = table->Fixtures[0];
  EXPECT_EQ(par.Name, QStringLiteral("Par_1"));
  EXPECT_EQ(par.StartChannel, 1);
  EXPECT_EQ(par.RoleChannel[CHANNEL_DIMMER], 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

TEST(ScriptDesk, OpeningAShowResetsTheScriptVariables) {
  TDeskHarness desk;
  SetScriptGlobalVar(512, 9);
  desk.OpenShowXml(QString::fromLatin1(kDevices));
  EXPECT_EQ(GetScriptGlobalVar(512), 0);
  EXPECT_EQ(desk.Main().ExtraFunctionScripts->Count(), 0);
}

TEST(ScriptDesk, AScriptsSceneChangeReachesTheMainWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromLatin1(kDevices));
  TScript &s = desk.Main().ExtraFunctionScripts->Add();
  s.SetSourcecode(QStringLiteral("procedure OnExecute; begin DoSceneChange(100, 3); DoSceneChange(2, 5) end;"));
  ASSERT_TRUE(s.CanRun);
  ScriptRuntime rt;
  SCRegisterRoutines(rt);
  ASSERT_TRUE(rt.Load(s.Bytecode));
  TSCRunContext context;
  context.TakeFixtures();
  EXPECT_EQ(rt.Call(rt.FindEntry("ONEXECUTE"), {}, &context).Status, ScriptRunStatus::rsOk);
  desk.ProcessEvents();
  EXPECT_EQ(desk.Main().wScenePageNew, 2);
}

TEST(ScriptDesk, TheShutdownConsentIsOffByDefaultAndReadFromTheConfiguration) {
  {
    TDeskHarness desk;
    EXPECT_FALSE(ExternalShutdownRights().CloseProgram);
    EXPECT_FALSE(ExternalShutdownRights().SwitchOff);
    // A script's request to close the desk is ignored: the desk keeps running.
    TScript &s = desk.Main().ExtraFunctionScripts->Add();
    s.SetSourcecode(QStringLiteral("procedure OnExecute; begin DoKorvaneOff; DoWindowsOff end;"));
    ScriptRuntime rt;
    SCRegisterRoutines(rt);
    ASSERT_TRUE(rt.Load(s.Bytecode));
    TSCRunContext context;
    rt.Call(rt.FindEntry("ONEXECUTE"), {}, &context);
    desk.ProcessEvents();
    desk.Tick(1);
    EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load());
    desk.Close();
    const QByteArray config = DeskReadFile(desk.Path(QStringLiteral("config_show.xml")));
    EXPECT_TRUE(config.contains("externalMayCloseProgram=\"false\""));
    EXPECT_TRUE(config.contains("externalMaySwitchOff=\"false\""));
  }
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("externalMayCloseProgram=\"true\""));
  TDeskHarness desk(options);
  EXPECT_TRUE(ExternalShutdownRights().CloseProgram);
  EXPECT_FALSE(ExternalShutdownRights().SwitchOff);
  desk.Close();
  SetExternalShutdownRights({});
}
