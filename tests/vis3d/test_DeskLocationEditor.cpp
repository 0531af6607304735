// Desk-level case of the 3D location editor: the 3D menu's list opens it on the active location, a
// fixture moved there by an arrow step keeps its place in the saved show, the main 3D view's
// model stands there after the rebuild, and the visualiser's next full send carries it; and a
// location's objects copied, pasted and saved as a file of their own open in another show.
#include "common/DeskHarness.h"
#include "DeskLocationList.h"
#include "LocationFileDialogs.h"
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
#include "common/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the fixture's stored pos.x in the active location. Without an active location or an
// entry for the fixture it returns -999, a value no placement here uses, so callers can tell "not
// placed" from 0.
float DeskPlacedX(const TfrmMain &main, const char *fixture) {
  float x = -999;
  if (main.wActiveLocation)
    if (const T3dconfig *c = main.wActiveLocation->fixturesConfig->getFixtureConfig(QLatin1String(fixture)))
      c->GetReal(QStringLiteral("pos.x"), x);
  return x;
}

TEST(DeskLocationEditor, AFixtureMovedByAnArrowStepIsSavedShownAndSent) {
  TDeskOptions options;
  // Turns on sending to the visualiser at the loopback address; the datagrams are then read back
  // from the desk's pool.
  options.Config = QuietDeskConfig(QStringLiteral("active3d=\"true\" destinationIP3d=\"127.0.0.1\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  const QString file = desk.OpenShowXml(QString::fromUtf8(kDesk3dShow), QStringLiteral("placed.show"));
  wp3DLocationEditorRule = 0;
  ASSERT_TRUE(main.ShowFile);
  // Cleared after loading, so that a set flag further down can only come from what happens in the
  // editor.
  main.ShowFile->Modified = false;
  const float before = DeskPlacedX(main, "Head_1");
  ASSERT_NE(before, -999.0f);
  // Drops what was sent while the show loaded, so the search below does not find the head at its
  // old place.
  desk.Pool().Clear();

  // The handler only records what it sees and the test checks it afterwards. An ASSERT inside the
  // lambda would leave just the lambda, with the editor still open and the test waiting on it.
  bool opened = false, focused = false;
  float inEditor = -999;
  whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *e) {
    QApplication::setActiveWindow(e);
    // The editor works on the active location itself, not on a copy, and holds it under its own
    // staticObjects while it is open.
    opened = e->wLocation == main.wActiveLocation && e->wLocation->Parent() == e->staticObjects;
    // The front view's tab, the fixture's row, a click into the view, then Right.
    QTabBar *tabs = e->pgPerspective->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    const auto rows = e->fixtures->findItems(QStringLiteral("Head_1"), Qt::MatchExactly);
    if (!rows.isEmpty()) {
      // The row must be scrolled into sight first, since the rectangle of a row outside the
      // viewport gives a point that no click can reach.
      e->fixtures->scrollToItem(rows.first());
      QTest::mouseClick(e->fixtures->viewport(), Qt::LeftButton, Qt::NoModifier,
                        e->fixtures->visualItemRect(rows.first()).center());
    }
    QWidget *front = e->View(2);
    // The click gives the view the keyboard focus that the Right key needs. It must not clear the
    // fixture's selection, which is why the next line checks both.
    QTest::mouseClick(front, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    focused = front->hasFocus() && !e->fixtures->selectedItems().isEmpty();
    QTest::keyClick(front, Qt::Key_Right);
    if (auto *model = dynamic_cast<Tgl3dFixture *>(e->me->FindComponent(QStringLiteral("Head_1"))))
      inEditor = model->Position().x();
    e->mnuExit->trigger();
  });
  WhenLocationListShownEditActive();
  ASSERT_TRUE(DeskChoose3DEditor(main));
  ASSERT_TRUE(opened);
  ASSERT_TRUE(focused);
  // One arrow step is 0.1 along x in this view. The same value is then expected in the editor, the
  // stored placement, the main view's model, the sent datagram and the reopened show.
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
  // Picks out the datagrams that describe the head, by their first byte and the one at index 9.
  // The length test comes first: the last byte read below is at PosXOffset + 1, so shorter
  // datagrams must not get that far.
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT))
    if (d.bytes.size() > TKVis3aCreateObj::PosXOffset + 2 && d.bytes[0] == '+' && d.bytes[9] == 'M') {
      // Four bytes, lowest first, holding the position in ten-thousandths: 1.5 is 15000, sent as
      // 98 3A 00 00 in hex. The expected value widens the float before Trunc, because 0.7f is
      // slightly below 0.7 and gives 6999, not 7000.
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
  // Opening the file again replaces the location and the models in memory, so the two checks after
  // it see only what was saved.
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_FLOAT_EQ(DeskPlacedX(main, "Head_1"), moved);
  EXPECT_FLOAT_EQ(main.F3dFixtureModels->Model(QStringLiteral("Head_1"))->Position().x(), moved);
}

