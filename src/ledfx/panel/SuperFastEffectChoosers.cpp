/*
 * Stores three callbacks in an effect window, each opening its dialog as a local object with that
 * window as parent, and paints colour swatches through a style sheet. The callbacks capture a
 * plain pointer to the window, so a copy of them must not be called after the window is gone.
 */
#include "ledfx/panel/SuperFastEffectChoosers.h"

#include "ledfx/panel/frDesktop.h"
#include "ledfx/panel/frSuperFastEffectComplexColorWin.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "ledfx/panel/frSuperFastPatternEditor.h"

void UseSuperFastEffectChoosers(TfrmSuperFastEffectParameters &window) {
  TfrmSuperFastEffectParameters *owner = &window;
  window.ChooseComplexColor = [owner](TSuperFastEffect &effect, const QString &parameter) {
    TfrmSuperFastEffectComplexColorWin w(owner);
    w.RunPaused = owner->RunPaused;
    w.Execute(effect, parameter);
    return true; // closing applies the result, whichever way it closes
  };
  window.ChooseScreenArea = [owner](TSuperFastEffect &effect, const QString &parameter) {
    TSuperFastEffectParameter *p = effect.Parameters().GetParameter(parameter);
    // An effect without a parameter of that name gives false before the picker opens.
    if (!p)
      return false;
    TfrmDesktop w(owner);
    return w.Choose(*p);
  };
  window.EditPattern = [owner](int32_t &width, int32_t &height, QString &pattern) {
    TfrmSuperFastPatternEditor w(owner);
    return w.Edit(pattern, width, height);
  };
}

void SetSuperFastSwatch(QWidget *swatch, uint8_t r, uint8_t g, uint8_t b) {
  swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3);").arg(r).arg(g).arg(b));
}
