#include "ledfx/engine/WizardEffectContainer.h"

#include "engine/EnginePause.h"
#include "ledfx/engine/LedHandBack.h"
#include "platform/Random.h"
#include "ui/language.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>

TWizardMatrixLinks &WizardMatrixLinks() {
  static TWizardMatrixLinks links;
  return links;
}

void AwaitLEDRender() {
  if (const auto &await = WizardMatrixLinks().AwaitRender)
    await();
}

// What one hand-out renders. The cycle sets it while no render of it is out; the render thread
// lets go of the effect when its render has ended, so an effect the slot swapped out meanwhile
// goes then (handed back: a render thread frees nothing).
class TWizardEffectContainer::TJob final : public TLedRenderJob {
public:
  explicit TJob(TWizardEffectContainer *owner) : FOwner(owner) {}

  // The slot goes; the job stays until its render has ended. A notice that reads the dearest
  // holders on the screen's thread reads no slot that has gone.
  void Orphan() { FOwner.store(nullptr, std::memory_order_release); }

  QString Describe() const override {
    const TWizardEffectContainer *owner = FOwner.load(std::memory_order_acquire);
    if (!owner)
      return QString();
    const TSuperFastEffectContainer &c = owner->FContainer;
    // The holder's own name where the wizard gave one ("wizard group 3 'Pars', colour: Mosaic").
    return c.HasHolderName() ? c.HolderDescription() : QString(lLedHolderWizard).arg(c.GetDescriptionForUI());
  }

  void KeepLastPicture() override {
    KeptValid = false;
    // A fresh effect's pixels are no picture yet.
    if (!Effect || !Effect->HasRendered() || Effect->Empty())
      return;
    const int32_t w = Effect->Width(), h = Effect->Height();
    if (Kept.width() != w || Kept.height() != h) {
      // Once per size of the effect (a render thread's allocation, never the cycle's).
      Kept = QImage(w, h, QImage::Format_ARGB32);
      KeptView = QImage(Kept.constBits(), Kept.width(), Kept.height(), Kept.bytesPerLine(), Kept.format());
    }
    std::memcpy(Kept.bits(), Effect->Bits(), size_t(w) * size_t(h) * sizeof(TColor32));
    KeptValid = true;
  }

  void RunJob() override {
    TThreadRandomScope random(Random);
    for (int32_t i = 0; i < Steps; ++i)
      Effect->Render(Audio);
    Effect.reset();
  }

  // The hand-out's effect (shared while its render is out), and which effect the cycle handed out
  // last (the cycle's own, never read through).
  std::shared_ptr<TSuperFastEffect> Effect;
  const TSuperFastEffect *Handed = nullptr;
  int32_t Steps = 0;
  bool Audio = false;
  // Seeded by the cycle at the hand-out, so the pictures do not depend on the timing.
  TRandomGenerator Random;
  // The last finished picture of the hand-out's effect, copied before a render the cycle may not
  // wait for.
  QImage Kept, KeptView;
  bool KeptValid = false;

private:
  std::atomic<TWizardEffectContainer *> FOwner;
};

namespace {
const QImage &noPicture() {
  static const QImage none;
  return none;
}
}  // namespace

TWizardEffectContainer::TWizardEffectContainer(int32_t width, int32_t height, TSuperFastColorChanger *colorChanger,
                                               TScripts *scripts)
    : FJob(std::make_unique<TJob>(this)), FContainer(width, height, colorChanger, scripts) {
  // Rendered beside the cycle, the effect keeps its own drawing surface (no thread lends it one)
  // and the holder its last finished picture: both count against the LED memory.
  FContainer.SetCopyBytesPerPixel(RENDER_COPY_BYTES_PER_PIXEL);
  // The slot shows its effect until the next one exists, and the effects made for it beside the
  // screen's thread have drawn their first picture when they show.
  FContainer.SetLookHolder(this);
}

TWizardEffectContainer::~TWizardEffectContainer() {
  FJob->Orphan();
  // The screen's thread may be naming the dearest holders right now (never the same thread as
  // this one but for the screen's own): the slot's parts stay until it is done.
  const QCoreApplication *app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread())
    TLedRenderPool::Instance().AwaitDescriptions();
  TLedHandBack::Instance().RetireJob(std::move(FJob));
}

const TLedRenderJob &TWizardEffectContainer::Job() const { return *FJob; }

bool TWizardEffectContainer::RenderOut() const { return TLedRenderPool::Instance().Busy(*FJob); }

bool TWizardEffectContainer::RenderingOut(const TSuperFastEffect &effect) const {
  return FJob->Handed == &effect && RenderOut();
}

void TWizardEffectContainer::Render(bool audioOn) {
  if (RenderOut())
    return;
  AwaitLEDRender();
  FShown = shEffect;
  // No work set of the LED engine: its render may still be out on a render thread.
  FContainer.Render(audioOn);
}

