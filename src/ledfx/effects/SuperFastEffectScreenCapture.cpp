/*
 * Turns a grabbed picture into pixels of the drawing's size and passes them between two threads
 * without a lock. FBack, FMiddle and FFront share out the buffer indices 0, 1 and 2; each
 * hand-over exchanges one index for another, so no buffer has two holders. DeliverCapture samples
 * the picture into the back buffer and exchanges it, and RenderEffectFrame copies the front one
 * into the drawing.
 */
#include "ledfx/effects/SuperFastEffectScreenCapture.h"

#include "ledfx/effects/SuperFastEffectGIF.h"

#include <algorithm>
#include <cstring>

TSuperFastEffectScreenCapture::~TSuperFastEffectScreenCapture() {
  if (FRegistered)
    UnregisterScreenCapture(this);
}

void TSuperFastEffectScreenCapture::InitializeEffect(TSuperFastEffectFlags &flags) {
  for (TSuperFastImage &b : FBuffers) {
    b.SetSize(Width(), Height());
    b.Clear();
    b.DrawMode = dmOpaque;
  }
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  DeclareParameters(ParameterTable);
  // Comes after the buffers are sized and cleared, because deliveries may start from here on.
  RegisterScreenCapture(this);
  FRegistered = true;
}

void TSuperFastEffectScreenCapture::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Screen area"))
    SetScreenArea(p.GetScreenArea(name));
  else if (name == QLatin1String("Use colors"))
    FUseColors = p.GetBooleanValue(name);
}

QRect TSuperFastEffectScreenCapture::CaptureArea() const {
  const TScreenArea &a = FScreenArea;
  // Edges 10 and 4 give a left of 4 and a width of 6; equal edges give a width of 1. The 64-bit
  // type keeps the subtraction from overflowing.
  const int64_t left = std::min(a.Left, a.Right), right = std::max(a.Left, a.Right);
  const int64_t top = std::min(a.Top, a.Bottom), bottom = std::max(a.Top, a.Bottom);
  // QRect holds its size in 32 bits: an area from a file may span more.
  const auto span = [](int64_t from, int64_t to) {
    return static_cast<int32_t>(std::clamp<int64_t>(to - from, 1, INT32_MAX / 2));
  };
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), span(left, right), span(top, bottom)};
}

void TSuperFastEffectScreenCapture::DeliverCapture(const QImage &picture, const QPoint &at) {
  // The drawing's size changes only inside an engine pause, on this thread.
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  TSuperFastImage &back = FBuffers[static_cast<size_t>(FBack)];
  back.SetSize(w, h); // only this thread touches the back buffer
  back.Clear();
  const QRect area = CaptureArea();
  const QImage source = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  const QRect got = source.isNull() ? QRect() : QRect(at, source.size());
  if (!got.isEmpty() && w > 0 && h > 0) {
    for (int32_t y = 0; y < h; ++y) {
      // With top 100, height 50 and h 10, row 3 reads screen row 100 + 150 / 10 = 115. Rows
      // outside the grabbed part stay as Clear left them.
      const int64_t sy = area.top() + int64_t(y) * area.height() / h;
      if (sy < got.top() || sy > got.bottom())
        continue;
      const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(static_cast<int>(sy - got.top())));
      TColor32 *dest = back.ScanLine(y);
      for (int32_t x = 0; x < w; ++x) {
        const int64_t sx = area.left() + int64_t(x) * area.width() / w;
        if (sx >= got.left() && sx <= got.right())
          dest[x] = row[sx - got.left()] | 0xFF000000u;
      }
    }
  }
  // At first FBack is 0 and FMiddle 1: this stores 4 and makes FBack 1. A picture not yet shown
  // comes back here and is overwritten by the next delivery.
  FBack = static_cast<int32_t>(FMiddle.exchange(static_cast<uint32_t>(FBack) | FRESH, std::memory_order_acq_rel) & 3);
}

void TSuperFastEffectScreenCapture::RenderEffectFrame() {
  // Without this test, the exchange would bring back an older picture. Storing FFront without
  // FRESH marks the middle as seen.
  if (FMiddle.load(std::memory_order_acquire) & FRESH)
    FFront = static_cast<int32_t>(FMiddle.exchange(static_cast<uint32_t>(FFront), std::memory_order_acq_rel) & 3);
  const TSuperFastImage &shown = FBuffers[static_cast<size_t>(FFront)];
  if (shown.Width() == FRenderBmp.Width() && shown.Height() == FRenderBmp.Height()) {
    std::memcpy(FRenderBmp.Bits(), shown.Bits(),
                static_cast<size_t>(shown.Width()) * static_cast<size_t>(shown.Height()) * sizeof(TColor32));
  } else if (!shown.Empty()) {
    // Taken before the drawing changed its size: scaled until the next picture.
    shown.DrawTo(FRenderBmp, QRect(0, 0, FRenderBmp.Width(), FRenderBmp.Height()),
                 QRect(0, 0, shown.Width(), shown.Height()));
  } else {
    FRenderBmp.Clear();
  }
  // Tints the drawing, not the front buffer, which may be shown again next frame.
  if (FUseColors)
    SuperFastTintByGrey(FRenderBmp, SuperFastTintColor(*this));
}
