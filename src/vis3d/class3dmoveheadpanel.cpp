#include "vis3d/class3dmoveheadpanel.h"

#include "vis3d/class3dLedFrameZ.h"
#include "vis3d/class3dMovehead.h"

#include <algorithm>

void Build3dPanelYoke(Tgl3dFixture &model, TGLArrowLine &arrow, TGLDummyCube *&head1, TGLDummyCube *&head2,
                      TGLCube *&arm1, TGLCube *&arm2, TGLCube *&bar, TGLCube *&body) {
  body = New3dCube(&model, &model, 0.5f, 0.12f, 0.5f);
  body->SetPosition(0, -0.12f, 0);
  head1 = New3dPart<TGLDummyCube>(&model, &model);
  head1->SetCubeSize(0.1f);
  head2 = New3dPart<TGLDummyCube>(&model, head1);
  head2->SetCubeSize(0.1f);
  Build3dYoke(&model, head1, 0.27f, 0.55f, arm1, arm2, bar);
  arrow.SetTurnAngle(90);
  arrow.SetPosition(0.2f, -0.1f, 0);
}

Tgl3dmoveheadpanel::Tgl3dmoveheadpanel(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dmoveheadpanel) {
  Build3dPanelYoke(*this, *FArrow, fhead1, fhead2, fCube1, fCube2, fCube3, fCubeBody);
  fCubeHead = New3dCube(this, fhead2, 0.45f, 0.05f, 0.45f);
  fCubeHead->SetPosition(0, 0.23f, 0);
  FPlanes = New3dPart<TGLPixelBatch>(this, fCubeHead);
  FPlanes->SetShape(psSquare);
}

void Tgl3dmoveheadpanel::SetPanAngle(double degrees) {
  if (Store3d(FPanAngle, degrees))
    fhead1->SetTurnAngle(static_cast<float>(degrees));
}

void Tgl3dmoveheadpanel::SetTiltAngle(double degrees) {
  if (Store3d(FTiltAngle, degrees))
    fCubeHead->SetPitchAngle(static_cast<float>(degrees));
}

void Tgl3dmoveheadpanel::resize() { Resize3dValues(FDMXValues, FRowCount, FColCount, FColorMode); }
void Tgl3dmoveheadpanel::SetColCount(int32_t n) {
  if (Store3d(FColCount, n))
    resize();
}
void Tgl3dmoveheadpanel::SetRowCount(int32_t n) {
  if (Store3d(FRowCount, n))
    resize();
}
void Tgl3dmoveheadpanel::SetColorMode(int32_t n) {
  if (Store3d(FColorMode, n))
    resize();
}
void Tgl3dmoveheadpanel::SetFillMode(int32_t n) {
  if (Store3d(FFillMode, n))
    resize();
}

void Tgl3dmoveheadpanel::RefreshPixels() {
  const int32_t rows = std::clamp(FRowCount, 0, MAX_LED_PANEL_SIZE);
  const int32_t cols = std::clamp(FColCount, 0, MAX_LED_PANEL_SIZE);
  FPlanes->SetPixelCount(rows * cols);
  if (rows == 0 || cols == 0)
    return;
  // The margin shrinks as the rows grow; the grid is not centred on the plate.
  float m = 0.02f;
  switch (rows) {
  case 3: m = 0.08f; break;
  case 4: m = 0.06f; break;
  case 5: m = 0.05f; break;
  case 6: case 7: m = 0.04f; break;
  case 8: case 9: m = 0.03f; break;
  case 10: m = 0.025f; break;
  default: break;
  }
  const float q = fCubeHead->CubeWidth() / cols, p = fCubeHead->CubeDepth() / rows;
  const float ox = fCubeHead->CubeWidth() / 2 - m, oz = fCubeHead->CubeDepth() / 2 - m;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int k = r * cols + c;
      const bool present = static_cast<size_t>(k) < FPixels.size() && FPixels[static_cast<size_t>(k)];
      FPlanes->SetPixelPresent(k, present);
      // Lying on the plate's top face: Width along X, Height along Z.
      FPlanes->SetPixel(k, QVector3D(c * q - ox, 0.03f, r * p - oz), QVector3D(p * 0.6f, 0, q * 0.6f));
    }
}

void Tgl3dmoveheadpanel::refresh(const TDevice *device) {
  Colour3dBatch(*FPlanes, Grid3dWalk(FFillMode, FColorMode, FRowCount, FColCount, device), FDMXValues, FDimmer);
}
void Tgl3dmoveheadpanel::Refresh(const TDevice &device) { refresh(&device); }
void Tgl3dmoveheadpanel::Refresh() { refresh(nullptr); }

void Tgl3dmoveheadpanel::EnableEditing() {
  if (FPlanes->PixelCount() > 0 && FPlanes->PixelPresent(0))
    FPlanes->SetPixelColor(0, clLime);
  ShowArrow(true);
}
