// Desk-level cases of the 3D location list: the 3D menu's "3D editor" opens it on the show's
// locations; a location added and made active there is the one the 3D view shows and the show
// saves; the visualiser address typed there is where the next full send goes; a location freed
// there is let go by the 3D view first.
#include "DeskLocationList.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "ui/frInputDialog.h"
#include "ui/sEdit.h"
#include "ui/sSpinEdit.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/Desk3dShow.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The 3D show with the locations named, the first active.
QString DeskListShow(const QStringList &locations) {
  QString sections = QString::fromUtf8(kDesk3dShow) + QStringLiteral("<locations>");
  for (const QString &name : locations)
    sections += QStringLiteral("<location><gl3dobject layer=\"0\"><object className=\"TGLCube\"><config/></object>"
                               "<config><item type=\"string\" name=\"name\" value=\"%1\"/></config></gl3dobject>"
                               "<fixturesConfig/></location>")
                    .arg(name);
  sections += QStringLiteral("</locations>");
  return DeskShowXml(sections, QStringLiteral("activeLocation=\"%1\"").arg(locations.first()));
}

TEST(DeskLocationList, ANewLocationMadeActiveInTheListShowsInThe3DWindowAndIsSavedActive) {
  TDeskOptions options;
  options.Config = QuietDeskConfig();
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  const QString file = desk.OpenShowXml(DeskListShow({QStringLiteral("Stage")}), QStringLiteral("list.show"));
  ASSERT_TRUE(main.wActiveLocation && main.ShowFile);
  T3dLocation *stage = main.wActiveLocation;
  main.ShowFile->Modified = false;
  const bool timerRan = main.tmr3d->isActive();

  QStringList rowsAtOpen, rowsAtClose;
  bool editorOpened = false;
  whenShown<Tfrm3DLocation>([&](Tfrm3DLocation *list) {
    rowsAtOpen = LocationListRows(*list);
    // Add "Second": the location editor opens on it and is closed by its close box.
    whenShown<TfrmInputDialog>([&](TfrmInputDialog *d) {
      QTest::keyClicks(d->edValueText, QStringLiteral("Second"));
      whenShown<Tfrm3dLocationEditor>([&](Tfrm3dLocationEditor *e) {
        editorOpened = e->wLocation && e->wLocation->Name() == QStringLiteral("Second");
        e->close();
      });
      LocationListClick(d->btOk);
    });
    LocationListClick(list->btNew);
    if (list->wLocations->Count() == 2) {
      LocationListClickRow(*list, list->wLocations->Locations[1]);
      LocationListClick(list->btuseThisLocation);
    }
    rowsAtClose = LocationListRows(*list);
    LocationListClick(list->btOK);
  });
  ASSERT_TRUE(DeskChoose3DEditor(main));
  EXPECT_EQ(rowsAtOpen, QStringList{QStringLiteral("Stage (Active location)")});
  EXPECT_TRUE(editorOpened);
  EXPECT_EQ(rowsAtClose, (QStringList{QStringLiteral("Stage"), QStringLiteral("Second (Active location)")}));

  // The 3D window shows the new location with the fixtures' models; the old one hangs nowhere.
  ASSERT_TRUE(main.wActiveLocation);
  EXPECT_EQ(main.wActiveLocation->Name(), QStringLiteral("Second"));
  ASSERT_TRUE(main.F3dFixtureModels);
  EXPECT_EQ(main.wActiveLocation->Parent(), main.F3dFixtureModels->StaticObjects());
  EXPECT_EQ(stage->Parent(), nullptr);
  EXPECT_TRUE(main.F3dFixtureModels->Model(QStringLiteral("Head_1")));
  EXPECT_TRUE(main.wActiveLocation->fixturesConfig->getFixtureConfig(QStringLiteral("Head_1")));
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_EQ(main.tmr3d->isActive(), timerRan);

  // Saved as the active one, and active again when the file is opened.
  ASSERT_TRUE(desk.Save());
  const QByteArray text = DeskReadFile(file);
  EXPECT_TRUE(text.contains("activeLocation=\"Second\"")) << text.left(400).toStdString();
  EXPECT_TRUE(DeskSection(text, "locations").contains("value=\"Second\""));
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_TRUE(main.wActiveLocation);
  EXPECT_EQ(main.wActiveLocation->Name(), QStringLiteral("Second"));
  EXPECT_EQ(main.wLocations->Count(), 2);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

TEST(DeskLocationList, TheDestinationTypedInTheListIsWhereTheNextFullSendGoes) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("active3d=\"true\" destinationIP3d=\"127.0.0.1\" refresh3d=\"80\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(DeskListShow({QStringLiteral("Stage")}), QStringLiteral("link.show"));

  whenShown<Tfrm3DLocation>([&desk](Tfrm3DLocation *list) {
    // The refresh timer runs at 80 ms until the window stops it: on a slow machine (a sanitizer
    // build) it may send to the old address before the window is up. What counts is what goes
    // out after the window.
    desk.Pool().Clear();
    list->edIP->selectAll();
    QTest::keyClicks(list->edIP, QStringLiteral("127.0.0.2"));
    list->edRefresh3D->selectAll();
    QTest::keyClicks(list->edRefresh3D, QStringLiteral("200"));
    LocationListClick(list->btOK);
  });
  ASSERT_TRUE(DeskChoose3DEditor(main));
  EXPECT_EQ(wp3DDestinationIP, QStringLiteral("127.0.0.2"));
  EXPECT_EQ(main.tmr3d->interval(), 200);

  // The rebuild after the window describes the location to the new address only: the header,
  // then the location and the fixtures.
  const auto sent = desk.Pool().SentTo(QStringLiteral("127.0.0.2"), TVisualizerLink::PORT);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().bytes[0], '*');
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const auto &d) { return d.bytes[0] == '+'; }));
  EXPECT_TRUE(desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT).empty());

  // The configuration keeps what the window set.
  desk.Close();
  const QByteArray config = DeskReadFile(desk.Path(QStringLiteral("config_show.xml")));
  EXPECT_TRUE(config.contains("destinationIP3d=\"127.0.0.2\"")) << config.toStdString();
  EXPECT_TRUE(config.contains("refresh3d=\"200\"")) << config.toStdString();
}

