// The renderer's pictures, sampled: colours at an object's projected centre (with a tolerance,
// never whole images or text), and the id pass for what covers a point.
#include "vis3d/class3dLedFrame.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include "model/classDevice.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Pictures and id passes are made at this one size, so a point computed for one can be read in the
// other.
constexpr int W = 160, H = 120;
// The low byte is red, so 0x302010 reads back as QColor(0x10, 0x20, 0x30), the background value
// the cases expect.
constexpr TColor kBackground = 0x302010;

class GLRendererTest : public ::testing::Test {
protected:
  // The camera sits at z 10 looking down -Z, so a node with a larger z is nearer and covers those
  // behind it. A failed assertion here keeps the test body from running.
  void SetUp() override {
    gl = std::make_unique<TGLOffscreenRenderer>();
    ASSERT_TRUE(gl->Valid()) << "no OpenGL 3.3 context: " << gl->Error().toStdString()
                             << " (run under scripts/xvfb with Mesa's libgl1-mesa-dri)";
    camera = new TGLCamera(&scene);
    camera->MoveTo(&scene.Objects());
    camera->SetPosition(0, 0, 10);
    camera->SetDirection(QVector3D(0, 0, -1));
    camera->SetDepthOfView(100);
  }
  // WorldToScreen counts y from the bottom while image rows count from the top, hence the flip: a
  // y of 60 becomes row 59. The local point goes through the node's own transform, scale included.
  QPoint project(const TGLBaseSceneObject &node, const QVector3D &local = {}) const {
    const QVector3D s = WorldToScreen(*camera, TGLViewport{W, H}, node.LocalToAbsolute(local));
    return QPoint(static_cast<int>(s.x()), H - 1 - static_cast<int>(s.y()));
  }
  QImage picture() { return gl->Render(scene.Objects(), *camera, W, H, kBackground, false); }
  // Red comes from emission alone and diffuse is black, so the expected colour does not depend on
  // any light.
  TGLCube *redCube() {
    auto *cube = new TGLCube(&scene);
    cube->MoveTo(&scene.Objects());
    cube->SetFrontEmission(clRed);
    cube->SetFrontDiffuse(clBlack);
    return cube;
  }

  // Declared before the scene, so it is destroyed after it.
  std::unique_ptr<TGLOffscreenRenderer> gl;
  TGLScene scene;
  TGLCamera *camera = nullptr;
};

// Each channel may differ by up to 24. The assertion on the point leaves only this helper; the
// calling test goes on.
void expectColor(const QImage &image, QPoint at, QColor want, const char *what) {
  ASSERT_TRUE(image.valid(at)) << what;
  const QColor got = image.pixelColor(at);
  EXPECT_NEAR(got.red(), want.red(), 24) << what;
  EXPECT_NEAR(got.green(), want.green(), 24) << what;
  EXPECT_NEAR(got.blue(), want.blue(), 24) << what;
}

TEST_F(GLRendererTest, EmissionRedCubeIsRedAtItsCentre) {
  TGLCube *cube = redCube();
  const QImage image = picture();
  expectColor(image, project(*cube), QColor(255, 0, 0), "cube centre");
  expectColor(image, QPoint(2, 2), QColor(0x10, 0x20, 0x30), "background");
}

TEST_F(GLRendererTest, PicturesAreUprightWhereTheProjectionPutsThem) {
  // Above and to the right of the view's centre: the picture's row is counted from the top.
  TGLCube *cube = redCube();
  cube->SetPosition(1.5f, 1.5f, 0);
  const QImage image = picture();
  const QPoint at = project(*cube);
  ASSERT_LT(at.y(), H / 2);
  expectColor(image, at, QColor(255, 0, 0), "cube centre");
  // A picture drawn upside down would show the cube here: row 40, for example, mirrors to row 79.
  expectColor(image, QPoint(at.x(), H - 1 - at.y()), QColor(0x10, 0x20, 0x30), "its mirror image");
  EXPECT_EQ(gl->IdAt(gl->RenderIds(scene.Objects(), *camera, W, H), at.x(), at.y()).Node, cube);
}

TEST_F(GLRendererTest, WireframeLeavesAFaceCentreAtTheBackground) {
  TGLCube *cube = redCube();
  // Enlarged so that the outline lies well away from the sampled centre. A face split by a drawn
  // diagonal would fail too, as the diagonal crosses that centre.
  cube->SetScale(4, 4, 4);
  cube->SetPolygonMode(pmLines);
  const QImage image = picture();
  expectColor(image, project(*cube), QColor(0x10, 0x20, 0x30), "face centre");
  // The outline is drawn: the left edge of the front face.
  const QPoint edge = project(*cube, QVector3D(-0.5f, 0, 0.5f));
  bool red = false;
  // Five columns are searched because the line may land a pixel or two beside the projected edge.
  for (int dx = -2; dx <= 2; ++dx)
    red = red || image.pixelColor(edge + QPoint(dx, 0)).red() > 200;
  EXPECT_TRUE(red) << "the edge at " << edge.x() << "," << edge.y();
}

