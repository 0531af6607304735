// Desk-level cases of a scene with a wizard matrix effect loaded into a playback: the tick that
// first runs the freshly loaded scene writes the effect's first frame, for the colour, channel
// and pan/tilt kinds, a playback loading and releasing such scenes tick after tick never reads
// outside a picture, and a scene list cutting between such scenes sends no black frame. The
// effects are made beside the screen's thread: a raised playback comes in, and a GO cuts, once
// its effects are handed over (ProcessEvents waits for that).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"

namespace {

// Scene A (page 0, position 2) and scene M (position 1) storing one kind's text for group 0;
// position 0, which the main window recalls at the opening, is empty.
QString twoScenes(const char *kind, const QString &a, const QString &m) {
  return QStringLiteral("<states>"
                        "<state name=\"A\" stageIndex=\"0\" stateIndex=\"2\"><wizards><wizard id=\"0\" %1=\"%2\"/>"
                        "</wizards><wizardMaster/><padsConfig/></state>"
                        "<state name=\"M\" stageIndex=\"0\" stateIndex=\"1\"><wizards><wizard id=\"0\" %1=\"%3\"/>"
                        "</wizards><wizardMaster/><padsConfig/></state>"
                        "</states>")
      .arg(QLatin1String(kind), a, m);
}

// An RGB par on 1..3 in group 0.
QString par() {
  return QStringLiteral("<devices><device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" "
                        "CChannel=\"1\" MChannel=\"2\" YChannel=\"3\" WizardGroup=\"0\"/></devices>");
}

// Two dimmers on 1 and 2 in group 0.
QString dimmers() {
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= 2; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"0\"/>")
               .arg(i);
  return xml + QStringLiteral("</devices>");
}

// A head (pan, fine, tilt, fine, dimmer) on 1..5 in group 0 on the LED canvas, with two positions.
QString head() {
  return QStringLiteral(
      "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" WizardGroup=\"0\" "
      "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" "
      "TiltAvailable=\"True\" TiltChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" "
      "DimmerAvailable=\"True\" DimmerChannel=\"5\"/></devices>"
      "<ledFramesConfig><ledFrameConfig posX=\"0\" posY=\"0\" active=\"false\" ledFrameName=\"Head_1\"/>"
      "</ledFramesConfig><wizardpositions>"
      "<positions name=\"Down\"><position fixtureName=\"Head_1\" x=\"1000\" y=\"2000\"/></positions>"
      "<positions name=\"Up\"><position fixtureName=\"Head_1\" x=\"50000\" y=\"60000\"/></positions>"
      "</wizardpositions>");
}

struct TFirstFrameCase {
  const char *name;
  QString show;
  std::function<std::vector<int>(const TDeskHarness &)> read;
  std::vector<int> want;
};

std::vector<TFirstFrameCase> firstFrameCases() {
  const auto rgb = [](const TDeskHarness &d) { return std::vector<int>{d.Channel(0, 1), d.Channel(0, 2), d.Channel(0, 3)}; };
  const auto two = [](const TDeskHarness &d) { return std::vector<int>{d.Channel(0, 1), d.Channel(0, 2)}; };
  const auto panTilt = [](const TDeskHarness &d) {
    return std::vector<int>{d.Channel(0, 1) * 256 + d.Channel(0, 2), d.Channel(0, 3) * 256 + d.Channel(0, 4)};
  };
  return {
      {"colour effect 4, own effect, fixed red",
       par() + twoScenes("Color", QStringLiteral("List=Red,Solo=1,Off=0,Speed=1"),
                         QStringLiteral("Solo=1,Off=0,EffectId=4,MatrixEffect=$colwizEffectId=1$|"
                                        "$colwizEffect_color=4294901760$")),
       rgb,
       {255, 0, 0}},
      {"channel effect 6 on dimmers, white",
       dimmers() + twoScenes("Dimmer", QStringLiteral("Solo=1,Off=0,EffectId=0,ValueOn=50"),
                             QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixEffect=$wizEffectId=1$|"
                                            "$wizEffect_color=4294967295$")),
       two,
       {255, 255}},
      {"pan/tilt effect 4 between two positions, white",
       head() + twoScenes("PanTilt", QStringLiteral("Solo=1,Off=0,EffectId=0,Position=Down"),
                          QStringLiteral("Solo=1,Off=0,EffectId=4,Smooth=0,PositionMatrix1=Down,PositionMatrix2=Up,"
                                         "MatrixEffect=$ptwizEffectId=1$|$ptwizEffect_color=4294967295$")),
       panTilt,
       {50000, 60000}},
  };
}

}  // namespace

