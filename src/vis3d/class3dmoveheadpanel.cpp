/*
 * Builds the yoke shared by the moving LED panels, and the square panel's plate and pixel grid.
 * The setters store a value and then turn a node or resize the channel values; RefreshPixels lays
 * the pixels out, and refresh colours them. The shared constructor leaves FPlate and FPlanes null,
 * so each panel's constructor must set both before tilt, refresh or editing is used.
 */
#include "vis3d/class3dmoveheadpanel.h"

#include "vis3d/class3dLedFrameZ.h"
#include "vis3d/class3dMovehead.h"

#include <algorithm>

// The body hangs on the object itself and stays still, while fhead1 carries the yoke and fhead2,
// so panning turns the plate with them.
Tgl3dMovingPanel::Tgl3dMovingPanel(TGLComponent *AOwner, TGLNodeKind kind) : Tgl3dFixture(AOwner, kind) {
  fCubeBody = New3dCube(this, this, 0.5f, 0.12f, 0.5f);
  fCubeBody->SetPosition(0, -0.12f, 0);
  fhead1 = New3dPart<TGLDummyCube>(this, this);
  fhead1->SetCubeSize(0.1f);
  fhead2 = New3dPart<TGLDummyCube>(this, fhead1);
  fhead2->SetCubeSize(0.1f);
  Build3dYoke(this, fhead1, 0.27f, 0.55f, fCube1, fCube2, fCube3);
  FArrow->SetTurnAngle(90);
  FArrow->SetPosition(0.2f, -0.1f, 0);
}

void Tgl3dMovingPanel::SetPanAngle(double degrees) {
  if (Store3d(FPanAngle, degrees))
    fhead1->SetTurnAngle(static_cast<float>(degrees));
}

void Tgl3dMovingPanel::SetTiltAngle(double degrees) {
  // Tilt turns only the plate, so the yoke's arms keep still.
  if (Store3d(FTiltAngle, degrees))
    FPlate->SetPitchAngle(static_cast<float>(degrees));
}

void Tgl3dMovingPanel::resize() { Resize3dValues(FDMXValues, FRowCount, FColCount, FColorMode); }
void Tgl3dMovingPanel::SetColCount(int32_t n) {
  if (Store3d(FColCount, n))
    resize();
}
void Tgl3dMovingPanel::SetRowCount(int32_t n) {
  if (Store3d(FRowCount, n))
    resize();
}
void Tgl3dMovingPanel::SetColorMode(int32_t n) {
  if (Store3d(FColorMode, n))
    resize();
}
void Tgl3dMovingPanel::SetFillMode(int32_t n) {
  if (Store3d(FFillMode, n))
    resize();
}

int32_t Tgl3dMovingPanel::Rows() const { return std::clamp(FRowCount, 0, MAX_LED_PANEL_SIZE); }
int32_t Tgl3dMovingPanel::Cols() const { return std::clamp(FColCount, 0, MAX_LED_PANEL_SIZE); }

// The device is null when refreshed without a fixture, so Walk must accept that.
void Tgl3dMovingPanel::refresh(const TDevice *device) { Colour3dBatch(*FPlanes, Walk(device), FDMXValues, FDimmer); }

void Tgl3dMovingPanel::EnableEditing() {
  // The count is tested first, so pixel 0 is not asked for in an empty batch.
  if (FPlanes->PixelCount() > 0 && FPlanes->PixelPresent(0))
    FPlanes->SetPixelColor(0, clLime);
  ShowArrow(true);
}

// ---------------------------------------------------------------------------------------------
// The square panel

Tgl3dmoveheadpanel::Tgl3dmoveheadpanel(TGLComponent *AOwner) : Tgl3dMovingPanel(AOwner, nk3dmoveheadpanel) {
  fCubeHead = New3dCube(this, fhead2, 0.45f, 0.05f, 0.45f);
  fCubeHead->SetPosition(0, 0.23f, 0);
  FPlate = fCubeHead;
  FPlanes = New3dPart<TGLPixelBatch>(this, fCubeHead);
  FPlanes->SetShape(psSquare);
}

void Tgl3dmoveheadpanel::RefreshPixels() {
  const int32_t rows = Rows(), cols = Cols();
  // Set before the return, so a panel without rows or columns also drops its old pixels; the
  // return keeps the divisions below from a zero count.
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
  // With 5 rows and columns the step is 0.45 / 5 = 0.09 and the offset 0.225 - 0.05 = 0.175, so
  // the centres run from -0.175 to 0.185.
  const float q = fCubeHead->CubeWidth() / cols, p = fCubeHead->CubeDepth() / rows;
  const float ox = fCubeHead->CubeWidth() / 2 - m, oz = fCubeHead->CubeDepth() / 2 - m;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Row by row, the same index as in Pixels; a cell beyond the end of those flags counts as
      // absent.
      const int k = r * cols + c;
      FPlanes->SetPixelPresent(k, CellPresent(k));
      // Lying on the plate's top face: Width along X, Height along Z.
      FPlanes->SetPixel(k, QVector3D(c * q - ox, 0.03f, r * p - oz), QVector3D(p * 0.6f, 0, q * 0.6f));
    }
}

T3dPixelWalk Tgl3dmoveheadpanel::Walk(const TDevice *device) const {
  return Grid3dWalk(FFillMode, FColorMode, FRowCount, FColCount, device);
}
