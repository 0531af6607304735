// Desk-level cases of a preset saved over: it reaches the show's wizards, the wizards of extra
// functions (a scene's stored ones, played by the pool, included) and the configurations every
// scene stores, rewriting only the texts of the parameters that had it loaded; and a show's
// preset pictures come back from a save as they were read.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "common/DeskHarness.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/frMain.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterListController.h"

namespace {

const QString P1_DIMMER = QStringLiteral("SelectedName=P1,Solo=1,Off=0,EffectId=0,ValueOn=100");

// Dim_1 (channel 1) in wizard group 0, Dim_2 (channel 2) in group 1, Dim_3 (channel 3) in no group.
// Scene A stores group 0's dimmer on P1 beside texts the update must not touch: group 1's dimmer on
// "p1" (another name: letter case counts), group 0's gobo naming P1 (a gobo, not the dimmer preset)
// and a master text. Scene B sets Dim_1 by hand. Scene C holds a wizard extra function on Dim_3
// running P1.
QString presetShow() {
  return QStringLiteral(
             "<devices>"
             "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
             "WizardGroup=\"0\"/>"
             "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
             "WizardGroup=\"1\"/>"
             "<device name=\"Dim_3\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
             "</devices>"
             "<wizardparameters><dimmer><item name=\"P1\" image=\"\" params=\"EffectId=0,Off=0,ValueOn=100\"/>"
             "<item name=\"p1\" image=\"\" params=\"EffectId=0,Off=0,ValueOn=30\"/></dimmer>"
             "<gobo><item name=\"P1\" image=\"\" params=\"EffectId=0,Off=0,ValueOn=9\"/></gobo></wizardparameters>"
             "<states>"
             "<state name=\"A\" stageIndex=\"0\" stateIndex=\"0\"><wizards>"
             "<wizard id=\"0\" Dimmer=\"%1\" Gobo=\"SelectedName=P1,Solo=1,Off=0,EffectId=0,ValueOn=9\"/>"
             "<wizard id=\"1\" Dimmer=\"SelectedName=p1,Solo=1,Off=0,EffectId=0,ValueOn=30\"/></wizards>"
             "<wizardMaster Strobe=\"Solo=1,Off=1\"/><padsConfig/></state>"
             "<state name=\"B\" stageIndex=\"0\" stateIndex=\"1\"><valuesManualDeviceKeyValueList><values>"
             "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"7\"/></values>"
             "</valuesManualDeviceKeyValueList></state>"
             "<state name=\"C\" stageIndex=\"0\" stateIndex=\"2\"><wizards/><wizardMaster/><padsConfig/>"
             "<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
             "<extraFunction functionType=\"4\" name=\"Wiz\"><extraFunctionWizard><wizards>"
             "<wizard Dimmer=\"%1\" executeFor=\"1\" selected=\"Dim_3\"/></wizards></extraFunctionWizard>"
             "</extraFunction></extraFunctions></state>"
             "</states>")
      .arg(P1_DIMMER);
}

// Every attribute of the saved "states" section by its path (element names with their position).
std::map<std::string, std::string> attributesOf(const QByteArray &states) {
  pugi::xml_document doc;
  doc.load_buffer(states.constData(), static_cast<size_t>(states.size()));
  std::map<std::string, std::string> all;
  std::function<void(pugi::xml_node, const std::string &)> walk = [&](pugi::xml_node n, const std::string &path) {
    int i = 0;
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element)
        continue;
      const std::string here = path + "/" + c.name() + "[" + std::to_string(i++) + "]";
      for (pugi::xml_attribute a : c.attributes())
        all[here + "@" + a.name()] = a.value();
      walk(c, here);
    }
  };
  walk(doc, "");
  return all;
}

}  // namespace

