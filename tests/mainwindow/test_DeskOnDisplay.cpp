// The desk as an operator meets it on a display: the scene buttons and F1..F12 where a pointer
// clicks them at common screen sizes, scenes stored where the right click asked, a restarted
// window whose menu bar can be reached, and modal dialogs above the floating windows.
//
// The OnDisplay cases run offscreen with the suite, and once more under a real X server with a
// window manager (DeskOnXServer starts them there), where window placement and stacking are the
// window system's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "common/XServerRun.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "common/ScreenPointer.h"
#include "interfaces/frDMXSignal.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "model/classDevice.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frSaveScene.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "common/ChildProcesses.h"
#include "scenes/frSceneList.h"
#include "ui/sEdit.h"

namespace {

// Dim_1 on channel 1 with scenes on buttons 1 (A) and 3 (D), and F3 switching channel 9 to 90.
QString ButtonsShow() {
  return DeskShowXml(
      DeskDimmerScenes({{"First", 0, 0, 40}, {"Third", 0, 2, 123}}) +
      QStringLiteral("<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages>"
                     "<page name=\"Page 1\" onlyOne=\"false\"/></pages>"
                     "<extraFunction functionType=\"0\"/><extraFunction functionType=\"0\"/>"
                     "<extraFunction functionType=\"1\" name=\"Nine\" activeWhilePressed=\"false\">"
                     "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"9\" value=\"90\"/>"
                     "</items></macro></extraFunctionManualValue></extraFunction></extraFunctionsMainWindow>"));
}

// The screen centre of a grid's button x, as the grid itself places it.
QPoint ButtonCentre(const TButtonContainer &grid, int x) { return grid.GetScreenCenterPosition(x, 0); }

// Whether an operator can reach the window's title bar and the bar of commands under it ("Open
// show file", Options): the frame's top lies on the screen's work area, and each of those
// buttons shows whole on it, with nothing over it.
::testing::AssertionResult CommandBarReachable(TfrmMain &main) {
  const QScreen *screen = main.screen();
  if (!screen)
    return ::testing::AssertionFailure() << "no screen";
  const QRect area = screen->availableGeometry();
  const QRect frame = main.frameGeometry();
  if (frame.top() < area.top() || frame.left() < area.left())
    return ::testing::AssertionFailure() << "frame at " << frame.x() << "," << frame.y() << ", work area at "
                                         << area.x() << "," << area.y();
  for (const char *name : {"btOpen", "btOptions"}) {
    QWidget *b = nullptr;
    for (QWidget *w : main.findChildren<QWidget *>(QLatin1String(name)))
      if (w->window() == &main && w->isVisible())
        b = w;
    if (!b)
      return ::testing::AssertionFailure() << name << " is not shown";
    const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
    const QWidget *at = WidgetAtScreen(r.center());
    if (!area.contains(r) || !(at == b || b->isAncestorOf(at)))
      return ::testing::AssertionFailure() << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                           << r.height() << " is off the work area or covered";
  }
  return ::testing::AssertionSuccess();
}

// A window size that fits the screen (the offscreen one is smaller than the sizes of a desk).
QSize OnScreen(TfrmMain &main, const QSize &size) {
  const QScreen *screen = main.screen();
  return screen ? size.boundedTo(screen->availableGeometry().size()) : size;
}

// Right-clicks scene button x where it shows and chooses "Save scene..." in the menu that opens,
// answering the dialog with `name`.
void SaveByRightClick(TfrmMain &main, int x, const QString &name) {
  const QPoint at = ButtonCentre(*main.wButtonContainerScenes, x);
  ASSERT_EQ(WidgetAtScreen(at), main.wButtonContainerScenes.get());
  ClickAtScreen(at, Qt::RightButton);
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  ASSERT_TRUE(menu);
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
  QAction *save = main.findChild<QAction *>(QStringLiteral("mnuSaveState"));
  ASSERT_TRUE(save);
  whenShown<TfrmSaveScene>([name](TfrmSaveScene *d) {
    d->edValueText->setText(name);
    d->accept();
  });
  ClickAtScreen(menu->mapToGlobal(menu->actionGeometry(save).center()));
  EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
}

}  // namespace

