// Desk-level cases of the playback window: the real main window offscreen with the sample show,
// its faders and buttons playing scenes on the wire.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/frMain.h"
#include "scenes/classPlaybackController.h"
#include "bindings/frPlayback.h"
#include "scenes/frChoosePage.h"
#include "ui/sTrackBar.h"

namespace {
const QString kPlaybackShow = QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show");
}  // namespace

// Raising fader 3 sends scene 3's levels in the ArtDmx; the master scales them; the fader
// down takes them off again.
TEST(PlaybackWindowDesk, RaisingAFaderSendsTheScenesLevels) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kPlaybackShow));
  TfrmPlayback &playback = *desk.Main().frmPlayback;
  desk.Tick(2);
  ASSERT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));

  playback.Fader(2).SetPosition(0);  // fully up
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200, 100, 255, 0}));
  const std::vector<uint8_t> frame = desk.ArtDmx(0);
  ASSERT_GE(frame.size(), 4u);
  EXPECT_EQ(frame[0], 200);
  EXPECT_EQ(frame[2], 255);

  playback.MasterFader().SetPosition(50);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200 * 127 / 255, 100 * 127 / 255, 255 * 127 / 255, 0}));

  playback.Fader(2).SetPosition(255);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// The Window menu shows and hides the window; a new show starts it on page 0 with nothing playing.
TEST(PlaybackWindowDesk, MenuToggleAndNewShow) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kPlaybackShow));
  TfrmMain &main = desk.Main();
  TfrmPlayback &playback = *main.frmPlayback;
  auto *item = main.findChild<QAction *>(QStringLiteral("mnuPlaybackVisible"));
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(playback.isVisible());
  item->trigger();
  EXPECT_TRUE(playback.isVisible());
  item->trigger();
  EXPECT_FALSE(playback.isVisible());

  playback.SceneButton(1).click();
  EXPECT_EQ(main.PlaybackPool->GetLoadAsString(), "1/24");
  playback.SetPage(7);
  desk.NewShow();
  EXPECT_EQ(playback.Page(), 0);
  EXPECT_EQ(main.PlaybackPool->GetLoadAsString(), "0/24");
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
}

// The action codes reach the window through the dispatcher: a fader code plays its scene, the
// master code scales it, the release code takes everything off, the page codes page.
TEST(PlaybackWindowDesk, ActionCodesDriveTheWindow) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kPlaybackShow));
  TfrmMain &main = desk.Main();
  TfrmPlayback &playback = *main.frmPlayback;
  main.OnExternalCommand(QStringLiteral("FF03"), 255, 0, 3, 0);
  EXPECT_EQ(playback.GetLevel(2), 255);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200, 100, 255, 0}));

  main.OnExternalCommand(QStringLiteral("FF99"), 0, 0, 3, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
  main.OnExternalCommand(QStringLiteral("FF99"), 255, 0, 3, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200, 100, 255, 0}));

  main.OnExternalCommand(QStringLiteral("FF00"), 255, 0, 3, 0);
  EXPECT_EQ(playback.GetLevel(2), 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));

  // A fader code for a slot without a scene moves nothing.
  main.OnExternalCommand(QStringLiteral("FF10"), 255, 0, 3, 0);
  EXPECT_EQ(playback.GetLevel(9), 0);

  main.OnExternalCommand(QStringLiteral("YF98"), 255, 0, 3, 0);
  main.OnExternalCommand(QStringLiteral("YF98"), 255, 0, 3, 0);
  const int page = playback.Page();
  EXPECT_NE(page, 0);
  main.OnExternalCommand(QStringLiteral("YF99"), 255, 0, 3, 0);
  EXPECT_EQ(playback.Page(), page == 2 ? 1 : 0);
}

// The window comes back visible where the configuration put it; hidden from the menu, the
// configuration says so after closing.
TEST(PlaybackWindowDesk, VisibilityAndPlaceInTheConfiguration) {
  TDeskHarness desk(TDeskOptions{QuietDeskConfig(QStringLiteral("windowplaybackvisible=\"true\""),
                                                 QStringLiteral("<Form_frmPlayback top=\"120\" left=\"40\" "
                                                                "width=\"900\" height=\"400\"/>")),
                                 {},
                                 {}});
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frmPlayback->isVisible());
  EXPECT_EQ(main.frmPlayback->pos(), QPoint(40, 120));
  main.findChild<QAction *>(QStringLiteral("mnuPlaybackVisible"))->trigger();
  desk.Close();
  const QString config = ReadTextFile(desk.Path(QStringLiteral("config_show.xml")));
  EXPECT_TRUE(config.contains(QStringLiteral("windowplaybackvisible=\"false\""))) << config.toStdString();
  EXPECT_TRUE(config.contains(QStringLiteral("<Form_frmPlayback"))) << config.toStdString();
}

