// The script effect and the LED script host: binding, registration, the parameter queue, the
// frame call, and every failure a show's script can bring, through compiled scripts.
#include <gtest/gtest.h>

#include "EffectTestUtil.h"
#include "common/OffProcessor.h"
#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"
#include "script/SCParameterList.h"
#include "script/ScriptCompiler.h"
#include "script/classScriptLibrary.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Owns the script library and one effect bound to it. The library is declared first, so it is
// destroyed last and the effect's pointer to it stays valid. The script globals outlive a fixture,
// so they are reset at both ends and no test reads bytes left by another.
struct TScriptFixture {
  TScripts library{SCGENScriptOnUses};
  std::unique_ptr<TSuperFastEffect> effect;

  TScriptFixture() {
    ResetScriptGlobalsVars();
    // The canvas is 16 wide and 8 high. The scripts receive this size as w and h, and the pixel
    // positions in the tests rely on it.
    effect = MakeSuperFastEffectScript(16, 8, nullptr, &library);
    // A little above one step per cycle: every Render draws at least one frame.
    effect->SetMasterSpeed(-1);
  }
  ~TScriptFixture() { ResetScriptGlobalsVars(); }
  // Compiles as part of setting the source, so CanRun can be checked at once. The check is an
  // EXPECT: a script that fails to compile is reported, yet the test goes on. A test that wants a
  // broken script has to add it to the library itself.
  TScript &Add(const QString &name, const QString &source) {
    TScript &s = library.Add();
    s.ScriptName = name;
    s.SetSourcecode(source);
    EXPECT_TRUE(s.CanRun) << name.toStdString() << ": "
                          << (s.CompileErrors.empty() ? std::string() : s.CompileErrors[0].Text.toStdString());
    return s;
  }
  // The cast is unchecked and relies on MakeSuperFastEffectScript having created a
  // TSuperFastEffectScript.
  TSuperFastEffectScript &Script() { return static_cast<TSuperFastEffectScript &>(*effect); }
  // Binds the way any parameter is set, by giving "Script" a new value; the registration and the
  // delivery of defaults follow from that.
  void Bind(const QString &name) { effect->SetParameter(QStringLiteral("Script"), TSuperFastValue(name)); }
  // Keeps the list's order, so comparing the result also checks where each parameter stands.
  QStringList Names() const {
    QStringList names;
    for (int32_t i = 0; i < effect->Parameters().Count(); ++i)
      names << effect->Parameters().Items(i)->Name;
    return names;
  }
  TColor32 Pixel(int x, int y) { return effect->RenderBmp().Pixel(x, y); }
};

// The handler that records what reaches the script: the last integer of each name in a shared
// byte (value mod 256 and value div 65536 for colours) and a count of calls in byte 10.
const char *const kRecorder = R"(
procedure OnSetParameterInteger(name: string; value: integer);
begin
  SetGlobalVar(10, GetGlobalVar(10) + 1);
  if name = 'On' then SetGlobalVar(1, value);
  if name = 'Col' then begin SetGlobalVar(2, value mod 256); SetGlobalVar(3, value div 65536); end;
  if name = 'V' then SetGlobalVar(4, value);
end;
procedure OnSetParameterString(name: string; value: string);
begin
  SetGlobalVar(11, Length(value));
end;
)";

} // namespace