// Scene M loaded into a pool playback writes the effect's values in the first tick after the load.
TEST(WizardMatrixFirstFrameDesk, APlaybackLoadingAMatrixSceneWritesItsFirstFrameInTheFirstTick) {
  for (const TFirstFrameCase &c : firstFrameCases()) {
    SCOPED_TRACE(c.name);
    TDeskHarness desk;
    desk.OpenShowXml(c.show, QStringLiteral("firstframe.show"));
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
    TfrmMain &main = desk.Main();
    desk.Tick(2);
    main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
    desk.ProcessEvents();
    std::vector<std::vector<int>> ticks;
    for (int i = 0; i < 3; ++i) {
      desk.Tick();
      ticks.push_back(c.read(desk));
    }
    EXPECT_EQ(ticks, (std::vector<std::vector<int>>(3, c.want)));
  }
}

// Matrix texts the slot cannot play (ids without an effect, no id at all) and speeds at both ends,
// loaded into a playback and released again in consecutive ticks: the ticks go on, nothing is
// read outside a picture, and a text that renders lights the par in the first tick it runs.
TEST(WizardMatrixFirstFrameDesk, MatrixScenesLoadedAndReleasedTickAfterTick) {
  struct Case {
    const char *name;
    const char *matrix;
    bool lights;
  } cases[] = {
      {"fixed red, speed 0", "MatrixSpeed=0,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$", true},
      {"fixed red, the editor's slowest", "MatrixSpeed=400,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$",
       true},
      {"fixed red, the editor's fastest",
       "MatrixSpeed=-400,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$", true},
      {"effect 18 (none)", "MatrixEffect=$colwizEffectId=18$", false},
      {"effect 26 (none)", "MatrixEffect=$colwizEffectId=26$", false},
      {"unknown id", "MatrixEffect=$colwizEffectId=99999$", false},
      {"no id", "MatrixEffect=$colwizEffect_color=4294901760$", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskHarness desk;
    desk.OpenShowXml(par() + twoScenes("Color", QStringLiteral("List=Blue,Solo=1,Off=0,Speed=1"),
                                       QStringLiteral("Solo=1,Off=0,EffectId=4,") + QLatin1String(c.matrix)),
                     QStringLiteral("loadrelease.show"));
    TfrmMain &main = desk.Main();
    for (int round = 0; round < 3; ++round) {
      main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
      desk.ProcessEvents();
      desk.Tick();
      if (c.lights) {
        EXPECT_EQ((std::vector<int>{desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)}),
                  (std::vector<int>{255, 0, 0}))
            << "round " << round;
      }
      main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 0);
      desk.Tick();
      EXPECT_EQ((std::vector<int>{desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)}),
                (std::vector<int>{0, 0, 0}))
          << "released, round " << round;
    }
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  }
}

namespace {

// The par (1..3, group 0) and a four-pixel batten (41..52, group 2).
QString parAndBatten() {
  return QStringLiteral(
      "<devices>"
      "<device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" MChannel=\"2\" "
      "YChannel=\"3\" WizardGroup=\"0\"/>"
      "<device name=\"Batten\" StartChannel=\"41\" ChannelCount=\"12\" FixtureType=\"14\" LedFrameCols=\"4\" "
      "LedFrameRows=\"1\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"1\" WizardGroup=\"2\"/>"
      "</devices>");
}

// A scene at page 0, position `index`, with a colour text for the par's group and one for the batten's.
QString colourScene(int index, const char *name, const QString &par, const QString &batten) {
  return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><wizards>"
                        "<wizard id=\"0\" Color=\"%3\"/><wizard id=\"2\" Color=\"%4\"/>"
                        "</wizards><wizardMaster/><padsConfig/></state>")
      .arg(QLatin1String(name))
      .arg(index)
      .arg(par, batten);
}