// Opens a menu of the editor's menu bar and clicks its item, where they show.
void LocationEditorMenuClick(Tfrm3dLocationEditor &e, const char *menuName, QAction *item) {
  auto *bar = e.findChild<QMenuBar *>(QStringLiteral("mnuMain"));
  auto *menu = e.findChild<QMenu *>(QLatin1String(menuName));
  // In a helper an ASSERT ends only the helper; the calling handler goes on to its next step.
  ASSERT_TRUE(bar && menu);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
  // Runs events while it waits, since the menu can only appear once its events are handled. The
  // item's rectangle is taken after that, when the menu has been laid out.
  WaitUntil([&] { return menu->isVisible(); }, std::chrono::seconds(30), "the menu to open", TWaitBy::RunningEvents);
  ASSERT_TRUE(menu->isVisible()) << menuName;
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

// The names in column 0 of the top-level rows, in the order the list shows them; rows nested below
// an object are left out.
QStringList LocationEditorObjectRows(const Tfrm3dLocationEditor &e) {
  QStringList rows;
  for (int i = 0; i < e.objects->topLevelItemCount(); ++i)
    rows << e.objects->topLevelItem(i)->text(0);
  return rows;
}

TEST(DeskLocationEditor, ALocationSavedAsAFileCarriesItsObjectsIntoAnotherShow) {
  TDeskOptions options;
  options.Config = QuietDeskConfig();
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  // The show brings a location "Stage" with one cube, "pad", and names it as active, so the editor
  // opens on that one and not on a default location.
  desk.OpenShowXml(
      DeskShowXml(QString::fromUtf8(kDesk3dShow) +
                      QStringLiteral("<locations><location><gl3dobject layer=\"0\">"
                                     "<object className=\"TGLCube\"><config>"
                                     "<item type=\"string\" name=\"name\" value=\"pad\"/></config></object>"
                                     "<config><item type=\"string\" name=\"name\" value=\"Stage\"/></config>"
                                     "</gl3dobject></location></locations>"),
                  QStringLiteral("activeLocation=\"Stage\"")),
      QStringLiteral("stage.show"));
  QDir().mkpath(desk.Path(QStringLiteral("3dlocations")));

  // Copy the pad, paste it, save the layout as "stage".
  QStringList pasted, selected;
  whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *e) {
    QApplication::setActiveWindow(e);
    QTabBar *tabs = e->page->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    const auto rows = e->objects->findItems(QStringLiteral("pad"), Qt::MatchExactly);
    // Copy works on the selected rows, so "pad" has to be clicked first.
    if (!rows.isEmpty())
      QTest::mouseClick(e->objects->viewport(), Qt::LeftButton, Qt::NoModifier,
                        e->objects->visualItemRect(rows.first()).center());
    LocationEditorMenuClick(*e, "mnuEdit", e->mnuCopy);
    LocationEditorMenuClick(*e, "mnuEdit", e->mnuPaste);
    // Read right after the paste: the copy stands behind the original as copy1, and the selection
    // has moved from "pad" to it.
    pasted = LocationEditorObjectRows(*e);
    for (const QTreeWidgetItem *row : e->objects->selectedItems())
      selected << row->text(0);
    // The answer is set up before the menu click because the dialog is modal. The chosen path has
    // no extension; the file is looked for below as stage.3dlocation, so saving has to add it.
    AnswerLocationFileDialog<TsSaveDialog>(desk.Path(QStringLiteral("3dlocations/stage")));
    LocationEditorMenuClick(*e, "mnuFile", e->mnuSaveAs);
    LocationEditorMenuClick(*e, "mnuFile", e->mnuExit);
  });
  WhenLocationListShownEditActive();
  ASSERT_TRUE(DeskChoose3DEditor(main));
  EXPECT_EQ(pasted, (QStringList{QStringLiteral("pad"), QStringLiteral("copy1")}));
  EXPECT_EQ(selected, QStringList{QStringLiteral("copy1")});
  const QString layout = desk.Path(QStringLiteral("3dlocations/stage.3dlocation"));
  ASSERT_TRUE(QFileInfo::exists(layout));

  // A new show opens the file in its location, which keeps its own name.
  ASSERT_TRUE(desk.Save());
  ASSERT_TRUE(desk.NewShow());
  // From here on a set flag means that the editor session changed the new show.
  main.ShowFile->Modified = false;
  QStringList opened;
  QString nameBefore, nameAfter;
  whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *e) {
    QApplication::setActiveWindow(e);
    // Taken before the file is opened, to compare with the name after it: the objects come from
    // the file, the name stays the show's.
    nameBefore = e->wLocation ? e->wLocation->Name() : QString();
    AnswerLocationFileDialog<TsOpenDialog>(layout);
    LocationEditorMenuClick(*e, "mnuFile", e->mnuOpen);
    opened = LocationEditorObjectRows(*e);
    nameAfter = e->wLocation ? e->wLocation->Name() : QString();
    LocationEditorMenuClick(*e, "mnuFile", e->mnuExit);
  });
  WhenLocationListShownEditActive();
  ASSERT_TRUE(DeskChoose3DEditor(main));
  EXPECT_EQ(opened, (QStringList{QStringLiteral("pad"), QStringLiteral("copy1")}));
  // Without this the comparison below would also pass with no location at all, when both names are
  // empty.
  EXPECT_FALSE(nameBefore.isEmpty());
  EXPECT_EQ(nameAfter, nameBefore);
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();

  const QString other = desk.Path(QStringLiteral("shows/other.show"));
  ASSERT_TRUE(desk.SaveAs(other));
  // The second show must hold the objects in its own file, so it does not need stage.3dlocation to
  // be opened later.
  const QByteArray section = DeskSection(DeskReadFile(other), "locations");
  EXPECT_TRUE(section.contains("value=\"pad\"")) << section.toStdString();
  EXPECT_TRUE(section.contains("value=\"copy1\"")) << section.toStdString();
}

} // namespace
