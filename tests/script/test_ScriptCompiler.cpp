/*
 * Compiles small scripts held in memory and checks the result a host receives: whether it can run,
 * its messages with line and column, and the module with its routines, slots and nodes. A test
 * starts from one of two ready-made units, the extra functions or the LED host, may append
 * declarations, and then calls Compile with a source text. Compile also leaves a trace in the
 * unit, namely which declarations were accepted and which unit names were asked for, so that is
 * read after the call. A failed compile has no module, so CanRun or the pointer is checked before
 * the module is read.
 */
#include "ScriptTestHost.h"
#include "script/ScriptDump.h"

#include <gtest/gtest.h>

namespace {

QString AllMessages(const ScriptCompileResult& r) {
  QStringList all;
  for (const ScriptMessage& m : r.Messages) all << m.Formatted();
  return all.join('\n');
}

// Skips warnings and returns null when no message is an error, so callers assert on it before
// dereferencing. The pointer leads into r.Messages and dies with r.
const ScriptMessage* FirstError(const ScriptCompileResult& r) {
  for (const ScriptMessage& m : r.Messages)
    if (m.IsError) return &m;
  return nullptr;
}

} // namespace

TEST(ScriptHostUnit, EveryExtraFunctionDeclarationIsAHostRoutine) {
  ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
  ASSERT_EQ(unit.Declarations.size(), 75u);  // 74 of the API and Print
  ASSERT_EQ(unit.Constants.size(), 93u);
  // An empty source is enough here: the host routines are entered into the module whether or not a
  // script calls them.
  const ScriptCompileResult r = unit.Compile(QString());
  ASSERT_TRUE(r.CanRun) << AllMessages(r).toStdString();
  ASSERT_EQ(unit.Added.size(), 75u);
  // Added runs parallel to Declarations, so the same index names the declaration that was refused.
  for (size_t i = 0; i < unit.Added.size(); ++i)
    EXPECT_TRUE(unit.Added[i]) << unit.Declarations[i].constData();
  ASSERT_EQ(r.Module->HostRoutines.size(), 75u);
  for (size_t i = 0; i < 75; ++i) {
    const ScriptHostRoutine& h = r.Module->HostRoutines[i];
    EXPECT_EQ(h.Declaration, unit.Declarations[i]);  // kept exactly, in table order
    EXPECT_EQ(h.UpperName, h.Name.toUpper());
  }
  // The loop compares the module with the unit's own table and would not notice a reordered table.
  // These two fixed names pin the positions themselves.
  EXPECT_EQ(r.Module->HostRoutines[23].UpperName, QByteArray("GETFIXCOUNT"));
  EXPECT_EQ(r.Module->HostRoutines[24].UpperName, QByteArray("ITERATORFIXRESET"));
}

TEST(ScriptHostUnit, EveryLedDeclarationIsAHostRoutine) {
  ScriptTestUnit unit = ScriptTestUnit::Led();
  ASSERT_EQ(unit.Declarations.size(), 46u);
  const ScriptCompileResult r = unit.Compile(QString());
  ASSERT_TRUE(r.CanRun) << AllMessages(r).toStdString();
  for (size_t i = 0; i < unit.Added.size(); ++i)
    EXPECT_TRUE(unit.Added[i]) << unit.Declarations[i].constData();
  EXPECT_EQ(r.Module->HostRoutines.size(), 46u);
}

