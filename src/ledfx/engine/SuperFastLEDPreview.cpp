/*
 * Paints in two steps: the cells go into an off-screen buffer of the widget's size, which is then
 * copied to the screen. Setters only store values; the image is read at paint time.
 */
#include "ledfx/engine/SuperFastLEDPreview.h"

#include "ledfx/engine/SuperFastLEDPreviewPaint.h"

#include <QPainter>

TSuperFastLEDPreview::TSuperFastLEDPreview(QWidget *owner, int32_t width, int32_t height) : QWidget(owner) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  ResizeWithParameters(width, height);
}

void TSuperFastLEDPreview::ResizeWithParameters(int32_t width, int32_t height) {
  FPreviewWidth = width;
  FPreviewHeight = height;
  update();
}

void TSuperFastLEDPreview::DoPaintBuffer() {
  // The buffer follows the control's size; it is made anew only when that changes.
  if (FBuffer.size() != size())
    FBuffer = (width() > 0 && height() > 0) ? QImage(size(), QImage::Format_ARGB32) : QImage();
  PaintSuperFastLEDPreview(FBuffer, FPreviewBitmap32, FPreviewWidth, FPreviewHeight);
}

void TSuperFastLEDPreview::paintEvent(QPaintEvent *) {
  DoPaintBuffer();
  if (FBuffer.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, FBuffer);
}

void TSuperFastLEDPreview::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  update();
}
