// The extra function on its own: the fade state machine, blackout, the kinds built here, its
// XML node and the clipboard text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ExtraFunctionTestUtil.h"

namespace {

// Each test gets a fresh fixture, so the buffer, the context and the last action text never carry
// over from one test to another. Tests build their functions with the shared context and step them
// through Cycle, one call for one tick.
class ExtraFunctionTest : public ::testing::Test {
protected:
  // Runs one cycle; the merged level of channel 1, or -1 when nothing was merged.
  int Cycle(TExtraFunction &f, bool blackout = false) {
    // Without the reset a level from the cycle before would still stand in the buffer, and a cycle
    // that merges nothing could not be told from one that merges the same level.
    target.ResetChannels();
    bool blackoutOn = false;
    QString text;
    uint8_t value = 0;
    f.Execute(target, 1, false, blackoutOn, text, value, blackout);
    // Both are overwritten by each cycle, so a test sees only what the latest one asked for; an
    // empty text means no action was fired.
    lastText = text;
    lastValue = value;
    return target.channels[1];
  }
  TExtraFunctionState state;
  TProcessOutput target;
  TExtraFunctionContext context;
  QString lastText;
  uint8_t lastValue = 0;
};

// One row of the fade table: the settings, when to turn off, and the expected levels. The length
// of merged is also the number of cycles run, so it must hold at least one entry.
struct FadeCase {
  const char *name;
  // The 0 is a real auto-off setting that ends the function after one cycle, so the unused state
  // needs a value of its own, -1.
  int fadeIn, fadeOut, autoOff;  // autoOff -1: off
  int level;
  // The call comes before the cycle of that index: with 2, the cycles 0 and 1 run normally and the
  // third is the first one after the release.
  int turnOffAfter;        // TurnOff after this many cycles (0: never)
  int secondTurnOffAfter;  // a second TurnOff after this many cycles (0: never)
  std::vector<int> merged; // channel 1 per cycle; -1 = nothing merged (finished)
};

class FadeStateMachine : public ExtraFunctionTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeStateMachine, MergesTheLevelsOfEachCycle) {
  const FadeCase &c = GetParam();
  TExtraFunction f(context);
  // With a value of 255 the merged level equals the dimmer level itself, so the table can list
  // plain levels.
  MakeManualValues(f, {{1, 255}});
  f.SetFadeIn(c.fadeIn);
  f.SetFadeOut(c.fadeOut);
  f.SetDimmerLevel(c.level);
  if (c.autoOff >= 0) {
    f.SetAutoOff(true);
    f.SetAutoOffValue(c.autoOff);
  }
  std::vector<int> got;
  for (size_t k = 0; k < c.merged.size(); ++k) {
    if (c.turnOffAfter && static_cast<int>(k) == c.turnOffAfter)
      f.TurnOff();
    if (c.secondTurnOffAfter && static_cast<int>(k) == c.secondTurnOffAfter)
      f.TurnOff();
    got.push_back(Cycle(f));
  }
  EXPECT_EQ(got, c.merged);
  // A row that ends in -1 must also have set the finished flag, and a row that ends lit must not
  // have, so a function that merely goes dark does not pass.
  EXPECT_EQ(f.FHasFinishedExecution, c.merged.back() == -1);
}

