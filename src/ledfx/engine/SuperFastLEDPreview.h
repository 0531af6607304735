#pragma once
// The LED preview control: shows an LED-canvas image (a mixer's preview, an effect) as a grid of
// cells. The owner points it at the image, keeps the image alive and calls update().
//
// User-interface thread only.

#include <QImage>
#include <QWidget>
#include <cstdint>

class TSuperFastImage;

class TSuperFastLEDPreview : public QWidget {
public:
  TSuperFastLEDPreview(QWidget *owner, int32_t width, int32_t height);
  // The size of the shown image (the canvas).
  void ResizeWithParameters(int32_t width, int32_t height);
  void SetPreviewBitmap(const TSuperFastImage *image) { FPreviewBitmap32 = image; }
  const TSuperFastImage *PreviewBitmap() const { return FPreviewBitmap32; }
  int32_t PreviewWidth() const { return FPreviewWidth; }
  int32_t PreviewHeight() const { return FPreviewHeight; }
  // The buffer as last painted.
  const QImage &Buffer() const { return FBuffer; }
  // Paints the buffer now (paintEvent does this too).
  void DoPaintBuffer();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  int32_t FPreviewWidth = 0;
  int32_t FPreviewHeight = 0;
  const TSuperFastImage *FPreviewBitmap32 = nullptr;
  QImage FBuffer;
};