// Scene button 3 and F3, clicked at their centres on the screen as a pointer would, recall the
// scene and switch the function on the wire, at three common screen sizes. The grids stand where
// the window's layout puts them, each the topmost widget at its buttons.
TEST(OnDisplay, SceneButtonsAndFKeysAreClickedWhereTheyShow) {
  TDeskHarness desk;
  desk.OpenShowXml(ButtonsShow());
  TfrmMain &main = desk.Main();
  TButtonContainer &scenes = *main.wButtonContainerScenes;
  TButtonContainer &keys = *main.wButtonContainerExtraFunction;
  for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    const QScreen *screen = main.screen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ShowWindowFramed(main, OnScreen(main, size)))
        << main.frameGeometry().width() << "x" << main.frameGeometry().height();
    desk.ProcessEvents();
    // Both rows lie inside the window and are as wide as their share of the layout.
    const QRect window = main.frameGeometry();
    for (const TButtonContainer *grid : {&scenes, &keys}) {
      EXPECT_NE(grid->parentWidget(), &main) << "the grid is not in the layout";
      EXPECT_GE(grid->width(), OnScreen(main, size).width() / 4);
      EXPECT_GE(grid->height(), 30);
      EXPECT_TRUE(window.contains(QRect(grid->mapToGlobal(QPoint(0, 0)), grid->size())));
    }
    // Scene 1, then scene 3, each from a click at its button.
    for (const auto &[button, level] : {std::pair{0, 40}, std::pair{2, 123}}) {
      const QPoint at = ButtonCentre(scenes, button);
      ASSERT_EQ(WidgetAtScreen(at), &scenes) << "something covers scene button " << button + 1;
      ClickAtScreen(at);
      desk.Tick(40);
      EXPECT_EQ(desk.Channel(0, 1), level) << "scene button " << button + 1;
    }
    // F3 switches its function on, a second click off.
    const QPoint f3 = ButtonCentre(keys, 2);
    ASSERT_EQ(WidgetAtScreen(f3), &keys) << "something covers F3";
    for (const int level : {90, 0}) {
      ClickAtScreen(f3);
      desk.Tick(4);
      EXPECT_EQ(desk.Channel(0, 9), level);
    }
  }
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Two empty buttons saved one after the other by right click each keep their own scene.
TEST(OnDisplay, TwoSavesByRightClickKeepTwoScenes) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(DeskDimmerScenes({}));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(ShowWindowFramed(main, OnScreen(main, QSize(1280, 800))));
  SaveByRightClick(main, 0, QStringLiteral("One"));
  SaveByRightClick(main, 1, QStringLiteral("Two"));
  const TState *one = main.wStates->Locate(0, 0);
  const TState *two = main.wStates->Locate(0, 1);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->StateName, QStringLiteral("One"));
  EXPECT_EQ(two->StateName, QStringLiteral("Two"));
  EXPECT_EQ(main.wButtonContainerScenes->GetButtons(0, 0)->FCaption, QStringLiteral("One"));
  EXPECT_EQ(main.wButtonContainerScenes->GetButtons(1, 0)->FCaption, QStringLiteral("Two"));
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskSection(DeskReadFile(file), "states");
  EXPECT_TRUE(saved.contains("name=\"One\"")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("name=\"Two\"")) << saved.toStdString();
}