void TWizardEffectContainer::RenderSteps(int32_t steps, bool audioOn) {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  // The render reads what the LED generator's render writes (the global colour, the scripts):
  // it starts once that has ended, as it did inside the cycle.
  AwaitLEDRender();
  TSuperFastEffect *shown = FContainer.ShownEffect();
  // A render still out from an earlier cycle is collected first; this cycle's are handed out
  // once it has ended (a cycle that finds it still out drops its own steps).
  const bool out = pool.Busy(*FJob);
  TLedRenderPool::TAwait result = out ? pool.Await(*FJob) : TLedRenderPool::awFresh;
  const bool handOut = result == TLedRenderPool::awFresh && steps > 0 && shown;
  if (handOut) {
    FJob->Effect = FContainer.SharedShownEffect();
    FJob->Handed = shown;
    FJob->Steps = steps;
    FJob->Audio = audioOn;
    FJob->Random.SetSeed(DrawSeed(GlobalRandom()));
    if (pool.Submit(*FJob)) {
      result = pool.Await(*FJob);
    } else {
      // Held back (its effect is being changed in place): the cycle maps what it has.
      FJob->Effect.reset();
      result = TLedRenderPool::awUntouched;
    }
  }
  // What the cycle maps: the effect's own picture; while a render of that effect is still out,
  // the picture kept before it began; while a render of an effect the slot has let go is out, the
  // effect shown now (it drew its first picture before it showed); with no effect, the look held.
  TLedRenderPool::TAwait mapped = result;
  if (!shown) {
    FShown = shHeldLook;
  } else if (result == TLedRenderPool::awKept && FJob->Handed == shown && FJob->KeptValid) {
    FShown = shKept;
  } else {
    FShown = shEffect;
    if (result == TLedRenderPool::awKept)
      mapped = TLedRenderPool::awUntouched;
    // Its pixels are a picture once a render has drawn them (one out now is of another effect,
    // or, kept nothing, of this one: then they are not).
    const bool ownRenderOut = result == TLedRenderPool::awKept && FJob->Handed == shown;
    if (ownRenderOut || !shown->HasRendered())
      LedSlotFigures().UnfinishedMapped.fetch_add(1, std::memory_order_relaxed);
  }
  if (out || handOut)
    pool.Collected(*FJob, mapped);
}

const QImage &TWizardEffectContainer::Image() const {
  switch (FShown) {
  case shKept:
    return FJob->KeptView;
  case shHeldLook:
    return FHeldLook.isNull() ? noPicture() : FHeldLook;
  case shEffect:
    break;
  }
  if (FContainer.ShownEffect())
    return FContainer.ShownView();
  return FHeldLook.isNull() ? noPicture() : FHeldLook;
}

TWizardMatrixState TWizardEffectContainer::MatrixState() const {
  if (FContainer.Ready())
    return wmsReady;
  return FContainer.Pending() ? wmsMaking : wmsWaiting;
}

bool TWizardEffectContainer::HoldLook(const TSuperFastEffect &effect, const QImage &view) {
  // The cycle copies no picture (nor makes one to copy into): a change it makes lets the look go.
  if (view.isNull() || TEnginePause::InsideTick())
    return false;
  TLedRenderPool &pool = TLedRenderPool::Instance();
  const uchar *from = nullptr;
  // The cycle does not run while the slot changes (an engine pause): what it handed out stands.
  if (FJob->Handed == &effect && pool.Settle(*FJob) == TLedRenderPool::soRendering) {
    // A render of it is out: the picture kept before it began is its last finished one.
    if (FJob->KeptValid && FJob->Kept.size() == view.size())
      from = FJob->Kept.constBits();
  } else {
    // No render of it out (one taken back lets go of it here, as its render would have).
    if (FJob->Handed == &effect)
      FJob->Effect.reset();
    if (effect.HasRendered())
      from = view.constBits();
  }
  if (!from)
    return false;
  if (FHeldLook.size() != view.size())
    FHeldLook = QImage(view.size(), QImage::Format_ARGB32);
  std::memcpy(FHeldLook.bits(), from, size_t(view.bytesPerLine()) * size_t(view.height()));
  FHeldLookCharge = TLedEffectBudget::Instance().HoldPicture(view.width(), view.height());
  FShown = shHeldLook;
  return true;
}

void TWizardEffectContainer::DropLook() {
  // Freed after the pause it may be dropped in (a hand-over), not inside it.
  TLedHandBack::Instance().ReleasePicture(std::move(FHeldLook));
  FHeldLookCharge.Release();
  if (FShown == shHeldLook)
    FShown = shEffect;
}

std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height) {
  const TWizardMatrixLinks &links = WizardMatrixLinks();
  return std::make_unique<TWizardEffectContainer>(width, height, links.ColorChanger, links.Scripts);
}
