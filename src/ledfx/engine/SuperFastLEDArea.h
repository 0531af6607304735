#pragma once
// The main window's LED area: the previews of the left deck, the master and the right deck,
// repainted from the LED engine's newest frames by a 50 ms timer while the area is visible.
// (The LED panel's controls join it later.)
//
// User-interface thread only.

#include <QWidget>

class QTimer;
class TSuperFastEffectController;
class TSuperFastLEDPreview;

class TSuperFastLEDArea : public QWidget {
public:
  TSuperFastLEDArea(QWidget *parent, TSuperFastEffectController &controller);
  TSuperFastLEDPreview *PreviewL() const { return FLEDL; }
  TSuperFastLEDPreview *PreviewR() const { return FLEDR; }
  TSuperFastLEDPreview *PreviewMaster() const { return FLEDMaster; }
  // Points the previews at the newest frames (and the canvas size) and repaints them.
  void RefreshPreviews();

private:
  TSuperFastEffectController &FController;
  TSuperFastLEDPreview *FLEDL, *FLEDMaster, *FLEDR;
  QTimer *tmrPreview;
};