// Three scripts show the steps: without OnRegister there are no parameters, an empty OnRegister
// brings the position and mirror parameters, and registering calls add the rest.
TEST(ScriptEffect, RegistrationDecidesTheParameterList) {
  TScriptFixture f;
  f.Add("Bare", "procedure OnExecute(w, h: integer); begin DoClear; end;");
  f.Add("Empty", "procedure OnRegister; begin end;");
  f.Add("Full", R"(procedure OnRegister;
begin
  RegisterUICheckBox('On', 1);
  RegisterUIComboBox('Mode', 1, 'a,b,c');
  RegisterUIValue('V', 500, 0, 100);
  RegisterUIColorBox('Col', 255);
  RegisterUIText('T', 'hello');
  RegisterDefaultTrailOption(true);
  RegisterDefaultColorOption(true);
end;)");
  const QStringList positions{"PosResEnabled", "PosResResize", "PosResWidth", "PosResHeight", "PosResPosX", "PosResPosY"};
  f.Bind("bare");  // names compare ignoring case
  // The name is kept as it was bound, in lower case, and not replaced by the library's spelling
  // "Bare".
  EXPECT_EQ(f.Script().ScriptName(), "bare");
  EXPECT_TRUE(f.Names().isEmpty());
  // "Script" is written even though it is missing from the parameter list. The prefix L goes
  // directly before the name inside the quotes.
  EXPECT_EQ(f.effect->GetParametersAsString(QStringLiteral("L")), "\"LScript=bare\"");
  f.Bind("Empty");
  const QStringList mirrors{"Horizontal mirror", "Vertical mirror"};
  EXPECT_EQ(f.Names(), positions + mirrors);
  f.Bind("Full");
  const QStringList defaults{"Show trail", "Trail length", "Color source", "Effect color"};
  // The order is fixed: the script's own parameters as it registered them, then position, trail
  // and colour, and the mirrors last.
  EXPECT_EQ(f.Names(), QStringList({"On", "Mode", "V", "Col", "T"}) + positions + defaults + mirrors);
  const TSuperFastEffectParameters &p = f.effect->Parameters();
  EXPECT_TRUE(p.GetBooleanValue("On"));
  EXPECT_EQ(p.GetIntegerValue("Mode"), 1);
  EXPECT_EQ(p.GetIntegerValue("V"), 100);  // clamped into its range
  // Script colours carry red in the lowest byte, so the registered number 255 becomes the text
  // "255,0,0".
  EXPECT_EQ(p.GetParameter("Col")->Value, "255,0,0");
  EXPECT_EQ(p.GetParameter("T")->ValueRange, "30");
  EXPECT_FALSE(p.GetBooleanValue("Show trail")) << "the trail starts off unless the script says";
  // Reading the text binds first, then sets what follows.
  const QString text = f.effect->GetParametersAsString(QString());
  EXPECT_TRUE(text.startsWith("\"Script=Full\",\"On=true\"")) << text.toStdString();
}

