// The extra-function script API through scripts run against the real host: every declaration
// compiled and bound, the routines' edge cases, the per-call run context, and what the routines
// post to the main window.
#include "ScriptHostFixture.h"
#include "ScriptTestHost.h"

#include "engine/ActionBuffer.h"
#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutputExt.h"
#include "interfaces/ArtNetInput.h"
#include "model/ChannelDefinition.h"
#include "platform/Random.h"
#include "engine/classLiveColors.h"

#include <QSet>
#include <atomic>
#include <thread>

namespace {

// Joins with line feeds and adds none at the end. The text is read as Latin-1, so the literals
// passed in should stay plain ASCII.
QString Lines(std::initializer_list<const char *> lines) {
  QStringList l;
  for (const char *s : lines)
    l << QString::fromLatin1(s);
  return l.join(u'\n');
}

} // namespace

TEST_F(ScriptHostTest, TheUnitDeclaresEveryConstantAndDeclarationAsTheTablesGiveThem) {
  // The reference tables belong to the test host, so the real tables are compared with an
  // independent copy rather than with themselves.
  const ScriptTestUnit reference = ScriptTestUnit::ExtraFunctions();
  ASSERT_EQ(SCConst().size(), 93u);
  for (size_t i = 0; i < SCConst().size(); ++i) {
    EXPECT_EQ(QByteArray(SCConst()[i].Name), reference.Constants[i].first);
    EXPECT_EQ(SCConst()[i].Value, reference.Constants[i].second);
  }
  ASSERT_EQ(SCProcedures().size(), 74u);
  // Dropping the last element works only as long as Print stays the final declaration of the
  // reference unit.
  QSet<QByteArray> expected(reference.Declarations.begin(), reference.Declarations.end() - 1);  // minus Print
  QSet<QByteArray> ours;
  for (const ScriptHostRow &r : SCProcedures()) {
    ours.insert(r.Declaration);
    // The character after the name is part of the search, so that a name which merely begins
    // another one does not match: DOPIXMIXLOAD( is not found in the declaration of DoPixMixLoadLR.
    EXPECT_TRUE(r.Declaration.toUpper().contains(r.UpperName + "(") || r.Declaration.toUpper().contains(r.UpperName + ";") ||
                r.Declaration.toUpper().contains(r.UpperName + ":"))
        << r.Declaration.constData();
  }
  EXPECT_EQ(ours, expected);
  // Sets ignore order, so three fixed positions check that the table still runs in its agreed
  // order.
  EXPECT_EQ(SCProcedures().front().UpperName, "RANDOM");
  EXPECT_EQ(SCProcedures()[24].UpperName, "ITERATORFIXRESET");
  EXPECT_EQ(SCProcedures().back().UpperName, "DOWINDOWSOFF");
}

TEST_F(ScriptHostTest, AScriptCallingAllRoutinesLoadsSoEveryOneIsBound) {
  // One call per routine, arguments of the declared kinds.
  QString calls;
  // Builds one statement for each routine from its own signature, so a new table row is covered
  // without touching the test. A function with one integer parameter and an integer result becomes
  // i := NAME(0);
  for (const ScriptHostRow &r : SCProcedures()) {
    QStringList args;
    for (size_t i = 0; i < r.Function.ParamKinds.size(); ++i) {
      // A var parameter needs a variable, not a literal. The integer i is passed for it whatever
      // its kind, so a var parameter of another kind would need its own variable here.
      if (r.Function.ParamVar[i])
        args << QStringLiteral("i");
      else if (r.Function.ParamKinds[i] == stkString)
        args << QStringLiteral("''");
      else if (r.Function.ParamKinds[i] == stkBoolean)
        args << QStringLiteral("False");
      else
        args << QStringLiteral("0");
    }
    // Without arguments the parentheses are left out altogether.
    const QString call = QString::fromLatin1(r.UpperName) + (args.isEmpty() ? QString() : u'(' + args.join(u',') + u')');
    switch (r.Function.ResultKind) {
    case stkNone: calls += call + QStringLiteral(";\n"); break;
    case stkString: calls += QStringLiteral("s := ") + call + QStringLiteral(";\n"); break;
    case stkBoolean: calls += QStringLiteral("b := ") + call + QStringLiteral(";\n"); break;
    default: calls += QStringLiteral("i := ") + call + QStringLiteral(";\n"); break;
    }
  }
  // The calls sit in a procedure that is not run. Loading alone is the check, so routines such as
  // DoWindowsOff have no effect here.
  ScriptRuntime rt;
  EXPECT_TRUE(Load(rt, QStringLiteral("procedure Never;\nvar i: integer; s: string; b: boolean;\nbegin\n") + calls +
                           QStringLiteral("end;")));
}