TEST(ScriptHostUnit, HeadingsKeepGroupsVarParametersAndResults) {
  ScriptTestUnit unit = ScriptTestUnit::Led();
  // Six integers and five strings, named with words that Pascal dialects give a meaning of their
  // own, such as default, index and name. All of them must pass as plain parameter names, which
  // makes 11 parameters with a string at index 10.
  unit.Declarations.push_back("procedure Words(default, index, name, left, text, value: integer; "
                              "min, max, size, items, command: string);");
  const ScriptCompileResult r = unit.Compile(QString());
  ASSERT_TRUE(r.CanRun) << AllMessages(r).toStdString();
  // Returns a reference, so a missing name has to yield something: the failure is recorded and the
  // first routine stands in, letting the test go on. That needs a list that is not empty.
  auto find = [&](const char* upper) -> const ScriptHostRoutine& {
    for (const ScriptHostRoutine& h : r.Module->HostRoutines)
      if (h.UpperName == upper) return h;
    ADD_FAILURE() << upper;
    return r.Module->HostRoutines.front();
  };
  const ScriptHostRoutine& frame = find("GETFRAMEPOSITION");
  ASSERT_EQ(frame.Sig.Params.size(), 5u);
  EXPECT_EQ(frame.Sig.Params[0].Mode, ScriptParamMode::pmValue);
  // The first parameter is passed by value and the four after it by reference, so a mode must not
  // leak from one parameter group into the next.
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(frame.Sig.Params[size_t(i)].Mode, ScriptParamMode::pmVar);
    EXPECT_EQ(frame.Sig.Params[size_t(i)].Type, tyInteger);
  }
  EXPECT_EQ(frame.Sig.Result, tyNone);
  const ScriptHostRoutine& live = find("GETCOLORLIVE1");
  // A function heading without a parameter list gives an empty Params and still keeps its result
  // type.
  EXPECT_TRUE(live.Sig.Params.empty());
  EXPECT_EQ(live.Sig.Result, tyCardinal);
  const ScriptHostRoutine& angle = find("DOLINEANGLE");
  ASSERT_EQ(angle.Sig.Params.size(), 5u);
  EXPECT_EQ(angle.Sig.Params[3].Type, tySingle);
  const ScriptHostRoutine& rgb = find("GETCOLORRGB");
  ASSERT_EQ(rgb.Sig.Params.size(), 3u);
  EXPECT_EQ(rgb.Sig.Params[2].Type, tyByte);
  EXPECT_EQ(find("WORDS").Sig.Params.size(), 11u);
  EXPECT_EQ(find("WORDS").Sig.Params[10].Type, tyString);
}

TEST(ScriptHostUnit, AnInvalidDeclarationFailsTheCompileNamingIt) {
  ScriptTestUnit unit = ScriptTestUnit::Led();
  // The closing parenthesis is absent. The script compiled below is valid by itself, so the error
  // can come from this declaration alone.
  unit.Declarations.push_back("procedure Broken(a: integer;");
  const ScriptCompileResult r = unit.Compile(QStringLiteral("var a: Integer;"));
  EXPECT_FALSE(r.CanRun);
  ASSERT_NE(FirstError(r), nullptr);
  EXPECT_TRUE(FirstError(r)->Text.contains(QStringLiteral("procedure Broken(a: integer;")));
  EXPECT_FALSE(unit.Added.back());
}

TEST(ScriptHostUnit, UsesAsksTheCallbackOnceForSystemThenForTheNamedUnit) {
  ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
  const ScriptCompileResult r = unit.Compile(QStringLiteral("uses math;\nvar a: Integer;"));
  EXPECT_FALSE(r.CanRun);
  // SYSTEM is asked for although the script does not name it, and it comes first. Names reach the
  // callback in upper case, whatever their spelling in the source.
  ASSERT_EQ(unit.UnitsAsked.size(), 2u);
  EXPECT_EQ(unit.UnitsAsked[0], QByteArray("SYSTEM"));
  EXPECT_EQ(unit.UnitsAsked[1], QByteArray("MATH"));
  ASSERT_NE(FirstError(r), nullptr);
  // The position is that of the unit name, not of the uses keyword: "uses " fills columns 1 to 5,
  // so math starts at column 6.
  EXPECT_EQ(FirstError(r)->Line, 1);
  EXPECT_EQ(FirstError(r)->Column, 6);
}