// P1 saved over with ValueOn 200: the stage follows at once (the show's wizards, and the pool
// playing scene C through its stored wizard function); recalling A later plays 200; the saved
// show stores the new text in exactly the two places that had P1 loaded and every other text as
// before; the show is marked modified.
TEST(WizardPresetUpdateDesk, APresetSavedOverReachesEveryWizardAndSceneThatUsesIt) {
  TDeskHarness desk;
  desk.OpenShowXml(presetShow());
  TfrmMain &main = desk.Main();
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  DeskClickScene(main, 0);
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 255);
  desk.Tick(3);
  ASSERT_EQ(desk.Channel(0, 1), 100);
  ASSERT_EQ(desk.Channel(0, 3), 100);
  ASSERT_TRUE(desk.Save());
  const QString file = desk.Path(QStringLiteral("shows/desk.show"));
  const auto before = attributesOf(DeskSection(DeskReadFile(file), "states"));
  main.ShowFile->Modified = false;

  TWizardParameterItem *p1 = main.WizardParameterListController->WizarParameterListDimmer.FindByName(QStringLiteral("P1"));
  ASSERT_NE(p1, nullptr);
  ASSERT_EQ(p1->Name, QStringLiteral("P1"));
  p1->SetParams(QStringLiteral("EffectId=0,Off=0,ValueOn=200"));
  main.OnShowUpdateWizardParameterItem(main.WizardController.get(), p1, QStringLiteral("TWizardParameterChannel"));
  EXPECT_TRUE(main.ShowFile->Modified);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200) << "the show's wizards";
  EXPECT_EQ(desk.Channel(0, 2), 30) << "group 1 runs p1, another preset";
  EXPECT_EQ(desk.Channel(0, 3), 200) << "the pool's playback of scene C";

  DeskClickScene(main, 1);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 7);
  DeskClickScene(main, 0);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200) << "scene A as stored now";

  ASSERT_TRUE(desk.Save());
  const auto after = attributesOf(DeskSection(DeskReadFile(file), "states"));
  std::vector<std::string> changed;
  for (const auto &[path, value] : after)
    if (!before.count(path) || before.at(path) != value)
      changed.push_back(path);
  for (const auto &[path, value] : before)
    if (!after.count(path))
      changed.push_back(path + " (gone)");
  ASSERT_EQ(changed.size(), 2u) << testing::PrintToString(changed);
  for (const std::string &path : changed) {
    EXPECT_TRUE(path.ends_with("@Dimmer")) << path;
    EXPECT_NE(after.at(path).find("ValueOn=200"), std::string::npos) << after.at(path);
    EXPECT_NE(after.at(path).find("SelectedName=P1"), std::string::npos) << after.at(path);
  }
}

// A preset saved over while nothing stores it changes no scene, and a scene that loaded "p1"
// is not one of P1's.
TEST(WizardPresetUpdateDesk, ANameDifferingInCaseIsAnotherPreset) {
  TDeskHarness desk;
  desk.OpenShowXml(presetShow());
  TfrmMain &main = desk.Main();
  TWizardParameterItem *lower = main.WizardParameterListController->WizarParameterListDimmer.Get(1);
  ASSERT_EQ(lower->Name, QStringLiteral("p1"));
  lower->SetParams(QStringLiteral("EffectId=0,Off=0,ValueOn=40"));
  main.OnShowUpdateWizardParameterItem(main.WizardController.get(), lower, QStringLiteral("TWizardParameterChannel"));
  DeskClickScene(main, 0);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 100) << "group 0 keeps P1";
  EXPECT_EQ(desk.Channel(0, 2), 40) << "group 1 takes p1";
}

// Presets of every kind with stored pictures (the colour one a 1,024-character picture of one
// colour code): opened and saved, every "image" comes back character for character, also with a
// colour fixture whose wizard panel draws its own button pictures.
TEST(WizardPresetUpdateDesk, StoredPresetPicturesAreKept) {
  const char *kinds[] = {"strobe", "dimmer",   "color",    "panTilt",  "gobo",     "dimmers", "prisma",
                         "prismaRot", "goboRot", "focus",  "zoom",     "wash",     "special", "special2",
                         "special3", "special4", "special5", "special6", "macro"};
  QString presets = QStringLiteral("<wizardparameters>");
  std::vector<QString> pictures;
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const QString picture = std::string(kinds[k]) == "color" ? QString(1024, u'R')
                                                             : QString(1024, QChar(u'a' + int(k % 26)));
    pictures.push_back(picture);
    presets += QStringLiteral("<%1><item name=\"Rainbow\" image=\"%2\" params=\"List=Red|Green,Off=0\"/></%1>")
                   .arg(QLatin1String(kinds[k]), picture);
  }
  presets += QStringLiteral("</wizardparameters>");
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(
      QStringLiteral("<devices><device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" "
                     "CChannel=\"1\" MChannel=\"2\" YChannel=\"3\" WizardGroup=\"0\"/></devices>") +
      presets);
  // The open refreshed the wizard panel, whose colour row draws its own button pictures.
  ASSERT_NE(desk.Main().WizardArea, nullptr);
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskSection(DeskReadFile(file), "wizardparameters");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(saved.constData(), static_cast<size_t>(saved.size())));
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const pugi::xml_node item = doc.child("wizardparameters").child(kinds[k]).child("item");
    EXPECT_EQ(QString::fromUtf8(item.attribute("image").value()), pictures[k]) << kinds[k];
  }
}

