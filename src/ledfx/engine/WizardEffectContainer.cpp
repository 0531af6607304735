#include "ledfx/engine/WizardEffectContainer.h"

TWizardMatrixLinks &WizardMatrixLinks() {
  static TWizardMatrixLinks links;
  return links;
}

void AwaitLEDRender() {
  if (const auto &await = WizardMatrixLinks().AwaitRender)
    await();
}

void AwaitLEDExtBuffer() {
  if (const auto &await = WizardMatrixLinks().AwaitExtBuffer)
    await();
}

TWizardEffectContainer::TWizardEffectContainer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger,
                                               TScripts *scripts)
    : FContainer(width, height, colorChanger, scripts) {}

const QImage &TWizardEffectContainer::Image() const {
  wrap();
  return FImage;
}

void TWizardEffectContainer::wrap() const {
  // The picture wraps the effect's pixels; it is wrapped again only when they moved.
  const TSuperFastEffect *effect = FContainer.Effect();
  const uchar *bits = effect && !effect->Empty() ? reinterpret_cast<const uchar *>(effect->Bits()) : nullptr;
  if (!bits) {
    if (!FImage.isNull())
      FImage = QImage();
  } else if (FImage.constBits() != bits || FImage.width() != effect->Width() || FImage.height() != effect->Height()) {
    FImage = QImage(bits, effect->Width(), effect->Height(), qsizetype(effect->Width()) * 4, QImage::Format_ARGB32);
  }
}

std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height) {
  const TWizardMatrixLinks &links = WizardMatrixLinks();
  return std::make_unique<TWizardEffectContainer>(width, height, links.ColorChanger, links.Scripts);
}