TEST(ScriptHostUnit, SeedScriptsOfBothHostsCompile) {
  ScriptTestUnit ef = ScriptTestUnit::ExtraFunctions();
  // This unit's OnExecute takes no parameters, and its UI routines take an item id first. The LED
  // script further down has OnExecute(width, height) and a RegisterUIValue that starts with the
  // label.
  const ScriptCompileResult a = ef.Compile(QStringLiteral(
      "var n: Integer;\n"
      "procedure OnStart; begin n := 0; end;\n"
      "procedure OnExecute; begin SetChannel(1, GetDimmer); end;\n"
      "procedure OnTerminate; begin Inc(n); if n >= 10 then DoTerminate; end;\n"));
  EXPECT_TRUE(a.CanRun) << AllMessages(a).toStdString();
  const ScriptCompileResult b = ef.Compile(QStringLiteral(
      "var step: Integer;\n"
      "procedure OnRegister;\n"
      "begin\n"
      "  RegisterUIText('Chase');\n"
      "  RegisterUIFixtureBox(1, 'Fixtures');\n"
      "  RegisterUIValue(2, 'Speed', 10, 1, 100);\n"
      "  RegisterUIComboBox(3, 'Mode', 0, 'Up,Down');\n"
      "end;\n"
      "procedure OnExecute;\n"
      "var id, k: Integer;\n"
      "begin\n"
      "  IteratorUIReset(1); k := 0;\n"
      "  while IteratorUIRead(1, id) do\n"
      "  begin\n"
      "    if k = (step div GetUIValue(2)) mod 4 then SetFixParam(id, CT_DIMMER, GetDimmer)\n"
      "    else SetFixParam(id, CT_DIMMER, 0);\n"
      "    Inc(k);\n"
      "  end;\n"
      "  Inc(step);\n"
      "end;\n"));
  EXPECT_TRUE(b.CanRun) << AllMessages(b).toStdString();
  ScriptTestUnit led = ScriptTestUnit::Led();
  const ScriptCompileResult c = led.Compile(QStringLiteral(
      "var speed, pos: Integer;\n"
      "procedure OnRegister;\n"
      "begin\n"
      "  RegisterUIValue('Speed', 5, 1, 20);\n"
      "  RegisterUIText('Label', 'Hi');\n"
      "  RegisterDefaultColorOption(True);\n"
      "end;\n"
      "procedure OnSetParameterInteger(name: String; value: Integer);\n"
      "begin if name = 'Speed' then speed := value; end;\n"
      "procedure OnExecute(width, height: Integer);\n"
      "var y: Integer;\n"
      "begin\n"
      "  pos := (pos + speed) mod width;\n"
      "  for y := 0 to height - 1 do DoPixel(pos, y);\n"
      "  SetColorRGB(255, GetColorG(GetColorCurrent(0)), 0);\n"
      "  DoLineAngle(width div 2, height div 2, width div 3, pos * 2 * Pi / width, 0);\n"
      "  DoText(0, 0, IntToStr(pos));\n"
      "end;\n"));
  ASSERT_TRUE(c.CanRun) << AllMessages(c).toStdString();
  // CanRun tolerates warnings, so an empty list is a stricter demand: entry points with fitting
  // signatures must not draw a warning either.
  EXPECT_TRUE(c.Messages.empty()) << AllMessages(c).toStdString();
  const ScriptModule& m = *c.Module;
  EXPECT_GE(m.FindEntry("ONEXECUTE", {tyInteger, tyInteger}), 0);
  EXPECT_GE(m.FindEntry("ONSETPARAMETERINTEGER", {tyString, tyInteger}), 0);
  EXPECT_GE(m.FindEntry("ONREGISTER", {}), 0);
  // An entry point the script leaves out is no compile error. The lookup reports it as -1, while
  // an index of 0 or more means found.
  EXPECT_EQ(m.FindEntry("ONSTART", {}), -1);
}

