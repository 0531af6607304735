#pragma once
// The round moving LED panel: the moving-panel yoke carrying a round plate of round lenses.

#include "GLKorvObjects.h"
#include "vis3d/class3dmoveheadpanel.h"

class Tgl3dmoveheadpanelRound : public Tgl3dMovingPanel {
public:
  explicit Tgl3dmoveheadpanelRound(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dMoveheadPanelRound; }
  // Rebuilds the lenses where Pixels holds true.
  void RefreshPixels() override;

  TGLKorvCylinder *Plate() const { return fCylHead; }
  TGLPixelBatch *Lenses() const { return FPlanes; }

protected:
  // The lenses in list order. A custom-map fixture gives each lens its channels from the map; in
  // any other case the channels run on from lens to lens.
  T3dPixelWalk Walk(const TDevice *device) const override;

private:
  TGLKorvCylinder *fCylHead;
};
