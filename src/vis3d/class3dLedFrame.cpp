/*
 * Shows an LED frame as flat squares on a body, laid out as a full grid, from a custom map (fill
 * mode 4) or from a list of X/Y positions (fill mode 5). An update stores the settings, sizes the
 * value array and channel list, then places the squares; Refresh later colours them from the
 * values. Values and squares must follow the same pixel order, as nothing but that order ties them
 * together in modes 4 and 5.
 */
#include "vis3d/class3dLedFrame.h"

#include "model/classDevice.h"

#include <algorithm>

Tgl3dledframe::Tgl3dledframe(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dledframe) {
  FCubeBody = New3dPart<TGLCube>(this, this);
  FCubeBody->SetScale(1, 1, 0.1f);
  // With this roll, RefreshGLPlanes lays rows along the body's own X and columns along its Y. Both
  // batches hang under the body and turn with it.
  FCubeBody->SetRollAngle(270);
  FPlanes = New3dPart<TGLPixelBatch>(this, FCubeBody);
  FPlanes->SetShape(psSquare);
  FCubes = New3dPart<TGLPixelBatch>(this, FCubeBody);
  FCubes->SetShape(psCube);
}

void Tgl3dledframe::UpdateModel(const TDevice &device, int32_t canvasWidth, int32_t canvasHeight) {
  FRowCount = device.GetLedFrameRows();
  FColCount = device.GetLedFrameCols();
  FFillMode = device.GetLedFrameFillMode();
  FInvertHorizontal = device.LedFrameInvertHorizontal;
  FInvertVertical = device.LedFrameInvertVertical;
  FColorMode = device.LedFrameColorMode;
  // Both refreshes read the fields stored above, so they come last.
  RefreshDMXArray(&device);
  RefreshGLPlanes(&device, canvasWidth, canvasHeight);
}

void Tgl3dledframe::UpdateModelSimple(int32_t colCount, int32_t rowCount, bool invertHorizontal,
                                      bool invertVertical) {
  FColCount = colCount;
  FRowCount = rowCount;
  FInvertHorizontal = invertHorizontal;
  FInvertVertical = invertVertical;
  FFillMode = 0;
  FColorMode = 0;
  RefreshDMXArray(nullptr);
  // Fill mode 0 reads neither device nor canvas size, so null and 1 x 1 will do.
  RefreshGLPlanes(nullptr, 1, 1);
}

void Tgl3dledframe::RefreshDMXArray(const TDevice *device) {
  int64_t pixels = 0;
  if (device && FFillMode == 4)
    pixels = std::count_if(device->aCustomLEDMap.begin(), device->aCustomLEDMap.end(), [](int32_t v) { return v > 0; });
  else if (device && FFillMode == 5)
    pixels = device->LedFrameXYChannelList->GetCount();
  const int32_t n = Pixel3dChannelCount(FColorMode);
  const bool listed = FFillMode == 4 || FFillMode == 5;
  // For example, 4 rows of 10 pixels at 3 channels need 120 values. A colour mode without channels
  // gives 0.
  const int64_t total = (listed ? pixels : Pixel3dCells(FRowCount, FColCount)) * n;
  FDMXValues.resize(static_cast<size_t>(total));
  FDMXChannels.clear();
  // Grid modes leave the channel list empty.
  if (!listed)
    return;
  FDMXChannels.reserve(static_cast<size_t>(total));
  if (FFillMode == 4 && device) {
    // The map value counts from 1 within the frame: with both start channels giving a base of 101,
    // a value of 4 at 3 channels lists 104, 105 and 106.
    const int64_t base = static_cast<int64_t>(device->StartChannel) + device->LedFrameStartChannel - 1;
    for (const int32_t v : device->aCustomLEDMap)
      if (v > 0)
        for (int32_t j = 0; j < n; ++j)
          FDMXChannels.push_back(static_cast<int32_t>(base + (v - 1) + j));
  } else if (FFillMode == 5 && device) {
    const TXYChannelList &list = *device->LedFrameXYChannelList;
    // The entry's channel is taken as it stands, without the device's start channel.
    for (int e = 0; e < list.GetCount(); ++e)
      for (int32_t j = 0; j < n; ++j)
        FDMXChannels.push_back(list.Get(e)->Channel + j);
  }
}

