// The wizard area in the running desk: the Wiz button shows the master wizard's rows, a dimmer
// preset clicked there (or sent as "SF11") runs the master's dimmer on the wire, and the preset
// lists save and reopen unchanged. Shown, the wizard panel stands in the room of the fixture map
// and the parameter column, and the scene buttons and F1..F12 keep their width.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QSize>
#include <QTest>

#include <chrono>

#include <vector>

#include "common/DeskHarness.h"
#include "common/WaitUntil.h"
#include "mainwindow/frMain.h"
#include "ui/classButtonContainer.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

const char *const SHOW =
    "<devices>"
    "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
    "WizardGroup=\"0\"/>"
    "</devices>"
    "<wizardparameters><strobe/>"
    "<dimmer><item name=\"Full On\" image=\"\" params=\"EffectId=0,ValueOn=255,Speed=25\"/>"
    "<item name=\"Half\" image=\"\" params=\"EffectId=0,ValueOn=128,Speed=25\"/></dimmer>"
    "<color><item name=\"Warm\" image=\"\" params=\"ColorList=Red|Amber\"/></color>"
    "<panTilt/><gobo/><dimmers/><prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/><special/><special2/>"
    "<special3/><special4/><special5/><special6/><macro/></wizardparameters>";

}  // namespace