// Fade-in 4 to level 200 moves in steps of 200 / 4 = 50, but its last cycle goes straight to the
// full level: 0, 50, 100, 200. Fade-out 4 gives 200, 150, 100 and holds 100 for its last cycle,
// then finishes. A release during the fade-in starts from the level reached, here 50. Auto-off n
// without a fade-out leaves n + 1 lit cycles: 3 gives four. A second TurnOff ends a fade-out at
// once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeStateMachine,
    ::testing::Values(
        FadeCase{"FadeIn4", 4, 0, -1, 200, 0, 0, {0, 50, 100, 200, 200, 200}},
        FadeCase{"FadeIn1", 1, 0, -1, 200, 0, 0, {200, 200}},
        FadeCase{"FadeIn0", 0, 0, -1, 200, 0, 0, {200, 200}},
        FadeCase{"FadeOut4", 0, 4, -1, 200, 2, 0, {200, 200, 200, 150, 100, 100, -1}},
        FadeCase{"FadeOut1AfterFadeIn", 2, 1, -1, 200, 3, 0, {0, 200, 200, 200, -1}},
        FadeCase{"FadeOut0", 0, 0, -1, 200, 2, 0, {200, 200, -1}},
        FadeCase{"SecondTurnOffCutsTheFadeOut", 0, 4, -1, 200, 2, 3, {200, 200, 200, -1}},
        FadeCase{"TurnedOffDuringFadeInFadesFromThere", 4, 2, -1, 200, 2, 0, {0, 50, 50, 50, -1}},
        FadeCase{"AutoOff0", 0, 0, 0, 255, 0, 0, {255, -1}},
        FadeCase{"AutoOff3", 0, 0, 3, 255, 0, 0, {255, 255, 255, 255, -1}},
        FadeCase{"AutoOffWithFadeOut", 0, 2, 1, 200, 0, 0, {200, 200, 200, -1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExtraFunctionTest, ManualValuesLaterItemWinsAndChannelsOutsideTheRangeWriteNothing) {
  TExtraFunction f(context);
  // Channel 10 is listed twice, and the second entry has to replace the first. Channels count from
  // 1, so 0 lies outside as well as 24577.
  MakeManualValues(f, {{10, 100}, {10, 200}, {0, 50}, {24577, 60}});
  Cycle(f);
  EXPECT_EQ(target.channels[10], 200);
  EXPECT_EQ(target.channels[0], -1);
}

// A running manual-values function: every change of its items or of the channel count shows on
// the next cycle, in the merge and in its own buffer, and a cycle that merges nothing leaves the
// buffer empty.
TEST_F(ExtraFunctionTest, ManualValuesFollowEveryChangeOfTheirItemsFromCycleToCycle) {
  TExtraFunction f(context);
  MakeManualValues(f, {{1, 100}, {2, 20}});
  // Without this flag the blackout step further down would go on merging.
  f.SetOffOnBlackOut(true);
  struct Step {
    const char *name;
    std::function<void()> change;
    bool blackout;
    std::array<int, 4> merged;  // channels 1..4 after the cycle
    std::array<int, 4> held;    // the function's own buffer after it
  };
  // ChannelCount is global. It is put back at the end, and the loop uses EXPECT, not ASSERT, so
  // that a failed step cannot return early and leave later tests with 3 channels.
  const int savedCount = ChannelCount;
  // The steps build on each other and cannot be reordered. Removing 1 drops channel 1, not the
  // item at index 1, which would be channel 2. The replacement swaps two items for two others, so
  // a function that only watched the length of its list would miss it. With 3 channels in use the
  // 44 on channel 4 stays from the cycle before, because resets no longer reach it.
  const std::vector<Step> steps{
      {"first cycle", [] {}, false, {100, 20, -1, -1}, {100, 20, -1, -1}},
      {"unchanged", [] {}, false, {100, 20, -1, -1}, {100, 20, -1, -1}},
      {"an item added", [&] { f.FExtraFunctionManualValues.FChannelValues.Add(3, 30); }, false, {100, 20, 30, -1},
       {100, 20, 30, -1}},
      {"an item removed", [&] { f.FExtraFunctionManualValues.FChannelValues.Remove(1); }, false, {-1, 20, 30, -1},
       {-1, 20, 30, -1}},
      {"items replaced by as many", [&] { MakeManualValues(f, {{4, 40}, {1, 10}}); }, false, {10, -1, -1, 40},
       {10, -1, -1, 40}},
      {"a value changed in place",
       [&] {
         // The front item is channel 4, the first one given in the replacement. Neither the list
         // nor its length changes, only the value inside the item, and that must still show on the
         // next cycle.
         f.FExtraFunctionManualValues.FChannelValues.MacroItems.front()->Value = 44;
       },
       false, {10, -1, -1, 44}, {10, -1, -1, 44}},
      // Channel 4 is beyond the channels in use: neither buffer resets nor merges it.
      {"fewer channels in use", [&] { ChannelCount = 3; }, false, {10, -1, -1, 44}, {10, -1, -1, 44}},
      {"the channels back", [&] { ChannelCount = savedCount; }, false, {10, -1, -1, 44}, {10, -1, -1, 44}},
      {"blackout merges nothing", [] {}, true, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
      {"after blackout", [] {}, false, {10, -1, -1, 44}, {10, -1, -1, 44}},
      {"turned off", [&] { f.TurnOff(); }, false, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
  };
  for (const Step &step : steps) {
    // The change is made before the cycle, so each row gives the state of the first cycle that
    // could see it.
    step.change();
    Cycle(f, step.blackout);
    for (int ch = 1; ch <= 4; ++ch) {
      EXPECT_EQ(target.channels[static_cast<size_t>(ch)], step.merged[static_cast<size_t>(ch - 1)])
          << step.name << ", channel " << ch;
      // The function's own buffer is checked apart from the merge: stale channels left in it would
      // be merged again in a later cycle.
      EXPECT_EQ(f.Buffer()->channels[static_cast<size_t>(ch)], step.held[static_cast<size_t>(ch - 1)])
          << step.name << ", channel " << ch;
    }
  }
  ChannelCount = savedCount;
}

TEST_F(ExtraFunctionTest, OffOnBlackOutPausesTheFadeAndReleaseLeavesAtOnce) {
  TExtraFunction f(context);
  MakeManualValues(f, {{1, 255}});
  f.SetOffOnBlackOut(true);
  f.SetFadeIn(4);
  f.SetDimmerLevel(200);
  // Fade-in 4 to 200 would give 0, 50, 100. The blackout cycle in between uses up no step, so the
  // next lit cycle shows 50 and not 100.
  EXPECT_EQ(Cycle(f), 0);
  EXPECT_EQ(Cycle(f, true), -1);  // nothing merged, still lit
  EXPECT_TRUE(f.FExecuting);
  EXPECT_EQ(Cycle(f), 50);  // the fade went on where it stood
  f.TurnOff();
  // A release does not wait for the blackout to end here: the blackout cycle itself finishes the
  // function.
  Cycle(f, true);
  EXPECT_TRUE(f.FHasFinishedExecution);
  EXPECT_FALSE(f.FExecuting);
}

TEST_F(ExtraFunctionTest, ApplyParametersTurnedOffUnderBlackoutStaysLitUntilBlackoutEnds) {
  TExtraFunction f(context);
  f.SetFunctionType(tefApplyParameters);
  f.SetOffOnBlackOut(true);
  f.SetFadeOut(2);
  Cycle(f);
  f.TurnOff();
  // Three blackout cycles are more than the fade-out of 2, so a fade that went on counting under
  // blackout would have finished inside this loop. Manual values behave differently and leave at
  // once.
  for (int k = 0; k < 3; ++k) {
    Cycle(f, true);
    EXPECT_TRUE(f.FExecuting);
    EXPECT_FALSE(f.FHasFinishedExecution);
  }
  Cycle(f);  // fade-out: 2 cycles, then finished
  Cycle(f);
  EXPECT_FALSE(f.FHasFinishedExecution);
  // The two cycles before were the whole fade-out, started only after the blackout; this third one
  // finds it over and sets the finished flag.
  Cycle(f);
  EXPECT_TRUE(f.FHasFinishedExecution);
}

TEST_F(ExtraFunctionTest, FogPlaysUnderBlackoutWhateverItsFlag) {
  TExtraFunction f(context);
  f.SetFunctionType(tefFog);
  // The flag is set on purpose: fog has to start and to finish under blackout all the same, where
  // the kind in the test above would be held until it ends.
  f.SetOffOnBlackOut(true);
  Cycle(f, true);
  EXPECT_TRUE(f.FExecuting);
  f.TurnOff();
  Cycle(f, true);
  EXPECT_TRUE(f.FHasFinishedExecution);
}

TEST_F(ExtraFunctionTest, ActionFiresOnlyOnTheFirstCycleOfARun) {
  TExtraFunction f(context);
  f.SetFunctionType(tefAction);  // a new action part: "DB03" with 255
  Cycle(f);
  EXPECT_EQ(lastText, QStringLiteral("DB03"));
  EXPECT_EQ(lastValue, 255);
  // The function stays on through these cycles with no release, so the text must come from the
  // start of the run and not from being lit.
  for (int k = 0; k < 5; ++k) {
    Cycle(f);
    EXPECT_TRUE(lastText.isEmpty());
  }
  EXPECT_TRUE(f.PressBehaviorActiveWhilePressed());
  // An action merges no channels, so it holds no buffer even while it runs.
  EXPECT_FALSE(f.HasBuffer());
}

TEST_F(ExtraFunctionTest, SchedulerAndTimecodeButtonsPostOnceAndEndInTheSameCycle) {
  TMessageRecorder messages;
  for (auto [type, message] : {std::pair{efmbtScheduler, WM_USER_SCHEDULER_TOGGLE},
                               std::pair{efmbtTimecode, WM_USER_TIMECODE_TOGGLE}}) {
    // The recorder serves both buttons; without the clearing the second pass would find two
    // messages.
    messages.Clear();
    TExtraFunction f(context);
    f.SetFunctionType(tefMainWindowButton);
    f.FExtraFunctionMainWindowButton.SetMainWindowButtonType(type);
    Cycle(f);
    // No TurnOff is called: a toggle has nothing to hold, so the one cycle that posts the message
    // also ends the run and frees the function for removal from the execution list.
    EXPECT_TRUE(f.FHasFinishedExecution);
    EXPECT_TRUE(f.FCanRemoveFromExecutionList);
    EXPECT_FALSE(f.FExecuting);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].first, message);
  }
}

TEST_F(ExtraFunctionTest, PressBehaviourAndSoloByKind) {
  struct Row {
    TExtraFunctionType kind;
    bool awp;   // with FActiveWhilePressed set on the function
    bool solo;  // with FSolo set
  };
  // Both flags are set on every function below, so a false in the table means that the kind
  // overrules the flag. The main-window button, for one, has an FActiveWhilePressed of its own in
  // its part. The scene list is missing here because it needs another context and changes its
  // answer with its mode.
  const Row rows[] = {
      {tefOff, true, false},          {tefManualValues, true, true}, {tefExecuteScene, true, true},
      {tefApplyParameters, true, true}, {tefWizard, true, true},     {tefAction, true, false},
      {tefFog, true, true},           {tefSuperLED, true, false},    {tefMainWindowButton, false, false},
      {tefLive, false, false},        {tefEditDMXChangeScene, true, false}, {tefScript, true, true},
      {tefMastersSubs, false, false}, {tefTimeline, true, false},
  };
  for (const Row &r : rows) {
    TExtraFunction f(context);
    f.SetFunctionType(r.kind);
    f.SetActiveWhilePressed(true);
    f.SetSolo(true);
    EXPECT_EQ(f.PressBehaviorActiveWhilePressed(), r.awp) << int(r.kind);
    EXPECT_EQ(f.HasSolo(), r.solo) << int(r.kind);
  }
  TExtraFunctionContext withLists;
  // The flag has to be set before the function is built, since the context is handed over in the
  // constructor and the test then uses the scene list part through its pointer.
  withLists.WithSceneLists = true;
  TExtraFunction list(withLists);
  list.SetFunctionType(tefSceneList);
  list.SetSolo(true);
  EXPECT_FALSE(list.PressBehaviorActiveWhilePressed());  // play mode
  EXPECT_TRUE(list.HasSolo());
  // This one setting turns both answers round: in play mode the list counts for solo and stays on
  // after the release, with efsloaGoF it follows the press and has no solo.
  list.FExtraFunctionSceneList->FOnActivate = efsloaGoF;
  EXPECT_TRUE(list.PressBehaviorActiveWhilePressed());
  EXPECT_FALSE(list.HasSolo());
}

TEST_F(ExtraFunctionTest, ANewFunctionWritesNoStepOrFadesAndReadsBackTheSame) {
  TExtraFunction f(context);
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("root");
  f.getXML(root);
  const TXMLNode node = root.child("extraFunction");
  // The step and the fades are left out while they stand at their defaults, so reading must take a
  // missing attribute as the default. The fadePriority child is written even for a new function.
  EXPECT_FALSE(node.attribute("executionStep"));
  EXPECT_FALSE(node.attribute("fadeIn"));
  EXPECT_FALSE(node.attribute("fadeOut"));
  EXPECT_TRUE(node.child("fadePriority"));
  TExtraFunction g(context);
  g.Define(node);
  // Comparing the written texts covers every saved setting at once, without naming the fields.
  EXPECT_EQ(g.getXMLAsString(), f.getXMLAsString());
}

TEST_F(ExtraFunctionTest, AssignCopiesTheSettingsButNotTheOwnTableNorTheStep) {
  TExtraFunction f(context);
  MakeManualValues(f, {{1, 9}});
  f.SetName(QStringLiteral("Wash"));
  f.SetChangeFadePriority(true);
  f.FChannelFadePriority.AllLTP();
  f.SetExecutionStep(2);
  f.SetFadeIn(3);
  TExtraFunction g(context);
  g.Assign(f);
  EXPECT_EQ(g.FName, QStringLiteral("Wash"));
  EXPECT_EQ(g.FFadeIn, 3);
  // The items of the kind's part come along with the name and the fades. The switch for the own
  // fade table stays off and the step stays 0, although the source had true and 2.
  EXPECT_EQ(g.FExtraFunctionManualValues.FChannelValues.Count(), 1);
  EXPECT_FALSE(g.FChangeFadePriority);
  EXPECT_EQ(g.FexecutionStep, 0);
  // The target was an Off cell without a buffer; taking over the manual-values kind must also give
  // it one, or it would have nowhere to write its channels.
  EXPECT_TRUE(g.HasBuffer());
}

TEST_F(ExtraFunctionTest, OlderBlackoutChildWithFreezeLoadsAsFreezeAndSavesTheNewChild) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, R"(<root><extraFunction functionType="8" name="F">
      <extraFunctionBlackout activeWhilePressed="true" freeze="1"/></extraFunction></root>)");
  TExtraFunction f(context);
  f.Define(DocumentElement(doc).child("extraFunction"));
  // The older child states the freeze as an attribute, freeze="1"; it is turned into the button
  // type while reading. Saving writes only the new child, here with type="1", so a show is
  // converted by opening and saving it.
  EXPECT_EQ(f.FExtraFunctionMainWindowButton.FMainWindowButtonType, efmbtFreeze);
  EXPECT_TRUE(f.FExtraFunctionMainWindowButton.FActiveWhilePressed);
  const QString text = f.getXMLAsString();
  EXPECT_FALSE(text.contains(QLatin1String("extraFunctionBlackout")));
  EXPECT_TRUE(text.contains(QLatin1String("<extraFunctionMainWindowButton activeWhilePressed=\"true\" type=\"1\"")));
}