namespace {

// Dim_1 (channel 1) and Dim_2 (channel 2) in wizard group 0. Scene A (position 3) runs group 0's
// dimmer on P1; scene B (position 1) sets Dim_2 by hand; scene D (position 2) stores an
// execute-scene function playing A. Position 0, which the main window recalls at the opening,
// is empty. The cues hold what a case gives (saved running when it is cue 0).
QString executeSceneShow(const QString &cueFunctions, bool running) {
  return QStringLiteral(
             "<devices>"
             "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
             "WizardGroup=\"0\"/>"
             "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
             "WizardGroup=\"0\"/>"
             "</devices>"
             "<wizardparameters><dimmer><item name=\"P1\" image=\"\" params=\"EffectId=0,Off=0,ValueOn=100\"/>"
             "</dimmer></wizardparameters>"
             "<states>"
             "<state name=\"A\" stageIndex=\"0\" stateIndex=\"3\"><wizards><wizard id=\"0\" Dimmer=\"%1\"/></wizards>"
             "<wizardMaster/><padsConfig/></state>"
             "<state name=\"B\" stageIndex=\"0\" stateIndex=\"1\"><valuesManualDeviceKeyValueList><values>"
             "<item deviceName=\"Dim_2\" paramId=\"-1\" active=\"1\" value=\"7\"/></values>"
             "</valuesManualDeviceKeyValueList></state>"
             "<state name=\"D\" stageIndex=\"0\" stateIndex=\"2\"><wizards/><wizardMaster/><padsConfig/>"
             "<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
             "%2</extraFunctions></state>"
             "</states>"
             "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/>"
             "</pages>%3%4</extraFunctionsCues>")
      .arg(P1_DIMMER,
           QStringLiteral("<extraFunction functionType=\"2\" name=\"Stored\"><extraFunctionExecuteScene fadeTime=\"0\">"
                          "<sceneList><sceneListItem pageIndex=\"0\" sceneIndex=\"3\" time=\"1000\"/></sceneList>"
                          "</extraFunctionExecuteScene></extraFunction>"),
           cueFunctions, running ? QStringLiteral("<inUse><pos id=\"0\" dimmer=\"255\"/></inUse>") : QString());
}

// An execute-scene cue stepping through scenes (page 0) with fade time 0, each entry that many cycles.
QString executeSceneCue(std::initializer_list<int> scenes, int time = 1000) {
  QString items;
  for (int index : scenes)
    items += QStringLiteral("<sceneListItem pageIndex=\"0\" sceneIndex=\"%1\" time=\"%2\"/>").arg(index).arg(time);
  return QStringLiteral("<extraFunction functionType=\"2\" name=\"Cue\"><extraFunctionExecuteScene fadeTime=\"0\" "
                        "loop=\"true\"><sceneList>%1</sceneList></extraFunctionExecuteScene></extraFunction>")
      .arg(items);
}

void saveP1Over(TfrmMain &main, int valueOn) {
  TWizardParameterItem *p1 = main.WizardParameterListController->WizarParameterListDimmer.FindByName(QStringLiteral("P1"));
  ASSERT_NE(p1, nullptr);
  p1->SetParams(QStringLiteral("EffectId=0,Off=0,ValueOn=%1").arg(valueOn));
  main.OnShowUpdateWizardParameterItem(main.WizardController.get(), p1, QStringLiteral("TWizardParameterChannel"));
}

}  // namespace

