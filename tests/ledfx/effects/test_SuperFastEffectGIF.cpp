// The GIF effect: one library frame per step, the tint by brightness and the dark steps while
// the file has no frames of the canvas size.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"
#include "ledfx/GifTestWriter.h"
#include "ledfx/effects/SuperFastEffectGIF.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/classGIFlibrary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using giftest::SolidFrame;

// Lifts RenderEffectFrame into the public part, so that a test can draw exactly one frame per call
// and doesn't depend on the master speed or a global colour changer.
class TStepGIF : public TSuperFastEffectGIF {
public:
  using TSuperFastEffectGIF::TSuperFastEffectGIF;
  using TSuperFastEffectGIF::RenderEffectFrame;
};

class GIFEffect : public ::testing::Test {
protected:
  // The library takes height before width: 2, 4 stands for the 4 x 2 canvas that make() builds by
  // default. It is one instance shared by all tests here, so the size is set again before each;
  // DrawsNothingWithoutFramesOfTheCanvasSize leaves it at 4, 8.
  void SetUp() override { lib().SetImageAreaSize(2, 4); }
  static TGIFlib &lib() { return *GetGIFLibInstance(); }
  // Call this after the last SetParameter that names a file and before the first render. The order
  // inside matters too: the library has to be idle before its finished files are installed, or a
  // file still in work would be missed.
  static void settle() {
    lib().WaitIdle();
    lib().InstallFinished();
  }
  // Make hands back an owner of the base type. Releasing it and casting down is valid because the
  // object was made as a TStepGIF, and ownership passes straight into the new pointer.
  std::unique_ptr<TStepGIF> make(int w = 4, int h = 2) {
    auto e = TSuperFastEffect::Make<TStepGIF>(w, h, nullptr);
    return std::unique_ptr<TStepGIF>(static_cast<TStepGIF *>(e.release()));
  }
  // A failed write is reported, but the path is still returned and the test runs on, so later
  // pixel mismatches may only be its consequence.
  QString gif(const char *name, const std::vector<QImage> &frames) {
    const QString p = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(giftest::WriteGif(p, frames));
    return p;
  }
  // Each test gets its own fixture object and so its own directory, which keeps paths distinct in
  // the shared library even where file names repeat.
  QTemporaryDir dir;
};

TEST_F(GIFEffect, IsEffectFourteenWithItsTwoParameters) {
  TSuperFastEffectContainer c(4, 2, nullptr);
  c.SetEffectId(14);
  ASSERT_NE(dynamic_cast<TSuperFastEffectGIF *>(c.Effect()), nullptr);
  EXPECT_EQ(c.GetDescriptionForUI(), QLatin1String(": GIF"));
  const TSuperFastEffectParameters &p = c.Effect()->Parameters();
  ASSERT_NE(p.GetParameter(QStringLiteral("GIF")), nullptr);
  EXPECT_EQ(p.GetParameter(QStringLiteral("GIF"))->ValueType, evtGifFile);
  EXPECT_EQ(p.GetParameter(QStringLiteral("Use colors"))->ValueType, evtBoolean);
  EXPECT_NE(p.GetParameter(QStringLiteral("Effect color")), nullptr);
  EXPECT_EQ(p.GetParameter(QStringLiteral("Show trail")), nullptr);
  ExpectParameterTable(*c.Effect(), kGIFParameters);
}

TEST_F(GIFEffect, StepsThroughTheFramesStartingAtTheSecond) {
  // The frames differ in their red value alone, so the pixel read back tells which frame was
  // drawn.
  const QRgb colours[] = {qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(30, 0, 0)};
  const QString three = gif("three.gif", {SolidFrame(4, 2, colours[0]), SolidFrame(4, 2, colours[1]),
                                          SolidFrame(4, 2, colours[2])});
  const QString one = gif("one.gif", {SolidFrame(4, 2, qRgb(0, 50, 0))});
  auto e = make();
  e->SetParameter(QStringLiteral("GIF"), three);
  auto single = make();
  single->SetParameter(QStringLiteral("GIF"), one);
  settle();
  // The first render already shows frame 1, not 0, and six renders go round the three frames
  // twice, which checks the wrap from 2 to 0. The single-frame file has to wrap onto itself at
  // each step.
  for (int frame : {1, 2, 0, 1, 2, 0}) {
    e->RenderEffectFrame();
    EXPECT_EQ(e->RenderBmp().Pixel(3, 1), Color32(uint8_t(qRed(colours[frame])), 0, 0)) << frame;
    single->RenderEffectFrame();
    EXPECT_EQ(single->RenderBmp().Pixel(0, 0), Color32(0, 50, 0));
  }
}

