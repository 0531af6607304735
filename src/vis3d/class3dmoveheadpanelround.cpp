#include "vis3d/class3dmoveheadpanelround.h"

#include "model/classDevice.h"
#include "vis3d/class3dLedFrameZ.h"
#include "vis3d/class3dmoveheadpanel.h"

#include <algorithm>

Tgl3dmoveheadpanelRound::Tgl3dmoveheadpanelRound(TGLComponent *AOwner)
    : Tgl3dFixture(AOwner, nk3dmoveheadpanelRound) {
  Build3dPanelYoke(*this, *FArrow, fhead1, fhead2, fCube1, fCube2, fCube3, fCubeBody);
  fCylHead = New3dPart<TGLKorvCylinder>(this, fhead2);
  fCylHead->SetHeight(0.14f);
  fCylHead->SetTopRadius(0.245f);
  fCylHead->SetBottomRadius(0.245f);
  fCylHead->SetSlices(32);
  fCylHead->SetPosition(0, 0.23f, 0);
  FPlanes = New3dPart<TGLPixelBatch>(this, fCylHead);
  FPlanes->SetShape(psCylinder);
}

void Tgl3dmoveheadpanelRound::SetPanAngle(double degrees) {
  if (Store3d(FPanAngle, degrees))
    fhead1->SetTurnAngle(static_cast<float>(degrees));
}

void Tgl3dmoveheadpanelRound::SetTiltAngle(double degrees) {
  if (Store3d(FTiltAngle, degrees))
    fCylHead->SetPitchAngle(static_cast<float>(degrees));
}

void Tgl3dmoveheadpanelRound::resize() { Resize3dValues(FDMXValues, FRowCount, FColCount, FColorMode); }
void Tgl3dmoveheadpanelRound::SetColCount(int32_t n) {
  if (Store3d(FColCount, n))
    resize();
}
void Tgl3dmoveheadpanelRound::SetRowCount(int32_t n) {
  if (Store3d(FRowCount, n))
    resize();
}
void Tgl3dmoveheadpanelRound::SetColorMode(int32_t n) {
  if (Store3d(FColorMode, n))
    resize();
}
void Tgl3dmoveheadpanelRound::SetFillMode(int32_t n) {
  if (Store3d(FFillMode, n))
    resize();
}

void Tgl3dmoveheadpanelRound::RefreshPixels() {
  const int32_t rows = std::clamp(FRowCount, 0, MAX_LED_PANEL_SIZE);
  const int32_t cols = std::clamp(FColCount, 0, MAX_LED_PANEL_SIZE);
  FPlanes->SetPixelCount(rows * cols);
  // Lens radius (also the pitch, so neighbours overlap) and margin by the row count.
  float d = 0.025f, m = 0.07f;
  switch (rows) {
  case 5: d = 0.07f; m = 0.02f; break;
  case 9: d = 0.04f; m = 0.03f; break;
  case 13: d = 0.032f; m = 0.065f; break;
  default: break;
  }
  FPlanes->SetSlices(rows == 5 ? 12 : 16);
  const float b = fCylHead->TopRadius() / 2 + m;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int k = r * cols + c;
      FPlanes->SetPixelPresent(k, static_cast<size_t>(k) < FPixels.size() && FPixels[static_cast<size_t>(k)]);
      FPlanes->SetPixel(k, QVector3D(c * d - b, 0.05f, r * d - b), QVector3D(2 * d, 0.05f, 2 * d));
    }
}

void Tgl3dmoveheadpanelRound::refresh(const TDevice *device) {
  T3dPixelWalk walk;
  walk.FillMode = FFillMode;
  walk.ColorMode = FColorMode;
  walk.Rows = FRowCount;
  walk.Cols = FColCount;
  walk.ListOrder = true;
  // Only a custom-map fixture has a map; without one the channels run on.
  if (device && FFillMode == 4) {
    walk.MapCursor = true;
    walk.Map = device->aCustomLEDMap;
  }
  Colour3dBatch(*FPlanes, walk, FDMXValues, FDimmer);
}
void Tgl3dmoveheadpanelRound::Refresh(const TDevice &device) { refresh(&device); }
void Tgl3dmoveheadpanelRound::Refresh() { refresh(nullptr); }

void Tgl3dmoveheadpanelRound::EnableEditing() {
  if (FPlanes->PixelCount() > 0 && FPlanes->PixelPresent(0))
    FPlanes->SetPixelColor(0, clLime);
  ShowArrow(true);
}
