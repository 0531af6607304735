/*
 * Tells whether a button counts as selected, from its own flag, the scene loaded for editing or a
 * mirrored main-window state. Each image setter stores the text and at once rebuilds the matching
 * bitmap, so the two stay in step.
 */
#include "mainwindow/controls/ButtonContainerDefinition.h"

#include "model/DMXColors.h"

bool TButtonContainerDefinition::IsSelected() const {
  if (FSelected)
    return true;
  // A button that stands for no scene never matches "no scene loaded".
  if (FPageIndex >= 0 && FPageIndex == ActiveEditScenePage && FSceneIndex == ActiveEditSceneIndex)
    return true;
  switch (FMainWindowButton) {
  case mWButtonBlackout:
    return MainWindowButtonBlackout;
  case mWButtonFreeze:
    return MainWindowButtonFreeze;
  case mWButtonScheduler:
    return MainWindowButtonScheduler;
  case mWButtonTimecode:
    return MainWindowButtonTimecode;
  case mWButtonNone:
    break;
  }
  return false;
}

namespace {
void render(const QString &text, QImage &bitmap) {
  // Empty text gives a null image, so clearing a picture also drops its earlier bitmap.
  if (text.isEmpty())
    bitmap = QImage();
  else
    vandrelImageDrawToBitmap32(text, bitmap);
}
} // namespace

void TButtonContainerDefinition::SetImage(const QString &v) {
  FImage = v;
  render(v, FImageBitmap32);
}

void TButtonContainerDefinition::SetImageOff(const QString &v) {
  FImageOff = v;
  render(v, FImageOffBitmap32);
}

void TButtonContainerDefinition::SetImage2nd(const QString &v) {
  FImage2nd = v;
  render(v, FImageBitmap322nd);
}