TEST_F(ScriptHostTest, ChannelsOutsideTheRangeAreIgnoredAndReadAsZero) {
  // Reads come from the master output, while SetChannel writes into the call's own buffer. The -1
  // marks a channel without a value, and a script reads it as 0.
  POMasterOutput.channels[5] = 77;
  POMasterOutput.channels[6] = -1;
  POMasterOutput.channels[7] = 0;
  EXPECT_EQ(Run(Lines({"SetChannel(0, 9); SetChannel(24577, 9); SetChannel(24576, 300); SetChannel(1, GetDimmer);",
                       "Print(IntToStr(GetChannel(0))); Print(IntToStr(GetChannel(24577)));",
                       "Print(IntToStr(GetChannel(5))); Print(IntToStr(GetChannel(6))); Print(IntToStr(GetChannel(7)));"})),
            QStringList({"0", "0", "77", "0", "0"}));
  // 300 keeps its low byte, 300 - 256 = 44, on the last valid channel. Channel 0 must still hold
  // -1, showing that the write was dropped and not redirected.
  EXPECT_EQ(Buffer.channels[24576], 44);
  EXPECT_EQ(Buffer.channels[0], -1);
  EXPECT_EQ(Buffer.channels[1], 0);
  // The master output is shared by the tests of this program, so the channels are put back.
  POMasterOutput.channels[5] = POMasterOutput.channels[6] = POMasterOutput.channels[7] = 0;
}

TEST_F(ScriptHostTest, DMXInputWrittenByAScriptIsQueuedOnlyWhenItChanges) {
  // The first write repeats the stored 10, and the other two lie just outside channels 1 to 8192.
  // None of them may raise the processing flag.
  wpInputDMX[3] = 10;
  wpProcessInput = false;
  EXPECT_EQ(Run(QStringLiteral("SetChannelInput(3, 10); SetChannelInput(0, 1); SetChannelInput(8193, 1); "
                               "Print(IntToStr(GetChannelInput(3))); Print(IntToStr(GetChannelInput(8193)));")),
            QStringList({"10", "0"}));
  EXPECT_FALSE(wpProcessInput.load());
  Run(QStringLiteral("SetChannelInput(3, 266)"));
  EXPECT_EQ(wpInputDMX[3].load(), 10);  // 266 keeps its low byte: 10, no change
  Run(QStringLiteral("SetChannelInput(8192, 11)"));
  EXPECT_TRUE(wpProcessInput.load());
  EXPECT_EQ(wpInputDMX[8192].load(), 11);
  // These inputs and the flag are global and would otherwise carry over into later tests.
  wpInputDMX[3] = 0;
  wpInputDMX[8192] = 0;
  wpProcessInput = false;
}

TEST_F(ScriptHostTest, ScriptVariablesAreSharedByEveryRuntimeAndKeepTheLowByte) {
  // 300 is stored as 44. Indexes 0 and 513 lie just outside the range, so writing them does
  // nothing and reading them gives 0.
  Run(QStringLiteral("SetGlobalVar(7, 300); SetGlobalVar(0, 5); SetGlobalVar(513, 5);"));
  // Another script, another runtime.
  EXPECT_EQ(RunEntry(QStringLiteral("procedure OnStart; begin Print(IntToStr(GetGlobalVar(7))); "
                                    "Print(IntToStr(GetGlobalVar(0))); Print(IntToStr(GetGlobalVar(513))); end;"),
                     "ONSTART", &Context),
            QStringList({"44", "0", "0"}));
  Run(QStringLiteral("ResetAllGlobalVars"));
  EXPECT_EQ(GetScriptGlobalVar(7), 0);
}

