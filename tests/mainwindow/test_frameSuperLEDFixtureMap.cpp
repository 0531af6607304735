// The LED generator's pseudo-fixture on the fixture map of the real desk: there exactly while the
// LED panel is shown (the panel's own setting, from the start on, through its menu item, after a
// show is opened and after the show set-up), and never on a cell an operator's fixture stands on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QTest>

#include <algorithm>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "common/QStringPrinter.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"

namespace {

// The pseudo-fixture as the map holds it; null when it is not on the map.
const TDevice *MapGenerator(TfrmMain &main) {
  const auto &list = main.DeviceSelector->Model().DeviceGridList();
  const auto it = std::find_if(list.begin(), list.end(), [](const TDevice *d) { return d->IsForSuperColor; });
  return it == list.end() ? nullptr : *it;
}

// The fixture on the map's cell (x, y), by name; empty for a free cell.
QString MapCell(TfrmMain &main, int x, int y) {
  const TDevice *d = main.DeviceSelector->Model().DeviceAt(x, y);
  return d ? d->DeviceName : QString();
}

void ToggleLedPanel(TfrmMain &main) {
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible"));
  ASSERT_NE(item, nullptr);
  item->trigger();
}

// A dimmer placed by the operator on the map's first cell.
const char *const FIRST_CELL_SHOW =
    "<devices><device name=\"Spot\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" gridx=\"0\" gridy=\"0\"/></devices>";

}  // namespace

TEST(DeskFixtureMapGenerator, FollowsTheLedPanelFromTheStartAndItsMenuItem) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.ShowSuperLEDPanel());
  // Before any action: the start set the map up while its window was not on screen yet.
  EXPECT_NE(MapGenerator(main), nullptr) << "the start leaves the generator off the map";
  ToggleLedPanel(main);
  EXPECT_FALSE(main.ShowSuperLEDPanel());
  EXPECT_EQ(MapGenerator(main), nullptr) << "the hidden panel's generator stays on the map";
  ToggleLedPanel(main);
  EXPECT_NE(MapGenerator(main), nullptr) << "the shown panel's generator is not back on the map";
}

TEST(DeskFixtureMapGenerator, AShowOpenedWithThePanelHiddenHasNoneUntilThePanelShows) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("showsuperledpanel=\"false\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  ASSERT_FALSE(main.ShowSuperLEDPanel());
  desk.OpenShowXml(QString::fromLatin1(FIRST_CELL_SHOW));
  EXPECT_EQ(MapGenerator(main), nullptr);
  EXPECT_EQ(MapCell(main, 0, 0), QStringLiteral("Spot"));
  ToggleLedPanel(main);
  ASSERT_NE(MapGenerator(main), nullptr);
  EXPECT_EQ(MapCell(main, 0, 0), QStringLiteral("Spot")) << "the generator pushed the operator's fixture aside";
}

// The generator's own cell is the first one too: the fixture keeps it when the show opens and when
// the show set-up closes with OK, and the generator takes a free cell.
TEST(DeskFixtureMapGenerator, AFixtureOnTheFirstCellKeepsItThroughTheShowSetUp) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromLatin1(FIRST_CELL_SHOW));
  TfrmMain &main = desk.Main();
  EXPECT_EQ(MapCell(main, 0, 0), QStringLiteral("Spot"));
  ASSERT_NE(MapGenerator(main), nullptr);

  bool shown = false;
  whenShown<TfrmShowSetUp>([&shown](TfrmShowSetUp *window) {
    shown = true;
    QTest::mouseClick(window->btOk, Qt::LeftButton);
  });
  auto *show = main.findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  show->click();
  ASSERT_TRUE(shown);
  EXPECT_EQ(MapCell(main, 0, 0), QStringLiteral("Spot"));
  const TDevice *spot = main.Devices->GetDevice(QStringLiteral("Spot"));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(std::make_pair(spot->gridx, spot->gridy), std::make_pair(0, 0));
  const TDevice *generator = MapGenerator(main);
  ASSERT_NE(generator, nullptr);
  EXPECT_NE(std::make_pair(generator->gridx, generator->gridy), std::make_pair(0, 0));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
