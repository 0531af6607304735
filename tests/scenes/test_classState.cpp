// The scene and the scene store: the "states" section read and written, lookups by page and
// index, renames and the store's change bracket.
#include <gtest/gtest.h>

#include "pads/classPadConfig.h"
#include "platform/Rtl.h"
#include "scenes/ScenePadsConfig.h"
#include "scenes/SceneTestUtil.h"

namespace {
// The "states" element of a document parsed from text.
struct TStatesXml {
  pugi::xml_document doc;
  explicit TStatesXml(const char *text) { EXPECT_TRUE(doc.load_string(text)); }
  TXMLNode Node() const { return doc.child("states"); }
};

std::string Written(const TStates &states) {
  pugi::xml_document out;
  states.getXML(out.append_child("states"));
  return XmlText(out.child("states"));
}
}  // namespace

// A show written by us re-saves unchanged: levels, LED text and mode, and the wizard, pad and
// extra-function children that other subsystems own.
TEST(States, AWrittenSectionReadsAndWritesBackByteForByte) {
  const char *text =
      "<states>"
      "<state uicolor=\"255\" image=\"XXAB\" name=\"Front wash\" stageIndex=\"1\" stateIndex=\"2\" timerDelay=\"7\" "
      "superfastLEDMode=\"1\" triggered=\"true\" superfastLEDConfig=\"&quot;deck1.effect=3&quot;\">"
      "<valuesManualDeviceKeyValueList><values>"
      "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"0\" />"
      "<item deviceName=\"Spot 2\" paramId=\"11\" active=\"0\" value=\"255\" />"
      "</values></valuesManualDeviceKeyValueList>"
      "<wizards><wizard id=\"3\" dimmers=\"a,b\" /></wizards>"
      "<wizardMaster speed=\"12\"><extra k=\"1\" /></wizardMaster>"
      "<padsConfig />"
      "<extraFunctions rows=\"1\"><extraFunction kind=\"4\" name=\"x\" /></extraFunctions>"
      "</state>"
      "<state uicolor=\"0\" image=\"\" name=\"\" stageIndex=\"0\" stateIndex=\"0\" timerDelay=\"0\" "
      "superfastLEDMode=\"-1\" triggered=\"false\" superfastLEDConfig=\"\">"
      "<valuesManualDeviceKeyValueList><values /></valuesManualDeviceKeyValueList>"
      "<wizards /><wizardMaster /><padsConfig /></state>"
      "</states>";
  TStatesXml in(text);
  TStates states;
  states.Define(in.Node());
  ASSERT_EQ(states.Count(), 2);
  const TState &s = *states.Get(0);
  EXPECT_EQ(s.StateName, "Front wash");
  EXPECT_EQ(s.SuperfastLEDMode, 1);
  EXPECT_EQ(s.SuperFastLedConfig, "\"deck1.effect=3\"");
  EXPECT_TRUE(s.FTriggered);
  EXPECT_EQ(s.valuesManualDeviceKeyValueList.GetCount(), 2);
  EXPECT_EQ(s.ExtraFunctions().Count(), 1);
  EXPECT_EQ(Written(states), XmlText(in.Node()));

  // A scene with real pad settings survives the same way.
  TPadConfig pad;
  pad.Reset();
  pad.FSelectedDevices = QStringLiteral("Dim_1,Dim_2");
  pugi::xml_document padDoc;
  pad.getXML(padDoc.append_child("padsConfig"));
  states.Get(1)->PadsConfig().Define(padDoc);
  const std::string once = Written(states);
  TStatesXml again(once.c_str());
  TStates reread;
  reread.Define(again.Node());
  EXPECT_EQ(Written(reread), once);
  EXPECT_EQ(dynamic_cast<TScenePadsConfig &>(reread.Get(1)->PadsConfig()).Config.Count(), 1);
}

// The scene writes its own "triggered" flag as "true" or "false"; the other spellings older
// files carry read the same and are written that way.
TEST(States, TheTriggeredFlagIsWrittenInLowerCase) {
  const struct {
    const char *read;
    bool value;
    const char *written;
  } cases[] = {{"True", true, "triggered=\"true\""},   {"False", false, "triggered=\"false\""},
               {"TRUE", true, "triggered=\"true\""},   {"true", true, "triggered=\"true\""},
               {nullptr, false, "triggered=\"false\""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.read ? c.read : "absent");
    const std::string text = std::string("<states><state") +
                             (c.read ? std::string(" triggered=\"") + c.read + "\"" : std::string()) + " /></states>";
    TStatesXml in(text.c_str());
    TStates states;
    states.Define(in.Node());
    ASSERT_EQ(states.Count(), 1);
    EXPECT_EQ(states.Get(0)->FTriggered, c.value);
    EXPECT_NE(Written(states).find(c.written), std::string::npos) << Written(states);
  }
}