// Fixtures of a show without a stored view that the default view would not show are seen at
// once: the map fits them. A stored view is kept as stored.
TEST(OnDisplay, AnOpenedShowShowsItsFixtures) {
  const QString devices = QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\" gridx=\"12\" gridy=\"14\"/><device name=\"Dim_2\" StartChannel=\"2\" "
      "ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" gridx=\"15\" gridy=\"16\"/></devices>");
  const struct {
    const char *name;
    QString root;
    int zoom;  // 0: fitted
  } cases[] = {
      {"no view stored", QString(), 0},
      {"a view that shows them", QStringLiteral("deviceSelectorZoom=\"50\" deviceSelectorX=\"-290\" deviceSelectorY=\"-340\""), 50},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskHarness desk;
    TfrmMain &main = desk.Main();
    ASSERT_TRUE(ShowWindowFramed(main, OnScreen(main, QSize(1280, 800))));
    desk.OpenShowXml(DeskShowXml(devices, c.root));
    desk.ProcessEvents(50);
    const TDeviceSelectorModel &m = main.DeviceSelector->Model();
    if (c.zoom) {
      EXPECT_EQ(m.Zoom(), c.zoom);
    }
    const QRect view = main.DeviceSelector->rect();
    ASSERT_FALSE(view.isEmpty());
    const int s = m.CellSize();
    int seen = 0;
    for (const TDevice *d : m.DeviceGridList())
      seen += !d->IsForSuperColor && view.intersects(QRect(d->gridx * s + m.InitX(), d->gridy * s + m.InitY(), s, s));
    EXPECT_GE(seen, 1) << "zoom " << m.Zoom() << ", view " << m.InitX() << "," << m.InitY();
    for (const TDevice *d : m.DeviceGridList())
      if (!d->IsForSuperColor && c.zoom) {
        EXPECT_TRUE(view.contains(QRect(d->gridx * s + m.InitX(), d->gridy * s + m.InitY(), s, s)))
          << d->DeviceName.toStdString() << " at zoom " << m.Zoom() << ", cell " << d->gridx << "," << d->gridy
          << ", view " << m.InitX() << "," << m.InitY() << " " << view.width() << "x" << view.height() << " (model "
          << m.Width() << "x" << m.Height() << ")";
      }
  }
}

// Every drawn control (one that paints all of its area itself, so that nothing is cleared under
// it) paints its whole area again after the window grew and shrank: no pixel is left as it was.
TEST(OnDisplay, DrawnControlsPaintTheirWholeAreaAfterAResize) {
  TDeskHarness desk;
  desk.OpenShowXml(ButtonsShow());
  TfrmMain &main = desk.Main();
  for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), QSize(1600, 1000)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    ShowWindowFramed(main, OnScreen(main, size));
    desk.Tick(2);
    QStringList torn;
    int checked = 0;
    for (QWidget *w : main.findChildren<QWidget *>()) {
      if (!w->testAttribute(Qt::WA_OpaquePaintEvent) || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        continue;
      // A colour no control draws, with an alpha no opaque paint leaves.
      const QRgb unpainted = qRgba(1, 254, 3, 5);
      QImage image(w->size(), QImage::Format_ARGB32);
      image.fill(unpainted);
      w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
      int left = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          left += image.pixel(x, y) == unpainted ? 1 : 0;
      ++checked;
      if (left)
        torn << QStringLiteral("%1 (%2): %3 of %4 pixels unpainted")
                    .arg(w->objectName(), QLatin1String(w->metaObject()->className()))
                    .arg(left)
                    .arg(image.width() * image.height());
    }
    EXPECT_GE(checked, 3);  // the two button rows, the fixture map, the pad
    EXPECT_TRUE(torn.isEmpty()) << torn.join('\n').toStdString();
  }
}

