// Desk-level cases of the wizard controller: the real main window offscreen keeps the group
// names and named positions of a show, runs the wizards in every tick of the edit-DMX source and
// sends what they write as ArtDmx; tshark decodes one of those datagrams on the loopback.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "common/DeskChase.h"
#include "common/DeskHarness.h"
#include "WizardDeskTestUtil.h"
#include "common/ChildProcesses.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "mainwindow/frMain.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/classDevices.h"
#include "wizards/classWizardController.h"
#include "engine/classWizardPosition.h"

namespace {
// Four dimmers on channels 1..4 in wizard group 0, a fifth in group 2.
QString controllerFixtures() {
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= 5; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"%2\"/>")
               .arg(i)
               .arg(i <= 4 ? 0 : 2);
  return xml + QStringLiteral("</devices>");
}

const char *const SECTIONS =
    "<wizardgroupnames wizardgroup0=\"Front &amp; &quot;wash&quot;\" wizardgroupzoomx0=\"150\" "
    "wizardgroupzoomy0=\"80\" wizardgroup2=\"Back\" wizardgroupzoomx2=\"900\"/>"
    "<wizardpositions>"
    "<positions name=\"Stage\"><position fixtureName=\"Dim_1\" x=\"1000\" y=\"70000\"/>"
    "<position fixtureName=\"Dim_2\" x=\"65535\" y=\"0\"/></positions>"
    "<positions name=\"*Reserved\"><position fixtureName=\"Dim_1\" x=\"1\" y=\"1\"/></positions>"
    "</wizardpositions>";

QByteArray section(const QString &file, const char *name) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QByteArray all = f.readAll();
  const QByteArray open = QByteArray("<") + name, close = QByteArray("</") + name + ">";
  const qsizetype from = all.indexOf(open);
  if (from < 0)
    return {};
  // A section without children closes itself.
  const qsizetype selfClose = all.indexOf("/>", from);
  const qsizetype to = all.indexOf(close, from);
  if (to < 0 || (selfClose >= 0 && selfClose < all.indexOf('>', from) + 1))
    return all.mid(from, selfClose + 2 - from);
  return all.mid(from, to + close.size() - from);
}

// The dimmer levels of channels 1..4 as last sent on universe 0.
std::vector<int> levels(const TDeskHarness &desk) {
  std::vector<int> v;
  for (int ch = 1; ch <= 4; ++ch)
    v.push_back(desk.Channel(0, ch));
  return v;
}
}  // namespace

