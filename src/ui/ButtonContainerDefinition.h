#pragma once
// One button of a drawn button grid: captions, colours, 32x32 colour-code pictures (rendered when
// set, not when painted), selection and the scene or main-window state it mirrors. Owned by its
// grid; setting a field does not repaint (owners repaint the grid after a batch of changes).

#include "ui/DMXMainWindowButtons.h"
#include "platform/WinColor.h"

#include <QImage>
#include <QString>

class TButtonContainerDefinition {
public:
  QString FCaption, FCaption2nd, FKeyCaption;
  TColor FColor = 0, FColor2nd = 0;
  QString FImage, FImageOff, FImage2nd;
  QImage FImageBitmap32, FImageOffBitmap32, FImageBitmap322nd;
  // The same with the top-left pixel's colour see-through (grids with transparent pictures).
  QImage FImageKeyed32, FImageOffKeyed32, FImageKeyed322nd;
  bool FSelected = false;
  bool FVisible = true;
  bool FEnabled = false;
  int32_t FPageIndex = -1, FSceneIndex = -1;
  TMainWindowButton FMainWindowButton = mWButtonNone;

  // Selected by the owner, standing for the scene loaded for editing, or mirroring a main-window
  // state that is on.
  bool IsSelected() const;

  void SetCaption(const QString &v) { FCaption = v; }
  void SetCaption2nd(const QString &v) { FCaption2nd = v; }
  void SetKeyCaption(const QString &v) { FKeyCaption = v; }
  void SetColor(TColor v) { FColor = v; }
  void SetColor2nd(TColor v) { FColor2nd = v; }
  void SetImage(const QString &v);
  void SetImageOff(const QString &v);
  void SetImage2nd(const QString &v);
  void SetSelected(bool v) { FSelected = v; }
  void SetVisible(bool v) { FVisible = v; }
  void SetEnabled(bool v) { FEnabled = v; }
  void SetPageIndex(int32_t v) { FPageIndex = v; }
  void SetSceneIndex(int32_t v) { FSceneIndex = v; }
  void SetMainWindowButton(TMainWindowButton v) { FMainWindowButton = v; }
};
