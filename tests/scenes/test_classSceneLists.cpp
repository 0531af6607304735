// Scene lists: the "scenesLists" section read and written again, its older and bad forms, the
// timecode index, duplicates, filters and the placing of new steps.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "scenes/SceneTestUtil.h"
#include "scenes/classSceneLists.h"

#include <QRegularExpression>

namespace {
// The section read from text; the document stays alive with the lists' source.
struct TReadLists {
  pugi::xml_document doc;
  TSceneLists lists;
  explicit TReadLists(const std::string &xml) {
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    lists.Define(doc.document_element());
  }
  std::string Written() const {
    pugi::xml_document out;
    TXMLNode section = out.append_child("scenesLists");
    lists.getXML(section);
    return XmlText(section);
  }
};

// A list of steps with these timecode times.
TSceneList ListWithTimes(std::initializer_list<int32_t> times) {
  TSceneList list;
  for (int32_t t : times) {
    auto step = std::make_shared<TSceneListItem>();
    step->FTimeForTC = t;
    list.AddItem(step);
  }
  list.RefreshTCArray();
  return list;
}
}  // namespace

// A section as we write it reads and writes again unchanged, attribute order and all.
TEST(SceneLists, SectionWrittenByUsReadsAndWritesAgainUnchanged) {
  const std::string xml =
      R"(<scenesLists><list name="Show A" midiid="3" mididata1="64">)"
      R"(<scene stopTime="50" fadeIn="20" fadeOut="10" fadeType="2" tc="250" notes="cue &quot;one&quot;">)"
      R"(<items><item pageIndex="0" sceneIndex="1"/><item pageIndex="2" sceneIndex="15"/></items></scene>)"
      R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items/></scene></list>)"
      R"(<list name="" midiid="0" mididata1="0"/></scenesLists>)";
  TReadLists r(xml);
  ASSERT_EQ(r.lists.Count(), 2);
  const TSceneList &a = *r.lists.Get(0);
  EXPECT_EQ(a.FMidiId, 3);
  EXPECT_EQ(a.FMidiData1, 64);
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Get(0)->FNotes, "cue \"one\"");
  EXPECT_EQ(a.GetTotalScenes(), 2);
  EXPECT_EQ(r.Written(), xml);
}

