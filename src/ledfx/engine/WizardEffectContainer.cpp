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

std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height) {
  const TWizardMatrixLinks &links = WizardMatrixLinks();
  return std::make_unique<TWizardEffectContainer>(width, height, links.ColorChanger, links.Scripts);
}
