// Desk-level cases of the pan/tilt and macro wizards: the real main window offscreen runs them in
// the edit-DMX source, sends their 16-bit positions and macro values as ArtDmx, takes the master
// pan/tilt faders through its command dispatcher, empties the base-position override every tick
// and moves the heads when a show brings new named positions; tshark decodes one datagram.
#include <gtest/gtest.h>

#include <set>

#include "common/DeskHarness.h"
#include "interfaces/ArtNetPublic.h"
#include "WizardDeskTestUtil.h"
#include "common/ChildProcesses.h"
#include "mainwindow/frMain.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"

namespace {
// A moving head on channels 1..5 (pan, fine pan, tilt, fine tilt, dimmer) in wizard group 0 and
// a fog machine at channel 101 in group 1 with two macros on its first channel.
const char *const FIXTURES =
    "<devices>"
    "<device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" WizardGroup=\"0\" PanAvailable=\"True\" "
    "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\"/>"
    "<device name=\"Fog\" StartChannel=\"101\" ChannelCount=\"2\" WizardGroup=\"1\">"
    "<macros><macro macroname=\"Low\"><items><item channel=\"1\" value=\"40\"/></items></macro>"
    "<macro macroname=\"High\"><items><item channel=\"1\" value=\"220\"/><item channel=\"2\" value=\"9\"/></items>"
    "</macro></macros></device>"
    "</devices>";

const char *const POSITIONS =
    "<wizardpositions><positions name=\"Low spot\"><position fixtureName=\"Head_1\" x=\"1000\" y=\"2000\"/>"
    "</positions></wizardpositions>";

int word(const TDeskHarness &desk, int coarse) { return desk.Channel(0, coarse) * 256 + desk.Channel(0, coarse + 1); }

struct TOverridesOff {
  ~TOverridesOff() {
    ResetMasterPanTiltSpeedZoom();
    WizardBasePositionOverride.Clear();
  }
};

void loadPanTilt(TDeskHarness &desk, const QString &text) {
  TWizardConfigs scene;
  scene.Get(0).WizardParameterPanTilt = text;
  desk.Main().WizardController->LoadConfigurations(scene, TWizardConfig());
}
}  // namespace

namespace {

// A circle pattern's first two points on the heads; the first ArtDmx of universe 0 that carries
// the first point's coarse and fine bytes.
void runCircle(TDeskHarness &desk, std::vector<uint8_t> &datagram) {
  desk.OpenShowXml(QString::fromUtf8(FIXTURES), QStringLiteral("circle.show"));
  loadPanTilt(desk, QStringLiteral("Solo=1,Off=0,EffectId=0,Speed=3,Smooth=1,UsePair=1,Zoom=100,PatternName=Circle"));
  desk.Tick();
  EXPECT_EQ(word(desk, 1), 32639);
  EXPECT_EQ(word(desk, 3), 32639 + 10240) << "the circle's first point, (0, 10000)";
  desk.Tick(4);
  EXPECT_EQ(word(desk, 1), 32639 - 3500 * 8192 / 10000) << "the second point (-3500, 9000)";
  EXPECT_EQ(word(desk, 3), 32639 + 9000 * 10240 / 10000);
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort))
    if (d.bytes.size() > 22 && d.bytes[14] == 0 && d.bytes[15] == 0 && d.bytes[18] == 0x7F && d.bytes[20] == 0xA7) {
      datagram = d.bytes;
      break;
    }
  ASSERT_FALSE(datagram.empty()) << "an ArtDmx of universe 0 with the first point";
}

}  // namespace

TEST(PanTiltWizardDesk, ACircleGoesOutAsCoarseAndFinePanTilt) {
  TOverridesOff restore;
  TDeskHarness desk;
  std::vector<uint8_t> datagram;
  ASSERT_NO_FATAL_FAILURE(runCircle(desk, datagram));
  ExpectArtDmxDataBegins(datagram, QStringLiteral("7f7fa77f"));  // pan 32639, tilt 42879
}

