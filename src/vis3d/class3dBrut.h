#pragma once
// The multi-cell blinder: a body with rows x columns lamps on a 0.2 grid.

#include "GLKorvObjects.h"
#include "vis3d/class3dFixture.h"

#include <vector>

class Tgl3dBrut : public Tgl3dFixture {
public:
  explicit Tgl3dBrut(TGLComponent *AOwner);
  ~Tgl3dBrut() override;
  T3DModelClass ModelClass() const override { return mc3dBrut; }
  // Rebuilds the lamps when the count changes.
  void SetColCount(int32_t n) override;
  void SetRowCount(int32_t n) override;
  // Lights every lamp.
  void SetColor(TColor c) override;

  TGLCube *Body() const { return FCubeBody; }
  const std::vector<TGLKorvCylinder *> &Lamps() const { return FCylinders; }
  TColor Color() const { return FColor; }

private:
  void RefreshGLCyl();
  TGLCube *FCubeBody;
  std::vector<TGLKorvCylinder *> FCylinders; // owned as components
  TColor FColor = clBlack;
  int32_t FColCount = 0, FRowCount = 0;
};
