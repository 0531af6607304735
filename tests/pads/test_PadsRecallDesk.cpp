// Desk-level cases of the pads configuration a scene stores: what a show file may hold there
// (a channel list that is not a list of numbers, a lens far beyond the faders' range) is read,
// recalled by a click on the scene's button and played without freezing the desk or wrapping.
#include <gtest/gtest.h>


#include "mainwindow/MainClocks.h"
#include "clocks/classScheduler.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "pads/classPads.h"
#include "scenes/classState.h"

namespace {

QString dimmerScene(const char *name, int index, int level, const QString &padsConfig = {}) {
  return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><valuesManualDeviceKeyValueList>"
                        "<values><item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"%3\"/></values>"
                        "</valuesManualDeviceKeyValueList>%4</state>")
      .arg(QLatin1String(name))
      .arg(index)
      .arg(level)
      .arg(padsConfig);
}

}  // namespace

// Scene B's pad 0 stores the channel list "1,x": the open says once which scene, section and
// attribute held the bad item, and recalling B still completes: 200 on the wire, channel 1 in
// pad 0's list, the output processing and the central panel repainting, the scheduler running.
TEST(PadsRecallDesk, ABadChannelListIsToldAtOpenAndTheRecallCompletes) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices><states>") +
                   dimmerScene("A", 0, 50) +
                   dimmerScene("B", 1, 200,
                               QStringLiteral("<padsConfig><padConfig SelectedChannels=\"1,x\"/></padsConfig>")) +
                   QStringLiteral("</states>"));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(desk.Messages.errors.size(), 1) << desk.Messages.errors.join(u'\n').toStdString();
  const QString told = desk.Messages.errors.first();
  for (const char *part : {"B", "\"padsConfig\"", "\"SelectedChannels\"", "'x' is not a valid integer value"})
    EXPECT_TRUE(told.contains(QLatin1String(part))) << part << " not in: " << told.toStdString();
  const bool schedulerRan = main.Clocks && main.Clocks->Scheduler && main.Clocks->Scheduler->Running();

  DeskClickScene(main, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 50);
  DeskClickScene(main, 1);
  desk.Tick(2);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 1));
  EXPECT_EQ(desk.Channel(0, 1), 200);
  ASSERT_TRUE(main.Pads);
  EXPECT_EQ(main.Pads->Get(0)->SelectedChannels.Count(), 1);
  EXPECT_EQ(main.Pads->Get(0)->SelectedChannels.Count() > 0 ? main.Pads->Get(0)->SelectedChannels.Items()[0] : 0, 1);
  EXPECT_TRUE(main.wCanProcess);
  ASSERT_NE(main.centralWidget(), nullptr);
  EXPECT_TRUE(main.centralWidget()->updatesEnabled());
  if (main.Clocks && main.Clocks->Scheduler) {
    EXPECT_EQ(main.Clocks->Scheduler->Running(), schedulerRan);
  }
  EXPECT_EQ(desk.Messages.errors.size(), 1);  // told once, at the open

  // The saved show keeps the valid part of the list.
  ASSERT_TRUE(desk.Save());
  const QByteArray states = DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/desk.show"))), "states");
  EXPECT_TRUE(states.contains("SelectedChannels=\"1\"")) << states.toStdString();
  EXPECT_FALSE(states.contains("1,x"));
}

// Five heads on pan/tilt pad 0 with a lens of two thousand million and one point at coarse pan
// 127: the outer heads take the ends of the pan range on their own sides, as any large lens
// gives, and the saved show keeps the lens as it was stored.
TEST(PadsRecallDesk, AHugeLensSpreadsThePansWithoutWrapping) {
  QString heads;
  for (int h = 0; h < 5; ++h)
    heads += QStringLiteral("<device name=\"H%1\" StartChannel=\"%2\" ChannelCount=\"4\" PanAvailable=\"True\" "
                            "PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" FinePanAvailable=\"True\" "
                            "FinePanChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\"/>")
                 .arg(h + 1)
                 .arg(1 + 4 * h);
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices>") + heads +
                   QStringLiteral("</devices><pads><pad><points><point x1=\"32512\" y1=\"16384\"/></points></pad></pads>"
                                  "<states><state name=\"Fan\" stageIndex=\"0\" stateIndex=\"0\"><padsConfig>"
                                  "<padConfig Enabled=\"true\" PadKind=\"0\" SelectedDevices=\"H1,H2,H3,H4,H5\" "
                                  "Lens=\"2000000000\"/></padsConfig></state></states>"));
  TfrmMain &main = desk.Main();
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
  DeskClickScene(main, 0);
  desk.Tick(12);
  std::vector<int> pans;
  for (int h = 0; h < 5; ++h)
    pans.push_back(desk.Channel(0, 1 + 4 * h));
  EXPECT_EQ(pans, std::vector<int>({254, 254, 127, 1, 1}));
  EXPECT_EQ(desk.Channel(0, 2), 64);  // tilt

  ASSERT_TRUE(desk.Save());
  const QByteArray states = DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/desk.show"))), "states");
  EXPECT_TRUE(states.contains("Lens=\"2000000000\"")) << states.toStdString();
}