void Tgl3dledframe::RefreshGLPlanes(const TDevice *device, int32_t canvasWidth, int32_t canvasHeight) {
  // Emptying both batches first means an early return leaves no squares of the previous layout.
  FPlanes->SetPixelCount(0);
  FCubes->SetPixelCount(0);
  const float width = FCubeBody->CubeWidth(), height = FCubeBody->CubeHeight(), depth = FCubeBody->CubeDepth();
  const float z = depth / 2 + 0.1f;
  const int32_t rows = std::clamp(FRowCount, 0, MAX_LED_PANEL_SIZE);
  const int32_t cols = std::clamp(FColCount, 0, MAX_LED_PANEL_SIZE);
  // A square is Width h along X and Height w along Y; a block is as deep as the body.
  const auto place = [&](int i, float x, float y, float w, float h, bool block) {
    FPlanes->SetPixel(i, QVector3D(x, y, z), QVector3D(h, w, 0));
    if (block)
      FCubes->SetPixel(i, QVector3D(x, y, 0), QVector3D(h, w, depth));
  };
  if (FFillMode == 4) {
    // The body's faces are hidden because the blocks stand in for it, leaving gaps where no pixel
    // is.
    FCubeBody->SetShowFaces(false);
    if (!device || rows == 0 || cols == 0)
      return;
    // The offsets centre the cells: for a height of 1 and 4 rows, h is 0.25 and oy 0.375, so rows
    // run from -0.375 to 0.375.
    const float w = width / cols, h = height / rows, ox = width / 2 - w / 2, oy = height / 2 - h / 2;
    const std::vector<int32_t> &map = device->aCustomLEDMap;
    const int count = static_cast<int>(std::count_if(map.begin(), map.end(), [](int32_t v) { return v > 0; }));
    FPlanes->SetPixelCount(count);
    FCubes->SetPixelCount(count);
    // The index i moves on only for mapped pixels, matching the order in RefreshDMXArray, while r
    // and c count every map entry, holes included.
    int i = 0, r = 0, c = 0;
    for (const int32_t v : map) {
      if (v > 0) {
        // Mirroring moves the square but not its index, so its channels stay the same.
        const int rr = FInvertVertical ? rows - 1 - r : r, cc = FInvertHorizontal ? cols - 1 - c : c;
        place(i, rr * h - oy, cc * w - ox, w, h, true);
        FPlanes->SetPixelTag(i, v - 1);
        ++i;
      }
      if (++c >= cols) {
        c = 0;
        ++r;
      }
    }
    return;
  }
  if (FFillMode == 5) {
    FCubeBody->SetShowFaces(false);
    if (!device || canvasWidth <= 0 || canvasHeight <= 0)
      return;
    // A cell is one canvas unit here: at width 1 and canvas width 4, an X of 2 lands at 0.5 -
    // 0.375 = 0.125.
    const float w = width / canvasWidth, h = height / canvasHeight, ox = width / 2 - w / 2, oy = height / 2 - h / 2;
    const TXYChannelList &list = *device->LedFrameXYChannelList;
    FPlanes->SetPixelCount(list.GetCount());
    FCubes->SetPixelCount(list.GetCount());
    for (int e = 0; e < list.GetCount(); ++e)
      place(e, list.Get(e)->Y * h - oy, list.Get(e)->X * w - ox, w, h, true);
    return;
  }
  FCubeBody->SetShowFaces(true);
  if (rows == 0 || cols == 0)
    return;
  const float w = width / cols, h = height / rows, ox = width / 2 - w / 2, oy = height / 2 - h / 2;
  FPlanes->SetPixelCount(rows * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int rr = FInvertVertical ? rows - 1 - r : r, cc = FInvertHorizontal ? cols - 1 - c : c;
      // The index keeps the unmirrored row and column, which is what PixelIndexOfStep returns. No
      // blocks are needed, as the body itself is visible.
      place(r * cols + c, rr * h - oy, cc * w - ox, w, h, false);
    }
}

void Tgl3dledframe::Refresh() {
  T3dPixelWalk walk;
  walk.FillMode = FFillMode;
  walk.ColorMode = FColorMode;
  walk.Rows = FRowCount;
  walk.Cols = FColCount;
  // Without this flag Walk3dPixels would return at once for fill mode 5.
  walk.FlatFrame = true;
  Colour3dBatch(*FPlanes, walk, FDMXValues);
}

void Tgl3dledframe::SetBlackOut(bool value) {
  if (!Store3d(FBlackOut, value))
    return;
  Refresh();
}

void Tgl3dledframe::EnableEditing() {
  // Only the first square is lit, showing where the pixel order begins after any mirroring; an
  // empty layout has none to light.
  if (FPlanes->PixelCount() > 0)
    FPlanes->SetPixelColor(0, clLime);
  ShowArrow(true);
}