TEST(States, ReadingTable) {
  struct Case {
    const char *name;
    const char *state;
    int mode;
    int extraFunctions;
    const char *master;  // the "wizardMaster" element written back
  };
  const Case cases[] = {
      {"LED text without mode", "<state superfastLEDConfig=\"x\" />", 0, 0, "<wizardMaster/>"},
      {"neither text nor mode", "<state />", -1, 0, "<wizardMaster/>"},
      {"mode without text", "<state superfastLEDMode=\"3\" />", 3, 0, "<wizardMaster/>"},
      {"empty extra functions", "<state><extraFunctions rows=\"2\" /></state>", -1, 0, "<wizardMaster/>"},
      {"a master read", "<state><wizardMaster a=\"1\" /></state>", -1, 0, "<wizardMaster a=\"1\"/>"},
      {"any element name", "<scene><extraFunctions><f /><f /></extraFunctions></scene>", -1, 2, "<wizardMaster/>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("<states>") + c.state + "</states>";
    TStatesXml in(text.c_str());
    TStates states;
    states.Define(in.Node());
    ASSERT_EQ(states.Count(), 1);
    EXPECT_FALSE(states.Get(0)->FEmpty);
    EXPECT_EQ(states.Get(0)->SuperfastLEDMode, c.mode);
    EXPECT_EQ(states.Get(0)->ExtraFunctions().Count(), c.extraFunctions);
    const std::string out = Written(states);
    EXPECT_NE(out.find(c.master), std::string::npos) << out;
    EXPECT_EQ(out.find("<extraFunctions"), c.extraFunctions ? out.find("<extraFunctions") : std::string::npos);
  }
}

// A scene read anew leaves behind the master wizard of an earlier read when the element has none.
TEST(States, AMasterMissingOnAReReadIsCleared) {
  TStatesXml with("<states><state><wizardMaster a=\"1\" /></state></states>");
  TState s;
  s.Define(with.Node().first_child());
  TStatesXml without("<states><state /></states>");
  s.Define(without.Node().first_child());
  s.FEmpty = false;
  pugi::xml_document out;
  s.getXML(out);
  EXPECT_NE(XmlText(out.first_child()).find("<wizardMaster/>"), std::string::npos);
}

// Comments and text between scenes are not scenes (they used to become blank scenes at page 0
// that hid the real one there).
TEST(States, OnlyElementsBecomeScenes) {
  TStatesXml in("<states><!-- saved by hand -->\n  <state name=\"A\" stageIndex=\"0\" stateIndex=\"0\" />"
                "text<?pi x?></states>");
  TStates states;
  states.Define(in.Node());
  ASSERT_EQ(states.Count(), 1);
  EXPECT_EQ(states.Locate(0, 0)->StateName, "A");
}

TEST(States, EmptyScenesAndNegativePlacesAreNotWritten) {
  TStates states;
  states.AddState(std::make_unique<TState>());  // pressed, never saved: empty
  AddScene(states, -1, 0);
  AddScene(states, 0, -3);
  AddScene(states, 4, 5, {}, QStringLiteral("kept"));
  const std::string out = Written(states);
  EXPECT_EQ(out.find("stageIndex=\"-1\""), std::string::npos);
  EXPECT_EQ(out.find("stateIndex=\"-3\""), std::string::npos);
  TStatesXml again(out.c_str());
  TStates reread;
  reread.Define(again.Node());
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_EQ(reread.Get(0)->StateName, "kept");
}

// A value that does not convert is reported with its attribute; the scenes read before it stay.
TEST(States, BadValuesNameTheirAttribute) {
  const struct {
    const char *attribute;
    const char *value;
  } cases[] = {
      {"stageIndex", "two"},       {"stateIndex", "99999999999"}, {"uicolor", "red"},
      {"superfastLEDMode", "1.5"}, {"timerDelay", ""},            {"triggered", "maybe"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.attribute);
    const std::string text = std::string("<states><state name=\"good\" stageIndex=\"1\" /><state ") + c.attribute +
                             "=\"" + c.value + "\" /></states>";
    TStatesXml in(text.c_str());
    TStates states;
    try {
      states.Define(in.Node());
      ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.attribute + "\""), std::string::npos) << e.what();
    }
    ASSERT_EQ(states.Count(), 1);
    EXPECT_EQ(states.Get(0)->StateName, "good");
  }
}

