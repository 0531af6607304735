/*
 * Draws the LED matrix as a batch of cubes laid over a flat dummy body. Setting a count or mode
 * resizes the channel values and lays the cubes out again, while the invert and size setters redo
 * the layout alone. Colouring is a separate step: both Refresh overloads end in refresh, which
 * hands the batch, a walk over the grid and FDMXValues to Colour3dBatch.
 */
#include "vis3d/class3dLedFrameZ.h"

#include "model/classDevice.h"

#include <algorithm>

// Growing adds zeros at the end and shrinking cuts the tail, so after a change of column count the
// kept bytes may belong to other cells until new values arrive.
void Resize3dValues(std::vector<uint8_t> &values, int32_t rows, int32_t cols, int32_t colorMode) {
  values.resize(static_cast<size_t>(Pixel3dCells(rows, cols) * Pixel3dChannelCount(colorMode)));
}

T3dPixelWalk Grid3dWalk(int32_t fillMode, int32_t colorMode, int32_t rows, int32_t cols, const TDevice *device) {
  T3dPixelWalk walk;
  walk.FillMode = fillMode;
  walk.ColorMode = colorMode;
  walk.Rows = rows;
  walk.Cols = cols;
  if (device) {
    walk.MapCursor = true;
    walk.Map = device->aCustomLEDMap;
  }
  return walk;
}

Tgl3dLedFrameZ::Tgl3dLedFrameZ(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dLedFrameZ) {
  FCubeBody = New3dPart<TGLDummyCube>(this, this);
  FCubeBody->SetScale(1, 1, 0.1f);
  FCubeBody->SetRollAngle(270);
  FCubes = New3dPart<TGLPixelBatch>(this, FCubeBody);
  FCubes->SetShape(psCube);
}

void Tgl3dLedFrameZ::SetColCount(int32_t n) {
  if (Store3d(FColCount, n))
    rebuildAll();
}
void Tgl3dLedFrameZ::SetRowCount(int32_t n) {
  if (Store3d(FRowCount, n))
    rebuildAll();
}
void Tgl3dLedFrameZ::SetColorMode(int32_t n) {
  if (Store3d(FColorMode, n))
    rebuildAll();
}
void Tgl3dLedFrameZ::SetFillMode(int32_t n) {
  if (Store3d(FFillMode, n))
    rebuildAll();
}
void Tgl3dLedFrameZ::SetInvertHorizontal(bool v) {
  if (Store3d(FInvertHorizontal, v))
    RefreshGLCubes();
}
void Tgl3dLedFrameZ::SetInvertVertical(bool v) {
  if (Store3d(FInvertVertical, v))
    RefreshGLCubes();
}
void Tgl3dLedFrameZ::SetPixelSize3d(int32_t percent) {
  if (Store3d(FPixelSize3d, percent))
    RefreshGLCubes();
}
void Tgl3dLedFrameZ::rebuildAll() {
  RefreshDMXArray();
  RefreshGLCubes();
}

void Tgl3dLedFrameZ::RefreshDMXArray() { Resize3dValues(FDMXValues, FRowCount, FColCount, FColorMode); }

// Centres one cube in each cell. With 4 columns over a body width of 1, q is 0.25 and ox is 0.375,
// so the centres run from -0.375 to 0.375.
void Tgl3dLedFrameZ::RefreshGLCubes() {
  const int32_t rows = std::clamp(FRowCount, 0, MAX_LED_PANEL_SIZE);
  const int32_t cols = std::clamp(FColCount, 0, MAX_LED_PANEL_SIZE);
  FCubes->SetPixelCount(rows * cols);
  if (rows == 0 || cols == 0)
    return;
  const QVector3D scale = FCubeBody->Scale();
  const float p = scale.y() / rows, q = scale.x() / cols;
  const float oy = scale.y() / 2 - p / 2, ox = scale.x() / 2 - q / 2, z = scale.z() / 2 + 0.1f;
  const float s = FPixelSize3d / 100.0f;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Inverting moves the cube but keeps its index r * cols + c, so the order in which cells
      // take their channels stays the same.
      const int rr = FInvertVertical ? rows - 1 - r : r, cc = FInvertHorizontal ? cols - 1 - c : c;
      FCubes->SetPixel(r * cols + c, QVector3D(rr * p - oy, cc * q - ox, z), QVector3D(p * s, q * s, p * s));
    }
}

void Tgl3dLedFrameZ::refresh(const TDevice *device) {
  Colour3dBatch(*FCubes, Grid3dWalk(FFillMode, FColorMode, FRowCount, FColCount, device), FDMXValues);
}

void Tgl3dLedFrameZ::Refresh(const TDevice &device) { refresh(&device); }
void Tgl3dLedFrameZ::Refresh() { refresh(nullptr); }

void Tgl3dLedFrameZ::SetBlackOut(bool value) {
  if (!Store3d(FBlackOut, value))
    return;
  Refresh();
}

void Tgl3dLedFrameZ::EnableEditing() {
  if (FCubes->PixelCount() > 0)
    FCubes->SetPixelColor(0, clLime);
  ShowArrow(true);
}