TEST_F(ScriptHostTest, TheFixtureTableLeavesOutPixmixAnd3DOnlyDevices) {
  // Ids count the fixtures that remain: Dim_A is 0, Head 1 and Dim_B 2, as the second and third
  // devices get none. Groups are stored from 0 with -1 for no group, while scripts see 1 to 20 and
  // 0, so the stored 19 reads as 20.
  AddFixture(QStringLiteral("Dim_A"), 1, 1, ftDimmer, 0, {{CHANNEL_DIMMER, 1}});
  AddFixture(QStringLiteral("PIXMIX"), 2, 3, ftLEDPanel);
  AddFixture(QStringLiteral("Truss"), 5, 1, ftNone).OnlyFor3D = true;
  AddFixture(QStringLiteral("Head"), 10, 4, ftMovingHead, -1,
             {{CHANNEL_PAN, 1}, {CHANNEL_TILT, 2}, {CHANNEL_DIMMER, 3}, {CHANNEL_PANFINE, 4}});
  AddFixture(QStringLiteral("Dim_B"), 20, 1, ftDimmer, 19, {{CHANNEL_DIMMER, 1}});
  Publish();
  const QString body = Lines({
      "Print(IntToStr(GetFixCount)); Print(GetFixName(1)); Print(IntToStr(GetFixIdByName('head')));",
      "Print(IntToStr(GetFixIdByName('PIXMIX'))); Print(IntToStr(GetFixIdByName('nobody')));",
      "Print(IntToStr(GetFixStartChannel(-1))); Print(IntToStr(GetFixChannelCount(-1))); Print('[' + GetFixName(-1) + ']');",
      "Print(IntToStr(GetFixStartChannel(2))); Print(IntToStr(GetFixChannelCount(1))); Print(IntToStr(GetFixType(1)));",
      "Print(IntToStr(GetFixType(3))); Print(IntToStr(GetFixGroup(0))); Print(IntToStr(GetFixGroup(2)));",
      "Print(IntToStr(GetFixGroup(3))); Print(IntToStr(GetFixInGroupCount(0))); Print(IntToStr(GetFixInGroupCount(20)));",
  });
  // An unknown id does not fail: the start channel reads 1, the channel count 0 and the name is
  // empty. The last two numbers show that group 0 counts the fixture without a group.
  EXPECT_EQ(Run(body), QStringList({"3", "Head", "1", "-1", "-1", "1", "0", "[]", "20", "4", "3", "0", "1", "20", "0",
                                    "1", "1"}));
}

TEST_F(ScriptHostTest, WalksReturnEveryMatchInIdOrderThenFalseUntilReset) {
  AddFixture(QStringLiteral("Dim_A"), 1, 1, ftDimmer, 0, {{CHANNEL_DIMMER, 1}});
  AddFixture(QStringLiteral("Head"), 10, 2, ftMovingHead, -1, {{CHANNEL_PAN, 1}, {CHANNEL_TILT, 2}});
  AddFixture(QStringLiteral("Dim_B"), 20, 1, ftDimmer, 3, {{CHANNEL_DIMMER, 1}});
  Publish();
  ChannelCount = 24576;
  // The walks append what they find to a letter. Group 1 holds fixture 0 alone, and the dot shows
  // that a further read still gives False. Channel walks return absolute channels: Head starts at
  // 10 with tilt as its second channel, hence 11. A walk over the empty group 7 ends at once.
  const QString body = Lines({
      "s := 'G'; IteratorFixGroupReset(1); while IteratorFixGroupRead(i) do s := s + IntToStr(i);",
      "if not IteratorFixGroupRead(i) then s := s + '.'; Print(s);",
      "s := 'T'; IteratorFixTypeReset(FT_DIMMER); while IteratorFixTypeRead(i) do s := s + IntToStr(i); Print(s);",
      "s := 'A'; IteratorFixReset; while IteratorFixRead(i) do s := s + IntToStr(i); Print(s);",
      "s := 'C'; IteratorChannelTypeReset(CT_DIMMER); while IteratorChannelTypeRead(i) do s := s + ' ' + IntToStr(i);",
      "Print(s); IteratorChannelTypeReset(CT_TILT); b := IteratorChannelTypeRead(i); Print(IntToStr(i));",
      "s := 'E'; IteratorFixGroupReset(7); while IteratorFixGroupRead(i) do s := s + IntToStr(i); Print(s);",
  });
  EXPECT_EQ(Run(body), QStringList({"G0.", "T02", "A012", "C 1 20", "11", "E"}));
}