// The page column follows the main window's "stagepanel" setting and pages by decade and digit;
// a click on the page label opens the page picker, whose quick button for page 1 brings it back.
TEST(PlaybackWindowDesk, PageColumnAndPagePicker) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kPlaybackShow));
  TfrmMain &main = desk.Main();
  TfrmPlayback &playback = *main.frmPlayback;
  EXPECT_FALSE(playback.PagesPanel().isVisibleTo(&playback));
  main.SetShowMenuScenePages(true);
  EXPECT_TRUE(playback.PagesPanel().isVisibleTo(&playback));
  const auto click = [&playback](const char *name) {
    playback.PagesPanel().findChild<QAbstractButton *>(QLatin1String(name))->click();
  };
  click("bt2x");
  EXPECT_EQ(playback.Page(), 0); // a decade alone pages nowhere
  click("bt3");
  EXPECT_EQ(playback.Page(), 22);
  click("btPgUp10");
  EXPECT_EQ(playback.Page(), 12);
  click("btPgUp10");
  click("btPgUp10");
  EXPECT_EQ(playback.Page(), 0);
  playback.SetPage(95);
  click("btPgDw10");
  EXPECT_EQ(playback.Page(), 99);

  QStringList offered;
  whenShown<TfrmChoosePage>([&offered](TfrmChoosePage *picker) {
    for (QAbstractButton *b : picker->QuickButtons())
      offered << b->text();
    picker->QuickButtons().front()->click();
  });
  playback.lbStateStageClick();
  EXPECT_EQ(offered, QStringList{QStringLiteral("1")});
  EXPECT_EQ(playback.Page(), 0);
}

// The running desk's playback window binds with the show's sets: its learn menu follows the
// scene under the fader, and the release button, master fader and page buttons carry their
// codes' binding menus.
TEST(PlaybackWindowDesk, LearnMenusUseTheShowsBindingSets) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kPlaybackShow));
  TfrmPlayback &playback = *desk.Main().frmPlayback;
  ASSERT_NE(playback.LearnMenu(), nullptr);
  playback.MenuButton().setChecked(true);
  playback.SceneButton(2).click();
  EXPECT_EQ(playback.LastAction(), "FF03");
  auto *learnScene = playback.LearnMenu()->findChild<QAction *>(QStringLiteral("mnuMIDIScene"));
  ASSERT_NE(learnScene, nullptr);
  EXPECT_TRUE(learnScene->isEnabled());
  EXPECT_FALSE(learnScene->text().isEmpty()) << "captions come from the UI language";
  playback.LearnMenu()->hide();

  const std::pair<const char *, const char *> bound[] = {
      {"btReleaseScenes", "FF00"}, {"fadePlaybackMaster", "FF99"}, {"btPgPrior", "YF98"}, {"btPgNext", "YF99"}};
  for (const auto &[name, code] : bound) {
    auto *control = playback.findChild<QWidget *>(QLatin1String(name));
    ASSERT_NE(control, nullptr) << name;
    ASSERT_NE(control->findChild<QMenu *>(), nullptr) << name;
    bool found = false;
    for (QAction *a : control->findChildren<QAction *>())
      found = found || a->property("veltranoActionCode").toString() == QLatin1String(code);
    EXPECT_TRUE(found) << name;
  }
}

// The copy button adds the scenes that play on the faders to the scene's extra functions, as
// "EF+ Spec" does from the playbacks.
TEST(PlaybackWindowDesk, TheCopyButtonAddsThePlayingScenesToTheScenesFunctions) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kPlaybackShow));
  TfrmMain &main = desk.Main();
  TfrmPlayback &playback = *main.frmPlayback;
  playback.show();
  desk.ProcessEvents();
  auto *copy = playback.findChild<QPushButton *>(QStringLiteral("btCopyToScene"));
  ASSERT_NE(copy, nullptr);
  TExtraFunctionController &scene = *main.wSceneExtraFunction;
  const int before = scene.Count();
  ASSERT_TRUE(copy->isEnabled());
  // Nothing plays: the operator is told so and nothing is added.
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_EQ(desk.Messages.errors.value(0), QStringLiteral("No valid Playbacks to add to the scene."));
  EXPECT_EQ(scene.Count(), before);

  playback.Fader(1).SetPosition(127);
  desk.Tick(1);
  QTest::mouseClick(copy, Qt::LeftButton);
  ASSERT_EQ(scene.Count(), before + 1);
  const TExtraFunction *added = scene.GetExtraFunction(0, before);
  EXPECT_EQ(added->FFunctionType, tefExecuteScene);
  EXPECT_EQ(added->FName, QStringLiteral("Warm-50"));
}