// Opens the show with the list "Cut", which cuts (no fade) from scene 1 to scene 2 of page 0 and
// back, and starts the list without going to its first step. The show starts on an empty scene
// button, so that only the list paints.
void openCutList(TDeskHarness &desk, const QString &sections) {
  const QString lists = QStringLiteral(
      R"(<scenesLists><list name="Cut" midiid="0" mididata1="0">)"
      R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="1"/></items></scene>)"
      R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="2"/></items></scene>)"
      R"(</list></scenesLists>)");
  desk.OpenShowXml(DeskShowXml(sections + lists, QStringLiteral("activeState=\"15\"")),
                   QStringLiteral("matrixlist.show"));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.SceneLists->Count(), 1);
  main.SceneListPlayer->StopAll();
  main.SceneListPlayer->StartSceneList(*main.SceneLists, QStringLiteral("cut"), 0);
  desk.Tick(2);
}

// The par and every pixel of the batten in each ArtDmx packet of Port-Address 0 sent since the
// pool was last cleared, three channels each.
std::vector<std::vector<std::vector<int>>> sentFixtures(TDeskHarness &desk) {
  std::vector<std::vector<std::vector<int>>> packets;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454)) {
    const auto &b = d.bytes;
    if (b.size() < 18 + 52 || b[8] != 0x00 || b[9] != 0x50 || b[14] != 0 || b[15] != 0)
      continue;
    std::vector<std::vector<int>> fixtures;
    for (int start : {1, 41, 44, 47, 50})
      fixtures.push_back({b[17 + start], b[18 + start], b[19 + start]});
    packets.push_back(fixtures);
  }
  return packets;
}

}  // namespace