// tshark on the loopback decodes the first datagram: coarse and fine bytes of the first point
// (skipped where it cannot capture there).
TEST(PanTiltWizardDesk, TsharkDecodesTheCirclesFirstPoint) {
  TOverridesOff restore;
  TDeskHarness desk;
  std::vector<uint8_t> datagram;
  ASSERT_NO_FATAL_FAILURE(runCircle(desk, datagram));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  ExpectTsharkDecodesArtDmx(datagram, QStringLiteral("7f7fa77f"));
}

TEST(PanTiltWizardDesk, MasterFadersOverrideSpeedAndZoomThroughTheDispatcher) {
  TOverridesOff restore;
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(FIXTURES), QStringLiteral("faders.show"));
  struct Case {
    const char *code;
    int value, speed, zoom;
  } cases[] = {
      {"WF01", 0, 0, 0}, {"WF01", 255, 1, 0}, {"WF01", 128, 124, 0}, {"WF02", 128, 124, 175}, {"WF02", 0, 124, 0},
  };
  for (const Case &c : cases) {
    desk.Main().OnExternalCommand(QString::fromLatin1(c.code), c.value, 0, 99, 0);
    EXPECT_EQ(WizardMasterSpeedOverride.load(), c.speed) << c.code << " " << c.value;
    EXPECT_EQ(WizardMasterZoomOverride.load(), c.zoom) << c.code << " " << c.value;
  }

  // A zoom override of half the size on a parameter with its own zoom of 120.
  loadPanTilt(desk, QStringLiteral("Solo=1,Off=0,EffectId=0,Speed=3,Smooth=0,Zoom=120,Patterns=$10000|0$"));
  desk.Main().OnExternalCommand(QStringLiteral("WF02"), 37, 0, 99, 0);  // 350 x 37 div 255 = 50
  desk.Tick(2);
  EXPECT_EQ(word(desk, 1), 32639 + 4096);
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(WizardMasterZoomOverride.load(), 0) << "a new show starts without overrides";
}

TEST(PanTiltWizardDesk, BasePositionsComeFromTheShowAndTheOverrideLastsOneTick) {
  TOverridesOff restore;
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(FIXTURES), QStringLiteral("first.show"));
  loadPanTilt(desk, QStringLiteral("Solo=1,Off=0,EffectId=0,Speed=3,Smooth=0,Zoom=100,Patterns=$0|0$,"
                                   "BasePositionName=Low~spot"));
  desk.Tick();
  EXPECT_EQ(word(desk, 1), 32639) << "the show has no such position yet: the centre";

  // The positions of a show that is opened reach the running wizards.
  desk.OpenShowXml(QString::fromUtf8(FIXTURES) + QString::fromUtf8(POSITIONS), QStringLiteral("second.show"));
  loadPanTilt(desk, QStringLiteral("Solo=1,Off=0,EffectId=0,Speed=3,Smooth=0,Zoom=100,Patterns=$0|0$,"
                                   "BasePositionName=Low~spot"));
  desk.Tick();
  EXPECT_EQ(word(desk, 1), 1000);
  EXPECT_EQ(word(desk, 3), 2000);
  EXPECT_TRUE(desk.Main().WizardController->IsPositionUsedInParam(
      desk.Main().WizardFixturePositionsList->GetPositions(QStringLiteral("Low spot"))));

  // An override that no live function renews is gone with the next tick.
  WizardBasePositionOverride.Set(ALL_CENTER_POSITION_NAME);
  desk.Tick();
  EXPECT_EQ(WizardBasePositionOverride.Get(), nullptr);
  EXPECT_EQ(word(desk, 1), 1000);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(PanTiltWizardDesk, AMacroListStepsOnTheFixturesChannels) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(FIXTURES), QStringLiteral("macro.show"));
  TWizardConfigs scene;
  scene.Get(1).WizardParameterMacro = QStringLiteral("List=Low|High|Missing,Solo=1,Off=0,Speed=0");
  desk.Main().WizardController->LoadConfigurations(scene, TWizardConfig());
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    desk.Tick();
    seen.emplace_back(desk.Channel(0, 101), desk.Channel(0, 102));
  }
  // Every cycle a step: High, then a name the fixture lacks (nothing written), then Low.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{220, 9}, {0, 0}, {40, 0}, {220, 9}}));

  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/macro.show"))));
  TWizardConfigs saved;
  TWizardConfig master;
  desk.Main().WizardController->SaveConfigurations(saved, master);
  EXPECT_TRUE(saved.Get(1).WizardParameterMacro.startsWith(QStringLiteral("List=Low|High|Missing,Speed=0,Solo=1,Off=0")))
      << saved.Get(1).WizardParameterMacro.toStdString();
}

