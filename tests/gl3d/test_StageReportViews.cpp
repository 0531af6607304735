// The stage report's view pages: a stage rendered at page size, framed to its content with the
// fixtures labelled where the picture shows them, and a view with nothing in it still ending as
// a page. Checked in the written PDF (pdftotext, pdftoppm) and on the camera.
#include "common/ChildProcesses.h"
#include "vis3d/editor/class3dLocationExportPDF.h"

#include "vis3d/StageReportTestUtil.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class StageReportViews : public ::testing::Test {
protected:
  void SetUp() override {
    StageReportEnglishTexts();
    TGLOffscreenRenderer probe;
    ASSERT_TRUE(probe.Valid()) << "no OpenGL 3.3 context: " << probe.Error().toStdString()
                               << " (run under scripts/xvfb with Mesa's libgl1-mesa-dri)";
    fixtures = new TGLDummyCube(&scene);
    fixtures->MoveTo(&scene.Objects());
    camera = new TGLCamera(&scene);
    camera->MoveTo(&scene.Objects());
    camera->SetNearPlaneBias(3.0f);
  }
  TGLCube *cube(TGLBaseSceneObject *parent, const char *name, QVector3D at, QVector3D scale, TColor colour) {
    auto *c = new TGLCube(&scene);
    c->MoveTo(parent);
    if (name)
      c->SetName(QString::fromLatin1(name));
    c->SetPosition(at);
    c->SetScale(scale);
    c->SetFrontEmission(colour);
    c->SetFrontDiffuse(clBlack);
    return c;
  }
  // A 10 m x 6 m stage floor and three red fixtures, two on a bar at 5 m and one lower.
  void buildStage() {
    cube(&scene.Objects(), "floor", {0, 0, 0}, {10, 0.1f, 6}, RGBColor(0, 0, 160));
    cube(fixtures, "Spot1", {-2, 5, 0}, {0.4f, 0.4f, 0.4f}, clRed);
    cube(fixtures, "Spot2", {2, 5, 0}, {0.4f, 0.4f, 0.4f}, clRed);
    cube(fixtures, "Wash3", {0, 3, 2}, {0.4f, 0.4f, 0.4f}, clRed);
  }
  TGLScene scene;
  TGLDummyCube *fixtures = nullptr;
  TGLCamera *camera = nullptr;
  QTemporaryDir dir;
};

TEST_F(StageReportViews, TheTopViewIsFramedToTheStageAndLabelsItsFixtures) {
  buildStage();
  ReportAimCamera(*camera, false, 0, 0, 0);
  T3dLocationExportPDF report;
  report.StartReport();
  ASSERT_TRUE(report.PreparePage(scene.Objects(), *camera, *fixtures, false, true));
  EXPECT_FLOAT_EQ(camera->NearPlaneBias(), 3.0f) << "the camera is put back";
  // The floor is 10 m wide: half of it with a tenth to spare, within a pixel of the measuring
  // render (100 m over 3508 px).
  EXPECT_NEAR(report.LastBias(), 5.5, 0.1);
  const int pc = report.LastPixelsPerMetre();
  EXPECT_EQ(pc, ReportPixelsPerMetre(report.LastBias()));
  const QString file = dir.filePath(QStringLiteral("top.pdf"));
  ASSERT_TRUE(report.SavePDF(file));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (!StageReportPeersPresent())
    GTEST_SKIP() << "poppler-utils and qpdf are not installed";
  EXPECT_EQ(StageReportPdfInfo(file).pages, 1);
  EXPECT_TRUE(StageReportQpdfCheck(file));
  const QString text = StageReportPdfText(file);
  for (const char *expected : {"Spot1", "Spot2", "Wash3", "Scale", "Project"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();

  const QImage page = StageReportPageImage(file);
  ASSERT_FALSE(page.isNull());
  // The fixtures in the picture, to scale from the page centre (the picture lies 10 px in).
  const auto at = [&](double x, double z) {
    return page.pixelColor(static_cast<int>((1754 + x * pc + 10) / 2), static_cast<int>((1240 + z * pc + 10) / 2));
  };
  EXPECT_GT(at(-2, 0).red(), 200);
  EXPECT_LT(at(-2, 0).green(), 60);
  EXPECT_GT(at(0, 2).red(), 200);
  EXPECT_GT(at(0, -2.5).blue(), 100) << "the floor keeps its colour";
  EXPECT_LT(at(0, -2.5).red(), 60);
  const QColor outside = at(0, -3.5);
  EXPECT_GT(std::min({outside.red(), outside.green(), outside.blue()}), 248) << "the background is whitened";
}

TEST_F(StageReportViews, BothViewsAndAnEmptyViewMakePages) {
  T3dLocationExportPDF report;
  report.StartReport();
  // Nothing to frame: the page shows the measuring view and the export goes on.
  ReportAimCamera(*camera, false, 0, 0, 0);
  ASSERT_TRUE(report.PreparePage(scene.Objects(), *camera, *fixtures, false, false));
  EXPECT_EQ(report.LastBias(), REPORT_MEASURE_BIAS);
  buildStage();
  ReportAimCamera(*camera, true, 0, 2.5f, 0);
  ASSERT_TRUE(report.PreparePage(scene.Objects(), *camera, *fixtures, true, true));
  EXPECT_GT(report.LastBias(), 2.0) << "framed to the stage";
  EXPECT_LT(report.LastBias(), 10.0);
  const QString file = dir.filePath(QStringLiteral("views.pdf"));
  ASSERT_TRUE(report.SavePDF(file));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (!StageReportPeersPresent())
    GTEST_SKIP() << "poppler-utils and qpdf are not installed";
  EXPECT_EQ(StageReportPdfInfo(file).pages, 2);
  EXPECT_FALSE(StageReportPdfText(file, 1).contains(QStringLiteral("Scale")));
  EXPECT_TRUE(StageReportPdfText(file, 2).contains(QStringLiteral("Wash3")));
}

} // namespace
