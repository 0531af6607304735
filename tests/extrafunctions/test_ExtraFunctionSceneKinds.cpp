// The kinds that play scenes and scene lists, change the scene, name a fader role and start
// timelines: sequences and their dips, nesting, the scene-list commands and the step chooser,
// and the XML of each part.
#include <gtest/gtest.h>

#include "common/ModalDialogs.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frChooseSceneListStep.h"
#include "model/DMXPublic.h"
#include "scenes/SceneTestUtil.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"

#include <QPushButton>

namespace {

// A show of two fixtures of four dimmer channels whose scenes play with the real parts, so that a
// scene's own extra functions run inside a playback.
struct TSceneKindsFixture {
  // The order of the members matters: the context points at the devices, the lists and the scenes,
  // and the states are built from the factory, so the factory has to come before them.
  TSceneShow show{2, 4};
  // The priority table is a global shared by the whole test process. It is copied before the
  // constructor changes it and put back by the destructor, so later cases see it unchanged.
  TChannelFadePriority savedTable = GlobalChannelFadePriority;
  TStates *statesPtr = nullptr;
  TSceneLists lists;
  TExtraFunctionContext context;
  // The factory is built before the constructor fills the context. The inner lambda therefore
  // returns the context as it is when called, and scenes made later get the finished pointers.
  TShowScenePartsFactory factory{[this] {
    TShowScenePartsRefs refs;
    refs.ExtraFunctionContext = [this] { return context; };
    return refs;
  }()};
  TStates states{factory};

  TSceneKindsFixture() {
    // The levels read in these cases depend on dimmer channels that may fade and that merge by
    // highest value, so both are set here and not taken from whatever the global table held.
    for (int t : {CHANNEL_DIMMER, CHANNEL_LEDPANEL}) {
      GlobalChannelFadePriority.Fade[t] = true;
      GlobalChannelFadePriority.Priority[t] = cpHTP;
    }
    context.Devices = &show.devices;
    context.Scenes = &states;
    context.SceneLists = &lists;
    context.WithSceneLists = true;
  }
  ~TSceneKindsFixture() { GlobalChannelFadePriority = savedTable; }