// A scene list cutting (no fade) between two scenes that each paint the par through a matrix
// effect and the batten's pixels through a colour chase: no packet on the wire, from the first
// step's load through every step after, carries a black par or a black pixel.
TEST(WizardMatrixFirstFrameDesk, ASceneListCuttingBetweenMatrixScenesSendsNoBlackFrame) {
  const QString red = QStringLiteral("Solo=1,Off=0,EffectId=4,MatrixEffect=$colwizEffectId=1$|"
                                     "$colwizEffect_color=4294901760$");
  const QString green = QStringLiteral("Solo=1,Off=0,EffectId=4,MatrixEffect=$colwizEffectId=1$|"
                                       "$colwizEffect_color=4278255360$");
  const QString states =
      QStringLiteral("<states>") +
      colourScene(1, "One", red, QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=1,UsePixels=1,Alternate=1")) +
      colourScene(2, "Two", green, QStringLiteral("List=Blue|Yellow,Solo=1,Off=0,Speed=2,UsePixels=1,Alternate=1")) +
      QStringLiteral("</states>");
  TDeskHarness desk;
  openCutList(desk, parAndBatten() + states);
  TSceneListController &player = *desk.Main().SceneListPlayer;

  const std::vector<int> black{0, 0, 0};
  const char *fixtureNames[] = {"par", "pixel 1", "pixel 2", "pixel 3", "pixel 4"};
  // Step 0, then 1, 0 and 1 again, a few ticks each; every packet between the steps is read.
  const std::vector<int> parColour[] = {{255, 0, 0}, {0, 255, 0}};
  for (int go = 0; go < 4; ++go) {
    SCOPED_TRACE(testing::Message() << "step " << go);
    // The next step is made ahead while this one plays (the seconds between two GOs).
    desk.ProcessEvents(20);
    desk.Pool().Clear();
    player.GoForward(false, 0);
    desk.Tick(4);
    const auto packets = sentFixtures(desk);
    ASSERT_GE(packets.size(), 4u);
    for (size_t p = 0; p < packets.size(); ++p)
      for (size_t f = 0; f < packets[p].size(); ++f)
        EXPECT_NE(packets[p][f], black) << fixtureNames[f] << ", packet " << p;
    // The cut lands in the first packet: the par shows the new scene's colour at once.
    EXPECT_EQ(packets.front()[0], parColour[go % 2]);
    EXPECT_EQ(packets.back()[0], parColour[go % 2]);
  }
}

// The channel and pan/tilt kinds cut by the same list: each packet after a step carries the
// matrix effect's values of the step's scene, never the values of an effect not yet drawn (a
// dimmer at 0, a head at the position of the unlit pixels).
TEST(WizardMatrixFirstFrameDesk, ASceneListCuttingBetweenMatrixScenesOfTheOtherKinds) {
  struct Case {
    const char *name;
    QString sections;
    std::vector<int> (*read)(const std::vector<uint8_t> &packet);
    std::vector<int> want[2];
  };
  const auto states = [](const char *kind, const QString &one, const QString &two) {
    return QStringLiteral("<states>"
                          "<state name=\"One\" stageIndex=\"0\" stateIndex=\"1\"><wizards><wizard id=\"0\" %1=\"%2\"/>"
                          "</wizards><wizardMaster/><padsConfig/></state>"
                          "<state name=\"Two\" stageIndex=\"0\" stateIndex=\"2\"><wizards><wizard id=\"0\" %1=\"%3\"/>"
                          "</wizards><wizardMaster/><padsConfig/></state>"
                          "</states>")
        .arg(QLatin1String(kind), one, two);
  };
  const Case cases[] = {
      {"channel effect 6 on dimmers, white at two speeds",
       dimmers() + states("Dimmer",
                          QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixEffect=$wizEffectId=1$|$wizEffect_color=4294967295$"),
                          QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixSpeed=200,"
                                         "MatrixEffect=$wizEffectId=1$|$wizEffect_color=4294967295$")),
       [](const std::vector<uint8_t> &b) { return std::vector<int>{b[18], b[19]}; },
       {{255, 255}, {255, 255}}},
      {"pan/tilt effect 4, white, the two positions swapped",
       head() + states("PanTilt",
                       QStringLiteral("Solo=1,Off=0,EffectId=4,Smooth=0,PositionMatrix1=Down,PositionMatrix2=Up,"
                                      "MatrixEffect=$ptwizEffectId=1$|$ptwizEffect_color=4294967295$"),
                       QStringLiteral("Solo=1,Off=0,EffectId=4,Smooth=0,PositionMatrix1=Up,PositionMatrix2=Down,"
                                      "MatrixEffect=$ptwizEffectId=1$|$ptwizEffect_color=4294967295$")),
       [](const std::vector<uint8_t> &b) { return std::vector<int>{b[18] * 256 + b[19], b[20] * 256 + b[21]}; },
       {{50000, 60000}, {1000, 2000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskHarness desk;
    openCutList(desk, c.sections);
    TSceneListController &player = *desk.Main().SceneListPlayer;
    for (int go = 0; go < 4; ++go) {
      // The next step is made ahead while this one plays (the seconds between two GOs).
      desk.ProcessEvents(20);
      desk.Pool().Clear();
      player.GoForward(false, 0);
      desk.Tick(3);
      std::vector<std::vector<int>> sent;
      for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454))
        if (d.bytes.size() >= 22 && d.bytes[8] == 0x00 && d.bytes[9] == 0x50 && d.bytes[14] == 0 && d.bytes[15] == 0)
          sent.push_back(c.read(d.bytes));
      EXPECT_EQ(sent, (std::vector<std::vector<int>>(3, c.want[go % 2]))) << "step " << go;
    }
  }
}