TEST_F(ExtraFunctionTest, AClipboardTextIsAppliedWholeOrNotAtAll) {
  TExtraFunction held(context);
  MakeManualValues(held, {{1, 77}});
  held.SetName(QStringLiteral("Held"));
  const QString before = held.getXMLAsString();
  // The texts fail at different depths: the parser, the root name, a missing child, kind or name,
  // an unknown kind, a bad boolean, and last inside nested tables. In the final one a good item
  // for channel 1 comes before the bad one, so reading straight into the cell would change its 77
  // to 2.
  const char *bad[] = {
      "not xml at all <",
      "<other><extraFunction functionType=\"1\" name=\"x\"/></other>",
      "<root><nothing/></root>",
      "<root><extraFunction name=\"x\"/></root>",
      "<root><extraFunction functionType=\"15\" name=\"x\"/></root>",
      "<root><extraFunction functionType=\"1\"/></root>",
      "<root><extraFunction functionType=\"1\" name=\"x\" solo=\"maybe\"/></root>",
      // The own table breaks after the name and kind would have been read.
      "<root><extraFunction functionType=\"5\" name=\"x\"><fadePriority fade0=\"perhaps\" fade40=\"true\"/>"
      "</extraFunction></root>",
      "<root><extraFunction functionType=\"1\" name=\"x\"><extraFunctionManualValue><macro><items>"
      "<item channel=\"1\" value=\"2\"/><item channel=\"x\"/></items></macro></extraFunctionManualValue>"
      "</extraFunction></root>",
  };
  for (const char *text : bad) {
    // A fresh string for each text, so that a message from the text before cannot pass for this
    // one's.
    QString error;
    EXPECT_FALSE(held.DefineAsString(QString::fromUtf8(text), &error)) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
    // The cell is reused for the whole list and compared with its first state, so every refusal
    // must leave it entirely unchanged, name and items included.
    EXPECT_EQ(held.getXMLAsString(), before) << text;
  }
}