TEST_F(GIFEffect, TintsByBrightness) {
  const QString p = gif("tint.gif", {[] {
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(0, 0, 255));
    img.setPixel(2, 0, qRgb(255, 0, 0));
    img.setPixel(3, 0, qRgb(0, 0, 0));
    return img;
  }()});
  auto e = make();
  e->SetParameter(QStringLiteral("GIF"), p);
  e->SetParameter(QStringLiteral("Use colors"), true);
  e->SetParameter(QStringLiteral("Effect color"), QString::number(Color32(255, 0, 0)));
  settle();
  e->RenderEffectFrame();
  const TSuperFastImage &out = e->RenderBmp();
  EXPECT_EQ(out.Pixel(0, 0), Color32(255, 0, 0)); // white
  // The expected values fit the usual luma weights: blue gives 0.114 x 255 = 29, red 0.299 x 255 =
  // 76. That brightness then scales the effect colour, here pure red, so green and blue stay 0.
  EXPECT_EQ(out.Pixel(1, 0), Color32(29, 0, 0));  // blue
  EXPECT_EQ(out.Pixel(2, 0), Color32(76, 0, 0));   // red
  EXPECT_EQ(out.Pixel(3, 0), Color32(0, 0, 0));    // black stays black, made opaque
  // No settle() is needed for a new colour: it must show at the next render. The reference out
  // sees it, as it refers to the effect's own bitmap.
  e->SetParameter(QStringLiteral("Effect color"), QString::number(Color32(0, 255, 128)));
  e->RenderEffectFrame();
  EXPECT_EQ(out.Pixel(0, 0), Color32(0, 255, 128));
}

TEST_F(GIFEffect, DrawsNothingWithoutFramesOfTheCanvasSize) {
  const QString p = gif("g.gif", {SolidFrame(4, 2, qRgb(200, 200, 200))});
  auto none = make();
  auto missing = make();
  missing->SetParameter(QStringLiteral("GIF"), dir.filePath(QStringLiteral("missing.gif")));
  auto bigger = make(8, 4); // the canvas grew: the library still holds 4 x 2 frames
  bigger->SetParameter(QStringLiteral("GIF"), p);
  settle();
  for (TStepGIF *e : {none.get(), missing.get(), bigger.get()}) {
    e->RenderEffectFrame();
    // Zero in all four bytes means nothing was painted; a drawn black pixel would be opaque, as in
    // TintsByBrightness.
    EXPECT_EQ(e->RenderBmp().Pixel(1, 1), 0u);
  }
  // Once the library has decoded the file again at the new size, the effect shows it.
  lib().SetImageAreaSize(4, 8);
  // There is no settle() after the size change, so the 4 x 2 file must be available at 8 x 4 by
  // the time of this render.
  bigger->RenderEffectFrame();
  EXPECT_EQ(bigger->RenderBmp().Pixel(7, 3), Color32(200, 200, 200));
}

TEST_F(GIFEffect, APlacedWindowGetsTheWholeFrameScaled) {
  QImage left = SolidFrame(4, 2, qRgb(0, 0, 90));
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x)
      left.setPixel(x, y, qRgb(90, 0, 0));
  const QString p = gif("halves.gif", {left});
  auto e = make();
  e->SetParameter(QStringLiteral("GIF"), p);
  e->SetParameter(QStringLiteral("PosResEnabled"), true);
  e->SetParameter(QStringLiteral("PosResResize"), true);
  e->SetParameter(QStringLiteral("PosResWidth"), int32_t(2));
  e->SetParameter(QStringLiteral("PosResHeight"), int32_t(1));
  settle();
  e->RenderEffectFrame();
  ASSERT_EQ(e->RenderBmp().Width(), 2);
  // Cropping the frame to its top left 2 x 1 pixels would give blue twice. Red in the second pixel
  // shows that the full width was scaled down.
  EXPECT_EQ(e->RenderBmp().Pixel(0, 0), Color32(0, 0, 90));
  EXPECT_EQ(e->RenderBmp().Pixel(1, 0), Color32(90, 0, 0));
}

} // namespace