namespace {
// Two heads (pan, fine, tilt, fine) in group 0 on channels 1..4 and 11..14, side by side on the LED
// canvas, with two named positions.
QString matrixHeads() {
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= 2; ++i)
    xml += QStringLiteral("<device name=\"Head_%1\" StartChannel=\"%2\" ChannelCount=\"5\" WizardGroup=\"0\" "
                          "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" "
                          "TiltAvailable=\"True\" TiltChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" "
                          "DimmerAvailable=\"True\" DimmerChannel=\"5\"/>")
               .arg(i)
               .arg(10 * (i - 1) + 1);
  return xml + QStringLiteral(
                   "</devices><ledFramesConfig>"
                   "<ledFrameConfig posX=\"0\" posY=\"0\" active=\"false\" ledFrameName=\"Head_1\"/>"
                   "<ledFrameConfig posX=\"1\" posY=\"0\" active=\"false\" ledFrameName=\"Head_2\"/>"
                   "</ledFramesConfig><wizardpositions>"
                   "<positions name=\"Down\"><position fixtureName=\"Head_1\" x=\"1000\" y=\"2000\"/>"
                   "<position fixtureName=\"Head_2\" x=\"1000\" y=\"2000\"/></positions>"
                   "<positions name=\"Up\"><position fixtureName=\"Head_1\" x=\"50000\" y=\"60000\"/>"
                   "<position fixtureName=\"Head_2\" x=\"50000\" y=\"60000\"/></positions>"
                   "</wizardpositions>");
}
}  // namespace

TEST(PanTiltWizardDesk, TheMatrixEffectPutsHeadsBetweenTwoPositionsByTheirPixels) {
  TOverridesOff restore;
  TDeskHarness desk;
  desk.OpenShowXml(matrixHeads(), QStringLiteral("matrix.show"));
  const QString head = QStringLiteral("Solo=1,Off=0,EffectId=4,Smooth=0,PositionMatrix1=Down,PositionMatrix2=Up,");
  struct Case {
    const char *name;
    const char *effect;
    std::vector<int> want; // pan, tilt of both heads
  } cases[] = {
      {"white: the second position", "$ptwizEffectId=1$|$ptwizEffect_color=4294967295$", {50000, 60000, 50000, 60000}},
      {"black: the first position", "$ptwizEffectId=1$|$ptwizEffect_color=4278190080$", {1000, 2000, 1000, 2000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    loadPanTilt(desk, head + QStringLiteral("MatrixEffect=") + QLatin1String(c.effect));
    desk.Tick(3);
    EXPECT_EQ((std::vector<int>{word(desk, 1), word(desk, 3), word(desk, 11), word(desk, 13)}), c.want);
  }
  // A chessboard of one-pixel squares: one head up, the other down.
  loadPanTilt(desk, head + QStringLiteral("MatrixEffect=$ptwizEffectId=13$|$ptwizSize=1$|$ptwizChange_time=100000$|"
                                          "$ptwizColor_source=0$|$ptwizEffect_color=4294967295$|"
                                          "$ptwizColor_2=4278190080$"));
  desk.Tick(3);
  const std::set<int> pans{word(desk, 1), word(desk, 11)};
  EXPECT_EQ(pans, (std::set<int>{1000, 50000}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