TEST(WizardAreaDesk, TheWizButtonShowsTheMastersRowsAndAPresetRunsOnTheWire) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(DeskShowXml(QString::fromUtf8(SHOW)));
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.WizardArea, nullptr);
  TfrmWizardByGroup *view = main.WizardArea->View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Wizard(), main.WizardController->MasterWizard.get());
  EXPECT_FALSE(main.WizardArea->isVisibleTo(&main));

  auto *wiz = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
  ASSERT_NE(wiz, nullptr);
  wiz->click();
  EXPECT_TRUE(main.WizardArea->isVisibleTo(&main));
  EXPECT_TRUE(view->frameWizardParameterDimmer->isVisibleTo(view));
  EXPECT_FALSE(view->frameWizardParameterPanTilt->isVisibleTo(view));

  // Group 1's dimmer follows the master; the master's dimmer runs the clicked preset.
  TWizardParameterChannel &group = *main.WizardController->GetWizard(0)->WizardParameterDimmer;
  group.SetSolo(false);
  TWizardParameterChannel &master = *main.WizardController->MasterWizard->WizardParameterDimmer;
  view->frameWizardParameterDimmer->ButtonContainerLeftClick(0);
  EXPECT_FALSE(master.Off());
  EXPECT_EQ(master.SelectedName(), QStringLiteral("Full On"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 255);

  // The same through the command dispatcher: "SF11" with the second preset's step.
  main.OnExternalCommand(QStringLiteral("SF11"), 200, 0, 0, 0);
  EXPECT_EQ(master.SelectedName(), QStringLiteral("Half"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 128);

  // Another view of the pad column ends the wizard view.
  main.findChild<QAbstractButton *>(QStringLiteral("btPadEdit"))->click();
  EXPECT_FALSE(main.WizardArea->isVisibleTo(&main));

  // The preset lists save and reopen byte for byte.
  ASSERT_TRUE(desk.Save());
  const QByteArray first = DeskSection(DeskReadFile(path), "wizardparameters");
  ASSERT_TRUE(first.contains("Full On"));
  ASSERT_TRUE(desk.OpenShow(path));
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(DeskSection(DeskReadFile(path), "wizardparameters"), first);
}

namespace {

// A control's place on the screen.
QRect OnScreen(const QWidget &w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

// The widths of a grid's buttons, as the grid places them.
std::vector<int> CellWidths(const TButtonContainer &grid) {
  std::vector<int> widths;
  const TButtonGridGeometry g = grid.Geometry();
  for (int x = 0; x < grid.Cols(); ++x)
    widths.push_back(g.CellRect(x, 0).width());
  return widths;
}

// What the window shows at a point of the screen (the offscreen screen is smaller than the
// window, so the window itself is asked).
QWidget *ShownAt(TfrmMain &main, const QPoint &global) { return main.childAt(main.mapFromGlobal(global)); }

// Clicks a button of the main window at its centre, where nothing covers it, and lets the window
// lay itself out.
void ClickAtItsPlace(TDeskHarness &desk, TfrmMain &main, const char *name) {
  auto *b = main.findChild<QAbstractButton *>(QLatin1String(name));
  ASSERT_TRUE(b && b->isVisible()) << name;
  ASSERT_EQ(ShownAt(main, b->mapToGlobal(b->rect().center())), b) << name << " is covered";
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
  for (int round = 0; round < 3; ++round)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  desk.ProcessEvents();
}

}  // namespace

// On a small screen (the inside of a framed 1024 x 600 window) and on larger ones, from each view
// of the pad column: "Wiz" hides the fixture map and the parameter column and the wizard panel
// takes their room; the scene buttons and F1..F12 keep their widths, nothing covers them, and the
// edit column keeps blackout and freeze. The view's own button brings the map and the column
// back, and every grid stands where it stood.
TEST(WizardAreaDesk, TheWizardPanelTakesTheRoomOfTheMapAndTheParameterColumnAndTheScenesKeepTheirWidth) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("showPADs=\"true\""));
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(SHOW)));
  TfrmMain &main = desk.Main();
  main.show();
  // The window takes its first place (it waits above the screen until then) before it is clicked.
  ASSERT_TRUE(WaitUntil([&main] { return main.frameGeometry().top() > -1000; }, std::chrono::seconds(30),
                        "the main window to take its place", TWaitBy::RunningEvents));
  QWidget *map = main.findChild<QWidget *>(QStringLiteral("pnlDeviceList"));
  QWidget *parameters = main.findChild<QWidget *>(QStringLiteral("pnlParameters"));
  ASSERT_TRUE(map && parameters && main.WizardArea);
  TButtonContainer &scenes = *main.wButtonContainerScenes;
  TButtonContainer &keys = *main.wButtonContainerExtraFunction;
  // The views of the pad column the wizard view is opened from and left for again.
  const char *const views[] = {"btPadEdit", "btWizC", "btPad1"};
  for (const QSize size : {QSize(1020, 570), QSize(1280, 800), QSize(1920, 1080)}) {
    main.showNormal();
    main.resize(size);
    for (const char *view : views) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " from " << view);
      ClickAtItsPlace(desk, main, view);
      ASSERT_FALSE(main.WizardViewShown());
      ASSERT_TRUE(map->isVisible() && parameters->isVisible());
      const QRect scenesBefore = OnScreen(scenes), keysBefore = OnScreen(keys);
      const std::vector<int> sceneCells = CellWidths(scenes), keyCells = CellWidths(keys);
      const int room = map->width() + parameters->width();

      ClickAtItsPlace(desk, main, "btWizard");
      ASSERT_TRUE(main.WizardViewShown());
      EXPECT_FALSE(map->isVisible());
      EXPECT_FALSE(parameters->isVisible());
      EXPECT_TRUE(main.WizardArea->isVisible());
      EXPECT_GE(main.WizardArea->width(), room);
      for (const auto &[grid, before, cells] :
           {std::tuple{&scenes, scenesBefore, sceneCells}, std::tuple{&keys, keysBefore, keyCells}}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const std::vector<int> now = CellWidths(*grid);
        EXPECT_EQ(grid->width(), before.width());
        EXPECT_EQ(now, cells);
        EXPECT_EQ(grid->height(), before.height());
        for (int x = 0; x < grid->Cols(); ++x)
          EXPECT_EQ(ShownAt(main, grid->GetScreenCenterPosition(x, 0)), grid) << "button " << x << " is covered";
      }
      for (const char *shown : {"btBlackout", "btFreeze"})
        EXPECT_TRUE(main.findChild<QWidget *>(QLatin1String(shown))->isVisible()) << shown;
      for (const char *hidden : {"btZoomIn", "btZoomOut", "btZoomFit", "btWSeq"})
        EXPECT_FALSE(main.findChild<QWidget *>(QLatin1String(hidden))->isVisible()) << hidden;

      ClickAtItsPlace(desk, main, view);
      EXPECT_FALSE(main.WizardViewShown());
      EXPECT_FALSE(main.WizardArea->isVisible());
      EXPECT_TRUE(map->isVisible() && parameters->isVisible());
      EXPECT_TRUE(main.findChild<QWidget *>(QStringLiteral("btZoomIn"))->isVisible());
      EXPECT_EQ(OnScreen(scenes), scenesBefore);
      EXPECT_EQ(OnScreen(keys), keysBefore);
    }
  }
}