TEST(ScriptEntryPoints, FoundByUpperCaseNameOnlyAtTopLevelAndWithUsableSignatures) {
  ScriptTestUnit unit = ScriptTestUnit::Led();
  const ScriptCompileResult r = unit.Compile(QStringLiteral(
      "var OnStart: Integer;\n"
      "procedure Outer;\n"
      "  procedure OnRegister; begin end;\n"
      "begin end;\n"
      "function onexecute(w: Integer; h: Double): Boolean; begin Result := True; end;\n"
      "procedure OnSetParameterString(var name: String; value: String); begin end;\n"
      "procedure OnSetParameterInteger(name: String; value: Byte); begin end;\n"));
  ASSERT_TRUE(r.CanRun) << AllMessages(r).toStdString();
  const ScriptModule& m = *r.Module;
  EXPECT_EQ(m.FindRoutine("ONSTART"), -1);     // a variable is no entry point
  EXPECT_EQ(m.FindRoutine("ONREGISTER"), -1);  // nor a nested routine
  EXPECT_GE(m.FindRoutine("OUTER"), 0);
  // The host offers two integers. The Double parameter can take one, and the function's Boolean
  // result does not stand in the way.
  EXPECT_GE(m.FindEntry("ONEXECUTE", {tyInteger, tyInteger}), 0);  // a function, a real param
  EXPECT_GE(m.FindEntry("ONSETPARAMETERINTEGER", {tyString, tyInteger}), 0);
  EXPECT_EQ(m.FindEntry("ONSETPARAMETERSTRING", {tyString, tyString}), -1);  // var parameter
  // Counted rather than merely found, so that the same warning given twice also fails.
  int warnings = 0;
  for (const ScriptMessage& msg : r.Messages) {
    EXPECT_FALSE(msg.IsError);
    if (msg.Text.contains(QStringLiteral("cannot be called by the host as ONSETPARAMETERSTRING"))) {
      ++warnings;
      EXPECT_EQ(msg.Line, 6);
    }
  }
  EXPECT_EQ(warnings, 1) << AllMessages(r).toStdString();
}

TEST(ScriptCompileContract, MessagesHaveLineColumnAndTheAgreedForm) {
  ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
  const ScriptCompileResult r =
      unit.Compile(QStringLiteral("var a: Integer;\n\nprocedure P; begin b := 1; end;"));
  ASSERT_FALSE(r.CanRun);
  // One unknown identifier must give one message, without follow-up errors from the rest of the
  // statement.
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0].Formatted(),
            QStringLiteral("Error at line 3, column 20: Unknown identifier 'b'"));
  EXPECT_EQ(r.Module, nullptr);
}

TEST(ScriptCompileContract, AnErrorInTheAppendedBlockIsPlacedAtTheEndOfTheLastLine) {
  ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
  const ScriptCompileResult r = unit.Compile(QStringLiteral("var a: Integer;\nprocedure P; begin end"));
  ASSERT_FALSE(r.CanRun);
  ASSERT_NE(FirstError(r), nullptr);
  EXPECT_EQ(FirstError(r)->Line, 2);
  EXPECT_EQ(FirstError(r)->Column, 23);
  // The same unit is compiled again, so the failed attempt must leave nothing behind that spoils
  // the next one.
  const ScriptCompileResult empty = unit.Compile(QString());
  EXPECT_TRUE(empty.CanRun);
}

TEST(ScriptCompileContract, TheModuleIsSharedAndOutlivesTheCompiler) {
  std::shared_ptr<const ScriptModule> kept;
  {
    ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
    const ScriptCompileResult r = unit.Compile(QStringLiteral(
        "var g: Integer; s: string;\nprocedure OnExecute; var l: array[0..3] of Byte; begin g := l[1]; end;"));
    ASSERT_TRUE(r.CanRun);
    // Both the unit and the result are destroyed at the closing brace. From there on this shared
    // pointer is what keeps the module alive.
    kept = r.Module;
  }
  ASSERT_TRUE(kept);
  const int32_t r = kept->FindRoutine("ONEXECUTE");
  ASSERT_GE(r, 0);
  const ScriptRoutine& routine = kept->Routines[size_t(r)];
  // An array of four bytes takes four cells, one for each element, and the one local variable
  // starts at slot 0. The two globals take a cell each, the string included.
  EXPECT_EQ(routine.FrameCells, 4);
  EXPECT_EQ(routine.LocalSlots, std::vector<int32_t>{0});
  EXPECT_EQ(kept->GlobalCells, 2);
  EXPECT_EQ(kept->GlobalTypes, (std::vector<ScriptTypeId>{tyInteger, tyString}));
  // A block node holds in B the index of its first statement within Lists, so this reaches g :=
  // l[1] by way of the routine's body.
  EXPECT_EQ(DumpScriptNode(*kept, kept->Lists[size_t(kept->Nodes[size_t(routine.Body)].B)]),
            QByteArray("(Assign g (Load (Index L0 1)))"));
}