// A first start places the window; the place stored at the end brings it back with its title
// bar and menu bar on the screen, as does a stored place above the screen's top.
TEST(OnDisplay, ARestartedWindowHasItsMenuBarOnScreen) {
  const struct {
    const char *name;
    QString stored;
  } cases[] = {
      {"first start", QString()},
      {"above the top", QStringLiteral("<Form_frmMain top=\"-20\" left=\"0\" width=\"1200\" height=\"700\"/>")},
      {"title bar off the left", QStringLiteral("<Form_frmMain top=\"-5\" left=\"-1150\" width=\"1200\" height=\"700\"/>")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TDeskOptions options;
    options.Config = QuietDeskConfig({}, c.stored);
    TDeskHarness desk(options);
    // The window manager places the window when it gets round to it: on a loaded machine that
    // can take a while, so the case waits for the placement.
    const auto placed = [&] { return static_cast<bool>(CommandBarReachable(desk.Main())); };
    desk.ProcessEvents(400);
    static_cast<void>(QTest::qWaitFor(placed, 5000));
    EXPECT_TRUE(CommandBarReachable(desk.Main()));
    desk.Restart();
    desk.ProcessEvents(400);
    static_cast<void>(QTest::qWaitFor(placed, 5000));
    EXPECT_TRUE(CommandBarReachable(desk.Main()));
  }
}

// A place stored far above the screen (632 pixels up, the whole window off it) opens with its
// size and with the title bar and the command bar on the screen; the place stored when closing is the place it came up at, so two more
// starts bring it back exactly there, whether the run before ended by the close box or by a
// SIGTERM (the signal's handler closes the desk the same orderly way the harness does).
TEST(OnDisplay, AWindowStoredFarAboveTheScreenComesBackAndStaysThere) {
  TDeskOptions options;
  options.Config =
      QuietDeskConfig({}, QStringLiteral("<Form_frmMain top=\"-632\" left=\"30\" width=\"900\" height=\"600\"/>"));
  TDeskHarness desk(options);
  const auto placed = [&] { return static_cast<bool>(CommandBarReachable(desk.Main())); };
  desk.ProcessEvents(400);
  static_cast<void>(QTest::qWaitFor(placed, 5000));
  ASSERT_TRUE(CommandBarReachable(desk.Main()));
  // The place lies wholly above the screen: it comes back with its size, not the default one.
  const QRect area = desk.Main().screen()->availableGeometry();
  EXPECT_EQ(desk.Main().size(), QSize(900, 600).boundedTo(area.size()));
  const QRect first = desk.Main().frameGeometry();
  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE(run);
    // The first run ends by its close box, the second as a SIGTERM ends the program.
    if (run == 2)
      desk.Main().close();
    desk.Restart();
    desk.ProcessEvents(400);
    static_cast<void>(QTest::qWaitFor([&] { return desk.Main().frameGeometry() == first; }, 5000));
    EXPECT_EQ(desk.Main().frameGeometry(), first);
    EXPECT_TRUE(CommandBarReachable(desk.Main()));
  }
}

// The floating windows (scene list, playback, DMX signal) stay on top of the main window, but a
// modal dialog opened over them is above them all: the topmost window at the dialog's centre is
// the dialog, even with every floating window moved over it.
TEST(OnDisplay, AModalDialogIsAboveTheFloatingWindows) {
  if (!OnXServer())
    GTEST_SKIP() << "stacking is the window system's: this case runs under the X server (DeskOnXServer)";
  TDeskHarness desk;
  desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 40}}));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(ShowWindowFramed(main, OnScreen(main, QSize(1280, 800))));
  const std::vector<QWidget *> floating = {main.frmSceneList.get(), main.frmPlayback.get(),
                                           main.frmDMXSignal.get()};
  for (QWidget *w : floating) {
    ASSERT_TRUE(w);
    w->show();
  }
  QTest::qWait(300);
  QStringList above;
  bool shown = false;
  whenShown<TfrmSaveScene>([&](TfrmSaveScene *d) {
    shown = true;
    const QPoint centre = d->mapToGlobal(d->rect().center());
    for (QWidget *w : floating) {
      w->move(centre - QPoint(w->width() / 2, w->height() / 2));
      w->raise();
      w->activateWindow();
    }
    QTest::qWait(500);
    for (QWidget *w : floating) {
      w->move(centre - QPoint(w->width() / 2, w->height() / 2));
      // Once the window system has moved it over the dialog's centre, the stacking is settled.
      if (!QTest::qWaitFor([w, centre] { return w->frameGeometry().contains(centre); }, 5000))
        above << w->objectName() + QStringLiteral(" (not moved)");
      QTest::qWait(200);
      QWidget *top = QApplication::topLevelAt(centre);
      if (top != d)
        above << (top ? top->objectName() : QStringLiteral("nothing"));
    }
    d->reject();
  });
  const QPoint at = ButtonCentre(*main.wButtonContainerScenes, 0);
  ClickAtScreen(at, Qt::RightButton);
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  ASSERT_TRUE(menu && QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
  QAction *save = main.findChild<QAction *>(QStringLiteral("mnuSaveState"));
  ClickAtScreen(menu->mapToGlobal(menu->actionGeometry(save).center()));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(above.isEmpty()) << "above the dialog: " << above.join(", ").toStdString();
}

// Runs the OnDisplay cases again under Xvfb with the openbox window manager, as the program runs
// on an operator's display. Skips, with the reason, where either cannot be started.
TEST(DeskOnXServer, RunsTheDisplayCasesUnderAWindowManager) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (OnXServer())
    GTEST_SKIP() << "this run is the one under the X server";
  ExpectCasesPassUnderWindowManager(QStringLiteral("OnDisplay.*"), QSize(1920, 1080));
}