TEST_F(ExtraFunctionTest, PastingOntoARunningCellKeepsItRunning) {
  TExtraFunction source(context);
  source.SetFunctionType(tefAction);
  source.FExtraFunctionAction.SetAction(QStringLiteral("CB03"));
  TExtraFunction running(context);
  MakeManualValues(running, {{1, 255}});
  // The running state comes from a cycle, not from setting the kind, so one has to run before the
  // paste.
  Cycle(running);
  ASSERT_TRUE(running.FExecuting);
  // The paste replaces the kind and its settings but not the run state: a cell somebody is holding
  // goes on as an action in place of the manual values.
  ASSERT_TRUE(running.DefineAsString(source.getXMLAsString()));
  EXPECT_EQ(running.FFunctionType, tefAction);
  EXPECT_EQ(running.FExtraFunctionAction.FAction, QStringLiteral("CB03"));
  EXPECT_TRUE(running.FExecuting);
}

TEST_F(ExtraFunctionTest, BadNumbersTakeTheDefaults) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, R"(<root><extraFunction functionType="1" name="N" fadeIn="-5" fadeOut="-1"
      aOffValue="-3" executionStep="-2"/></root>)");
  TExtraFunction f(context);
  f.Define(DocumentElement(doc).child("extraFunction"));
  // Negative numbers do not make the node fail: the function is read and each of them becomes 0.
  EXPECT_EQ(f.FFadeIn, 0);
  EXPECT_EQ(f.FFadeOut, 0);
  EXPECT_EQ(f.FAutoOffValue, 0);
  EXPECT_EQ(f.FexecutionStep, 0);
}