TEST_F(ScriptHostTest, GroupWritesReachEveryChannelOfTheTypeAndGroupTwentyIsServed) {
  // A and B are both in script group 20, but only A has a red channel and only B is of type
  // ftDimmer.
  AddFixture(QStringLiteral("A"), 1, 3, ftLEDRGBRound, 19, {{CHANNEL_DIMMER, 1}, {CHANNEL_CYANRED, 2}});
  AddFixture(QStringLiteral("B"), 4, 2, ftDimmer, 19, {{CHANNEL_DIMMER, 1}});
  AddFixture(QStringLiteral("C"), 6, 1, ftDimmer, 0, {{CHANNEL_DIMMER, 1}});
  Publish();
  // Groups 21 and 0 and fixtures 9 and -1 must be ignored. The write to red in group 20 is limited
  // to FT_DIMMER fixtures: A has the wrong type and B lacks the channel, so channel 2 stays
  // untouched.
  const QString body = Lines({
      "SetGroupParam(20, CT_DIMMER, 200); SetGroupParam(21, CT_DIMMER, 9); SetGroupParam(0, CT_DIMMER, 9);",
      "SetGroupParamFixType(1, CT_DIMMER, FT_DIMMER, 300); SetGroupParamFixType(20, CT_CYANRED, FT_DIMMER, 5);",
      "SetFixParam(9, CT_DIMMER, 1); SetFixParam(-1, CT_DIMMER, 1);",
      "Print(IntToStr(GetFixParam(1, CT_DIMMER))); Print(IntToStr(GetFixParam(0, CT_CYANRED)));",
      "Print(IntToStr(GetFixParam(2, CT_DIMMER))); Print(IntToStr(GetFixParam(7, CT_DIMMER)));",
  });
  // Values written earlier in the same run can be read back at once: 200, and 300 cut to 44. A
  // channel without a value and an unknown fixture both read 0.
  EXPECT_EQ(Run(body), QStringList({"200", "0", "44", "0"}));
  EXPECT_EQ(Buffer.channels[1], 200);
  EXPECT_EQ(Buffer.channels[2], -1);
  EXPECT_EQ(Buffer.channels[4], 200);
  EXPECT_EQ(Buffer.channels[6], 44);
}

TEST_F(ScriptHostTest, RegistrationFillsTheCallsListAndReadsComeBackFromIt) {
  AddFixture(QStringLiteral("A"), 1, 1, ftDimmer);
  Publish();
  // Registration and execution are two separate calls. The parameter list in the context carries
  // the items from one to the other.
  const QString script = Lines({
      "procedure OnRegister;",
      "begin RegisterUIText('Chase'); RegisterUICheckBox(1, 'On', 1); RegisterUIComboBox(2, 'Mode', 0, 'Up,Down');",
      "  RegisterUIValue(3, 'Speed', 10, 1, 100); RegisterUIFixtureBox(4, 'Fixtures'); RegisterUIGroupBox(5, 'G');",
      "  RegisterUIPositionBox(6, 'P'); RegisterUIColorBox(7, 'C'); RegisterUIPixMixBox(8, 'L'); end;",
      "procedure OnExecute;",
      "var i: integer; s: string;",
      "begin s := IntToStr(GetUIValue(3)) + ':' + IntToStr(GetUIValue(1)) + ':';",
      "  IteratorUIReset(4); while IteratorUIRead(4, i) do s := s + IntToStr(i) + ';';",
      "  if not IteratorUIRead(99, i) then s := s + 'none'; Print(s); end;",
  });
  RunEntry(script, "ONREGISTER", &Context);
  ASSERT_EQ(Parameters.Count(), 9);
  // RegisterUIText takes no id, so its item gets -1. It still takes up a position in the list.
  EXPECT_EQ(Parameters.Item(0).Id, -1);
  EXPECT_EQ(Parameters.Item(2).Items, QStringLiteral("Up,Down"));
  EXPECT_EQ(Parameters.Item(3).Min, 1);
  EXPECT_EQ(Parameters.Item(3).Max, 100);
  EXPECT_EQ(Parameters.Item(8).ItemType, scplitPixMixBox);
  // Items without a value read 0, whatever their default.
  EXPECT_EQ(RunEntry(script, "ONEXECUTE", &Context), QStringList({"0:0:none"}));
  // One field for each item, in the order of registration, empty where there is no value. The
  // speed of 150 is held to its maximum of 100, and 2+5 lists two fixtures, which the walk returns
  // although the table has one fixture only.
  Parameters.SetParameterValuesAsString(QStringLiteral(",1,1,150,2+5,,,,"));
  EXPECT_EQ(RunEntry(script, "ONEXECUTE", &Context), QStringList({"100:1:2;5;none"}));

  // Without a current list registering does nothing and reads give 0.
  TSCRunContext bare;
  // The list pointer is left unset on purpose, while the buffer is present, so the two can be seen
  // to be independent.
  bare.Channels = &Buffer;
  RunEntry(script, "ONREGISTER", &bare);
  EXPECT_EQ(RunEntry(script, "ONEXECUTE", &bare), QStringList({"0:0:none"}));
}

