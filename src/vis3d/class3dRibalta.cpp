/*
 * Lays out the batten from its number of cells and colours those cells from the stored channel
 * values. A changed count or mode resizes the values first and then rebuilds the geometry. Tilt
 * and dimmer stay outside that path: tilt only pitches the head bar, which carries the cells, and
 * the dimmer is stored until the next refresh uses it.
 */
#include "vis3d/class3dRibalta.h"

#include "vis3d/class3dLedFrameZ.h"

#include <algorithm>

Tgl3dRibalta::Tgl3dRibalta(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dRibalta) {
  FBase = New3dPart<TGLCube>(this, this);
  FCube1 = New3dPart<TGLCube>(this, this);
  FCube2 = New3dPart<TGLCube>(this, this);
  FCubeHead = New3dPart<TGLCube>(this, this);
  FCylinders = New3dPart<TGLPixelBatch>(this, FCubeHead);
  FCylinders->SetShape(psCylinder);
  FArrow->SetPitchAngle(90);
  FArrow->SetPosition(0, 0.2f, 0);
  // Written to the fields directly so that a single rebuild follows both.
  FRowCount = 1;
  FColCount = 1;
  rebuildAll();
}

void Tgl3dRibalta::SetTiltAngle(double degrees) {
  if (Store3d(FTiltAngle, degrees))
    FCubeHead->SetPitchAngle(static_cast<float>(degrees));
}

void Tgl3dRibalta::rebuildAll() {
  Resize3dValues(FDMXValues, FRowCount, FColCount, FColorMode);
  RefreshGLCyl();
}
void Tgl3dRibalta::SetColCount(int32_t n) {
  if (Store3d(FColCount, n))
    rebuildAll();
}
void Tgl3dRibalta::SetRowCount(int32_t n) {
  if (Store3d(FRowCount, n))
    rebuildAll();
}
void Tgl3dRibalta::SetColorMode(int32_t n) {
  if (Store3d(FColorMode, n))
    rebuildAll();
}
void Tgl3dRibalta::SetFillMode(int32_t n) {
  if (Store3d(FFillMode, n))
    rebuildAll();
}
void Tgl3dRibalta::SetInvertHorizontal(bool v) {
  if (Store3d(FInvertHorizontal, v))
    RefreshGLCyl();
}
void Tgl3dRibalta::SetInvertVertical(bool v) {
  if (Store3d(FInvertVertical, v))
    RefreshGLCyl();
}

// Four cells give a length of 0.6, so the bars end at +-0.3; the brackets, 0.1 wide and centred at
// +-0.34, reach 0.01 into those ends. The cells sit at x = 0.225, 0.075, -0.075 and -0.225 along
// the head.
void Tgl3dRibalta::RefreshGLCyl() {
  const int64_t n = Pixel3dCells(FRowCount, FColCount);
  const float length = n * 0.15f, bracketX = n * 0.0725f + 0.05f;
  FBase->SetCubeWidth(length);
  FBase->SetCubeHeight(0.2f);
  FBase->SetCubeDepth(0.2f);
  FBase->SetPosition(0, 0.1f, 0);
  for (TGLCube *bracket : {FCube1, FCube2}) {
    bracket->SetCubeWidth(0.1f);
    bracket->SetCubeHeight(0.25f);
    bracket->SetCubeDepth(0.1f);
  }
  FCube1->SetPosition(-bracketX, 0.125f, 0);
  FCube2->SetPosition(bracketX, 0.125f, 0);
  FCubeHead->SetCubeWidth(length);
  FCubeHead->SetCubeHeight(0.15f);
  FCubeHead->SetCubeDepth(0.18f);
  FCubeHead->SetPosition(0, 0.3f, 0);
  // One line of cells whatever the split into rows and columns; cell 0 at the +X end.
  FCylinders->SetPixelCount(static_cast<int>(n));
  const float first = length / 2 - 0.075f;
  for (int j = 0; j < static_cast<int>(n); ++j)
    FCylinders->SetPixel(j, QVector3D(first - j * 0.15f, 0.04f, 0), QVector3D(0.1f, 0.1f, 0.1f));
}

// Both public overloads end here; the one without a device hands a null pointer to Grid3dWalk.
void Tgl3dRibalta::refresh(const TDevice *device) {
  Colour3dBatch(*FCylinders, Grid3dWalk(FFillMode, FColorMode, FRowCount, FColCount, device), FDMXValues, FDimmer);
}
void Tgl3dRibalta::Refresh(const TDevice &device) { refresh(&device); }
void Tgl3dRibalta::Refresh() { refresh(nullptr); }

void Tgl3dRibalta::EnableEditing() {
  // The lime cell marks the +X end, where the line of cells starts; with no cells there is nothing
  // to mark.
  if (FCylinders->PixelCount() > 0)
    FCylinders->SetPixelColor(0, clLime);
  ShowArrow(true);
}