  // Scene (page, index) sets channel ch (1..8) to 255.
  TState *Scene(int page, int index, int ch, const QString &name = {}) {
    // Channels 1 to 4 belong to the first fixture and 5 to 8 to the second, each counted from 1
    // again. Channel 6 becomes Dim_2 with (6 - 1) % 4 + 1 = 2.
    const char *fixture = ch <= 4 ? "Dim_1" : "Dim_2";
    return AddScene(states, page, index, {{fixture, (ch - 1) % 4 + 1, 255}}, name);
  }
  // The scene's own extra functions, as a show stores them.
  void SceneFunctions(TState &scene, const QString &cells) {
    // The scene gets a grid of one cell on one page, so the cells text should hold a single
    // function node.
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLText(doc, QStringLiteral("<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page "
                                           "name=\"Page 1\"/></pages>%1</extraFunctions>")
                                .arg(cells)
                                .toUtf8());
    SceneExtraFunctions(scene)->Define(DocumentElement(doc));
  }
  // Each inner vector is one step and each pair in it a (page, index) scene of that step. {{{0,
  // 0}}, {{0, 1}, {0, 2}}} makes two steps, the second with two scenes played together. The
  // returned pointer shares ownership with the collection.
  TSceneListPtr AddList(const QString &name, const std::vector<std::vector<std::pair<int, int>>> &steps) {
    auto list = std::make_shared<TSceneList>();
    list->FName = name;
    for (const auto &scenes : steps) {
      auto step = std::make_shared<TSceneListItem>();
      for (auto [page, index] : scenes)
        step->AddOneScene(page, index);
      list->AddItem(step);
    }
    lists.Add(list);
    return list;
  }
};

// An execute-scene function node.
QString ExecuteSceneNode(const QString &attributes, const QString &items, const QString &name = QStringLiteral("X")) {
  // The three texts go in through one arg call, so a percent sign followed by a digit in the items
  // or the name is not taken for a placeholder. Empty attributes leave the reader's defaults in
  // force.
  return QStringLiteral("<extraFunction functionType=\"2\" name=\"%1\"><extraFunctionExecuteScene %2><sceneList>%3"
                        "</sceneList></extraFunctionExecuteScene></extraFunction>")
      .arg(name, attributes, items);
}
// The time is counted in cycles, not milliseconds. Nothing is checked here, since some cases pass
// zero or negative times and scenes that do not exist.
QString Item(int page, int index, int time) {
  return QStringLiteral("<sceneListItem pageIndex=\"%1\" sceneIndex=\"%2\" time=\"%3\"/>").arg(page).arg(index).arg(time);
}

// The document belongs to the caller, so the returned node stays usable after this helper ends,
// for as long as the caller keeps the document.
TXMLNode ParseInto(TXMLDocument &doc, const QString &text) {
  ReadKorvaneXMLText(doc, text.toUtf8());
  return DocumentElement(doc);
}

// One cycle of a function's execute-scene part, as the function calls it in a run.
void RunPart(TExtraFunction &f, bool &finished, int32_t nesting = 2, bool executing = true) {
  // Clearing the buffer first makes -1 mean "not written in this cycle"; otherwise a level from
  // the cycle before could pass for a new one. Callers pass executing as false for the first cycle
  // of a new run and true for the following ones.
  f.Buffer()->ResetChannels();
  f.FExtraFunctionExecuteScene.Execute(*f.Buffer(), nesting, executing, false, finished, GlobalChannelFadePriority,
                                       false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Execute scene

TEST(ExecuteScene, FadeLevels) {
  // The dip is split in two halves by integer division, so fade 25 gives 12 cycles up and 12 down.
  // Count 6 is 6/12 = 50 and count 12 is 100. Near the end of 750, count 739 has 11 cycles left,
  // which gives 92, and 749 has one left, which gives 9. With time 3 and fade 4 the half is 2: at
  // count 2 the rise would already be at 100, but the one cycle left gives 50.
  struct Case {
    int count, time, fade;
    bool fadeOut;
    int level;
  } cases[] = {
      {0, 750, 25, true, 0},     {6, 750, 25, true, 50},    {11, 750, 25, true, 92}, {12, 750, 25, true, 100},
      {739, 750, 25, true, 92},  {749, 750, 25, true, 9},   {749, 750, 25, false, 100},
      {0, 750, 1, true, 100},    // h = 0: no fade
      {1, 3, 4, true, 50},       {2, 3, 4, true, 50},       // the fade-out replaces the fade-in
      {0, 0, 4, true, 0},        {0, -5, 4, true, 0},       // zero and negative times stay at 0
      {5, 10, 0, true, 100},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TExtraFunctionExecuteScene::FadeLevel(c.count, c.time, c.fade, c.fadeOut), c.level)
        << c.count << " of " << c.time << ", fade " << c.fade;
}

// Scenes 0..2 of page 0 light channels 1..3; each row runs a sequence from a new run and reads the
// level of every channel per cycle.
TEST(ExecuteScene, SequencesPlayTheirScenesInTurn) {
  // The levels follow from the dimmer and the dip. Dimmer 50 gives 255 * 50 / 100 = 127, and a
  // lone entry without loop does not dip. With fade 4 the half is 2 cycles, so an entry of 3
  // starts at 0 and then stays at 50 percent, 127, for counts 1 and 2 before the next entry takes
  // over at 0. Entries of time 0 or -3 still take one cycle each.
  struct Case {
    const char *what;
    QString attributes;
    QString items;
    std::vector<std::array<int, 3>> cycles;  // channels 1..3 per cycle (-1: not written)
  } cases[] = {
      {"one entry at dimmer 50", QStringLiteral("dimmer=\"50\" fadeTime=\"4\" loop=\"false\""), Item(0, 0, 1),
       {{127, -1, -1}, {127, -1, -1}, {127, -1, -1}}},
      {"an empty sequence", QString(), QString(), {{-1, -1, -1}, {-1, -1, -1}}},
      {"two entries of 3 dipping over 4", QStringLiteral("fadeTime=\"4\""), Item(0, 0, 3) + Item(0, 1, 3),
       {{0, -1, -1}, {127, -1, -1}, {127, -1, -1}, {-1, 0, -1}, {-1, 127, -1}, {-1, 127, -1}, {0, -1, -1}}},
      {"a missing scene plays nothing but the time runs", QStringLiteral("fadeTime=\"0\""),
       Item(0, 0, 1) + Item(5, 5, 2),
       {{255, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {255, -1, -1}}},
      {"an entry of time 0 plays one cycle", QStringLiteral("fadeTime=\"0\""), Item(0, 0, 0) + Item(0, 1, -3),
       {{255, -1, -1}, {-1, 255, -1}, {255, -1, -1}}},
  };
  for (const Case &c : cases) {
    // Each row gets its own show and function, so no position or count carries over from the row
    // before.
    TSceneKindsFixture fx;
    for (int k = 0; k < 3; ++k)
      fx.Scene(0, k, k + 1);
    TExtraFunction f(fx.context);
    TXMLDocument doc = GetNewXMLDocument();
    f.Define(ParseInto(doc, ExecuteSceneNode(c.attributes, c.items)));
    ASSERT_TRUE(f.FExtraFunctionExecuteScene.HasPlayback()) << c.what;
    f.ReloadNow();
    for (size_t cycle = 0; cycle < c.cycles.size(); ++cycle) {
      // Starts as true so that the check below proves the part itself cleared it in this cycle.
      bool finished = true;
      // The first cycle passes executing as false, which makes the part begin at the first entry
      // with its count at 0.
      RunPart(f, finished, 2, cycle > 0);
      EXPECT_FALSE(finished) << c.what;
      for (int ch = 1; ch <= 3; ++ch)
        EXPECT_EQ(f.Buffer()->channels[static_cast<size_t>(ch)], c.cycles[cycle][static_cast<size_t>(ch - 1)])
            << c.what << ", cycle " << cycle << ", channel " << ch;
    }
  }
}

TEST(ExecuteScene, WithoutLoopTheLastEntryHolds) {
  TSceneKindsFixture fx;
  for (int k = 0; k < 3; ++k)
    fx.Scene(0, k, k + 1);
  TExtraFunction f(fx.context);
  TXMLDocument doc = GetNewXMLDocument();
  f.Define(ParseInto(doc, ExecuteSceneNode(QStringLiteral("fadeTime=\"0\" loop=\"false\""),
                                           Item(0, 0, 10) + Item(0, 1, 10) + Item(0, 2, 10))));
  bool finished = false;
  for (int cycle = 0; cycle < 60; ++cycle) {
    RunPart(f, finished, 2, cycle > 0);
    // Three entries of 10 cycles: cycles 0 to 9 play channel 1, 10 to 19 channel 2, and from 20 on
    // channel 3 stays lit for the 40 cycles that remain.
    const int expected = cycle < 10 ? 1 : cycle < 20 ? 2 : 3;
    EXPECT_EQ(f.Buffer()->channels[static_cast<size_t>(expected)], 255) << cycle;
  }
  EXPECT_EQ(f.FExtraFunctionExecuteScene.FCurrentSceneIndex, 2);
  // The count stops at the entry's time of 10 and does not grow with the cycles that follow.
  EXPECT_EQ(f.FExtraFunctionExecuteScene.SceneTimeCount, 10);
}

TEST(ExecuteScene, NestingAboveTenLeavesEverythingAlone) {
  TSceneKindsFixture fx;
  fx.Scene(0, 0, 1);
  TExtraFunction f(fx.context);
  f.SetScene(0, 0, true);
  // Preset to true so that an untouched flag can be told from a written one: at nesting 11 the
  // part returns before it writes the flag or the buffer. Nesting 10 is the last depth that plays.
  bool finished = true;
  RunPart(f, finished, 11);
  EXPECT_TRUE(finished);
  EXPECT_EQ(f.Buffer()->channels[1], -1);
  RunPart(f, finished, 10);
  EXPECT_FALSE(finished);
  EXPECT_EQ(f.Buffer()->channels[1], 255);
}

// A cue plays scene A, whose own function plays B, whose function plays C, whose function plays
// D: three levels play, the fourth is cut. A scene that plays itself stops at the same depth.
TEST(ExecuteScene, ThreeNestedLevelsPlayAndTheFourthIsCut) {
  // Each scene lights its own channel, so the depth reached can be read from the wire: 1 for A, 2
  // for B, 3 for C and 4 for D, which must stay unwritten at -1.
  TSceneKindsFixture fx;
  TState *a = fx.Scene(0, 0, 1), *b = fx.Scene(0, 1, 2), *c = fx.Scene(0, 2, 3);
  fx.Scene(0, 3, 4);
  fx.SceneFunctions(*a, ExecuteSceneNode(QString(), Item(0, 1, 10)));
  fx.SceneFunctions(*b, ExecuteSceneNode(QString(), Item(0, 2, 10)));
  fx.SceneFunctions(*c, ExecuteSceneNode(QString(), Item(0, 3, 10)));
  TSceneKindsFixture &f = fx;
  TExtraFunctionController cues(false, 1, 1, 2, f.context);
  cues.DragDropScene(0, 0, 0, 0, true);
  // Scene (0, 5) is assigned before it exists and created on the next line, so the cell keeps the
  // page and index and finds the scene when it plays.
  cues.DragDropScene(0, 1, 0, 5, true);  // a scene that executes itself
  TState *self = fx.Scene(0, 5, 8);
  fx.SceneFunctions(*self, ExecuteSceneNode(QString(), Item(0, 5, 10)));
  cues.Activate(0, 0);
  cues.Activate(0, 1);
  TProcessOutput target;
  // Returning from these cycles is itself part of the check for the scene that plays itself:
  // without the depth limit its recursion would not end.
  for (int k = 0; k < 3; ++k)
    RunCycle(cues, target);
  EXPECT_EQ(target.channels[1], 255);
  EXPECT_EQ(target.channels[2], 255);
  EXPECT_EQ(target.channels[3], 255);
  EXPECT_EQ(target.channels[4], -1);
  EXPECT_EQ(target.channels[8], 255);
}

TEST(ExecuteScene, SequenceEdits) {
  TSceneKindsFixture fx;
  TExtraFunction f(fx.context);
  f.SetFunctionType(tefExecuteScene);
  TExtraFunctionExecuteScene &part = f.FExtraFunctionExecuteScene;
  // The cycle length is a global, so it is saved here and restored before the later checks, which
  // count on 750 cycles for an entry.
  const int32_t clock = CLOCK_TIME.load();
  // A new entry takes 30 seconds, converted to cycles by integer division: 30000 / 40 = 750, 30000
  // / 33 = 909 with the rest dropped, 30000 / 25 = 1200.
  for (auto [ms, cycles] : {std::pair{40, 750}, {33, 909}, {25, 1200}}) {
    CLOCK_TIME.store(ms);
    part.ClearSceneList();
    part.AddToSceneList(0, 0);
    EXPECT_EQ(part.GetSceneTime(0), cycles) << ms;
  }
  CLOCK_TIME.store(clock);

  part.ClearSceneList();
  for (auto [p, i] : {std::pair{1, 3}, {0, 3}, {1, 3}, {1, 4}})
    part.AddToSceneList(p, i);
  // Every entry that pointed at scene (1, 3) follows it to (2, 0), including the duplicate.
  // Entries (0, 3) and (1, 4) match in just one of the two numbers or in neither pair as a whole,
  // and stay as they are.
  part.ChangeScenePageIndex(1, 3, 2, 0);
  const std::vector<std::pair<int, int>> moved = {{2, 0}, {0, 3}, {2, 0}, {1, 4}};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(std::pair(part.GetSceneListItem(k).pageIndex, part.GetSceneListItem(k).sceneIndex), moved[k]) << k;
  // Times are set by position in the sequence. The total becomes three entries of 750 plus this
  // one of 7, which is 2257; position 9 adds nothing and reads as 0.
  part.SetSceneTime(1, 7);
  part.SetSceneTime(9, 7);  // outside: ignored
  EXPECT_EQ(part.GetSceneTime(9), 0);
  EXPECT_EQ(part.GetTotalTime(), 750 * 3 + 7);
  // Moving entry 1 up swaps it with entry 0, and its time of 7 travels with it.
  part.MoveUpSceneList(1);
  EXPECT_EQ(part.GetSceneTime(0), 7);
  // A negative position deletes nothing, so all four entries remain.
  part.DeleteFromSceneList(-1);
  EXPECT_EQ(part.GetSceneCount(), 4);

  // Entries removed under a running function: the position goes back to the first.
  fx.Scene(2, 0, 1);
  // The position is set by hand to the last of four entries, as if the sequence had played that
  // far. After two deletions just positions 0 and 1 exist, so 3 lies past the end and the next
  // cycle has to start again at 0 instead of reading there.
  part.FCurrentSceneIndex = 3;
  part.DeleteFromSceneList(3);
  part.DeleteFromSceneList(2);
  bool finished = true;
  RunPart(f, finished);
  EXPECT_EQ(part.FCurrentSceneIndex, 0);
  EXPECT_FALSE(finished);
}

TEST(ExecuteScene, ReadAndWritten) {
  TSceneKindsFixture fx;
  TExtraFunction f(fx.context);
  TXMLDocument doc = GetNewXMLDocument();
  // No attributes: the defaults; entries without a scene are skipped, without a time take 30 s.
  f.Define(ParseInto(doc, QStringLiteral("<extraFunction functionType=\"2\" name=\"X\"><extraFunctionExecuteScene>"
                                         "<sceneList><a pageIndex=\"1\" sceneIndex=\"2\" time=\"5\"/><b pageIndex=\"1\"/>"
                                         "<c sceneIndex=\"1\"/><d pageIndex=\"-3\" sceneIndex=\"4\"/></sceneList>"
                                         "</extraFunctionExecuteScene></extraFunction>")));
  const TExtraFunctionExecuteScene &part = f.FExtraFunctionExecuteScene;
  EXPECT_EQ(part.FDimmer, 100);
  EXPECT_EQ(part.FSceneFadeTime, 25);
  EXPECT_TRUE(part.FLoop);
  ASSERT_EQ(part.GetSceneCount(), 2);
  EXPECT_EQ(part.GetSceneListItem(1).pageIndex, -3);
  EXPECT_EQ(part.GetSceneListItem(1).time, 30000 / CLOCK_TIME.load());

  // Writing uses sceneListItem for each entry and puts out the filled-in defaults too, so the
  // entry read without a time is saved with 750.
  TXMLDocument out = GetNewXMLDocument();
  f.getXML(out->append_child("root"));
  const QByteArray text = KorvaneXMLText(out);
  EXPECT_TRUE(text.contains("<extraFunctionExecuteScene dimmer=\"100\" fadeTime=\"25\" loop=\"true\">"));
  EXPECT_TRUE(text.contains("<sceneListItem pageIndex=\"1\" sceneIndex=\"2\" time=\"5\" />"));
  EXPECT_TRUE(text.contains("<sceneListItem pageIndex=\"-3\" sceneIndex=\"4\" time=\"750\" />")) << text.constData();

  // A sequence past the cap is refused with a clear message; the cell is left as it was.
  QString many;
  // The loop includes its upper bound and so makes one entry more than the cap allows.
  for (int k = 0; k <= TExtraFunctionExecuteScene::MAX_SCENES; ++k)
    many += Item(0, 0, 1);
  TXMLDocument big = GetNewXMLDocument();
  // Check judges the node without a function object, so a refused sequence is reported before any
  // cell is changed.
  const QString why = TExtraFunction::Check(ParseInto(big, ExecuteSceneNode(QString(), many)));
  EXPECT_TRUE(why.contains(QStringLiteral("more than 10000"))) << why.toStdString();
}

// The playback exists only in cells of the kind, and goes with it.
TEST(ExecuteScene, OnlyCellsOfTheKindHoldAPlayback) {
  TSceneKindsFixture fx;
  // A large grid shows that creating cells does not create playbacks. Dropping a scene on a cell
  // turns it into an execute-scene function and makes its playback; ResetAll takes it away again.
  TExtraFunctionController cues(false, 1, 20, 40, fx.context);
  for (int k = 0; k < cues.Count(); ++k)
    EXPECT_FALSE(cues.Item(k)->FExtraFunctionExecuteScene.HasPlayback());
  cues.DragDropScene(0, 3, 0, 0, true);
  EXPECT_TRUE(cues.GetExtraFunction(0, 3)->FExtraFunctionExecuteScene.HasPlayback());
  EXPECT_EQ(cues.GetSceneCount(0, 3), 1);
  cues.GetExtraFunction(0, 3)->ResetAll();
  EXPECT_FALSE(cues.GetExtraFunction(0, 3)->FExtraFunctionExecuteScene.HasPlayback());
}

// ---------------------------------------------------------------------------------------------
// Change scene, masters/subs, timeline

TEST(SmallSceneKinds, ChangeScenePostsOncePerPress) {
  TSceneKindsFixture fx;
  TMessageRecorder messages;
  TExtraFunctionController cues(false, 1, 1, 1, fx.context);
  cues.DragDropSceneAsShortcut(0, 0, 2, 5);
  TProcessOutput target;
  // Each press is held for four cycles yet may post one message. The cycle after the release lets
  // the function notice that it was let go, so the second press counts as new.
  for (int press = 0; press < 2; ++press) {
    cues.Activate(0, 0);
    for (int k = 0; k < 4; ++k)
      RunCycle(cues, target);
    cues.DeActivateWithTest(0, 0);
    RunCycle(cues, target);
  }
  // The message value packs the page above the low 16 bits and the scene into them: 2 * 65536 + 5
  // = 131077.
  const std::vector<std::pair<int, int64_t>> expected = {{WM_USER_CHANGE_SCENE, 131077}, {WM_USER_CHANGE_SCENE, 131077}};
  EXPECT_EQ(messages.Messages(), expected);
}

TEST(SmallSceneKinds, TimelineTexts) {
  // The function id picks which name counts: 0 stops and needs none, 1 uses the timeline name, 2
  // the list name. If the name that counts is empty, or the id is another one such as 7, no action
  // is sent, even when the other name is set.
  struct Case {
    int id;
    const char *timeline, *list, *text;
  } cases[] = {
      {0, "", "", "TIMELINE_STOP"},
      {1, "Intro", "", "TIMELINE_STARTIntro"},
      {1, "", "Set", ""},
      {2, "Intro", "Set", "TIMELINE_LIST_STARTSet"},
      {2, "Intro", "", ""},
      {7, "Intro", "Set", ""},
  };
  for (const Case &c : cases) {
    TSceneKindsFixture fx;
    TActionRecorder actions;
    TExtraFunctionController cues(false, 1, 1, 1, fx.context, &actions);
    TExtraFunction *f = cues.GetExtraFunction(0, 0);
    f->SetFunctionType(tefTimeline);
    f->FExtraFunctionTimeline.SetFunctionId(c.id);
    f->FExtraFunctionTimeline.SetTimelineName(QString::fromLatin1(c.timeline));
    f->FExtraFunctionTimeline.SetTimelineListName(QString::fromLatin1(c.list));
    cues.Activate(0, 0);
    TProcessOutput target;
    // The cell stays active for three cycles, but at most one action may be recorded.
    for (int k = 0; k < 3; ++k)
      RunCycle(cues, target);
    std::vector<std::pair<QString, int>> expected;
    // An empty text in the table means that no action at all is expected, not an action with an
    // empty text.
    if (*c.text)
      expected.emplace_back(QString::fromLatin1(c.text), 0);
    EXPECT_EQ(actions.Actions, expected) << c.id << " " << c.timeline;
  }
}

TEST(SmallSceneKinds, PartsReadAndWritten) {
  TSceneKindsFixture fx;
  TExtraFunction f(fx.context);
  int changes = 0;
  // The handler counts changes, which separates the setter, which reports, from Define, which
  // resets the value to 0 for a missing attribute without a report.
  f.SetOnChangeMastersSubs([&](TExtraFunction *sender) {
    EXPECT_EQ(sender, &f);
    ++changes;
  });
  TXMLDocument doc = GetNewXMLDocument();
  f.FExtraFunctionMastersSubs.SetMastersSubs(7);
  EXPECT_EQ(changes, 1);
  f.Define(ParseInto(doc, QStringLiteral("<extraFunction functionType=\"13\" name=\"M\"><extraFunctionMastersSubs/>"
                                         "</extraFunction>")));
  EXPECT_EQ(f.FExtraFunctionMastersSubs.FMastersSubs, 0);
  EXPECT_EQ(changes, 1);  // reading raises no change

  const struct {
    QString node;
    const char *written;
  } cases[] = {
      {QStringLiteral("<extraFunction functionType=\"10\" name=\"C\"><extraFunctionEditDMXChangeScene page=\"-2\" "
                      "scene=\"5\"/></extraFunction>"),
       "<extraFunctionEditDMXChangeScene page=\"-2\" scene=\"5\" />"},
      {QStringLiteral("<extraFunction functionType=\"13\" name=\"M\"><extraFunctionMastersSubs masterSubs=\"25\"/>"
                      "</extraFunction>"),
       "<extraFunctionMastersSubs masterSubs=\"25\" />"},
      {QStringLiteral("<extraFunction functionType=\"14\" name=\"T\"><extraFunctionTimeline functionId=\"2\" "
                      "timelineName=\"A\" timelineListName=\"B &amp; C\"/></extraFunction>"),
       "<extraFunctionTimeline functionId=\"2\" timelineName=\"A\" timelineListName=\"B &amp; C\" />"},
  };
  // Each node is read, assigned to a second function and written from that copy. A field dropped
  // by the reader, by Assign or by the writer makes the expected text go missing. The timeline
  // case also checks that an ampersand in a name is escaped again on writing.
  for (const auto &c : cases) {
    TExtraFunction g(fx.context);
    TXMLDocument in = GetNewXMLDocument();
    g.Define(ParseInto(in, c.node));
    TExtraFunction copy(fx.context);
    copy.Assign(g);
    TXMLDocument out = GetNewXMLDocument();
    copy.getXML(out->append_child("root"));
    const QByteArray text = KorvaneXMLText(out);
    EXPECT_TRUE(text.contains(c.written)) << text.constData();
  }
}

// ---------------------------------------------------------------------------------------------
// Scene lists

namespace {

// A grid of scene-list functions over the lists "Set" (steps: scene 0 | 1 | 2 | 3, lighting
// channels 1..4) and "Other"; each function is given by its node's attributes.
struct TSceneListGrid {
  // Declared before the grid, so it is destroyed after it: the grid's functions hold the context
  // that points into this fixture.
  TSceneKindsFixture fx;
  TMessageRecorder messages;
  std::unique_ptr<TExtraFunctionController> grid;
  TProcessOutput target;

  // Builds one cell per attribute string in a single row, so the position in the vector is the
  // index that Part, Press and Current take, and the number that extraFunctionIndex refers to.
  explicit TSceneListGrid(const std::vector<QString> &functions) {
    for (int k = 0; k < 4; ++k)
      fx.Scene(0, k, k + 1, QStringLiteral("S%1").arg(k));
    fx.AddList(QStringLiteral("Set"), {{{0, 0}}, {{0, 1}}, {{0, 2}}, {{0, 3}}});
    grid = std::make_unique<TExtraFunctionController>(false, 1, 1, static_cast<int>(functions.size()), fx.context);
    QString cells;
    for (const QString &attributes : functions)
      cells += QStringLiteral("<extraFunction functionType=\"11\" name=\"L\"><extraFunctionSceneList %1/>"
                              "</extraFunction>")
                   .arg(attributes);
    TXMLDocument doc = GetNewXMLDocument();
    grid->Define(ParseInto(doc, QStringLiteral("<g columnCount=\"%1\" rowCount=\"1\"><pages><page name=\"P\"/></pages>"
                                               "%2</g>")
                                    .arg(functions.size())
                                    .arg(cells)));
  }
  TExtraFunctionSceneList &Part(int i) { return *grid->GetExtraFunction(0, i)->FExtraFunctionSceneList; }
  // Press and release both happen before a cycle runs, so a command has to survive the release
  // until the next Run. Nothing can be read from the target before that.
  void Press(int i) {
    grid->Activate(0, i);
    grid->DeActivateWithTest(0, i);
  }
  // The target keeps the outcome of the last cycle run, which is what the cases read.
  void Run(int cycles = 3) {
    for (int k = 0; k < cycles; ++k)
      RunCycle(*grid, target);
  }
  // Steps are counted from 1 here, and 0 means that the function is not playing.
  int Current(int i) { return Part(i).GetCurrentScene(); }
};

}  // namespace

TEST(SceneListKind, ASecondPressGoesForward) {
  // The list is called "Set" but named "set" here, so the lookup must ignore case.
  // onActivateWhenRunning 0 makes a press during playback advance by one step.
  TSceneListGrid g({QStringLiteral("sceneListName=\"set\" onActivate=\"0\" onActivateWhenRunning=\"0\"")});
  g.Press(0);
  g.Run();
  EXPECT_EQ(g.Current(0), 1);
  EXPECT_EQ(g.target.channels[1], 255);
  // While it plays, the name carries the current step and the number of steps, here step 1 of 4.
  EXPECT_EQ(g.grid->GetName(0, 0), QStringLiteral("L [1.4]"));
  g.Press(0);
  g.Run();
  EXPECT_EQ(g.Current(0), 2);
  EXPECT_EQ(g.target.channels[2], 255);
  // The step left behind gives its channel up altogether: it reads -1, not written, and not 0.
  EXPECT_EQ(g.target.channels[1], -1);
}

TEST(SceneListKind, SelectingAStep) {
  // 0: plays from the selected step; 1: selects step 3 of 0; 2: selects step 2 of 0.
  TSceneListGrid g({QStringLiteral("sceneListName=\"Set\" onActivate=\"7\" onActivateWhenRunning=\"2\""),
                    QStringLiteral("onActivate=\"8\" extraFunctionIndex=\"0\" step=\"3\""),
                    QStringLiteral("onActivate=\"8\" extraFunctionIndex=\"0\" step=\"2\"")});
  // A stopped target only remembers the step.
  g.Press(1);
  g.Run();
  // The step attribute counts from 1 and the remembered step from 0, so step 3 is kept as 2. The
  // cell's name shows the waiting step as "> 3" while nothing plays.
  EXPECT_EQ(g.Part(0).FLastExecutedStep, 2);
  EXPECT_EQ(g.Current(0), 0);
  EXPECT_EQ(g.grid->GetName(0, 0), QStringLiteral("L > 3"));
  g.Press(0);
  g.Run();
  // Starting with onActivate 7 takes the remembered step, so playback begins at step 3 and not at
  // step 1.
  EXPECT_EQ(g.Current(0), 3);
  EXPECT_EQ(g.target.channels[3], 255);
  // A playing target crossfades to the step at once.
  g.Press(2);
  // No press on cell 0 is needed here: the selection alone moves the running list back from 3 to
  // 2.
  g.Run();
  EXPECT_EQ(g.Current(0), 2);
  EXPECT_EQ(g.target.channels[2], 255);
  EXPECT_EQ(g.target.channels[3], -1);
}

TEST(SceneListKind, CommandsOnAllFunctionsOfTheGrid) {
  // Three equal players fill cells 0 to 2 and the commands follow in 3 to 6. The commands for all
  // functions carry index 0, yet cell 1 must react as well, so the index does not narrow them.
  const QString player = QStringLiteral("sceneListName=\"Set\" onActivate=\"0\"");
  TSceneListGrid g({player, player, player, QStringLiteral("onActivate=\"4\" extraFunctionIndex=\"0\""),
                    QStringLiteral("onActivate=\"6\" extraFunctionIndex=\"0\""),
                    QStringLiteral("onActivate=\"42\" extraFunctionIndex=\"0\""),
                    QStringLiteral("onActivate=\"1\"")});
  g.Press(0);
  g.Press(1);
  g.Run();
  g.Press(3);  // Go+ on all: the two playing advance, the stopped one has nothing to advance
  g.Run();
  EXPECT_EQ(g.Current(0), 2);
  EXPECT_EQ(g.Current(1), 2);
  EXPECT_EQ(g.Current(2), 0);
  for (int unknown : {5, 6}) {  // mode 42, and a target index read as -1: nothing happens
    g.Press(unknown);
    g.Run();
    EXPECT_EQ(g.Current(0), 2) << unknown;
  }
  // Cell 6 has no extraFunctionIndex, which reads as -1 and so matches no cell of the grid.
  EXPECT_EQ(g.Part(6).FExtraFunctionIndex, -1);
  g.Press(4);  // stop all
  g.Run();
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(g.Current(k), 0) << k;
  // Stopping all empties the whole execution list, so neither the players nor the command cells
  // that were pressed may linger in it.
  EXPECT_TRUE(g.grid->ExecutionListSnapshot().empty());
}

TEST(SceneListKind, AnUnknownListPlaysNothing) {
  TSceneListGrid g({QStringLiteral("sceneListName=\"Nope\"")});
  g.Press(0);
  g.Run();
  for (int ch = 1; ch <= 8; ++ch)
    EXPECT_EQ(g.target.channels[static_cast<size_t>(ch)], -1) << ch;
  // A missing list is no reason to stop: the function counts as running and stays in the execution
  // list, though it writes no channel.
  EXPECT_TRUE(g.grid->InExecutionList(g.grid->GetExtraFunction(0, 0)));
}

TEST(SceneListKind, ReadDefaultsDifferFromANewPart) {
  TSceneKindsFixture fx;
  // A part made in code starts with going forward on a second press and target 0. One read from a
  // node without attributes starts with stopping and target -1, so a test or caller cannot rely on
  // one set of defaults for both.
  TExtraFunction made(fx.context);
  ASSERT_TRUE(made.FExtraFunctionSceneList);
  EXPECT_EQ(made.FExtraFunctionSceneList->FOnActivateWhenRunning, efsloawrGoF);
  EXPECT_EQ(made.FExtraFunctionSceneList->FExtraFunctionIndex, 0);
  TExtraFunction read(fx.context);
  TXMLDocument doc = GetNewXMLDocument();
  read.Define(ParseInto(doc, QStringLiteral("<extraFunction functionType=\"11\" name=\"L\"><extraFunctionSceneList/>"
                                            "</extraFunction>")));
  EXPECT_EQ(read.FExtraFunctionSceneList->FOnActivate, efsloaExecute);
  EXPECT_EQ(read.FExtraFunctionSceneList->FOnActivateWhenRunning, efsloawrStop);
  EXPECT_EQ(read.FExtraFunctionSceneList->FExtraFunctionIndex, -1);
  EXPECT_EQ(read.FExtraFunctionSceneList->FStep, 1);
  // The old name is compared as it stands, and an empty old name matches a function that has no
  // list yet. "new" does not match "New", although looking up a list by name ignores case.
  read.RenameSceneList(QString(), QStringLiteral("New"));
  EXPECT_EQ(read.FExtraFunctionSceneList->FSceneListName, QStringLiteral("New"));
  read.RenameSceneList(QStringLiteral("new"), QStringLiteral("Other"));  // exact comparison
  EXPECT_EQ(read.FExtraFunctionSceneList->FSceneListName, QStringLiteral("New"));
}

TEST(SceneListKind, StepNames) {
  TSceneKindsFixture fx;
  fx.Scene(0, 0, 1, QStringLiteral("Red"));
  fx.Scene(0, 1, 2, QStringLiteral("Blue"));
  fx.Scene(0, 2, 3, QStringLiteral("Green"));
  fx.AddList(QStringLiteral("Colours"), {{{0, 0}}, {{0, 1}, {0, 2}}});
  TExtraFunction f(fx.context);
  f.SetFunctionType(tefSceneList);
  f.FExtraFunctionSceneList->SetSceneListName(QStringLiteral("colours"));
  // The list starts with an old entry to show that filling replaces the content and does not
  // append to it.
  QStringList names{QStringLiteral("stale")};
  f.FExtraFunctionSceneList->FillStringListWithStepNames(names);
  // Steps are numbered from 1, and the names of several scenes in one step are joined with a
  // comma.
  EXPECT_EQ(names, QStringList({QStringLiteral("#1 Red"), QStringLiteral("#2 Blue, Green")}));
}

// Two presses of the step-window command in one cycle ask once; the main window's timer opens one
// chooser, and a click continues the playing list at that step.
TEST(SceneListKind, TheStepChooserOpensOnceAndGoesToTheClickedStep) {
  TSceneListGrid g({QStringLiteral("sceneListName=\"Set\" onActivate=\"0\""),
                    QStringLiteral("onActivate=\"9\" extraFunctionIndex=\"0\""),
                    QStringLiteral("onActivate=\"9\" extraFunctionIndex=\"0\"")});
  g.Press(0);
  g.Run();
  // Both requests fall before the same cycle, and a third press follows while the first is still
  // waiting for its window. All three must end in one chooser.
  g.Press(1);
  g.Press(2);
  g.Run(1);
  EXPECT_TRUE(ChooseSceneListStepActive());
  g.Press(1);
  g.Run(1);

  int shown = 0;
  // The handler is set up before the chooser opens, because the click has to happen while the
  // window is shown. The count proves how often it opened.
  whenShown<TfrmChooseSceneListStep>([&](TfrmChooseSceneListStep *chooser) {
    ++shown;
    EXPECT_EQ(chooser->FList.size(), 4);
    EXPECT_EQ(chooser->Buttons().size(), 4);
    chooser->Buttons()[2]->click();
  });
  // The first call takes the waiting request and opens the chooser; the second finds none left.
  ChooseSceneListStepTestNeedToShow(nullptr);
  ChooseSceneListStepTestNeedToShow(nullptr);  // taken once
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(ChooseSceneListStepActive());
  g.Run();
  // Button 2 is the third one, so the playing list moves from step 1 to step 3, which lights
  // channel 3.
  EXPECT_EQ(g.Current(0), 3);
  EXPECT_EQ(g.target.channels[3], 255);
}