TEST_F(ScriptHostTest, RunControlReadsAndSetsTheCallsOwnContext) {
  Context.Dimmer = 180;
  EXPECT_EQ(Run(QStringLiteral("Print(IntToStr(GetDimmer)); DoTerminate;")), QStringList({"180"}));
  // DoTerminate does no more than set this flag in the context of the call. Acting on it is left
  // to the caller.
  EXPECT_TRUE(Context.Terminate);
  // A registration context has no buffer: its channel writes go nowhere.
  TSCRunContext registration;
  Run(QStringLiteral("SetChannel(1, 99); SetFixParam(0, CT_DIMMER, 9); DoTerminate"), &registration);
  EXPECT_TRUE(registration.Terminate);
  EXPECT_EQ(Buffer.channels[1], -1);
  // A call without any context does nothing harmful.
  EXPECT_EQ(Run(QStringLiteral("SetChannel(1, 5); DoTerminate; Print(IntToStr(GetDimmer) + IntToStr(GetUIValue(1)))"),
                nullptr),
            QStringList({"00"}));
}

TEST_F(ScriptHostTest, RandomFollowsTheSignOfItsArgument) {
  // A fixed seed makes the draws the same on each run, so a failure can be repeated.
  GlobalRandom().SetSeed(12345);
  // The loops count draws outside the permitted range, so each printed number must be 0. Random(1)
  // and Random(0) give 0, Random(-3) gives -2 to 0 and Random(5) gives 0 to 4.
  const QStringList out = Run(Lines({
      "k := 0; for i := 1 to 200 do begin j := Random(1); if j <> 0 then k := k + 1; end; Print(IntToStr(k));",
      "Print(IntToStr(Random(0)));",
      "k := 0; for i := 1 to 500 do begin j := Random(-3); if (j < -2) or (j > 0) then k := k + 1; end; Print(IntToStr(k));",
      "k := 0; for i := 1 to 500 do begin j := Random(5); if (j < 0) or (j > 4) then k := k + 1; end; Print(IntToStr(k));",
  }));
  EXPECT_EQ(out, QStringList({"0", "0", "0", "0"}));
}

TEST_F(ScriptHostTest, MessagesArePostedWithTheirPackedParameters) {
  Run(Lines({"DoSceneChange(2, 5); DoSceneChange(100, 0); DoMIDISend(1, 144, 60, 127); DoMIDISend(0, 128, 1, 300);",
             "SetPixMixStrobe(7); DoPixMixLoad(3); DoPixMixLoadLR(4, True, True); DoPixMixLoadLR(4, False, True);",
             "DoPixMixOff; SetPixMixUseColor(True); SetPixMixDimmer(9); SetPixMixSpeed(10); SetPixMixColor(1, 2, 3);"}));
  // Page and second argument share one number, 2 * 65536 + 5. MIDI packs four arguments a byte
  // apart, so 1, 144, 60, 127 becomes 0x01903C7F. The fields are combined with OR and not cut: 300
  // is 0x12C and overlaps the bit of the 1 before it, giving 0x0080012C where adding would give
  // 0x0080022C. A colour goes out as three messages.
  const std::vector<TRecordedMessage> expected{
      {1025, 0, 5 + 2 * 65536}, {1025, 0, 100 * 65536},       {1124, 0, 0x01903C7F}, {1124, 0, 0x0080012C},
      {1038, 0, 7},             {1039, 0, 3},                 {1040, 3, 4},          {1040, 2, 4},
      {1041, 0, 0},             {1042, 0, 1},                 {1043, 0, 9},          {1044, 0, 10},
      {1045, 0, 1},             {1046, 0, 2},                 {1047, 0, 3}};
  EXPECT_EQ(Messages.Posted, expected);
}