// Running execute-scene functions playing scene A follow a save-over of P1 in the very next tick,
// at their place in their sequence: a cue saved running (its sequence holding A once, or twice
// with B between), and a scene's stored function played by a pool playback of that scene. A cue
// playing B at the time of the save keeps B and plays the new A when it comes to it.
TEST(WizardPresetUpdateDesk, ASavedOverPresetReachesRunningExecuteSceneFunctions) {
  struct Case {
    const char *name;
    QString cues;
    bool running;
    int poolScene;  // -1: none
    int ticksBefore;
    int step;  // the cue's step when the preset is saved
  };
  const Case cases[] = {
      {"a cue playing A", executeSceneCue({3}), true, -1, 3, 0},
      {"a cue playing A, B, A", executeSceneCue({3, 1, 3}), true, -1, 3, 0},
      {"a cue now on B", executeSceneCue({1, 3}, 10), true, -1, 3, 0},
      {"scene D's stored function, played by the pool", QString(), false, 2, 3, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskHarness desk;
    desk.OpenShowXml(executeSceneShow(c.cues, c.running));
    TfrmMain &main = desk.Main();
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
    if (c.poolScene >= 0)
      main.PlaybackPool->ChangePlaybackSceneByIndex(0, c.poolScene, 255);
    desk.Tick(c.ticksBefore);
    TExtraFunction *cue = main.CuesExtraFunctionController->GetExtraFunction(0, 0);
    const bool onB = c.step >= 0 && cue && cue->FExtraFunctionExecuteScene.GetSceneListItem(0).sceneIndex == 1;
    ASSERT_EQ(desk.Channel(0, 1), onB ? 0 : 100);
    // A sequence of one entry plays it without counting; longer ones count every tick.
    int32_t count = 0, perTick = 0;
    if (c.step >= 0) {
      ASSERT_NE(cue, nullptr);
      count = cue->FExtraFunctionExecuteScene.SceneTimeCount;
      perTick = cue->FExtraFunctionExecuteScene.GetSceneCount() > 1 ? 1 : 0;
      ASSERT_EQ(count, perTick * c.ticksBefore);
    }
    saveP1Over(main, 200);
    desk.Tick();
    if (onB) {
      EXPECT_EQ(desk.Channel(0, 1), 0) << "the cue still plays B";
      EXPECT_EQ(desk.Channel(0, 2), 7);
    } else {
      EXPECT_EQ(desk.Channel(0, 1), 200) << "the first tick after the save";
    }
    if (c.step >= 0) {
      EXPECT_EQ(cue->FExtraFunctionExecuteScene.FCurrentSceneIndex, c.step) << "the cue keeps its step";
      EXPECT_EQ(cue->FExtraFunctionExecuteScene.SceneTimeCount, count + perTick) << "and its timing";
    }
    if (onB) {
      // The cue steps on to A, which it loads as stored now.
      desk.Tick(10);
      EXPECT_EQ(desk.Channel(0, 1), 200);
    }
  }
}

// A cue released or pressed right after the save (before the next tick) plays what it holds
// then: nothing once released, the new A when it starts again.
TEST(WizardPresetUpdateDesk, ACueChangedRightAfterTheSavePlaysWhatItHoldsNow) {
  struct Case {
    const char *name;
    std::function<void(TDeskHarness &, TExtraFunctionController &)> after;
    int channel1;
  };
  const Case cases[] = {
      {"released", [](TDeskHarness &, TExtraFunctionController &c) { c.DeActivateRC(0, 0); }, 0},
      {"released, then pressed again in the next tick",
       [](TDeskHarness &desk, TExtraFunctionController &c) {
         c.DeActivateRC(0, 0);
         desk.Tick();
         c.Activate(0, 0);
       },
       200},
      {"pressed again while running", [](TDeskHarness &, TExtraFunctionController &c) { c.Activate(0, 0); }, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskHarness desk;
    desk.OpenShowXml(executeSceneShow(executeSceneCue({3}), true));
    TfrmMain &main = desk.Main();
    desk.Tick(3);
    ASSERT_EQ(desk.Channel(0, 1), 100);
    saveP1Over(main, 200);
    c.after(desk, *main.CuesExtraFunctionController);
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 1), c.channel1);
  }
}
