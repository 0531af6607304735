#include "ledfx/engine/WizardEffectContainer.h"

#include "ui/language.h"

#include <algorithm>
#include <cstring>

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
    : FContainer(width, height, colorChanger, scripts) {
  // Rendered beside the cycle, the effect keeps its own drawing surface (no thread lends it one)
  // and the holder its last finished picture: both count against the LED memory.
  FContainer.SetCopyBytesPerPixel(RENDER_COPY_BYTES_PER_PIXEL);
}

TWizardEffectContainer::~TWizardEffectContainer() { TLedRenderPool::Instance().Forget(*this); }

TSuperFastEffectContainer &TWizardEffectContainer::Container() {
  TLedRenderPool::Instance().Quiet(*this);
  FShowKept = false;
  return FContainer;
}

void TWizardEffectContainer::Render(bool audioOn) {
  AwaitLEDRender();
  TLedRenderPool::Instance().Quiet(*this);
  FShowKept = false;
  // No work set of the LED engine: its render may still be out on a render thread.
  FContainer.Render(audioOn);
}

void TWizardEffectContainer::RenderSteps(int32_t steps, bool audioOn) {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  // The render reads what the LED generator's render writes (the global colour, the scripts):
  // it starts once that has ended, as it did inside the cycle.
  AwaitLEDRender();
  // Renders still out from an earlier cycle are collected first; this cycle's are handed out
  // once they have ended (a cycle that finds them still out drops its own steps).
  const bool out = pool.Busy(*this);
  TLedRenderPool::TAwait result = out ? pool.Await(*this) : TLedRenderPool::awFresh;
  const bool handOut = result == TLedRenderPool::awFresh && steps > 0 && FContainer.Effect();
  if (handOut) {
    FSteps = steps;
    FAudio = audioOn;
    FRandom.SetSeed(DrawSeed(GlobalRandom()));
    pool.Submit(*this);
    result = pool.Await(*this);
  }
  FShowKept = result == TLedRenderPool::awKept && !FKeptView.isNull();
  if (out || handOut)
    pool.Collected(*this, FShowKept ? TLedRenderPool::awKept : result);
}

void TWizardEffectContainer::KeepLastPicture() {
  const QImage &view = FContainer.View();
  if (view.isNull())
    return;
  if (FKept.size() != view.size() || FKept.format() != view.format()) {
    // Once per size of the effect (a render thread's allocation, never the cycle's).
    FKept = QImage(view.size(), view.format());
    FKeptView = QImage(FKept.constBits(), FKept.width(), FKept.height(), FKept.bytesPerLine(), FKept.format());
  }
  const size_t bytes = size_t(view.bytesPerLine()) * size_t(view.height());
  std::memcpy(FKept.bits(), view.constBits(), std::min(bytes, size_t(FKept.sizeInBytes())));
}

void TWizardEffectContainer::RunJob() {
  TThreadRandomScope random(FRandom);
  for (int32_t i = 0; i < FSteps; ++i)
    FContainer.Render(FAudio);
}

QString TWizardEffectContainer::Describe() const {
  // The holder's own name where the wizard gave one ("wizard group 3 'Pars', colour: Mosaic").
  if (FContainer.HasHolderName())
    return FContainer.HolderDescription();
  return QString(lLedHolderWizard).arg(FContainer.GetDescriptionForUI());
}

void TWizardEffectContainer::Resize(int32_t width, int32_t height) { Container().Resize(width, height); }

void TWizardEffectContainer::SetEffectId(int32_t id) { Container().SetEffectId(id); }

void TWizardEffectContainer::Reset() { Container().Reset(); }

void TWizardEffectContainer::SetParametersAsString(const QString &prefix, const QString &text) {
  Container().SetParametersAsString(prefix, text);
}

std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height) {
  const TWizardMatrixLinks &links = WizardMatrixLinks();
  return std::make_unique<TWizardEffectContainer>(width, height, links.ColorChanger, links.Scripts);
}
