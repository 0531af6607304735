#pragma once
// The painting of an LED preview: an LED-canvas image shown as a grid of square cells, one per
// shown LED, scaled and centred into the control's buffer, with one transparent pixel between
// cells. A pure function, so that the window layer's control and the tests share it.

#include <QImage>
#include <cstdint>

class TSuperFastImage;

// The grid for a control of controlWidth x controlHeight and an image of previewWidth x
// previewHeight: every step-th pixel is shown, in columns x rows cells of cellSize pixels
// starting at (offsetX, offsetY). Empty (no cells) when a size is not positive.
struct TSuperFastPreviewGeometry {
  int32_t Step = 0, CellSize = 0, Columns = 0, Rows = 0, OffsetX = 0, OffsetY = 0;
};
TSuperFastPreviewGeometry SuperFastPreviewGeometry(int32_t controlWidth, int32_t controlHeight, int32_t previewWidth,
                                                   int32_t previewHeight);

// Clears buffer (ARGB32 of the control's size) to transparent black and paints image's cells
// into it. Nothing more without an image, with a preview size of 0 or a buffer of no width or
// height. Pixels outside the image show as transparent black. Allocates nothing.
void PaintSuperFastLEDPreview(QImage &buffer, const TSuperFastImage *image, int32_t previewWidth,
                              int32_t previewHeight);
