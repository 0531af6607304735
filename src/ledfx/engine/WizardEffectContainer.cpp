#include "ledfx/engine/WizardEffectContainer.h"

#include "engine/EnginePause.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedHandBack.h"
#include "platform/Random.h"
#include "ui/language.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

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

// Every wizard's matrix slot, for the screen's thread to find the looks held for effects the
// budget left out (a slot may go on another thread: the lock).
std::mutex gRegistryLock;
std::unordered_set<TWizardEffectContainer *> &gRegistry() {
  static std::unordered_set<TWizardEffectContainer *> registry;
  return registry;
}
// Looks held now, so that the screen's thread looks for none while there is none.
std::atomic<int> gHeldLooks{0};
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
  const std::lock_guard lock(gRegistryLock);
  gRegistry().insert(this);
}

TWizardEffectContainer::~TWizardEffectContainer() {
  {
    const std::lock_guard lock(gRegistryLock);
    gRegistry().erase(this);
  }
  if (!FHeldLook.isNull())
    gHeldLooks.fetch_sub(1, std::memory_order_relaxed);
  if (RenderOut())
    followLetGo();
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

void TWizardEffectContainer::followLetGo() {
  // Followed on the screen's thread, which offers the room (a slot that goes elsewhere is one no
  // tick saw).
  const QCoreApplication *app = QCoreApplication::instance();
  const std::shared_ptr<TSuperFastEffect> &effect = FContainer.SharedShownEffect();
  if (!effect || !app || QThread::currentThread() != app->thread() || FJob->Handed != effect.get())
    return;
  TLedHandBack::Instance().FollowLetGo(effect, LedEffectPicturesCost(effect->Width(), effect->Height()).Bytes);
}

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
  // The look is held in the pixels of the picture the job keeps (the room it was counted in), not
  // in a copy of its own beside them. The cycle does not run while the slot changes (an engine
  // pause), and a render thread writes the kept picture only before a render the cycle hands out:
  // what it handed out stands.
  QImage look;
  const bool handed = FJob->Handed == &effect;
  // A render thread still copying the picture before a render is not waited for (on a busy machine
  // it may be held off the processor): its render waits while the look is read from the effect.
  bool rendering = false, lent = false;
  switch (handed ? pool.Settle(*FJob, true) : TLedRenderPool::soIdle) {
  case TLedRenderPool::soRendering:
    rendering = true;
    break;
  case TLedRenderPool::soLent:
    if (!effect.HasRendered()) {
      pool.GiveBack(*FJob);
      return false;
    }
    look = QImage(view.size(), QImage::Format_ARGB32);
    std::memcpy(look.bits(), view.constBits(), size_t(view.bytesPerLine()) * size_t(view.height()));
    pool.GiveBack(*FJob);
    rendering = lent = true;
    break;
  case TLedRenderPool::soIdle:
    // No render of it out: one taken back lets go of it here, as its render would have.
    if (handed)
      FJob->Effect.reset();
    break;
  }
  if (!look.isNull()) {
    // Read from the effect while its render waited.
  } else if (handed && FJob->KeptValid && FJob->Kept.size() == view.size()) {
    // The picture kept before its last render began: a finished one, taken as it is (no copy in
    // the pause).
    look = std::move(FJob->Kept);
  } else if (rendering || !effect.HasRendered()) {
    return false;
  } else {
    if (FJob->Kept.size() == view.size() && FJob->Kept.format() == QImage::Format_ARGB32)
      look = std::move(FJob->Kept);
    else
      look = QImage(view.size(), QImage::Format_ARGB32);
    std::memcpy(look.bits(), view.constBits(), size_t(view.bytesPerLine()) * size_t(view.height()));
  }
  // The effect lives until its render ends: its room is owed until it is freed.
  if (rendering)
    followLetGo();
  // The picture kept goes with the look it became (a copy running into it is left alone: the job
  // keeps it until the slot goes).
  if (!lent) {
    FJob->Kept = QImage();
    FJob->KeptView = QImage();
    FJob->KeptValid = false;
  }
  // A look held before goes after the pause (held only while the slot showed no effect).
  TLedHandBack::Instance().ReleasePicture(std::move(FHeldLook));
  FHeldLook = std::move(look);
  FHeldLookCharge = TLedEffectBudget::Instance().HoldPicture(view.width(), view.height());
  gHeldLooks.fetch_add(1, std::memory_order_relaxed);
  FShown = shHeldLook;
  return true;
}

void TWizardEffectContainer::DropLook() {
  if (!FHeldLook.isNull())
    gHeldLooks.fetch_sub(1, std::memory_order_relaxed);
  // Freed after the pause it may be dropped in (a hand-over), not inside it.
  TLedHandBack::Instance().ReleasePicture(std::move(FHeldLook));
  FHeldLookCharge.Release();
  if (FShown == shHeldLook)
    FShown = shEffect;
}

void TWizardEffectContainer::HoldLook() {
  FContainer.GiveRoomKeepingLook();
  // The slot (waiting since, or waiting already) steps back behind every slot waiting now: the set
  // it belongs to goes, and must not take the room of the one that comes in.
  if (FContainer.LeftOut())
    LedEffectRoom::StepBack(&FContainer);
}

int TWizardEffectContainer::LetLeftOutLooksGo(const std::function<void(const std::function<void()> &)> &runPaused) {
  if (gHeldLooks.load(std::memory_order_relaxed) == 0 || LedEffectRoom::LeftOutWaiting() == 0)
    return 0;
  std::vector<TWizardEffectContainer *> going;
  {
    const std::lock_guard lock(gRegistryLock);
    for (TWizardEffectContainer *slot : gRegistry())
      if (!slot->FHeldLook.isNull() && slot->FContainer.LeftOut() && !slot->FContainer.WaitsQuietly() &&
          !slot->FContainer.Pending())
        going.push_back(slot);
  }
  if (going.empty())
    return 0;
  // The cycle maps the looks held: they go between two ticks. Only this thread frees slots, so
  // those found are still there.
  const auto drop = [&] {
    for (TWizardEffectContainer *slot : going)
      slot->DropLook();
  };
  if (runPaused)
    runPaused(drop);
  else
    drop();
  TLedHandBack::Instance().FreeScreenThreadItems();
  return int(going.size());
}

std::unique_ptr<IWizardEffectContainer> NewWizardEffectContainer(int32_t width, int32_t height) {
  const TWizardMatrixLinks &links = WizardMatrixLinks();
  return std::make_unique<TWizardEffectContainer>(width, height, links.ColorChanger, links.Scripts);
}