TEST(WizardControllerDesk, GroupNamesAndPositionsSurviveASave) {
  TDeskHarness desk;
  desk.OpenShowXml(controllerFixtures() + QString::fromUtf8(SECTIONS), QStringLiteral("wizards.show"));
  TWizardController &wizards = *desk.Main().WizardController;
  EXPECT_EQ(wizards.GetDisplayName(0), "1 - Front & \"wash\"");
  EXPECT_EQ(wizards.GetWizard(2)->ZoomX(), 200) << "clamped";
  const TDevice *dim1 = desk.Main().Devices->GetDevice(QStringLiteral("Dim_1"));
  ASSERT_NE(dim1, nullptr);
  EXPECT_EQ(dim1->GetWizardZoomX(), 150) << "the fixtures took their group's zoom";
  EXPECT_EQ(dim1->GetWizardZoomY(), 80);
  const TWizardFixturePositionsList &positions = *desk.Main().WizardFixturePositionsList;
  ASSERT_EQ(positions.Count(), 2);
  EXPECT_EQ(positions.Get(0)->Name, "Stage");
  EXPECT_EQ(positions.Get(1)->Name, "* All center") << "the reserved name dropped, the centre appended";
  EXPECT_EQ(positions.Get(0)->Get(0).Y, 70000 % 65536);

  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/first.show"))));
  const QByteArray names = section(desk.Path(QStringLiteral("shows/first.show")), "wizardgroupnames");
  const QByteArray placed = section(desk.Path(QStringLiteral("shows/first.show")), "wizardpositions");
  ASSERT_FALSE(names.isEmpty());
  ASSERT_FALSE(placed.isEmpty());
  EXPECT_EQ(names.count(" wizardgroup"), 60);
  EXPECT_FALSE(placed.contains("Reserved"));
  desk.OpenShow(desk.Path(QStringLiteral("shows/first.show")));
  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/second.show"))));
  EXPECT_EQ(section(desk.Path(QStringLiteral("shows/second.show")), "wizardgroupnames"), names);
  EXPECT_EQ(section(desk.Path(QStringLiteral("shows/second.show")), "wizardpositions"), placed);

  // Renaming a fixture reaches the positions and the wizards that select it by name.
  wizards.GetWizard(1)->SetExecuteFor(dsDevice);
  wizards.GetWizard(1)->SetSelectedFixturesCommaList(QStringLiteral("Dim_1,Dim_3"));
  desk.Main().DeviceRenamed(QStringLiteral("Dim_1"), QStringLiteral("Spot"));
  uint16_t x = 0, y = 0;
  EXPECT_TRUE(positions.Get(0)->GetPosition(QStringLiteral("Spot"), x, y));
  EXPECT_EQ(wizards.GetWizard(1)->GetSelectedFixturesCommaList(), "Spot,Dim_3");

  // The wizards' matrix size follows the show's LED canvas.
  EXPECT_EQ(wizards.GetWizard(3)->MatrixWidth(), 20);
  desk.OpenShowXml(DeskShowXml(controllerFixtures(), QStringLiteral("ledgeneratorwidth=\"64\" ledgeneratorheight=\"32\"")),
                   QStringLiteral("canvas.show"));
  EXPECT_EQ(wizards.GetWizard(3)->MatrixWidth(), 64);
  EXPECT_EQ(wizards.MasterWizard->MatrixHeight(), 32);

  // A new show: only the centre, no names.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(positions.Count(), 1);
  EXPECT_EQ(wizards.GetDisplayName(0), "1");
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

namespace {

// Group 0's dimmer chasing in blocks of one on and one off, as a scene load gives it, run until the
// blocks swapped a few times: the desk's last ArtDmx of universe 0 and the data it must begin with.
void runGroupDimmerChase(TDeskHarness &desk, std::vector<uint8_t> &datagram, QString &want) {
  desk.OpenShowXml(controllerFixtures(), QStringLiteral("chase.show"));
  desk.Tick();
  EXPECT_EQ(levels(desk), std::vector<int>({0, 0, 0, 0})) << "no wizard on";

  constexpr int SPEED = 3;
  TWizardConfigs scene;
  scene.Get(0).WizardParameterDimmer =
      QStringLiteral("Solo=1,Off=0,EffectId=1,Speed=%1,AlternateCountOn=1,AlternateCountOff=1,ValueOn=255,ValueOff=0")
          .arg(SPEED);
  desk.Main().WizardController->LoadConfigurations(scene, TWizardConfig());

  const std::vector<int> a{255, 0, 255, 0}, b{0, 255, 0, 255};
  // Every speed + 1 ticks the blocks swap.
  std::vector<int> last;
  ASSERT_NO_FATAL_FAILURE(ExpectChaseSwapsEvery(desk, a, b, SPEED + 1, last));
  EXPECT_EQ(desk.Channel(0, 5), 0) << "group 2 is not in the chase";
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort))
    if (d.bytes.size() > 18 && d.bytes[14] == 0 && d.bytes[15] == 0)  // Port-Address 0
      datagram = d.bytes;
  want = last == a ? QStringLiteral("ff00ff0000") : QStringLiteral("00ff00ff00");
}

}  // namespace

TEST(WizardControllerDesk, AGroupDimmerChaseGoesOutAsArtDmx) {
  TDeskHarness desk;
  std::vector<uint8_t> datagram;
  QString want;
  ASSERT_NO_FATAL_FAILURE(runGroupDimmerChase(desk, datagram, want));
  // The two blocks side by side in the datagram's DMX data.
  ExpectArtDmxDataBegins(datagram, want);
}

// tshark on the loopback decodes the same datagram (skipped where it cannot capture there).
TEST(WizardControllerDesk, TsharkDecodesAGroupDimmerChase) {
  TDeskHarness desk;
  std::vector<uint8_t> datagram;
  QString want;
  ASSERT_NO_FATAL_FAILURE(runGroupDimmerChase(desk, datagram, want));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  ExpectTsharkDecodesArtDmx(datagram, want);
}