TEST_F(ScriptHostTest, ClosingTheProgramOrTheComputerNeedsTheConfigurationsConsent) {
  // The rights are global, so the test sets them itself instead of relying on what an earlier test
  // left.
  SetExternalShutdownRights({});
  Run(QStringLiteral("DoKorvaneOff; DoWindowsOff"));
  EXPECT_TRUE(Messages.Posted.empty());
  // One consent must let through one message and no more: 1134 with the first flag, 1135 with the
  // second. Both routines are called each time to show that the other stays silent.
  SetExternalShutdownRights({true, false});
  Run(QStringLiteral("DoKorvaneOff; DoWindowsOff"));
  EXPECT_EQ(Messages.Posted, (std::vector<TRecordedMessage>{{1134, 0, 0}}));
  // The recorder collects across runs, so it is emptied before the next case.
  Messages.Posted.clear();
  SetExternalShutdownRights({false, true});
  Run(QStringLiteral("DoKorvaneOff; DoWindowsOff"));
  EXPECT_EQ(Messages.Posted, (std::vector<TRecordedMessage>{{1135, 0, 0}}));
  SetExternalShutdownRights({});
}

TEST_F(ScriptHostTest, ActionsGoToTheActionQueue) {
  // The queue is global, and leftovers from another test would be popped first.
  wpActionBuffer.clear();
  // The first text is joined by the script, so the queue must receive the finished string. Actions
  // come out in the order they went in, and 256 keeps its low byte, 0.
  Run(QStringLiteral("DoAction('CB' + '03', 255); DoAction('DB02', 256)"));
  QString text;
  uint8_t value = 1;
  ASSERT_TRUE(wpActionBuffer.Pop(text, value));
  EXPECT_EQ(text, QStringLiteral("CB03"));
  EXPECT_EQ(value, 255);
  ASSERT_TRUE(wpActionBuffer.Pop(text, value));
  EXPECT_EQ(text, QStringLiteral("DB02"));
  EXPECT_EQ(value, 0);
}

namespace {
class TFakeLinks : public ISCHostLinks {
public:
  // Gives a non-zero level even for bands that do not exist: 160 for band 16 and 246 for band -1.
  // The zeros expected for those bands must therefore come from the script routine's own range
  // check.
  uint8_t TonwellLevel(int band) const override { return static_cast<uint8_t>(band * 10); }
  QStringList PresetNames() const override { return {QStringLiteral("Fire"), QStringLiteral("Rain")}; }
};
} // namespace

TEST_F(ScriptHostTest, TonwellBandsAndLEDPresetsComeThroughTheHostLinks) {
  const QString body = QStringLiteral(
      "Print(IntToStr(GetTonwellData(3)) + ' ' + IntToStr(GetTonwellData(16)) + ' ' + IntToStr(GetTonwellData(-1)));"
      "Print(IntToStr(GetPixMixIdByName('RAIN')) + ' ' + IntToStr(GetPixMixIdByName('x')) + ' ' + IntToStr(GetPixMixCount));");
  // Without links the routines fall back to level 0, id -1 and count 0 instead of failing.
  EXPECT_EQ(Run(body), QStringList({"0 0 0", "-1 -1 0"}));
  TFakeLinks links;
  SetSCHostLinks(&links);
  EXPECT_EQ(Run(body), QStringList({"30 0 0", "1 -1 2"}));
  // The host keeps a pointer to the local object, so it is taken back before links goes out of
  // scope. The checks above are EXPECT and not ASSERT, so a failing one does not skip this line.
  SetSCHostLinks(nullptr);
}

TEST_F(ScriptHostTest, PanTiltFollowsTheSavedPositionAndItsZoomWindow) {
  // Coarse and fine parts have a channel each, so a position has 16 bits. Only a pan zoom is set
  // below, which is why the tilt offset of 5000 has no effect.
  TDevice &head = AddFixture(QStringLiteral("Head"), 1, 4, ftMovingHead, 0,
                             {{CHANNEL_PAN, 1}, {CHANNEL_PANFINE, 2}, {CHANNEL_TILT, 3}, {CHANNEL_TILTFINE, 4}});
  head.SetWizardZoomX(10);  // 819 around the pan
  Positions.Add(QStringLiteral("P")).SetPosition(QStringLiteral("Head"), 32768, 16384);
  Publish();
  struct Case {
    const char *call;
    int pan, tilt;
  };
  // An offset of 10000 is the full zoom window, 819 to either side. Without a saved entry both
  // bytes are 127, and 127 * 256 + 127 = 32639. In the proportional calls position 0 is the start
  // and 1 the target: step 0 of 10 gives the start, step 10 of 10 the target.
  const Case cases[] = {
      {"SetFixPT(0, 1, 10000, 0, False)", 32768 + 819, 16384},
      {"SetFixPT(0, 1, -10000, 0, False)", 32768 - 819, 16384},
      {"SetFixPT(0, 1, 0, 5000, False)", 32768, 16384},  // no tilt zoom: tilt stays
      {"SetFixPT(0, 9, 0, 0, False)", 32639, 32639},     // no such position: the first, without an entry
      {"SetFixPTProportional(0, 0, 1, 0, 10, 0, 0, False)", 32639, 32639},
      {"SetFixPTProportional(0, 0, 1, 10, 10, 0, 0, False)", 32768, 16384},
      {"SetFixPTProportional(0, 0, 1, 5, 0, 0, 0, False)", 32639, 32639},  // no steps: the start
  };
  for (const Case &c : cases) {
    // Cleared for each case, so a call that writes nothing cannot pass on the values of the case
    // before.
    Buffer.ResetChannelsFull();
    Run(QString::fromLatin1(c.call));
    // The first case expects 33587, which is sent as 131 and 51: 131 * 256 + 51.
    EXPECT_EQ(Buffer.channels[1] * 256 + Buffer.channels[2], c.pan) << c.call;
    EXPECT_EQ(Buffer.channels[3] * 256 + Buffer.channels[4], c.tilt) << c.call;
  }
}