TEST(DeskLocationList, ALocationTheViewShowsIsLetGoBeforeTheListFreesIt) {
  TDeskOptions options;
  options.Config = QuietDeskConfig();
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(DeskListShow({QStringLiteral("Stage"), QStringLiteral("Hall")}), QStringLiteral("two.show"));
  ASSERT_TRUE(main.wActiveLocation && main.F3dFixtureModels);
  T3dLocation *stage = main.wActiveLocation;
  ASSERT_EQ(stage->Parent(), main.F3dFixtureModels->StaticObjects());

  // Hall made active in the list, then Stage, which the view still shows, removed.
  int shownAfterRemove = -1;
  bool mainLetGo = false;
  whenShown<Tfrm3DLocation>([&](Tfrm3DLocation *list) {
    LocationListClickRow(*list, list->wLocations->Locations[1]);
    LocationListClick(list->btuseThisLocation);
    LocationListClickRow(*list, stage);
    LocationListClick(list->btRemove);
    shownAfterRemove = main.F3dFixtureModels->StaticObjects()->Count();
    mainLetGo = main.wActiveLocation == nullptr;
    LocationListClick(list->btOK);
  });
  ASSERT_TRUE(DeskChoose3DEditor(main));
  EXPECT_EQ(shownAfterRemove, 0);
  EXPECT_TRUE(mainLetGo);
  ASSERT_EQ(main.wLocations->Count(), 1);
  ASSERT_TRUE(main.wActiveLocation);
  EXPECT_EQ(main.wActiveLocation->Name(), QStringLiteral("Hall"));
  EXPECT_EQ(main.wActiveLocation->Parent(), main.F3dFixtureModels->StaticObjects());
  EXPECT_EQ(main.F3dFixtureModels->StaticObjects()->Count(), 1);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

} // namespace