TEST(States, LookupsTakeTheFirstMatchInOrder) {
  TStates states;
  auto pressed = std::make_unique<TState>();  // an empty scene on page 2
  pressed->pageIndex = 2;
  pressed->stateIndex = 1;
  TState *empty = pressed.get();
  states.AddState(std::move(pressed));
  TState *first = AddScene(states, 0, 0, {}, QStringLiteral("First"));
  auto twin = std::make_unique<TState>();
  twin->FEmpty = false;
  twin->StateName = QStringLiteral("Twin");
  states.AddState(std::move(twin));  // page 0, index 0 as well
  AddScene(states, 11, 15, {}, QStringLiteral("Far"));
  AddScene(states, 120, 0);  // beyond the listed pages

  EXPECT_EQ(states.Locate(2, 1), empty);
  EXPECT_FALSE(states.Exist(2, 1));
  EXPECT_FALSE(states.HasSceneInPage(2));
  EXPECT_EQ(states.Locate(0, 0), first);
  EXPECT_TRUE(states.Exist(0, 0));
  EXPECT_TRUE(states.HasSceneInPage(11));
  EXPECT_EQ(states.Locate(3, 3), nullptr);
  EXPECT_EQ(states.GetPageWithScenesList(), "1,3,12");
  EXPECT_EQ(TStates().GetPageWithScenesList(), "");

  // Writing keeps both twins; removing takes the first.
  states.RemoveScene(0, 0);
  EXPECT_EQ(states.Locate(0, 0)->StateName, "Twin");

  int32_t page = -5, index = -5;
  empty->StateName = QStringLiteral("Blank");
  EXPECT_FALSE(states.FindUpperCase(QStringLiteral("BLANK"), page, index));
  EXPECT_EQ(page, 2);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(states.FindUpperCase(QStringLiteral("FAR"), page, index));
  EXPECT_EQ(page, 11);
  EXPECT_EQ(index, 15);
  page = index = 77;
  EXPECT_FALSE(states.FindUpperCase(QStringLiteral("NONE"), page, index));
  EXPECT_EQ(page, 77);
  EXPECT_EQ(index, 77);
}

TEST(States, TwinsAreBothWritten) {
  TStates states;
  AddScene(states, 0, 0, {}, QStringLiteral("A"));
  auto twin = std::make_unique<TState>();
  twin->FEmpty = false;
  twin->StateName = QStringLiteral("B");
  states.AddState(std::move(twin));
  const std::string out = Written(states);
  EXPECT_NE(out.find("name=\"A\""), std::string::npos);
  EXPECT_NE(out.find("name=\"B\""), std::string::npos);
}

TEST(States, ReplaceSceneAndLocateCreatePlaceScenesNotEmpty) {
  TStates states;
  AddScene(states, 1, 1, {}, QStringLiteral("old"));
  auto fresh = std::make_unique<TState>();
  fresh->StateName = QStringLiteral("new");
  states.ReplaceScene(1, 1, std::move(fresh));
  ASSERT_EQ(states.Count(), 1);
  EXPECT_EQ(states.Locate(1, 1)->StateName, "new");
  EXPECT_FALSE(states.Locate(1, 1)->FEmpty);
  TState *created = states.LocateCreate(5, 6);
  EXPECT_FALSE(created->FEmpty);
  EXPECT_EQ(states.LocateCreate(5, 6), created);
}

// A fixture renamed takes its stored levels and pad references along (its levels used to stay
// under the old name and were lost to the fixture).
TEST(States, RenameDeviceMovesLevelsAndPadReferences) {
  TStates states;
  TState *s = AddScene(states, 0, 0, {{"Spot", 1, 100}, {"Other", 1, 5}});
  TStatesXml pads("<state><padsConfig><padConfig SelectedDevices=\"Spot,Other\" /></padsConfig></state>");
  s->PadsConfig().Define(pads.doc.child("state"));
  states.RenameDevice(QStringLiteral("Spot"), QStringLiteral("Spot A"));
  EXPECT_EQ(s->valuesManualDeviceKeyValueList.Find(QStringLiteral("Spot A"), -1), 0);
  EXPECT_EQ(s->valuesManualDeviceKeyValueList.Find(QStringLiteral("Spot"), -1), -1);
  EXPECT_EQ(s->valuesManualDeviceKeyValueList.GetDeviceName(1), "Other");
  EXPECT_EQ(dynamic_cast<TScenePadsConfig &>(s->PadsConfig()).Config[0].FSelectedDevices, "\"Spot A\",Other");
}

// Every change of the list runs inside the store's bracket, and a scene's players hear of it
// before it is freed.
TEST(States, ChangesRunPausedAndFreedScenesAreAnnounced) {
  TStates states;
  int depth = 0, brackets = 0;
  QStringList freed;
  states.RunPaused = [&](const std::function<void()> &change) {
    ++depth;
    ++brackets;
    change();
    --depth;
  };
  states.OnSceneFreed = [&](const TState *s) {
    EXPECT_GT(depth, 0);
    freed << s->StateName;
  };
  AddScene(states, 0, 0, {}, QStringLiteral("a"));
  AddScene(states, 0, 1, {}, QStringLiteral("b"));
  AddScene(states, 0, 2, {}, QStringLiteral("c"));
  EXPECT_EQ(brackets, 3);
  states.RemoveScene(0, 1);
  states.Clear();
  EXPECT_EQ(freed, QStringList({"b", "c", "a"}));
  // Looking up never brackets.
  brackets = 0;
  states.Locate(0, 0);
  states.Exist(0, 0);
  EXPECT_EQ(brackets, 0);
}
