// The location editor's drawn views: a click on a fixture in the top plan toggles its list row,
// a click into empty space clears the selection only when the view had the focus already, and
// the top plan's camera centres on what is visible; the PDF export draws both plans and gives
// the editor back as it was.
#include "common/ChildProcesses.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dFixture.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/gl/GLSceneViewer.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/LocationFileDialogs.h"
#include "vis3d/StageReportTestUtil.h"
#include "vis3d/editor/fr3dLocationExportPDF.h"
#include "ui/sButton.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A moving head, "Head_1", placed at x 3, z -2 in a location, and the editor open on it with
// its drawn views.
struct TLocationEditorViewsRig {
  TLocationEditorViewsRig() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    auto head = std::make_unique<TDevice>();
    head->DeviceName = QStringLiteral("Head_1");
    head->FixType = ftMovingHead;
    head->StartChannel = 1;
    devices.AddDevice(std::move(head));
    location = locations.Add();
    auto placement = std::make_unique<T3dconfig>();
    placement->AddReal(QStringLiteral("pos.x"), 3);
    placement->AddReal(QStringLiteral("pos.z"), -2);
    location->fixturesConfig->addFixtureConfig(QStringLiteral("Head_1"), std::move(placement));
    editor.setGeometry(0, 0, 1000, 760);
    editor.BeginEdit(&locations, location, &devices, nullptr);
    editor.show();
    QApplication::setActiveWindow(&editor);
  }
  ~TLocationEditorViewsRig() {
    editor.close();
    editor.EndEdit();
  }
  TLocationEditorViewsRig(const TLocationEditorViewsRig &) = delete;
  TLocationEditorViewsRig &operator=(const TLocationEditorViewsRig &) = delete;

  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  Tfrm3dLocationEditor editor;
};

TEST(LocationEditorViews, ClicksInTheTopPlanToggleAFixtureAndEmptySpaceClearsOnTheSecondClick) {
  QString reason;
  if (!GLWidgetPlatform(QGuiApplication::platformName(), &reason) || !GLAvailable(&reason))
    GTEST_SKIP() << reason.toStdString();
  TLocationEditorViewsRig rig;
  Tfrm3dLocationEditor &editor = rig.editor;
  ASSERT_TRUE(editor.glviewer2DXZ);
  editor.pgPerspective->setCurrentIndex(1);
  QApplication::processEvents();
  TGLSceneViewer *top = editor.glviewer2DXZ;
  const TGLViewport viewport{top->width(), top->height()};
  const auto *model = dynamic_cast<Tgl3dFixture *>(editor.me->FindComponent(QStringLiteral("Head_1")));
  ASSERT_TRUE(model);
  const QVector3D at = WorldToScreen(*editor.camera2DXZ, viewport, model->AbsolutePosition());
  const QPoint onHead(static_cast<int>(at.x()), viewport.Height - static_cast<int>(at.y()));
  const QPoint empty(5, 5);
  QTreeWidgetItem *row = editor.fixtures->topLevelItem(0);
  ASSERT_TRUE(row);

  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, onHead);
  EXPECT_TRUE(row->isSelected());
  EXPECT_TRUE(top->hasFocus());
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, onHead);
  EXPECT_FALSE(row->isSelected());

  // Empty space: the first click into the unfocused view keeps the selection, the second clears.
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, onHead);
  ASSERT_TRUE(row->isSelected());
  editor.fixtures->setFocus();
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, empty);
  EXPECT_TRUE(row->isSelected());
  QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, empty);
  EXPECT_FALSE(row->isSelected());

  // The top camera centres on the visible nodes: the fixture (its inner pivots near it) and the
  // origin's pivot; its height stays.
  editor.FocusCameraXZ();
  EXPECT_NEAR(editor.camera2DXZ->Position().x(), 1.5f, 0.3f);
  EXPECT_NEAR(editor.camera2DXZ->Position().z(), -1.0f, 0.3f);
  EXPECT_FLOAT_EQ(editor.camera2DXZ->Position().y(), 50.0f);
}

TEST(LocationEditorViews, TheExportDrawsBothPlansAndGivesTheEditorBack) {
  QString reason;
  if (!GLWidgetPlatform(QGuiApplication::platformName(), &reason) || !GLAvailable(&reason))
    GTEST_SKIP() << reason.toStdString();
  TLocationEditorViewsRig rig;
  Tfrm3dLocationEditor &editor = rig.editor;
  editor.pgPerspective->setCurrentIndex(0);
  const float biasXZ = editor.camera2DXZ->NearPlaneBias(), biasXY = editor.camera2DXY->NearPlaneBias();
  QTemporaryDir dir;
  const QString chosen = dir.filePath(QStringLiteral("report"));
  whenShown<Tfrm3dLocationExportPDF>([chosen](Tfrm3dLocationExportPDF *d) {
    AnswerLocationFileDialog<TsSaveDialog>(chosen);
    d->btOK->click();
  });
  editor.mnuExport->trigger();
  const QString written = chosen + QStringLiteral(".pdf");
  ASSERT_TRUE(QFileInfo::exists(written));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (StageReportPeersPresent()) {
    EXPECT_EQ(StageReportPdfInfo(written).pages, 4);
    EXPECT_TRUE(StageReportQpdfCheck(written));
  }
  EXPECT_EQ(editor.ActiveView(), 0);
  EXPECT_FLOAT_EQ(editor.camera2DXZ->NearPlaneBias(), biasXZ);
  EXPECT_FLOAT_EQ(editor.camera2DXY->NearPlaneBias(), biasXY);
  for (QToolButton *layer : editor.btLayer)
    EXPECT_TRUE(layer->isChecked());
  const auto *model = dynamic_cast<Tgl3dFixture *>(editor.me->FindComponent(QStringLiteral("Head_1")));
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->BlackOut());
}

} // namespace