TEST_F(ScriptHostTest, ALensFansTheGroupOutAndPairsFollowMirrored) {
  for (int i = 0; i < 3; ++i) {
    TDevice &d = AddFixture(QStringLiteral("H%1").arg(i), 1 + 2 * i, 2, ftMovingHead, 0,
                            {{CHANNEL_PAN, 1}, {CHANNEL_PANFINE, 2}});
    d.SetWizardZoomX(100);
  }
  // The position has no entry for these heads, so the fan is laid out from the default 32639.
  Positions.Add(QStringLiteral("P"));
  Publish();
  // Head id has its coarse pan on channel 1 + 2 * id and its fine pan on the next one.
  auto pan = [&](int id) { return Buffer.channels[size_t(1 + 2 * id)] * 256 + Buffer.channels[size_t(2 + 2 * id)]; };
  Run(QStringLiteral("SetGroupPTLens(1, 1, 0, 0, 300)"));
  const int p0 = pan(0), p1 = pan(1), p2 = pan(2);
  EXPECT_LT(p0, p1);
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, 32639);
  Buffer.ResetChannelsFull();
  // Ties the lens to the plain call: with a lens of 300, the first head must stand exactly where
  // an offset of -300 puts it.
  Run(QStringLiteral("SetGroupPT(1, 1, -300, 0, False)"));
  EXPECT_EQ(pan(0), p0);
}

TEST_F(ScriptHostTest, TheColourFaderMixesEachFixturesOwnColours) {
  TDevice &rgb = AddFixture(QStringLiteral("Rgb"), 1, 4, ftLEDRGBRound, 0,
                            {{CHANNEL_CYANRED, 1}, {CHANNEL_MAGENTAGREEN, 2}, {CHANNEL_YELLOWBLUE, 3}, {CHANNEL_WHITE, 4}});
  rgb.WizardColors[6] = {true, 0, 0, 255, 0, 0, 0, 200, 0};   // CL_RED, white 200
  rgb.WizardColors[14] = {true, 0, 0, 0, 0, 255, 0, 0, 0};    // CL_BLUE
  rgb.WizardColors[23] = {true, 0, 0, 1, 2, 3, 0, 4, 0};      // CL_OFF
  TDevice &single = AddFixture(QStringLiteral("One"), 10, 1, ftLED1Round, 0, {{CHANNEL_DIMMER, 1}});
  single.WizardColors[6] = {true, 0, 0, 255, 0, 0, 0, 0, 0};
  Publish();
  auto rgbw = [&] {
    return std::vector<int32_t>{Buffer.channels[1], Buffer.channels[2], Buffer.channels[3], Buffer.channels[4]};
  };
  // Halfway from red to blue. Half of 255 is 127.5, and the falling channel ends at 128 while the
  // rising one ends at 127, so the two still add up to 255. White falls from 200 to 100.
  Run(QStringLiteral("SetFixColorFade(0, CL_RED, CL_BLUE, 5, 10)"));
  EXPECT_EQ(rgbw(), (std::vector<int32_t>{128, 0, 127, 100}));
  // Step 15 of 10 is past the end and holds the target colour instead of running beyond it.
  Run(QStringLiteral("SetFixColorFade(0, CL_RED, CL_BLUE, 15, 10)"));
  EXPECT_EQ(rgbw(), (std::vector<int32_t>{0, 0, 255, 0}));
  // Needed because the next check looks for -1, meaning that none of the three calls wrote a
  // channel.
  Buffer.ResetChannelsFull();
  Run(QStringLiteral("SetFixColorExtended(0, CL_RED, False, True, False, True); SetFixColor(0, 36); SetFixColor(5, 1)"));
  EXPECT_EQ(rgbw(), (std::vector<int32_t>{-1, -1, -1, -1}));
  // Live colour 1 stands for the code assigned to it.
  const int32_t live1 = wpLiveColor[1];
  // Code 23 is the slot filled with 1, 2, 3 and 4 above, values no other colour here has, so the
  // result shows which entry was used.
  wpLiveColor[1] = 23;
  Run(QStringLiteral("SetGroupColor(1, CL_LIVE1)"));
  EXPECT_EQ(rgbw(), (std::vector<int32_t>{1, 2, 3, 4}));
  wpLiveColor[1] = live1;
  Run(QStringLiteral("SetFixColor(1, CL_RED)"));
  EXPECT_EQ(Buffer.channels[10], 29);  // round(0.114 x 255)
}