TEST_F(GLRendererTest, DoublingTheOrthographicBiasHalvesACubesWidth) {
  redCube();
  camera->SetCameraStyle(csOrthogonal);
  // Counts the red columns of the middle row. The bias stays set on the camera, so each call sets
  // its own.
  const auto widthAtCentre = [&](float bias) {
    camera->SetNearPlaneBias(bias);
    const QImage image = picture();
    int n = 0;
    for (int x = 0; x < W; ++x)
      n += image.pixelColor(x, H / 2).red() > 200 ? 1 : 0;
    return n;
  };
  const int w1 = widthAtCentre(2), w2 = widthAtCentre(4);
  EXPECT_NEAR(w1, W / 4, 2); // 1 unit of a 4-unit-wide view
  // At bias 4 the view is 8 units wide and the cube about 20 columns. With w1 at 40, w2 may only
  // be 19 to 21.
  EXPECT_NEAR(w2 * 2, w1, 2);
}

TEST_F(GLRendererTest, IdPassNamesWhatCoversAPointAndSkipsHiddenNodes) {
  TGLCube *front = redCube();
  front->SetPosition(0, 0, 1);
  TGLCube *behind = redCube();
  behind->SetScale(3, 3, 1);
  TGLCube *hidden = redCube();
  // Nearest to the camera of the three: if it were drawn it would cover the front cube's centre.
  hidden->SetPosition(0, 0, 2);
  hidden->SetVisible(false);

  QImage ids = gl->RenderIds(scene.Objects(), *camera, W, H);
  EXPECT_EQ(gl->IdAt(ids, project(*front).x(), project(*front).y()).Node, front);
  // Local 0.4 times the scale of 3 is x 1.2, past the front cube's edge at 0.5 but inside this
  // one's at 1.5.
  const QPoint side = project(*behind, QVector3D(0.4f, 0, 0));
  EXPECT_EQ(gl->IdAt(ids, side.x(), side.y()).Node, behind);
  EXPECT_EQ(gl->IdAt(ids, 1, 1).Node, nullptr);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_NE(gl->IdAt(ids, x, y).Node, hidden) << x << "," << y;
}

// An RGB LED frame of 4 x 3 pixels with pixel (2, 1) lit green.
std::unique_ptr<TDevice> ledFrame(int cols, int rows) {
  auto d = std::make_unique<TDevice>();
  d->FixType = ftLEDPanel;
  d->DeviceName = QStringLiteral("Frame");
  d->StartChannel = 1;
  d->LedFrameStartChannel = 1;
  d->LedFrameColorMode = 2;
  d->SetLedFrameCols(cols);
  d->SetLedFrameRows(rows);
  // Three channels a pixel: a 4 x 3 frame takes 36.
  d->ChannelCount = cols * rows * 3;
  return d;
}

TEST_F(GLRendererTest, LitLedPixelIsGreenWhereItIsProjectedAndTheIdPassFindsIt) {
  auto device = ledFrame(4, 3);
  auto *frame = new Tgl3dledframe(&scene);
  frame->MoveTo(&scene.Objects());
  frame->UpdateModel(*device, 20, 20);
  frame->SetScale(4, 3, 1);
  TGLPixelBatch *pixels = frame->Planes();
  ASSERT_EQ(pixels->PixelCount(), 12);
  // Pixels are numbered row by row: row 1 of 4 columns plus column 2 gives index 6.
  const int lit = 1 * 4 + 2;
  for (int i = 0; i < pixels->PixelCount(); ++i)
    pixels->SetPixelColor(i, i == lit ? clLime : clBlack);

  const QPoint at = project(*pixels, pixels->PixelPosition(lit));
  expectColor(picture(), at, QColor(0, 255, 0), "lit pixel");
  const QPoint other = project(*pixels, pixels->PixelPosition(0));
  // Black is told from the background despite the tolerance, whose green (32) and blue (48) are
  // both more than 24 away.
  expectColor(picture(), other, QColor(0, 0, 0), "dark pixel");

  const QImage ids = gl->RenderIds(scene.Objects(), *camera, W, H);
  const TGLIdHit hit = gl->IdAt(ids, at.x(), at.y());
  // The hit names the pixel batch inside the frame, not the frame itself, and the index is the one
  // SetPixelColor takes.
  EXPECT_EQ(hit.Node, pixels);
  EXPECT_EQ(hit.PixelIndex, lit);

  // A colour change alone reaches the picture.
  pixels->SetPixelColor(lit, clBlue);
  expectColor(picture(), at, QColor(0, 0, 255), "recoloured pixel");
}

TEST_F(GLRendererTest, DrawCallsDoNotGrowWithPixels) {
  auto small = ledFrame(1, 1);
  auto *frame = new Tgl3dledframe(&scene);
  frame->MoveTo(&scene.Objects());
  frame->UpdateModel(*small, 2000, 2000);
  // Drawn only for its count, which has to be read before the next picture.
  picture();
  const int calls = gl->DrawCalls();
  // 1,500 x 1,500 pixels still draw in one call.
  auto big = ledFrame(1500, 1500);
  frame->UpdateModel(*big, 2000, 2000);
  // Without this, a model that stayed at one pixel would pass the comparison of draw calls below.
  ASSERT_EQ(frame->Planes()->PixelCount(), 1500 * 1500);
  picture();
  EXPECT_EQ(gl->DrawCalls(), calls);
}

} // namespace
