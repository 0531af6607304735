/*
 * Turns control and canvas sizes into a cell grid, then fills each cell with one sampled pixel.
 */
#include "ledfx/engine/SuperFastLEDPreviewPaint.h"

#include "ledfx/engine/SuperFastImage.h"

#include <algorithm>

TSuperFastPreviewGeometry SuperFastPreviewGeometry(int32_t w, int32_t h, int32_t pw, int32_t ph) {
  TSuperFastPreviewGeometry g;
  // A control without width or height shows nothing (and gives no divisor).
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
    return g;
  // The step exceeds twice the canvas-to-control ratio on both axes, so cells are at least 2
  // pixels wide and survive the gap. A 64 x 32 canvas in 200 x 100 gives step 1, cell size 3 and
  // offsets 4 and 2.
  const int32_t a = std::max(2 * pw / w + 1, 2 * ph / h + 1);
  const int32_t c = std::min(h / a / ph, w / a / pw);
  g.Step = a;
  g.CellSize = c == 0 ? a : a * c;
  g.Columns = pw / a;
  g.Rows = ph / a;
  // Negative when the grid is larger than the control: 300 canvas pixels across 200 at step 4 make
  // 75 cells of 4 and offset -50. The painter crops both sides.
  g.OffsetX = (w - g.CellSize * g.Columns) / 2;
  g.OffsetY = (h - g.CellSize * g.Rows) / 2;
  return g;
}

void PaintSuperFastLEDPreview(QImage &buffer, const TSuperFastImage *image, int32_t pw, int32_t ph) {
  if (buffer.isNull())
    return;
  buffer.fill(0u);
  if (!image)
    return;
  const int32_t w = buffer.width(), h = buffer.height();
  const TSuperFastPreviewGeometry g = SuperFastPreviewGeometry(w, h, pw, ph);
  if (g.Columns <= 0 || g.Rows <= 0)
    return;
  const QRect clip = image->ClipRect();
  // A picture smaller than the canvas (a preview of a large area, scaled down) is read where the
  // canvas' pixel lands on it.
  const bool scaled = image->Width() != pw || image->Height() != ph;
  for (int32_t j = 0; j < g.Rows; ++j) {
    const int32_t y0 = std::max(0, g.OffsetY + g.CellSize * j);
    // The final -1 leaves the gap row; the clamps keep cropped cells inside the buffer.
    const int32_t y1 = std::min(h, g.OffsetY + g.CellSize * j + g.CellSize - 1);
    for (int32_t i = 0; i < g.Columns; ++i) {
      int32_t sx = g.Step * i, sy = g.Step * j;
      if (scaled) {
        // Widened to 64 bits so the product cannot overflow.
        sx = int32_t(int64_t(sx) * image->Width() / pw);
        sy = int32_t(int64_t(sy) * image->Height() / ph);
      }
      const TColor32 color = clip.contains(sx, sy) ? image->Pixel(sx, sy) : 0u;
      const int32_t x0 = std::max(0, g.OffsetX + g.CellSize * i);
      const int32_t x1 = std::min(w, g.OffsetX + g.CellSize * i + g.CellSize - 1);
      if (x0 >= x1)
        continue;
      for (int32_t y = y0; y < y1; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(buffer.scanLine(y));
        std::fill(row + x0, row + x1, color);
      }
    }
  }
}