TEST_F(ExtraFunctionTest, AnOffCellHoldsNoBuffer) {
  TExtraFunction f(context);
  EXPECT_FALSE(f.HasBuffer());
  MakeManualValues(f, {{1, 1}});
  EXPECT_TRUE(f.HasBuffer());
  // The buffer comes and goes with the kind: setting manual values creates it, and the reset back
  // to Off gives it up again.
  f.ResetAll();
  EXPECT_FALSE(f.HasBuffer());
}

// The manual values' walk asks for its items ahead of time: whatever the list's length around
// that distance, its order and its channels outside the output, the buffer gets every valid item
// (the last of a channel wins) and lists exactly the blocks of the channels written.
TEST(ExtraFunctionManualValuesExecute, WritesEveryItemAndListsItsBlocks) {
  TExtraFunctionState state;
  struct Case {
    const char *name;
    std::vector<std::pair<int, int>> items;
  };
  // Item i sits on channel first + i * stride with value (i * 37 + 11) % 256, for example 11, 48,
  // 85, and 14 for i = 7. Neighbours always differ, so an item written from the wrong place in the
  // list shows up.
  auto run = [](int count, int first, int stride) {
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < count; ++i)
      items.emplace_back(first + i * stride, (i * 37 + 11) % 256);
    return items;
  };
  // The lengths 15, 16 and 17 stand just below, at and above the look-ahead, where a walk could
  // skip items or read past the end. The backward list runs from 24000 down to 24000 - 299 * 7 =
  // 21907.
  const std::vector<Case> cases{
      {"none", {}},
      {"one", {{5, 200}}},
      {"fewer than the look-ahead", run(15, 1, 3)},
      {"as many as the look-ahead", run(16, 100, 1)},
      {"one more than the look-ahead", run(17, 9, 8)},
      {"a long list in order", run(300, 1, 5)},
      {"a long list backwards", run(300, 24000, -7)},
      {"the same channel again: the last wins", {{10, 1}, {11, 2}, {10, 3}, {12, 4}, {10, 5}}},
      {"channels outside the output are left out",
       {{0, 9}, {-3, 9}, {CHANNEL_COUNT_CONST + 1, 9}, {CHANNEL_COUNT_CONST, 77}, {1, 66}, {40000, 9}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TExtraFunctionManualValues values;
    for (const auto &[ch, v] : c.items) {
      auto item = std::make_unique<TMacroItem>();
      // The channel field has 16 bits unsigned, so -3 becomes 65533 and has to be refused as too
      // high, not as negative.
      item->Channel = static_cast<uint16_t>(ch);
      item->Value = static_cast<uint8_t>(v);
      values.FChannelValues.MacroItems.push_back(std::move(item));
    }
    // What the items say, read the plain way.
    std::vector<int> expected(CHANNEL_COUNT_CONST + 1, -1);
    std::vector<int32_t> blocks;
    for (const auto &item : values.FChannelValues.MacroItems)
      if (item->Channel >= 1 && item->Channel <= CHANNEL_COUNT_CONST) {
        expected[item->Channel] = item->Value;
        const int32_t block = (item->Channel - 1) / TProcessOutput::kIndexBlock;
        // A block is listed once, and only for channels in use, while the value above is expected
        // for any valid channel. Channels count from 1, so channel 1 falls into block 0.
        if (item->Channel <= ChannelsInUse() && std::find(blocks.begin(), blocks.end(), block) == blocks.end())
          blocks.push_back(block);
      }
    TProcessOutput buffer;
    // The comparison below walks up to CHANNEL_COUNT_CONST, so every channel, also one not in use,
    // must start at -1. The index is started before Execute so that the blocks are noted as the
    // items are written.
    buffer.ResetChannelsFull();
    buffer.StartIndex();
    // Starts as true so that the false checked afterwards can only have been set by Execute, even
    // for the empty list.
    bool finished = true;
    values.Execute(buffer, finished);
    EXPECT_FALSE(finished);
    int wrong = 0;
    // Each mismatch is counted but only the first three are printed, so a shifted list does not
    // flood the log.
    for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch)
      if (buffer.channels[static_cast<size_t>(ch)] != expected[static_cast<size_t>(ch)] && ++wrong <= 3)
        ADD_FAILURE() << "channel " << ch << ": " << buffer.channels[static_cast<size_t>(ch)] << ", expected "
                      << expected[static_cast<size_t>(ch)];
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(buffer.Indexed());
    std::vector<int32_t> listed = buffer.SetBlocks();
    // The blocks are listed in an order that depends on the items, as in the backward case, so
    // both lists are sorted and only their contents compared. A block listed twice would still
    // fail.
    std::sort(listed.begin(), listed.end());
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(listed, blocks);
  }
}

} // namespace