TEST(ScriptCompileContract, HostileInputIsRefusedWithoutExhaustingTheStack) {
  struct Case {
    const char* Name;
    QString Source;
    const char* Text;
  };
  const QString parens = QStringLiteral("var a: Integer;\nprocedure P; begin a := ") +
                         QString(100000, '(') + "1" + QString(100000, ')') + "; end;";
  // No brackets here, yet a chain of additions groups to the left, ((a + a) + a), so the tree
  // grows one level with each operator. It is refused with a message of its own, not the nesting
  // one.
  QString chain = QStringLiteral("var a: Integer;\nprocedure P; begin a := a");
  for (int i = 0; i < 5000; ++i) chain += QStringLiteral(" + a");
  chain += QStringLiteral("; end;");
  // The blocks are left open on purpose. The depth limit has to strike before the absent ends are
  // noticed, because the first error is the one compared.
  QString blocks = QStringLiteral("procedure P; begin ");
  for (int i = 0; i < 20000; ++i) blocks += QStringLiteral("begin ");
  QString ifs = QStringLiteral("var b: Boolean;\nprocedure P; begin ");
  for (int i = 0; i < 20000; ++i) ifs += QStringLiteral("if b then ");
  QString types = QStringLiteral("type T = ");
  for (int i = 0; i < 20000; ++i) types += QStringLiteral("array of ");
  // Each constant is twice as long as the one before, so A39 would be 2^39 times the length of A0.
  // A short source could exhaust memory if the length were not limited while folding.
  QString strings = QStringLiteral("const A0 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx';\n");
  for (int i = 1; i < 40; ++i)
    strings += QStringLiteral("A%1 = A%2 + A%2;\n").arg(i).arg(i - 1);
  // Text is a fragment the first error must contain. The huge frame adds up nine arrays of
  // 1,000,000 elements each. The last source is one byte over the limit and all spaces, so its
  // size is the one thing to object to.
  const Case cases[] = {
    {"parentheses", parens, "Nesting too deep"},
    {"long chain", chain, "too complex"},
    {"nested blocks", blocks, "Nesting too deep"},
    {"nested ifs", ifs, "Nesting too deep"},
    {"nested types", types, "Nesting too deep"},
    {"huge array", QStringLiteral("var a: array[0..1000000000] of Integer;"), "too large"},
    {"huge frame", QStringLiteral("procedure P; var a, b, c, d, e, f, g, h, i: array[0..999999] of Integer; begin end;"), "too large"},
    {"string doubling", strings, "String constant too long"},
    {"too large", QString(kMaxSourceBytes + 1, ' '), "Script too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptTestUnit unit = ScriptTestUnit::Led();
    const ScriptCompileResult r = unit.Compile(c.Source);
    EXPECT_FALSE(r.CanRun);
    ASSERT_NE(FirstError(r), nullptr);
    EXPECT_TRUE(FirstError(r)->Text.contains(QLatin1String(c.Text)))
        << FirstError(r)->Text.toStdString();
  }
}

TEST(ScriptCompileContract, DeepButReasonableNestingStillCompiles) {
  // The counterpart to the refused inputs: 200 parentheses, 100 nested ifs and a chain of 300
  // additions must stay within the limits. Lowering a limit below these depths breaks this test.
  QString source = QStringLiteral("var a: Integer; b: Boolean;\nprocedure P; begin a := ") +
                   QString(200, '(') + "1" + QString(200, ')') + "; ";
  for (int i = 0; i < 100; ++i) source += QStringLiteral("if b then begin ");
  for (int i = 0; i < 100; ++i) source += QStringLiteral("end; ");
  source += QStringLiteral("a := a");
  for (int i = 0; i < 300; ++i) source += QStringLiteral(" + a");
  source += QStringLiteral(" end;");
  ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
  const ScriptCompileResult r = unit.Compile(source);
  EXPECT_TRUE(r.CanRun) << AllMessages(r).toStdString();
  if (r.Module) {
    // The bound holds for the nodes stored in the module, so code that walks them recursively can
    // count on it.
    for (const ScriptNode& n : r.Module->Nodes) EXPECT_LE(n.TreeDepth, kMaxTreeDepth);
  }
}