// The older form keeps one scene on the step itself, read crosswise; it wins over "items".
// Absent attributes take their defaults; bad and out-of-range values are kept within bounds
// or read as the default, never as a failure.
TEST(SceneLists, OlderFormsDefaultsAndBadValues) {
  TReadLists r(
      R"(<scenesLists><list name="L">)"
      R"(<scene sceneIndex="3" pageIndex="7"/>)"
      R"(<scene sceneIndex="4" pageIndex="5"><items><item pageIndex="9" sceneIndex="9"/></items></scene>)"
      R"(<scene pageIndex="5"><items><item/><bogus pageIndex="1"/><!-- note --></items></scene>)"
      R"(<scene fadeType="0"/><scene fadeType="5"/><scene fadeType="x" stopTime="-40" fadeIn="2147483647"/>)"
      R"(<other/><!-- comment --></list><junk/></scenesLists>)");
  ASSERT_EQ(r.lists.Count(), 1);
  const TSceneList &l = *r.lists.Get(0);
  ASSERT_EQ(l.Count(), 6);
  auto refs = [&](int i) {
    std::vector<std::pair<int, int>> v;
    for (const auto &s : l.Get(i)->Scenes)
      v.emplace_back(s.FPageIndex, s.FSceneIndex);
    return v;
  };
  EXPECT_EQ(refs(0), (std::vector<std::pair<int, int>>{{3, 7}}));
  EXPECT_EQ(refs(1), (std::vector<std::pair<int, int>>{{4, 5}}));
  // Only one of the two crosswise attributes: "items" is read; every element is a reference.
  EXPECT_EQ(refs(2), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  const TSceneListItem &d = *l.Get(2);
  EXPECT_EQ(std::tuple(d.FStopTime, d.FFadeIn, d.FFadeOut, d.FFadeType, d.FTimeForTC), std::tuple(0, 0, 0, 1, -1));
  EXPECT_EQ(l.Get(3)->FFadeType, 1);
  EXPECT_EQ(l.Get(4)->FFadeType, 3);
  EXPECT_EQ(l.Get(5)->FFadeType, 1);
  EXPECT_EQ(l.Get(5)->FStopTime, -40);  // kept as written; the player counts it as none
  EXPECT_EQ(l.Get(5)->FFadeIn, 2147483647);

  TSceneListItem step;
  for (auto [in, out] : {std::pair{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {99, 3}}) {
    step.SetFadeType(in);
    EXPECT_EQ(step.FFadeType, out) << in;
  }
}

// A list without a name is named "list" and a number below 9999 from the program's generator.
TEST(SceneLists, ListWithoutNameGetsANumberedName) {
  GlobalRandom().SetSeed(1234);
  TReadLists first(R"(<scenesLists><list/><list midiid="1"/></scenesLists>)");
  const QRegularExpression form(QStringLiteral("^list(\\d{1,4})$"));
  for (int i = 0; i < 2; ++i) {
    const auto m = form.match(first.lists.Get(i)->FName);
    ASSERT_TRUE(m.hasMatch()) << first.lists.Get(i)->FName.toStdString();
    EXPECT_LT(m.captured(1).toInt(), 9999);
  }
  GlobalRandom().SetSeed(1234);
  TReadLists again(R"(<scenesLists><list/></scenesLists>)");
  EXPECT_EQ(again.lists.Get(0)->FName, first.lists.Get(0)->FName);  // seeded: the same name
}

// The timecode index answers the step with the latest time not after the position.
TEST(SceneLists, TimecodeIndex) {
  const TSceneList timed = ListWithTimes({10, -1, 20});
  struct TCase {
    int32_t position, step;
  };
  for (const TCase c : {TCase{-5, -1}, {0, -1}, {9, -1}, {10, 0}, {19, 0}, {20, 2}, {21, 2}, {2000000000, 2}})
    EXPECT_EQ(timed.GetTCIndex(c.position), c.step) << c.position;

  // A single step at 0 is no timed step at all.
  const TSceneList zero = ListWithTimes({0, -1});
  for (int32_t p : {0, 1, 100})
    EXPECT_EQ(zero.GetTCIndex(p), -1) << p;

  // Two steps at one time: the later one; a step at 0 counts once another has a time above it.
  const TSceneList same = ListWithTimes({0, 5, 5, 3});
  EXPECT_EQ(same.GetTCIndex(0), 0);
  EXPECT_EQ(same.GetTCIndex(4), 3);
  EXPECT_EQ(same.GetTCIndex(5), 2);

  // A time near the top of the range costs one entry, not a table up to it.
  const TSceneList far = ListWithTimes({2000000000});
  EXPECT_EQ(far.GetTCIndex(1999999999), -1);
  EXPECT_EQ(far.GetTCIndex(2000000000), 0);
  EXPECT_EQ(far.GetTCIndex(2147483647), 0);

  TSceneList empty;
  empty.Clear();
  EXPECT_EQ(empty.GetTCIndex(0), -1);
}

// Duplicates lose the MIDI identifier and, per step, fade type, timecode time and notes.
TEST(SceneLists, DuplicateFilterAndLookup) {
  TSceneLists lists;
  auto list = std::make_shared<TSceneList>();
  list->FName = "Abc";
  list->FMidiId = 7;
  list->FMidiData1 = 9;
  auto step = std::make_shared<TSceneListItem>();
  step->FFadeIn = 5;
  step->FFadeOut = 6;
  step->FStopTime = 7;
  step->FFadeType = 3;
  step->FTimeForTC = 100;
  step->FNotes = "n";
  step->AddOneScene(1, 2);
  list->AddItem(step);
  lists.Add(list);
  lists.Duplicate(*list, " copy");
  ASSERT_EQ(lists.Count(), 2);
  const TSceneList &copy = *lists.Get(1);
  EXPECT_EQ(copy.FName, "Abc copy");
  EXPECT_EQ(std::pair(copy.FMidiId, copy.FMidiData1), std::pair(0, 0));
  const TSceneListItem &s = *copy.Get(0);
  EXPECT_EQ(std::tuple(s.FFadeIn, s.FFadeOut, s.FStopTime, s.FFadeType, s.FTimeForTC, s.FNotes),
            std::tuple(5, 6, 7, 1, -1, QString()));
  EXPECT_EQ(s.Count(), 1);
  EXPECT_NE(copy.Get(0).get(), step.get());

  for (const char *name : {"drab", "a b"}) {
    auto l = std::make_shared<TSceneList>();
    l->FName = name;
    lists.Add(l);
  }
  QStringList names;
  lists.FillStringList(names, "ab");
  EXPECT_EQ(names, QStringList({"Abc", "Abc copy", "drab"}));
  lists.FillStringList(names, "");
  EXPECT_EQ(names.size(), 4);
  EXPECT_EQ(lists.GetByName("ABC").get(), list.get());
  EXPECT_EQ(lists.GetByName("nothing"), nullptr);
}

// New steps go after `after`, else before `before`, else to the end; `inside` takes the
// reference into that step. Renumbered scenes follow in every step.
TEST(SceneLists, AddSceneAndRenumbering) {
  TSceneList list;
  list.AddScene(nullptr, nullptr, nullptr, 0, 1, -1);
  list.AddScene(nullptr, nullptr, nullptr, 0, 2, 40);
  list.AddScene(list.Get(1).get(), nullptr, nullptr, 0, 3, -1);  // before the second
  list.AddScene(nullptr, nullptr, list.Get(0).get(), 0, 4, -1);  // after the first
  list.AddScene(nullptr, list.Get(0).get(), nullptr, 5, 5, -1);  // into the first
  std::vector<int> firstIndexes;
  for (int i = 0; i < list.Count(); ++i)
    firstIndexes.push_back(list.Get(i)->Scenes[0].FSceneIndex);
  EXPECT_EQ(firstIndexes, (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(list.Get(0)->Count(), 2);
  EXPECT_EQ(list.Get(3)->FTimeForTC, 40);
  EXPECT_EQ(list.GetTotalScenes(), 5);
  list.ChangeScenePageIndex(5, 5, 6, 0);
  EXPECT_EQ(list.Get(0)->Scenes[1].FPageIndex, 6);
  EXPECT_EQ(list.Get(0)->Scenes[1].FSceneIndex, 0);
}

// Thousands of steps read and write again; a removed step stays alive for whoever holds it.
TEST(SceneLists, ThousandsOfStepsAndStepsHeldAfterRemoval) {
  std::string xml = "<scenesLists><list name=\"big\" midiid=\"0\" mididata1=\"0\">";
  for (int i = 0; i < 5000; ++i)
    xml += "<scene stopTime=\"" + std::to_string(i) + "\" fadeIn=\"1\" fadeOut=\"2\" fadeType=\"1\" tc=\"" +
           std::to_string(i * 3) + "\" notes=\"\"><items><item pageIndex=\"" + std::to_string(i % 100) +
           "\" sceneIndex=\"" + std::to_string(i % 16) + "\"/></items></scene>";
  xml += "</list></scenesLists>";
  TReadLists r(xml);
  EXPECT_EQ(r.Written(), xml);
  TSceneList &big = *r.lists.Get(0);
  EXPECT_EQ(big.GetTCIndex(3 * 4321 + 1), 4321);

  const TSceneListItemPtr held = big.Get(10);
  big.RemoveItem(held.get());
  EXPECT_EQ(big.Count(), 4999);
  EXPECT_EQ(held->FStopTime, 10);
  r.lists.Clear();
  EXPECT_EQ(r.lists.Count(), 0);
}

// A step moved from one place to another: the steps between shift by one; places outside the
// list change nothing; every move runs inside the list's pause.
TEST(SceneLists, MoveItemAndReplaceItems) {
  const auto listOf = [](int n) {
    auto list = std::make_shared<TSceneList>();
    for (int i = 0; i < n; ++i)
      list->AddScene(nullptr, nullptr, nullptr, 0, i, -1);
    return list;
  };
  const auto order = [](const TSceneList &list) {
    std::vector<int> v;
    for (int i = 0; i < list.Count(); ++i)
      v.push_back(list.Get(i)->Scenes.front().FSceneIndex);
    return v;
  };
  const struct {
    int from, to;
    std::vector<int> expected;
  } moves[] = {{0, 1, {1, 0, 2, 3}}, {3, 2, {0, 1, 3, 2}}, {0, 3, {1, 2, 3, 0}}, {3, 0, {3, 0, 1, 2}},
               {1, 1, {0, 1, 2, 3}}, {-1, 0, {0, 1, 2, 3}}, {2, 4, {0, 1, 2, 3}}};
  for (const auto &m : moves) {
    const auto list = listOf(4);
    int pauses = 0;
    list->RunPaused = [&pauses](const std::function<void()> &change) {
      ++pauses;
      change();
    };
    list->MoveItem(m.from, m.to);
    EXPECT_EQ(order(*list), m.expected) << m.from << " -> " << m.to;
    const bool moved = m.expected != std::vector<int>({0, 1, 2, 3});
    EXPECT_EQ(pauses, moved ? 1 : 0) << m.from << " -> " << m.to;
  }

  // Replaced steps stay valid for whoever holds one; the time-code index follows the new steps.
  const auto list = listOf(2);
  const TSceneListItemPtr held = list->Get(0);
  auto timed = std::make_shared<TSceneListItem>();
  timed->SetTimeForTC(100);
  list->ReplaceItems({nullptr, timed});
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetTCIndex(150), 0);
  EXPECT_EQ(held->Count(), 1);
  EXPECT_EQ(held.use_count(), 1);
}
