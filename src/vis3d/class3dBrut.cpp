/*
 * Builds a blinder as one body with a grid of lamp cylinders and lights all lamps in one colour. A
 * change of either count goes through RefreshGLCyl, which deletes the lamps, resizes the body and
 * makes the grid anew, so lamp pointers taken from Lamps() do not outlast it.
 */
#include "vis3d/class3dBrut.h"

#include "model/DMXPublic.h"

#include <algorithm>

Tgl3dBrut::Tgl3dBrut(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dBrut) {
  FCubeBody = New3dPart<TGLCube>(this, this);
  FCubeBody->SetCubeWidth(0.2f);
  FCubeBody->SetCubeHeight(0.2f);
  FCubeBody->SetCubeDepth(0.15f);
}

Tgl3dBrut::~Tgl3dBrut() {
  for (TGLKorvCylinder *lamp : FCylinders)
    delete lamp;
  FCylinders.clear();
}

void Tgl3dBrut::SetColCount(int32_t n) {
  if (n == FColCount)
    return;
  FColCount = n;
  // The rebuild is immediate, so while the other count is still 0 the grid stays empty.
  RefreshGLCyl();
}

void Tgl3dBrut::SetRowCount(int32_t n) {
  if (n == FRowCount)
    return;
  FRowCount = n;
  RefreshGLCyl();
}

void Tgl3dBrut::SetColor(TColor c) {
  FColor = c;
  for (TGLKorvCylinder *lamp : FCylinders)
    lamp->SetFrontEmission(c);
}

void Tgl3dBrut::RefreshGLCyl() {
  for (TGLKorvCylinder *lamp : FCylinders)
    delete lamp;
  FCylinders.clear();
  // A damaged file cannot ask for more lamps than the largest panel has cells.
  const int32_t rows = std::clamp(FRowCount, 0, MAX_LED_PANEL_SIZE);
  const int32_t cols = std::clamp(FColCount, 0, MAX_LED_PANEL_SIZE);
  FCubeBody->SetCubeHeight(rows * 0.2f);
  FCubeBody->SetCubeWidth(cols * 0.2f);
  FCubeBody->SetCubeDepth(0.15f);
  FCylinders.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  // Row 0 is the lowest; the grid is centred on the body.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TGLKorvCylinder *lamp = New3dPart<TGLKorvCylinder>(this, FCubeBody);
      lamp->SetBottomRadius(0.05f);
      lamp->SetTopRadius(0.05f);
      lamp->SetHeight(0.1f);
      lamp->SetPitchAngle(90);
      // The last 0.1 is half a cell, putting lamps at cell centres: with 4 columns, x runs from 0
      // - 0.4 + 0.1 = -0.3 to 0.6 - 0.4 + 0.1 = 0.3.
      lamp->SetPosition(c * 0.2f - cols / 2.0f * 0.2f + 0.1f, r * 0.2f - rows / 2.0f * 0.2f + 0.1f, 0.1f);
      FCylinders.push_back(lamp);
    }
}
