// Desk-level case of the 3D location editor: the 3D menu opens it on the active location, a
// fixture moved there by an arrow step keeps its place in the saved show, the main 3D view's
// model stands there after the rebuild, and the visualiser's next full send carries it.
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "platform/Rtl.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/Desk3dShow.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

float DeskPlacedX(const TfrmMain &main, const char *fixture) {
  float x = -999;
  if (main.wActiveLocation)
    if (const T3dconfig *c = main.wActiveLocation->fixturesConfig->getFixtureConfig(QLatin1String(fixture)))
      c->GetReal(QStringLiteral("pos.x"), x);
  return x;
}

TEST(DeskLocationEditor, AFixtureMovedByAnArrowStepIsSavedShownAndSent) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("active3d=\"true\" destinationIP3d=\"127.0.0.1\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  const QString file = desk.OpenShowXml(QString::fromUtf8(kDesk3dShow), QStringLiteral("placed.show"));
  wp3DLocationEditorRule = 0;
  ASSERT_TRUE(main.ShowFile);
  main.ShowFile->Modified = false;
  const float before = DeskPlacedX(main, "Head_1");
  ASSERT_NE(before, -999.0f);
  desk.Pool().Clear();

  bool opened = false, focused = false;
  float inEditor = -999;
  whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *e) {
    QApplication::setActiveWindow(e);
    opened = e->wLocation == main.wActiveLocation && e->wLocation->Parent() == e->staticObjects;
    // The front view's tab, the fixture's row, a click into the view, then Right.
    QTabBar *tabs = e->pgPerspective->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    const auto rows = e->fixtures->findItems(QStringLiteral("Head_1"), Qt::MatchExactly);
    if (!rows.isEmpty()) {
      e->fixtures->scrollToItem(rows.first());
      QTest::mouseClick(e->fixtures->viewport(), Qt::LeftButton, Qt::NoModifier,
                        e->fixtures->visualItemRect(rows.first()).center());
    }
    QWidget *front = e->View(2);
    QTest::mouseClick(front, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    focused = front->hasFocus() && !e->fixtures->selectedItems().isEmpty();
    QTest::keyClick(front, Qt::Key_Right);
    if (auto *model = dynamic_cast<Tgl3dFixture *>(e->me->FindComponent(QStringLiteral("Head_1"))))
      inEditor = model->Position().x();
    e->mnuExit->trigger();
  });
  auto *item = main.findChild<QAction *>(QStringLiteral("mnu3DEditor"));
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  ASSERT_TRUE(opened);
  ASSERT_TRUE(focused);
  const float moved = before + 0.1f;
  EXPECT_FLOAT_EQ(inEditor, moved);
  EXPECT_TRUE(main.ShowFile->Modified);
  // Given back to the 3D view, which shows the fixture where it was put.
  ASSERT_TRUE(main.wActiveLocation);
  EXPECT_EQ(main.wActiveLocation->Parent(), main.F3dFixtureModels->StaticObjects());
  EXPECT_FLOAT_EQ(DeskPlacedX(main, "Head_1"), moved);
  ASSERT_TRUE(main.F3dFixtureModels->Model(QStringLiteral("Head_1")));
  EXPECT_FLOAT_EQ(main.F3dFixtureModels->Model(QStringLiteral("Head_1"))->Position().x(), moved);
  // The rebuild's full send describes the head at its new place.
  bool sent = false;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT))
    if (d.bytes.size() > TKVis3aCreateObj::PosXOffset + 2 && d.bytes[0] == '+' && d.bytes[9] == 'M') {
      int32_t x = 0;
      for (size_t i = 0; i < 4; ++i)
        x |= static_cast<int32_t>(d.bytes[TKVis3aCreateObj::PosXOffset - 2 + i]) << (8 * i);
      EXPECT_EQ(x, static_cast<int32_t>(Trunc(static_cast<double>(moved) * 10000)));
      sent = true;
    }
  EXPECT_TRUE(sent);

  // Saved, and read back from the file.
  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(file), "locations");
  EXPECT_TRUE(section.contains("fixtureName=\"Head_1\"")) << section.toStdString();
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_FLOAT_EQ(DeskPlacedX(main, "Head_1"), moved);
  EXPECT_FLOAT_EQ(main.F3dFixtureModels->Model(QStringLiteral("Head_1"))->Position().x(), moved);
}

} // namespace
