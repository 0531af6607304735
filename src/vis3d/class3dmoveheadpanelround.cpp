/*
 * Puts a round plate on the shared yoke, lays out one lens per grid cell and tells the shared
 * refresh in which order the lenses take their channels.
 */
#include "vis3d/class3dmoveheadpanelround.h"

#include "model/classDevice.h"

Tgl3dmoveheadpanelRound::Tgl3dmoveheadpanelRound(TGLComponent *AOwner)
    : Tgl3dMovingPanel(AOwner, nk3dmoveheadpanelRound) {
  fCylHead = New3dPart<TGLKorvCylinder>(this, fhead2);
  fCylHead->SetHeight(0.14f);
  fCylHead->SetTopRadius(0.245f);
  fCylHead->SetBottomRadius(0.245f);
  fCylHead->SetSlices(32);
  fCylHead->SetPosition(0, 0.23f, 0);
  FPlate = fCylHead;
  FPlanes = New3dPart<TGLPixelBatch>(this, fCylHead);
  FPlanes->SetShape(psCylinder);
}

void Tgl3dmoveheadpanelRound::RefreshPixels() {
  const int32_t rows = Rows(), cols = Cols();
  // No early return is needed for zero rows or columns: nothing is divided by them and the loops
  // do not run.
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
  // With 5 rows, b is 0.1225 + 0.02 = 0.1425, so five centres 0.07 apart run from -0.1425 to
  // 0.1375.
  const float b = fCylHead->TopRadius() / 2 + m;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int k = r * cols + c;
      FPlanes->SetPixelPresent(k, CellPresent(k));
      FPlanes->SetPixel(k, QVector3D(c * d - b, 0.05f, r * d - b), QVector3D(2 * d, 0.05f, 2 * d));
    }
}

T3dPixelWalk Tgl3dmoveheadpanelRound::Walk(const TDevice *device) const {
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
  return walk;
}