// Follows changes from SetParameter through the queue to the script's two handlers. The recorder
// counts integer calls in byte 10; string calls are not counted and leave their length in byte 11.
TEST(ScriptEffect, ChangesReachTheScriptByKindThroughTheQueue) {
  TScriptFixture f;
  f.Add("Rec", QStringLiteral(R"(procedure OnRegister;
begin
  RegisterUICheckBox('On', 0);
  RegisterUIColorBox('Col', 0);
  RegisterUIValue('V', 0, 0, 1000);
  RegisterUIText('T', '');
  RegisterDefaultColorOption(true);
end;)") + kRecorder);
  f.Bind("Rec");
  // Read before any Render, so these calls were made while binding. On, Col and V account for the
  // three expected; T goes to the string handler.
  const int registered = GetScriptGlobalVar(10);
  EXPECT_GE(registered, 3) << "the defaults are delivered before the first frame";

  // A check box reaches the integer handler as 1 for true. The colour arrives as 255, which gives
  // 255 mod 256 = 255 and 255 div 65536 = 0.
  f.effect->SetParameter("On", TSuperFastValue(true));
  f.effect->SetParameter("Col", TSuperFastValue(QStringLiteral("255,0,0")));
  f.effect->Render(false);
  EXPECT_EQ(GetScriptGlobalVar(1), 1);
  EXPECT_EQ(GetScriptGlobalVar(2), 255);
  EXPECT_EQ(GetScriptGlobalVar(3), 0);
  f.effect->SetParameter("Col", TSuperFastValue(QStringLiteral("0,0,255")));
  f.effect->SetParameter("T", TSuperFastValue(QStringLiteral("four")));
  f.effect->Render(false);
  EXPECT_EQ(GetScriptGlobalVar(2), 0);
  EXPECT_EQ(GetScriptGlobalVar(3), 255) << "16711680 div 65536";
  // The length of "four", which shows that the text went to the string handler.
  EXPECT_EQ(GetScriptGlobalVar(11), 4);

  // The effect's own colour parameters never reach the script.
  const int before = GetScriptGlobalVar(10);
  // The count is taken before these two changes and compared after a Render, since a queued change
  // would not show until then.
  f.effect->SetParameter("Effect color", TSuperFastValue(QStringLiteral("255")));
  f.effect->SetParameter("Color mode", TSuperFastValue(int32_t(2)));
  f.effect->Render(false);
  EXPECT_EQ(GetScriptGlobalVar(10), before);

  // A full queue of 150 pending changes drops the next one and delivers the rest in order.
  SetScriptGlobalVar(10, 0);
  // Sends 0 to 150, one more than fits. The first 0 equals the value V already has and still takes
  // a place: the last value delivered is 149, whereas skipping the 0 would have let 150 through.
  // The count of 150 also fits in a byte.
  for (int i = 0; i < 151; ++i)
    f.effect->SetParameter("V", TSuperFastValue(int32_t(i)));
  EXPECT_EQ(f.Script().PendingChanges(), TSuperFastEffectScript::QUEUE_SIZE);
  f.effect->Render(false);
  EXPECT_EQ(f.Script().PendingChanges(), 0u);
  EXPECT_EQ(GetScriptGlobalVar(10), 150);
  EXPECT_EQ(GetScriptGlobalVar(4), 149);
}

// The default 3 of X reaches the script's variable through the handler while binding, so the first
// frame already draws at column 3 in the bottom row, h - 1 = 7.
TEST(ScriptEffect, FramesDrawInTheEffectColourAndAnUnknownNameSilencesTheScript) {
  TScriptFixture f;
  f.Add("Dot", R"(procedure OnRegister; begin RegisterUIValue('X', 3, 0, 15); end;
var x: integer;
procedure OnSetParameterInteger(name: string; value: integer); begin if name = 'X' then x := value; end;
procedure OnExecute(w, h: integer); begin SetColorRGB(0, 0, 255); DoPixel(x, h - 1); end;)");
  f.Bind("Dot");
  f.effect->Render(false);
  EXPECT_EQ(f.Pixel(3, 7), Color32(0, 0, 255));
  EXPECT_EQ(f.Pixel(3, 6), clBlack32);
  f.Bind("Nope");
  // An unknown name leaves the runtime and the parameters in place and just stops the calls. A
  // script that exists but did not compile drops the runtime instead.
  EXPECT_TRUE(f.Script().HasRuntime());
  EXPECT_EQ(f.Names().first(), "X") << "the parameters stay";
  // A handler still called would move the dot to column 9 in every frame drawn from now on; the
  // drawing surface may hold an older frame (the dot at 3), never one with the dot at 9.
  f.effect->SetParameter(QStringLiteral("X"), TSuperFastValue(int32_t(9)));
  for (int i = 0; i < 3; ++i) {
    f.effect->Render(false);
    EXPECT_EQ(f.Pixel(9, 7), clBlack32) << "no procedure is called any more";
    EXPECT_EQ(f.effect->PixelS(9, 7), clBlack32) << "no procedure is called any more";
  }
}

// Three kinds of failure with different results: a run-time error in OnExecute costs one frame,
// using up the budget repeatedly stops the script, and a failing parameter handler stops it at
// once.
TEST(ScriptEffect, FailuresNeverStopTheFrames) {
  TScriptFixture f;
  f.Add("Fails", "procedure OnExecute(w, h: integer); var z: integer; begin DoClear; z := 0; z := w div z; end;");
  f.Add("Loops", "procedure OnExecute(w, h: integer); begin while true do; end;");
  // Loops for the value 5 alone, so the default 0 is delivered without trouble and the script
  // binds normally.
  f.Add("LoopsInHandler", R"(procedure OnRegister; begin RegisterUIValue('V', 0, 0, 9); end;
procedure OnSetParameterInteger(name: string; value: integer); begin if value = 5 then while true do; end;
procedure OnExecute(w, h: integer); begin DoClear; end;)");

  f.Bind("Fails");
  for (int i = 0; i < 3; ++i) {
    f.effect->Render(false);
    EXPECT_EQ(f.Pixel(0, 0), clBlack32) << "the failed frame is cleared";
  }
  EXPECT_TRUE(f.Script().HasRuntime()) << "and the next frame calls it again";
  // The error names the procedure in capitals, whatever spelling the source uses.
  EXPECT_TRUE(f.Script().LastError().contains("ONEXECUTE")) << f.Script().LastError().toStdString();

  f.Bind("Loops");
  // Three frames over the budget in a row stop the script; the fourth shows that rendering a
  // stopped one still returns.
  for (int i = 0; i < 4; ++i)
    f.effect->Render(false);
  EXPECT_TRUE(f.Script().LastError().startsWith("stopped:")) << f.Script().LastError().toStdString();

  f.Bind("LoopsInHandler");
  // This just queues the change. The handler runs, and loops, inside the Render that follows.
  f.effect->SetParameter("V", TSuperFastValue(int32_t(5)));
  f.effect->Render(false);
  EXPECT_FALSE(f.Script().HasRuntime()) << "a failing handler stops the script until it is bound again";
  f.effect->Render(false);
  // Binding the name that is already bound builds a new runtime, which is how a stopped script is
  // started again.
  f.Bind("LoopsInHandler");
  EXPECT_TRUE(f.Script().HasRuntime());
}

// A script effect whose render thread is kept off the processor for 20 ms in each frame (as a
// render thread of low priority is on a busy machine), while its script takes a small part of its
// unit budget, draws every frame and is never stopped; one that uses its whole budget in three
// frames in a row is stopped and listed as stopped by its budget until it is bound again.
TEST(ScriptEffect, OnlyTheScriptsOwnWorkStopsIt) {
  TScriptFixture f;
  // The pixel is drawn after the counting loop, so a green pixel proves that the script got to its
  // end in that frame.
  f.Add("Fifth", R"(var n: integer;
procedure OnExecute(w, h: integer); var i: integer;
begin for i := 1 to 1500 do n := n + 1; SetColorRGB(0, 255, 0); DoPixel(1, 1); end;)");
  f.Add("Whole", "procedure OnExecute(w, h: integer); begin while true do; end;");
  // Looks the script up in the list of stopped scripts. rsOk here means that it is not listed, not
  // that it has run.
  const auto stoppedBy = [](const char *script) {
    for (const TLedScriptStop &s : StoppedLedScripts())
      if (s.Script == QLatin1String(script))
        return s.Limit;
    return ScriptRunStatus::rsOk;
  };

  f.Bind("Fifth");
  TOffProcessor off(20);
  // Held counts across the whole process, so the test compares the difference and not the total.
  const int heldBefore = TOffProcessor::Held();
  for (int frame = 0; frame < 5; ++frame) {
    // An ASSERT, because a frame whose thread was not held would prove nothing about time spent
    // off the processor.
    ASSERT_TRUE(off.Arm(30));
    f.effect->Render(false);
    off.Disarm();
    EXPECT_EQ(f.Pixel(1, 1), Color32(0, 255, 0)) << frame;
  }
  EXPECT_GE(TOffProcessor::Held() - heldBefore, 5) << "every frame's render was held";
  EXPECT_TRUE(f.Script().LastError().isEmpty()) << f.Script().LastError().toStdString();
  EXPECT_EQ(stoppedBy("Fifth"), ScriptRunStatus::rsOk);

  f.Bind("Whole");
  for (int frame = 0; frame < 4; ++frame)
    f.effect->Render(false);
  EXPECT_EQ(stoppedBy("Whole"), ScriptRunStatus::rsBudget);
  // Binding another script to the same effect is enough to take "Whole" off the list.
  f.Bind("Fifth");
  EXPECT_EQ(stoppedBy("Whole"), ScriptRunStatus::rsOk) << "bound again, it runs again";
}

TEST(ScriptEffect, AScriptThatDidNotCompileDrawsNothing) {
  TScriptFixture f;
  // Added without the fixture's Add, which would report the failed compilation as a test failure.
  TScript &s = f.library.Add();
  s.ScriptName = "Broken";
  s.SetSourcecode("procedure OnExecute(w, h: integer); begin x := ; end;");
  ASSERT_FALSE(s.CanRun);
  f.Add("Ok", "procedure OnExecute(w, h: integer); begin DoClear; end;");
  // A working script is bound first, so that there is a runtime for the broken one to remove;
  // without it the check below would hold from the start.
  f.Bind("Ok");
  f.Bind("Broken");
  EXPECT_FALSE(f.Script().HasRuntime());
  f.effect->Render(false);
  EXPECT_EQ(f.Pixel(0, 0), clBlack32);
}

// The routines' edge cases, each an expression a compiled script checks against its expected
// value; byte 1 reads 1 when it held, 2 when not.
TEST(LedScriptApi, RoutinesThroughCompiledScripts) {
  TScriptFixture f;
  TDMXArrayExt channels;
  // Channels without a value hold -1, and the scripts are expected to read them as 0.
  channels.fill(-1);
  channels[7] = 300;  // low 8 bits: 44
  PointLEDScriptChannels(channels.data());
  SuperFastFrameInfoArray = {{0, 0, 4, 4}, {4, 0, 4, 4}, {8, 2, 5, 6}};
  struct TCase {
    const char *setup;
    const char *expression;
  };
  // In the GetColorCurrent case, red 50 and green 200 become 0 and 100: both drop by 100 and red
  // stops at 0. Frame numbers start at 0, so 3 is past the end and must leave its variables alone;
  // the four different start values would reveal a write or a swap.
  const TCase cases[] = {
      {"", "GetColorRGB(255, 0, 0) = 255"},
      {"", "GetColorR(GetColorRGB(255, 0, 0)) = 255"},
      {"SetColor(50 + 200 * 256);", "GetColorCurrent(100) = 100 * 256"},
      {"", "GetColorDeltaB(0, 16711680) = -255"},
      {"", "(GetChannel(0) = 0) and (GetChannel(24577) = 0) and (GetChannel(1) = 0) and (GetChannel(7) = 44)"},
      {"SetGlobalVar(0, 5);", "(GetGlobalVar(513) = 0) and (GetGlobalVar(0) = 0)"},
      {"SetGlobalVar(7, 300);", "GetGlobalVar(7) = 44"},
      {"", "GetTonwellData(16) = 0"},
      {"", "GetFrameCount = 3"},
      {"a := -1; b := -1; c := -1; d := -1; GetFramePosition(2, a, b, c, d);", "(a = 8) and (b = 2) and (c = 5) and (d = 6)"},
      {"a := -1; b := -2; c := -3; d := -4; GetFramePosition(3, a, b, c, d);", "(a = -1) and (b = -2) and (c = -3) and (d = -4)"},
      {"", "(Random(1) = 0) and (Random(0) = 0) and (Random(-1) = -1)"},
      {"", "(CL_WHITE <> CL_OFF) and (BASE_TIME = CLOCK)"},
  };
  for (const TCase &c : cases) {
    // Cleared so that 0 means the script never got to its check; a 1 left by the case before could
    // otherwise pass for a success.
    SetScriptGlobalVar(1, 0);
    // The word CLOCK in an expression is replaced by the clock's value at this moment, so the
    // clock must not move on before the script has been compiled and run.
    const QString source = QStringLiteral("procedure OnExecute(w, h: integer); var a, b, c, d: integer;\n"
                                          "begin %1 if %2 then SetGlobalVar(1, 1) else SetGlobalVar(1, 2); end;")
                               .arg(QLatin1String(c.setup), QString::fromLatin1(c.expression).replace(
                                   "CLOCK", QString::number(CLOCK_TIME.load())));
    f.library.Clear();
    f.Add("Case", source);
    // All cases use the same script name. Binding an empty name in between makes the next bind a
    // change to the newly added source.
    f.Bind(QString());
    f.Bind("Case");
    f.effect->Render(false);
    EXPECT_EQ(GetScriptGlobalVar(1), 1) << c.setup << c.expression;
  }
  // The scripts read the channels through a pointer to a local array, so it must be cleared before
  // the test returns. An ASSERT added above would skip this and leave the pointer dangling.
  PointLEDScriptChannels(nullptr);
  SuperFastFrameInfoArray.clear();
}

// DoClear fills the whole canvas in red despite the clip, while the larger green frame is cut to
// it.
TEST(LedScriptApi, ClipLimitsDrawingButNotClear) {
  TScriptFixture f;
  f.Add("Clip", R"(procedure OnExecute(w, h: integer);
begin
  SetClipPosition(2, 2, 4, 4);
  SetColorRGB(255, 0, 0); DoClear;
  SetColorRGB(0, 255, 0); DoFrame(0, 0, 10, 10, true);
end;)");
  f.Bind("Clip");
  f.effect->Render(false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // The clip is given as position and size: starting at 2 and 4 wide, it ends at 2 + 4 - 1 =
      // 5, and likewise for the rows.
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      EXPECT_EQ(f.Pixel(x, y), inside ? Color32(0, 255, 0) : Color32(255, 0, 0)) << x << "," << y;
    }
}

TEST(LedScriptApi, OnlyTheSystemUnitAndEveryDeclarationCompiles) {
  // A uses clause is refused even when it names SYSTEM.
  for (const char *source : {"uses Windows; procedure OnStart; begin end;", "uses SYSTEM; procedure OnStart; begin end;"})
    EXPECT_FALSE(CompileScriptSource(QString::fromLatin1(source), SCGENScriptOnUses).CanRun) << source;
  // These counts, and the first and last constant below, have to be updated whenever the script
  // host gains or loses a declaration.
  EXPECT_EQ(SCGENProcedures().size(), 51u);
  EXPECT_EQ(SCGENConst().size(), 24u);
  EXPECT_EQ(SCGENConst().front().Name, "CL_WHITE");
  EXPECT_EQ(SCGENConst().back().Name, "CL_OFF");
  // A script may call every routine by its declared name.
  QString calls = "procedure OnExecute(w, h: integer); var a, b, c, d: integer; begin\n";
  // This source is compiled but not run, so the calls need the right names and argument types and
  // not sensible values. That is why RegisterUICheckBox may stand in OnExecute here.
  calls += "a := Random(3); RegisterUICheckBox('x', 0); GetFramePosition(0, a, b, c, d); DoLineAngle(4, 4, 3, 0.5, 1);"
           " DoText(0, 0, 'A'); SetTextFont(8, 'DejaVu Sans', true); a := GetTextWidth('A') + GetTextHeight('A');"
           " DoCircle(4, 4, 2, true); DoDiamond(4, 4, 3, false); DoStar(4, 4, 5, true); DoLine(0, 0, 5, 5);"
           " a := GetColorLive8 + GetColorLive1; ResetAllGlobalVars;\nend;";
  const ScriptCompileResult r = CompileScriptSource(calls, SCGENScriptOnUses);
  EXPECT_TRUE(r.CanRun) << (r.Messages.empty() ? std::string() : r.Messages[0].Formatted().toStdString());
}

// The example scripts shipped for the presets menu compile with the LED host and draw.
TEST(LedScriptApi, ShippedExamplesCompileAndDraw) {
  const QDir folder(QStringLiteral(VELTRANO_TEST_DATA "/../../data/scriptgen"));
  const QStringList files = folder.entryList({QStringLiteral("*.korvscript")}, QDir::Files);
  // Guards the loop below, which would pass without checking anything if the folder were missing
  // or empty. A new example needs this number raised.
  ASSERT_EQ(files.size(), 3);
  for (const QString &file : files) {
    QFile in(folder.filePath(file));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // A new fixture for each file, so no example sees the globals or parameters of the one before.
    TScriptFixture f;
    f.Add(QStringLiteral("Example"), QString::fromUtf8(in.readAll()));
    f.Bind(QStringLiteral("Example"));
    for (int i = 0; i < 3; ++i)
      f.effect->Render(false);
    EXPECT_TRUE(f.Script().LastError().isEmpty()) << file.toStdString() << ": " << f.Script().LastError().toStdString();
    // Looks at the canvas as the third Render left it, so an example has to show something at that
    // point and not just in an earlier frame.
    bool lit = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        lit = lit || f.Pixel(x, y) != clBlack32;
    EXPECT_TRUE(lit) << file.toStdString();
  }
}
