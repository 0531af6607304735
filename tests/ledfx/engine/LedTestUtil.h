#pragma once
// Small builders shared by the LED-frame tests: a pixel fixture, a picture, an extended buffer.

#include "model/classProcessOutputExt.h"
#include "ledfx/engine/SuperFastImage.h"
#include "model/classDevice.h"

#include <memory>

inline std::unique_ptr<TDevice> LedPanel(const QString &name, int32_t start, int32_t cols, int32_t rows,
                                         int32_t colorMode = 2, int32_t fillMode = 0) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->FixType = ftLEDPanel;
  d->StartChannel = start;
  d->LedFrameStartChannel = 1;
  d->SetLedFrameCols(cols);
  d->SetLedFrameFillMode(fillMode);
  d->SetLedFrameRows(rows);
  d->LedFrameColorMode = colorMode;
  return d;
}

// An extended buffer with every channel at -1, on the heap (it is a megabyte).
inline std::unique_ptr<TProcessOutputExt> EmptyExt() {
  auto ext = std::make_unique<TProcessOutputExt>();
  ext->channels.fill(-1);
  return ext;
}

// A picture whose pixel (x, y) has red x + 1, green y + 1 and blue 0: a written pixel names its
// cell.
inline void FillCellPicture(TSuperFastImage &img) {
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      img.ScanLine(y)[x] = Color32(uint8_t(x + 1), uint8_t(y + 1), 0);
}