TEST_F(ScriptHostTest, RunsOnSeveralThreadsKeepTheirOwnWalksWhileTheTableIsRebuilt) {
  // 60 fixtures spread over three groups by i % 3 make 20 in each, the number the workers check
  // for.
  for (int i = 0; i < 60; ++i)
    AddFixture(QStringLiteral("F%1").arg(i), 1 + i, 1, ftDimmer, i % 3, {{CHANNEL_DIMMER, 1}});
  Publish();
  // Walks its group 40 times and compares the count with GetFixInGroupCount. Channel 2 is written
  // only on a mismatch, so it works as the error signal, and channel 1 reports the last count.
  const QString source = Lines({
      "procedure OnExecute;",
      "var i, n, r, g: integer;",
      "begin g := GetUIValue(1);",
      "  for r := 1 to 40 do begin",
      "    n := 0; IteratorFixGroupReset(g); while IteratorFixGroupRead(i) do n := n + 1;",
      "    if n <> GetFixInGroupCount(g) then SetChannel(2, 1);",
      "  end;",
      "  SetChannel(1, n);",
      "end;",
  });
  constexpr int kThreads = 3;
  // Holds what one thread must not share with another: runtime, output buffer and parameter list.
  // The fixture table is the shared part under test.
  struct Worker {
    ScriptRuntime Rt;
    TProcessOutput Out;
    TSCParameterList List;
  };
  std::vector<std::unique_ptr<Worker>> workers;
  // All workers are loaded before the first thread starts. The ASSERT may return from the test
  // here, which would end the program once threads were running and not joined.
  for (int w = 0; w < kThreads; ++w) {
    workers.push_back(std::make_unique<Worker>());
    ASSERT_TRUE(Load(workers.back()->Rt, source));
    // Worker w gets group w + 1, so the threads walk different groups and a mixed-up walk shows as
    // a wrong count.
    workers.back()->List.AddParameter(1, scplitGroupbox, {}, {}, 0, 0, 0).Value = {w + 1};
  }
  // Only records a failure. It is read after the threads have been joined and does not cut their
  // rounds short.
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < kThreads; ++w)
    threads.emplace_back([&, w] {
      Worker &k = *workers[size_t(w)];
      const int32_t entry = k.Rt.FindEntry("ONEXECUTE");
      for (int round = 0; round < 20; ++round) {
        // Clears the 20 of the round before, so a round that writes nothing is noticed.
        k.Out.ResetChannelsFull();
        TSCRunContext c;
        c.Channels = &k.Out;
        c.Parameters = &k.List;
        // Takes the current table for this one call. A rebuild in the meantime does not change the
        // table the call works on, and the next round takes a newer one.
        c.TakeFixtures();
        k.Rt.Call(entry, {}, &c);
        if (k.Out.channels[1] != 20 || k.Out.channels[2] != -1)
          stop = true;
      }
    });
  // Rebuilds the table from unchanged devices while the scripts run, so the right answer stays 20
  // whichever table a call has taken.
  for (int i = 0; i < 30; ++i)
    SCUpdateFixtures(Devices, &Positions);
  // The threads use workers and stop by reference, so they must end before the flag is read and
  // the locals are destroyed.
  for (std::thread &t : threads)
    t.join();
  EXPECT_FALSE(stop.load());
}
