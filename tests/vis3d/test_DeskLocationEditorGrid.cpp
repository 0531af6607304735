// Desk-level case of the location editor's property side: the editor opened on the desk's own
// active location, a placement typed into the grid and an angle preset clicked; the main 3D
// view shows the fixture there after the operator's refresh, the visualiser's full send carries
// it, and the saved show brings it back.
#include "LocationGridInput.h"
#include "common/DeskHarness.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/Rtl.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/Desk3dShow.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

float DeskGridPlaced(const TfrmMain &main, const char *fixture, const char *key) {
  float v = -999;
  if (main.wActiveLocation)
    if (const T3dconfig *c = main.wActiveLocation->fixturesConfig->getFixtureConfig(QLatin1String(fixture)))
      c->GetReal(QLatin1String(key), v);
  return v;
}

// A little-endian field of a sent record.
int32_t DeskGridRecordField(const std::vector<uint8_t> &bytes, size_t at, size_t size) {
  uint32_t v = 0;
  for (size_t i = 0; i < size; ++i)
    v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return size == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
}

TEST(DeskLocationEditorGrid, APlacementTypedInTheGridIsSavedShownAndSent) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("active3d=\"true\" destinationIP3d=\"127.0.0.1\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  const QString file = desk.OpenShowXml(QString::fromUtf8(kDesk3dShow), QStringLiteral("grid.show"));
  ASSERT_TRUE(main.ShowFile);
  ASSERT_TRUE(main.wActiveLocation);
  main.ShowFile->Modified = false;

  float inEditorX = -999, inEditorRoll = -999;
  QString shown;
  {
    Tfrm3dLocationEditor editor(&main);
    editor.wModified = &main.ShowFile->Modified;
    editor.BeginEdit(main.wLocations.get(), main.wActiveLocation, main.Devices.get(), main.WizardController.get());
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(LocationGridSelectRows(editor, 0, {QStringLiteral("Head_1")}));
    ASSERT_TRUE(LocationGridType(editor, QStringLiteral("pos.x"), QStringLiteral("2,5")));
    shown = LocationGridCell(editor, QStringLiteral("pos.x"));
    QPushButton *z90 = editor.btaPreset[2][1];
    QTest::mouseClick(z90, Qt::LeftButton, Qt::NoModifier, z90->rect().center());
    if (auto *model = dynamic_cast<Tgl3dFixture *>(editor.me->FindComponent(QStringLiteral("Head_1")))) {
      inEditorX = model->Position().x();
      inEditorRoll = model->RollAngle();
    }
    editor.EndEdit();
  }
  EXPECT_EQ(shown, formatFloatTo3D(2.5));
  EXPECT_FLOAT_EQ(inEditorX, 2.5f);
  EXPECT_FLOAT_EQ(inEditorRoll, 90);
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_FLOAT_EQ(DeskGridPlaced(main, "Head_1", "pos.x"), 2.5f);
  EXPECT_FLOAT_EQ(DeskGridPlaced(main, "Head_1", "rollangle"), 90);

  // The operator's refresh of the 3D view: the model stands there and the visualiser hears it.
  desk.Pool().Clear();
  auto *refresh = main.findChild<QAction *>(QStringLiteral("mnuRefresh3D"));
  ASSERT_TRUE(refresh && refresh->isEnabled());
  refresh->trigger();
  ASSERT_EQ(main.wActiveLocation->Parent(), main.F3dFixtureModels->StaticObjects());
  const Tgl3dFixture *model = main.F3dFixtureModels->Model(QStringLiteral("Head_1"));
  ASSERT_TRUE(model);
  EXPECT_FLOAT_EQ(model->Position().x(), 2.5f);
  EXPECT_FLOAT_EQ(model->RollAngle(), 90);
  bool sent = false;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT))
    if (d.bytes.size() > TKVis3aCreateObj::AngleZOffset + 2 && d.bytes[0] == '+' && d.bytes[9] == 'M') {
      // The datagram's fields lie two bytes before the record's own offsets.
      EXPECT_EQ(DeskGridRecordField(d.bytes, TKVis3aCreateObj::PosXOffset - 2, 4), 25000);
      // The visualiser takes the roll as its X angle, in tenths of a degree.
      EXPECT_EQ(DeskGridRecordField(d.bytes, TKVis3aCreateObj::AngleXOffset - 2, 2), 900);
      sent = true;
    }
  EXPECT_TRUE(sent);

  // Saved, and read back.
  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(file), "locations");
  EXPECT_TRUE(section.contains("fixtureName=\"Head_1\"")) << section.toStdString();
  EXPECT_TRUE(section.contains("name=\"pos.x\" value=\"2.5\"")) << section.toStdString();
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_FLOAT_EQ(DeskGridPlaced(main, "Head_1", "pos.x"), 2.5f);
  EXPECT_FLOAT_EQ(DeskGridPlaced(main, "Head_1", "rollangle"), 90);
  ASSERT_TRUE(main.F3dFixtureModels->Model(QStringLiteral("Head_1")));
  EXPECT_FLOAT_EQ(main.F3dFixtureModels->Model(QStringLiteral("Head_1"))->Position().x(), 2.5f);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}

} // namespace