TEST(WizardControllerDesk, SoloChangesWhileTicksRun) {
  TDeskHarness desk;
  desk.OpenShowXml(controllerFixtures(), QStringLiteral("solo.show"));
  TWizardController &wizards = *desk.Main().WizardController;
  TWizardConfigs scene;
  scene.Get(0).WizardParameterDimmer = QStringLiteral("Solo=1,Off=0,EffectId=0,ValueOn=100");
  TWizardConfig master;
  master.WizardParameterDimmer = QStringLiteral("Solo=1,Off=0,EffectId=0,ValueOn=200");
  wizards.LoadConfigurations(scene, master);

  // A binding flips group 0 between solo and master while the output thread ticks: the master's
  // fixture list is rebuilt only while no tick computes.
  std::atomic<bool> stop{false};
  std::thread ticks([&] {
    while (!stop.load()) {
      desk.TickOutput(1);
      // A timer's gap between ticks (a pause waits for a tick to end, not for the ticks to stop).
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (int i = 0; i < 100; ++i)
    wizards.SetDimmerMasterSolo(0, i % 2 == 0);
  stop = true;
  ticks.join();
  EXPECT_FALSE(wizards.IsDimmerMaster(0)) << "the last change made it solo again";
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 100);
  wizards.SetDimmerMasterSolo(0, true);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 200) << "the master drives the group";
  EXPECT_EQ(desk.Channel(0, 5), 0) << "group 2 has no dimmer wizard on";
}

TEST(WizardControllerDesk, AChannelWizardInMatrixModeDrawsItsEffectOnTheDimmers) {
  TDeskHarness desk;
  desk.OpenShowXml(controllerFixtures(), QStringLiteral("matrix.show"));
  TWizardController &wizards = *desk.Main().WizardController;
  // Group 0's dimmers from a white fixed-colour LED effect; the fifth dimmer is in another group.
  TWizardConfigs scene;
  scene.Get(0).Text(wckDimmer) =
      QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixEffect=$wizEffectId=1$|$wizEffect_color=4294967295$");
  wizards.LoadConfigurations(scene, TWizardConfig());
  desk.Tick(3);
  EXPECT_EQ(desk.Channels(0, 5), (std::vector<int>{255, 255, 255, 255, 0}));

  // Black effect with on/off values: the off value.
  scene.Get(0).Text(wckDimmer) = QStringLiteral(
      "Solo=1,Off=0,EffectId=6,MatrixVal=1,ValueOn=200,ValueOff=30,MatrixEffect=$wizEffectId=1$|$wizEffect_color=0$");
  wizards.LoadConfigurations(scene, TWizardConfig());
  desk.Tick(3);
  EXPECT_EQ(desk.Channels(0, 4), (std::vector<int>{30, 30, 30, 30}));

  // The effect's text comes back from the container and plays the same when read again.
  TWizardConfigs saved;
  TWizardConfig master;
  wizards.SaveConfigurations(saved, master);
  QString text = saved.Get(0).Text(wckDimmer);
  EXPECT_TRUE(text.contains(QStringLiteral("MatrixEffect=$wizEffectId=1$|"))) << text.toStdString();
  scene.Get(0).Text(wckDimmer) = text.replace(QStringLiteral("ValueOff=30"), QStringLiteral("ValueOff=40"));
  wizards.LoadConfigurations(scene, TWizardConfig());
  desk.Tick(3);
  EXPECT_EQ(desk.Channels(0, 4), (std::vector<int>{40, 40, 40, 40}));

  // The dimmers laid two by two on the canvas under a chessboard of one-pixel squares: two lit.
  for (int i = 0; i < 4; ++i) {
    TLedFrame *frame = desk.Main().LedFramesGlobal->GetFrame(QStringLiteral("Dim_%1").arg(i + 1));
    ASSERT_NE(frame, nullptr);
    frame->PosX = i % 2;
    frame->PosY = i / 2;
  }
  scene.Get(0).Text(wckDimmer) =
      QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixEffect=$wizEffectId=13$|$wizSize=1$|$wizChange_time=100000$|"
                     "$wizColor_source=0$|$wizEffect_color=4294967295$|$wizColor_2=4278190080$");
  wizards.LoadConfigurations(scene, TWizardConfig());
  desk.Tick(3);
  const std::vector<int> board = desk.Channels(0, 4);
  EXPECT_EQ(std::count(board.begin(), board.end(), 255), 2);
  EXPECT_EQ(std::count(board.begin(), board.end(), 0), 2);
  EXPECT_EQ(board[0], board[3]) << "the diagonal squares match";

  // Effect texts the slot cannot play write nothing, never stop the tick, and an id it has no
  // effect for keeps its items for the next save.
  struct BadText {
    const char *text;
    bool keptWhole;
  } bad[] = {{"$wizEffectId=77$|$wizSpeed=5$", true},
             {"$wizEffectId=26$", true},
             {"$wizEffectId=1$|$wizPosResWidth=-99999$", false},
             {"$wizEffectId=x$", false}};
  for (const BadText &b : bad) {
    SCOPED_TRACE(b.text);
    scene.Get(0).Text(wckDimmer) = QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixEffect=") + QLatin1String(b.text);
    wizards.LoadConfigurations(scene, TWizardConfig());
    desk.Tick(2);
    TWizardConfigs kept;
    wizards.SaveConfigurations(kept, master);
    const QString text = kept.Get(0).Text(wckDimmer);
    if (b.keptWhole) {
      EXPECT_TRUE(text.contains(QLatin1String(b.text))) << text.toStdString();
    }
  }
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
