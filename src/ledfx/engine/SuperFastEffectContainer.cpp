#include "ledfx/engine/SuperFastEffectContainer.h"

#include "ledfx/effects/SuperFastEffectBalls.h"
#include "ledfx/effects/SuperFastEffectChess.h"
#include "ledfx/effects/SuperFastEffectCrossFader.h"
#include "ledfx/effects/SuperFastEffectFire.h"
#include "ledfx/effects/SuperFastEffectFixedColor.h"
#include "ledfx/effects/SuperFastEffectPlasma.h"
#include "ledfx/effects/SuperFastEffectRadar.h"
#include "ledfx/effects/SuperFastEffectScroll.h"
#include "ledfx/effects/SuperFastEffectScrollingText.h"
#include "ledfx/effects/SuperFastEffectShapes.h"
#include "ledfx/effects/SuperFastEffectStarwars.h"
#include "ledfx/effects/SuperFastEffectVU.h"
#include "ledfx/effects/SuperFastEffectWaterfall.h"
#include "ledfx/effects/SuperFastEffectGIF.h"
#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/effects/SuperFastEffectAccumulate.h"
#include "ledfx/effects/SuperFastEffectArrow.h"
#include "ledfx/effects/SuperFastEffectAudioBallsBassMidTreble.h"
#include "ledfx/effects/SuperFastEffectAudioCorners.h"
#include "ledfx/effects/SuperFastEffectEscape.h"
#include "ledfx/effects/SuperFastEffectMosaic.h"
#include "ledfx/effects/SuperFastEffectRotatingCubes.h"
#include "ledfx/effects/SuperFastEffectScreenCapture.h"
#include "ledfx/effects/SuperFastEffectSine.h"
#include "ledfx/effects/SuperFastEffectSpiral.h"
#include "ledfx/effects/SuperFastEffectTriangles.h"
#include "ledfx/effects/SuperFastEffectWalkingPixels.h"
#include "ledfx/effects/SuperFastEffectChars.h"
#include "ledfx/effects/SuperFastEffectOpenClose.h"
#include "ledfx/effects/SuperFastEffectPattern.h"
#include "ledfx/effects/SuperFastEffectPizzaSlice.h"
#include "ledfx/effects/SuperFastEffectScrollBar.h"
#include "ledfx/effects/SuperFastEffectVertices.h"
#include "ledfx/effects/SuperFastEffectWave.h"
#include "ledfx/effects/SuperFastEffectYoYo.h"
#include "ledfx/engine/LedFrameDMXChannels.h"
#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/LedDeckChange.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedHandBack.h"
#include "engine/EnginePause.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {

template <class T>
std::unique_ptr<TSuperFastEffect> make(int32_t width, int32_t height, TSuperFastColorChanger *global, TScripts *) {
  return TSuperFastEffect::Make<T>(width, height, global);
}

// In chooser order. "Off" has no maker: its slot renders nothing.
constexpr TSuperFastEffectKind kKinds[] = {
    {0, nullptr, "Off"},
    {21, make<TSuperFastEffectAccumulate>, "Accumulate"},
    {24, make<TSuperFastEffectAudioBallsBassMidTreble>, "Audio balls"},
    {25, make<TSuperFastEffectAudioCorners>, "Audio corners"},
    {19, make<TSuperFastEffectArrow>, "Arrow"},
    {5, make<TSuperFastEffectBalls>, "Balls"},
    {32, make<TSuperFastEffectChars>, "Chars"},
    {13, make<TSuperFastEffectChess>, "Chessboard"},
    {12, make<TSuperFastEffectCrossFader>, "Crossfader"},
    {15, make<TSuperFastEffectEscape>, "Escape"},
    {4, make<TSuperFastEffectFire>, "Fire"},
    {1, make<TSuperFastEffectFixedColor>, "Fixed color"},
    {14, make<TSuperFastEffectGIF>, "GIF"},
    {27, make<TSuperFastEffectMosaic>, "Mosaic"},
    {31, make<TSuperFastEffectOpenClose>, "Open/close"},
    {26, make<TSuperFastEffectPattern>, "Patterns"},
    {28, make<TSuperFastEffectPizzaSlice>, "Pizza slice"},
    {3, make<TSuperFastEffectPlasma>, "Plasma"},
    {2, make<TSuperFastEffectRadar>, "Radar"},
    {23, make<TSuperFastEffectRotatingCubes>, "Rotating cubes"},
    {18, make<TSuperFastEffectScreenCapture>, "Screen capture"},
    {999, MakeSuperFastEffectScript, "Script"},
    {6, make<TSuperFastEffectScroll>, "Scroll"},
    {29, make<TSuperFastEffectScrollBar>, "Scroll bars"},
    {7, make<TSuperFastEffectScrollingText>, "Scrolling text"},
    {20, make<TSuperFastEffectSine>, "Sine"},
    {8, make<TSuperFastEffectShapes>, "Shapes"},
    {22, make<TSuperFastEffectSpiral>, "Spiral"},
    {9, make<TSuperFastEffectStarwars>, "Starwars"},
    {16, make<TSuperFastEffectTriangles>, "Triangles"},
    {34, make<TSuperFastEffectVertices>, "Vertices"},
    {10, make<TSuperFastEffectVU>, "VU"},
    {17, make<TSuperFastEffectWalkingPixels>, "Walking pixels"},
    {11, make<TSuperFastEffectWaterfall>, "Waterfall"},
    {30, make<TSuperFastEffectWave>, "Waves"},
    {33, make<TSuperFastEffectYoYo>, "YoYo"},
};

} // namespace

std::span<const TSuperFastEffectKind> SuperFastEffectKinds() { return kKinds; }

const TSuperFastEffectKind *FindSuperFastEffectKind(int32_t id) {
  const auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [id](const auto &k) { return k.Id == id; });
  return it == std::end(kKinds) ? nullptr : &*it;
}

TLedSlotFigures &LedSlotFigures() {
  static TLedSlotFigures figures;
  return figures;
}

std::shared_ptr<TSuperFastEffect> TSuperFastEffectContainer::makeCounted(const TSuperFastEffectKind &kind,
                                                                         int32_t width, int32_t height,
                                                                         TSuperFastColorChanger *global,
                                                                         TScripts *scripts) {
  TLedSlotFigures &figures = LedSlotFigures();
  figures.Made.fetch_add(1, std::memory_order_relaxed);
  if (TEnginePause::InsideTick())
    figures.MadeInCycle.fetch_add(1, std::memory_order_relaxed);
  const QCoreApplication *app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread())
    figures.MadeOnScreenThread.fetch_add(1, std::memory_order_relaxed);
  return TLedHandBack::Share(kind.Make(width, height, global, scripts));
}

TSuperFastEffectContainer::TSuperFastEffectContainer(int32_t width, int32_t height,
                                                     TSuperFastColorChanger *globalColorChanger, TScripts *scripts)
    : FWidth(std::max(width, 1)), FHeight(std::max(height, 1)), FGlobalColorChanger(globalColorChanger),
      FScripts(scripts), FSerial(TLedCanvasResize::NewSerial()) {}

namespace {
// The kinds' names and ids, the same for every container: made once, not once per container
// (a wizard controller makes hundreds of containers).
const std::vector<TSuperFastEffectListEntry> &effectList() {
  static const std::vector<TSuperFastEffectListEntry> list = [] {
    std::vector<TSuperFastEffectListEntry> kinds;
    for (const TSuperFastEffectKind &k : kKinds)
      kinds.push_back({QLatin1String(k.Name), k.Id});
    return kinds;
  }();
  return list;
}
}  // namespace


namespace {

// The prefix a slot's own items go by while its effect is made anew.
const QString &resizePrefix() {
  static const QString prefix = QStringLiteral("temp");
  return prefix;
}

QImage viewOf(TSuperFastEffect *effect) {
  if (!effect || effect->Empty())
    return QImage();
  return QImage(reinterpret_cast<const uchar *>(effect->Bits()), effect->Width(), effect->Height(),
                qsizetype(effect->Width()) * 4, QImage::Format_ARGB32);
}

}  // namespace

TSuperFastEffectContainer::~TSuperFastEffectContainer() {
  cancelPending();
  // Whatever its state, a slot that goes leaves the waiting list (a short search of a short list).
  LedEffectRoom::StopWaiting(this);
}

void TSuperFastEffectContainer::syncWaiting() {
  if (FLeftOut)
    LedEffectRoom::Wait(this);
  else
    LedEffectRoom::StopWaiting(this);
}

QString TSuperFastEffectContainer::HolderDescription() const {
  const TSuperFastEffectKind *kind = FindSuperFastEffectKind(FEffectId);
  const QString effect = kind ? QLatin1String(kind->Name) : QString::number(FEffectId);
  const QString holder = FHolderName ? FHolderName() : QString();
  return holder.isEmpty() ? effect : holder + QStringLiteral(": ") + effect;
}

QString TSuperFastEffectContainer::HolderKey() const {
  return (FHolderKey.isEmpty() ? QStringLiteral("#%1").arg(FSerial) : FHolderKey) + u':' + QString::number(FEffectId);
}

bool TSuperFastEffectContainer::Ready() const {
  const TSuperFastEffectKind *kind = FEffectId == SUPERFAST_EFFECT_OFF ? nullptr : FindSuperFastEffectKind(FEffectId);
  return !kind || !kind->Make || FEffect != nullptr;
}

void TSuperFastEffectContainer::dropLook() {
  if (FHoldsLook && FLook)
    FLook->DropLook();
  FHoldsLook = false;
}

void TSuperFastEffectContainer::dropOutgoing() {
  FOutgoing.reset();
  FOutgoingView = QImage();
  FOutgoingCharge.Release();
}

void TSuperFastEffectContainer::holdOutgoingLook() {
  if (!FOutgoing)
    return;
  if (FLook && FLook->HoldLook(*FOutgoing, FOutgoingView))
    FHoldsLook = true;
  dropOutgoing();
}

void TSuperFastEffectContainer::GiveRoomKeepingLook() {
  if (FReserved || !FEffect)
    return;
  // What shows keeps showing as the picture it last finished; the effect and its room go, and the
  // slot waits for room again behind every slot that waits now.
  FOutgoing = std::move(FEffect);
  FOutgoingView = std::move(FView);
  FOutgoingCharge = std::move(FCharge);
  FView = QImage();
  holdOutgoingLook();
  FLeftOut = true;
  FQuiet = true;
  FSerial = TLedCanvasResize::NewSerial();
  syncWaiting();
}

bool TSuperFastEffectContainer::OfferRoom() {
  if (!FLeftOut || FPending)
    return false;
  const TSuperFastEffectKind *kind = FEffectId == SUPERFAST_EFFECT_OFF ? nullptr : FindSuperFastEffectKind(FEffectId);
  if (!kind || !kind->Make) {
    FLeftOut = false;
    syncWaiting();
    return false;
  }
  FCharge = TLedEffectBudget::Instance().Admit(FEffectId, FWidth, FHeight, FCopyBytesPerPixel);
  if (!FCharge)
    return false;
  FLeftOut = false;
  FQuiet = false;
  syncWaiting();
  TLedEffectBatch *batch = FEffectId == SUPERFAST_EFFECT_SCRIPT ? nullptr : TLedEffectBatch::Active();
  if (batch) {
    // The look held (if any) shows until the batch hands the effect over.
    FPending = batch->Defer(this, kind);
    return true;
  }
  // Made at once, with the parameters it kept.
  const QString items = currentItems(resizePrefix());
  FEffect = makeCounted(*kind, FWidth, FHeight, FGlobalColorChanger, FEffectId == SUPERFAST_EFFECT_SCRIPT ? FScripts : nullptr);
  if (!items.isEmpty())
    FEffect->SetParametersAsString(resizePrefix(), items);
  FEffect->SetMasterSpeed(MasterSpeed());
  FEffect->SetMerge(MergeFrames());
  if (FEffectId != SUPERFAST_EFFECT_SCRIPT)
    FEffect->ReleaseDrawingSurface();
  FKeptItems.clear();
  dropLook();
  wrapView();
  return true;
}

// What a resize of the LED area makes for a slot between its pauses: the effect of the slot's id
// at the new size with the slot's items read into it. After the swap it holds the effect it
// replaced until the resize ends.
class TSuperFastEffectContainer::TResizeItem final : public TLedCanvasResize::TItem {
public:
  const TSuperFastEffectKind *Kind = nullptr;
  int32_t Id = 0, Width = 1, Height = 1, CopyBytesPerPixel = 0;
  TSuperFastColorChanger *Global = nullptr;
  QString Items;
  uint32_t Generation = 0;
  // What the effect of the new size holds of the budget; Refused: the budget left it out.
  TLedEffectCharge Charge;
  bool Reserved = false;
  bool Refused = false;
  // Rendered once as it is made, so that it shows a finished picture when it is swapped in.
  bool Prime = false;

  std::shared_ptr<TSuperFastEffect> Effect;
  QImage View;

  bool DrawsAtRandom() const override { return true; }
  void Admit() override {
    if (!Reserved && Kind && Kind->Make) {
      Charge = TLedEffectBudget::Instance().Admit(Id, Width, Height, CopyBytesPerPixel);
      Refused = !Charge;
    }
  }
  void Prepare(TLedCanvasResize &) override {
    if (!Kind || !Kind->Make || Refused)
      return;
    Effect = makeCounted(*Kind, Width, Height, Global, nullptr);
    if (!Items.isEmpty())
      Effect->SetParametersAsString(resizePrefix(), Items);
    Effect->ReleaseDrawingSurface();
    if (Prime)
      Effect->Render(false);
    View = viewOf(Effect.get());
  }
};

void TSuperFastEffectContainer::SetEffectId(int32_t id) {
  if (id < 0)
    id = SUPERFAST_EFFECT_SCRIPT;
  if (id == FEffectId)
    return;
  FEffectId = id;
  ++FGeneration;
  FKeptItems.clear();
  makeEffect();
}

void TSuperFastEffectContainer::EffectFactory() {
  ++FGeneration;
  makeEffect();
}

void TSuperFastEffectContainer::makeEffect() {
  // The effect shown so far. With a look holder and a batch that makes (or drops) what replaces
  // it, it keeps showing until the batch hands over; otherwise it goes now, its look held where
  // the slot is left out.
  std::shared_ptr<TSuperFastEffect> leaving = std::move(FEffect);
  QImage leavingView = std::move(FView);
  TLedEffectCharge leavingCharge = std::move(FCharge);
  FView = QImage();
  cancelPending();
  FLeftOut = false;
  FQuiet = false;
  if (leaving && !FOutgoing && FLook) {
    FOutgoing = std::move(leaving);
    FOutgoingView = std::move(leavingView);
    FOutgoingCharge = std::move(leavingCharge);
  }
  // (A second change within one batch: the effect shown since the first stays.)
  leaving.reset();
  leavingCharge.Release();
  const TSuperFastEffectKind *kind = FEffectId == SUPERFAST_EFFECT_OFF ? nullptr : FindSuperFastEffectKind(FEffectId);
  const bool makes = kind && kind->Make;
  // A deck slot's effects are made beside the output by a deck change and swapped in with the
  // decks' render held back; one made here is made at once, never handed over by a batch (whose
  // hand-over does not hold that render back).
  TLedEffectBatch *open = FReserved ? nullptr : TLedEffectBatch::Active();
  // A script starts its script as it is made: made at once, never by a batch.
  TLedEffectBatch *batch = FEffectId == SUPERFAST_EFFECT_SCRIPT ? nullptr : open;
  const bool keepShowing = FLook && open && (batch || !makes);
  if (!keepShowing)
    FOutgoingCharge.Release();
  if (makes) {
    if (!FReserved && LedEffectRoom::WaitScopeOpen()) {
      // A slot prepared ahead takes room only where nothing waits for it; otherwise it holds
      // nothing until room is offered to it.
      if (LedEffectRoom::WaitScopeAdmitsWhatFits())
        FCharge = TLedEffectBudget::Instance().Admit(FEffectId, FWidth, FHeight, FCopyBytesPerPixel);
      FLeftOut = FQuiet = !FCharge;
    } else if (!FReserved) {
      FCharge = TLedEffectBudget::Instance().Admit(FEffectId, FWidth, FHeight, FCopyBytesPerPixel);
      if (!FCharge && FOutgoing && FOutgoingCharge) {
        // No room beside the effect shown: its last picture holds the look, its room goes to
        // the new one.
        holdOutgoingLook();
        FCharge = TLedEffectBudget::Instance().Admit(FEffectId, FWidth, FHeight, FCopyBytesPerPixel);
      }
      FLeftOut = !FCharge;
    }
    if (FLeftOut) {
      // Waiting for room, the slot keeps the look of what it showed.
      holdOutgoingLook();
      if (!FQuiet)
        qCDebug(lcLedEffects) << "effect" << kind->Name << "of" << FWidth << "x" << FHeight
                              << "left out: it would pass the LED effect budget's memory";
    } else if (batch) {
      FPending = batch->Defer(this, kind);
    } else {
      FEffect =
          makeCounted(*kind, FWidth, FHeight, FGlobalColorChanger, FEffectId == SUPERFAST_EFFECT_SCRIPT ? FScripts : nullptr);
      FEffect->SetMasterSpeed(MasterSpeed());
      FEffect->SetMerge(MergeFrames());
      // A script may have drawn while it started: its surface stays.
      if (FEffectId != SUPERFAST_EFFECT_SCRIPT)
        FEffect->ReleaseDrawingSurface();
      FKeptItems.clear();
      dropOutgoing();
      dropLook();
    }
  } else if (keepShowing && (FOutgoing || FHoldsLook)) {
    // No effect for this id: what shows goes when the batch hands over.
    FPending = open->Defer(this, nullptr);
  } else {
    dropOutgoing();
    dropLook();
  }
  syncWaiting();
  wrapView();
}

void TSuperFastEffectContainer::cancelPending() {
  if (!FPending)
    return;
  FPending->Container = nullptr;
  FPending.reset();
}

bool TSuperFastEffectContainer::takeMaking(TPendingLedEffect &pending) const {
  if (FPending.get() != &pending || !pending.Kind || !pending.Kind->Make)
    return false;
  pending.Width = FWidth;
  pending.Height = FHeight;
  pending.Global = FGlobalColorChanger;
  pending.ItemsSerial = FItemsSerial;
  pending.Items = currentItems(resizePrefix());
  pending.Wanted = true;
  // A GIF reads the program's GIF library, a screen capture the screen: made where those live.
  pending.Beside = FEffectId != SUPERFAST_EFFECT_GIF && FEffectId != SUPERFAST_EFFECT_SCREEN_CAPTURE;
  pending.Prime = FLook != nullptr;
  return true;
}

bool TSuperFastEffectContainer::makePending(TPendingLedEffect &pending) {
  if (!pending.Wanted)
    return false;
  pending.Effect = makeCounted(*pending.Kind, pending.Width, pending.Height, pending.Global, nullptr);
  if (!pending.Items.isEmpty())
    pending.Effect->SetParametersAsString(resizePrefix(), pending.Items);
  pending.Effect->ReleaseDrawingSurface();
  // Its first picture drawn where it is made: the group it paints is never mapped a picture not
  // yet drawn.
  if (pending.Prime)
    pending.Effect->Render(false);
  pending.View = viewOf(pending.Effect.get());
  return true;
}

bool TSuperFastEffectContainer::takePending(TPendingLedEffect &pending) {
  if (FPending.get() != &pending)
    return false;
  if (pending.DropOnly) {
    dropOutgoing();
    dropLook();
    pending.Container = nullptr;
    FPending.reset();
    return true;
  }
  if (!pending.Effect)
    return false;
  // Parameters read meanwhile (a change the tick applied) are read into the effect too.
  if (pending.ItemsSerial != FItemsSerial)
    if (const QString items = currentItems(resizePrefix()); !items.isEmpty())
      pending.Effect->SetParametersAsString(resizePrefix(), items);
  FEffect = std::move(pending.Effect);
  FView.swap(pending.View);
  FEffect->SetMasterSpeed(MasterSpeed());
  FEffect->SetMerge(MergeFrames());
  FKeptItems.clear();
  // The effect shown meanwhile, or the look held for it, goes with the swap.
  dropOutgoing();
  dropLook();
  pending.Container = nullptr;
  FPending.reset();
  return true;
}

void TSuperFastEffectContainer::wrapView() { FView = viewOf(FEffect.get()); }

QString TSuperFastEffectContainer::currentItems(const QString &prefix) const {
  if (FEffect)
    return FEffect->GetParametersAsString(prefix);
  QString text;
  for (const auto &[name, value] : FKeptItems)
    text += (text.isEmpty() ? QString() : QStringLiteral(",")) + SuperFastParameterItem(prefix, name, value);
  return text;
}

void TSuperFastEffectContainer::applyItems(const QString &prefix, const QString &text) {
  if (text.isEmpty())
    return;
  if (FEffect)
    FEffect->SetParametersAsString(prefix, text);
  else
    keepItems(prefix, CommaTextToList(text), FPending != nullptr);
}

void TSuperFastEffectContainer::Render(bool audioLevelOn) {
  if (TSuperFastEffect *effect = ShownEffect())
    effect->Render(audioLevelOn);
}

void TSuperFastEffectContainer::Resize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The look of another size goes: it no longer matches what maps it.
  if (width != FWidth || height != FHeight) {
    dropOutgoing();
    dropLook();
  }
  if (TLedCanvasResize *resize = TLedCanvasResize::Active()) {
    if (resize->Noting() ? noteResize(width, height) : takeResize(width, height))
      return;
    resize->CountResized();
  }
  const QString text = currentItems(resizePrefix());
  FEffect.reset();
  FView = QImage();
  FWidth = width;
  FHeight = height;
  makeEffect();
  applyItems(resizePrefix(), text);
}

bool TSuperFastEffectContainer::noteResize(int32_t width, int32_t height) {
  const TSuperFastEffectKind *kind = FEffectId == SUPERFAST_EFFECT_OFF ? nullptr : FindSuperFastEffectKind(FEffectId);
  // Nothing is made anew for a slot of this size or one without an effect to make; a slot that
  // waits for a batch's effect is seen to in the second pause. A slot waiting quietly takes the
  // new size and goes on waiting. A slot the budget left out is asked again with the others, in
  // the show's order, so what runs does not depend on the area before.
  if ((width == FWidth && height == FHeight) || !kind || !kind->Make)
    return true;
  if (FPending) {
    // An effect still being made for the old size is let go; the slot asks again with the others.
    cancelPending();
    FCharge.Release();
    FLeftOut = true;
    FQuiet = false;
  }
  if (FLeftOut && FQuiet) {
    FWidth = width;
    FHeight = height;
    return true;
  }
  if (!FEffect && !FLeftOut)
    return true;
  // A script effect runs its script as it starts, and a script may reach what the tick reads: it
  // is made anew inside the pause, as before.
  if (FEffectId == SUPERFAST_EFFECT_SCRIPT)
    return false;
  TLedCanvasResize &resize = *TLedCanvasResize::Active();
  auto item = std::make_unique<TResizeItem>();
  item->Kind = kind;
  item->Id = FEffectId;
  item->CopyBytesPerPixel = FCopyBytesPerPixel;
  item->Width = width;
  item->Height = height;
  item->Global = FGlobalColorChanger;
  item->Items = currentItems(resizePrefix());
  item->Generation = FGeneration;
  item->Reserved = FReserved;
  item->Prime = FLook != nullptr;
  // The effect of the new size counts instead of this one, which lives until the swap: the
  // resize admits every noted effect once all have given their room back (TItem::Admit).
  FCharge.Release();
  resize.Note(this, FSerial, std::move(item));
  return true;
}

bool TSuperFastEffectContainer::takeResize(int32_t width, int32_t height) {
  TLedCanvasResize &resize = *TLedCanvasResize::Active();
  auto *item = static_cast<TResizeItem *>(resize.Find(this, FSerial));
  if (!item) {
    // Not noted: already of this size (made after the first pause), or nothing to make anew.
    if (width == FWidth && height == FHeight)
      return true;
    if (FPending) {
      // The batch makes it at the new size, if that fits the budget.
      FWidth = width;
      FHeight = height;
      FCharge.Release();
      if (!FReserved) {
        FCharge = TLedEffectBudget::Instance().Admit(FEffectId, width, height, FCopyBytesPerPixel);
        FLeftOut = !FCharge;
        if (FLeftOut)
          cancelPending();
        syncWaiting();
      }
      return true;
    }
    if (!FEffect && !FLeftOut)
      return FWidth = width, FHeight = height, true;
    // An effect left out at the old size is asked for again at the new one (made here, or by a
    // batch open around the resize).
    return false;
  }
  if (item->Taken)
    return true;
  // The id or the parameters changed since they were noted (a scene the tick applied).
  if (item->Generation != FGeneration || item->Id != FEffectId)
    return false;
  item->Taken = true;
  FEffect.swap(item->Effect);
  FView.swap(item->View);
  FWidth = width;
  FHeight = height;
  FCharge = std::move(item->Charge);
  FLeftOut = item->Refused;
  FQuiet = false;
  if (FEffect) {
    FEffect->SetMasterSpeed(MasterSpeed());
    FEffect->SetMerge(MergeFrames());
    FKeptItems.clear();
  } else if (FLeftOut) {
    keepItems(resizePrefix(), CommaTextToList(item->Items));
  }
  syncWaiting();
  resize.CountSwapped();
  return true;
}

void TSuperFastEffectContainer::Reset() {
  if (!FEffect)
    return;
  const QString text = FEffect->GetParametersAsString(QString());
  makeEffect();
  applyItems(QString(), text);
}

void TSuperFastEffectContainer::applyToEffect(const QString &prefix, const QString &text) {
  if (FLook && FLook->RenderingOut(*FEffect)) {
    // A render of the effect is out and reads its parameters: a new effect takes the old one's
    // parameters and these, and is swapped in (the old one goes when its render ends).
    const QString items = FEffect->GetParametersAsString(resizePrefix());
    ++FGeneration;
    makeEffect();
    applyItems(resizePrefix(), items);
    applyItems(prefix, text);
    return;
  }
  FEffect->SetParametersAsString(prefix, text);
}

void TSuperFastEffectContainer::SetMasterSpeed(int32_t value) {
  FMasterSpeed.store(value, std::memory_order_relaxed);
  if (FEffect)
    FEffect->SetMasterSpeed(value);
}

void TSuperFastEffectContainer::SetMergeFrames(bool value) {
  FMergeFrames.store(value, std::memory_order_relaxed);
  if (FEffect)
    FEffect->SetMerge(value);
}

void TSuperFastEffectContainer::PopulateEffectList(std::vector<TSuperFastEffectListEntry> &list) const {
  list = effectList();
}

QString TSuperFastEffectContainer::GetDescriptionForUI() const {
  for (const auto &entry : effectList())
    if (entry.Id == FEffectId)
      return QStringLiteral(": ") + entry.Name;
  return QStringLiteral(": ") + QString::number(FEffectId);
}

QString TSuperFastEffectContainer::GetParametersAsString(const QString &prefix) const {
  QString text = SuperFastParameterItem(prefix, QStringLiteral("EffectId"), QString::number(FEffectId));
  if (FEffect)
    text += u',' + FEffect->GetParametersAsString(prefix);
  else
    for (const auto &[name, value] : FKeptItems)
      text += u',' + SuperFastParameterItem(prefix, name, value);
  return text;
}

void TSuperFastEffectContainer::keepItems(const QString &prefix, const QStringList &items, bool merge) {
  ++FItemsSerial;
  if (!merge)
    FKeptItems.clear();
  if (FEffectId == SUPERFAST_EFFECT_OFF)
    return;
  const QString idKey = prefix + QStringLiteral("EffectId");
  qsizetype dropped = 0;
  for (const QString &item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0 || !item.startsWith(prefix) || QStringView(item).left(eq) == idKey)
      continue;
    if (merge) {
      const QString name = item.mid(prefix.size(), eq - prefix.size());
      const auto same = std::find_if(FKeptItems.begin(), FKeptItems.end(), [&](const auto &k) { return k.first == name; });
      if (same != FKeptItems.end()) {
        same->second = item.mid(eq + 1);
        continue;
      }
    }
    if (FKeptItems.size() >= size_t(MAX_KEPT_ITEMS)) {
      ++dropped;
      continue;
    }
    FKeptItems.emplace_back(item.mid(prefix.size(), eq - prefix.size()), item.mid(eq + 1));
  }
  if (dropped > 0)
    qCWarning(lcLedEffects) << "effect slot" << prefix << "of id" << FEffectId << "keeps" << MAX_KEPT_ITEMS
                            << "items and drops" << dropped << "more";
}

bool TSuperFastEffectContainer::textEffectId(const QString &prefix, const QStringList &items, int32_t &id) const {
  const QString key = prefix + QStringLiteral("EffectId");
  for (const QString &item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0 || QStringView(item).left(eq) != key)
      continue;
    if (TryStrToInt(item.mid(eq + 1), id))
      return true;
    qCWarning(lcLedEffects) << "effect id" << item.mid(eq + 1).left(64) << "is not a number; the slot keeps effect"
                            << FEffectId.load(std::memory_order_relaxed);
    return false;
  }
  return false;
}

void TSuperFastEffectContainer::SetParametersAsString(const QString &prefix, const QString &text) {
  const QStringList items = CommaTextToList(text);
  int32_t id = 0;
  if (!textEffectId(prefix, items, id))
    return;
  SetEffectId(id);
  ++FGeneration;
  if (FEffect)
    applyToEffect(prefix, text);
  else
    keepItems(prefix, items, FPending != nullptr);
}

uint8_t TSuperFastEffectContainer::GetIntensityFromPixel(int32_t x, int32_t y) const {
  if (!FEffect)
    return 0;
  const TColor32 c = FEffect->PixelS(x, y);
  return LedMonoValue(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

// ---------------------------------------------------------------------------------------------
// Deck changes

namespace {
// The items of prefix in a parameter text, without the effect id: name and value.
std::vector<std::pair<QString, QString>> prefixItems(const QString &prefix, const QStringList &items) {
  std::vector<std::pair<QString, QString>> named;
  const QString idKey = prefix + QStringLiteral("EffectId");
  for (const QString &item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0 || !item.startsWith(prefix) || QStringView(item).left(eq) == idKey)
      continue;
    named.emplace_back(item.mid(prefix.size(), eq - prefix.size()), item.mid(eq + 1));
  }
  return named;
}
}  // namespace

void TSuperFastEffectContainer::PrepareChange(const QString &prefix, const QString &text, const QStringList &items,
                                              TLedSlotChange &change) const {
  int32_t id = 0;
  if (!textEffectId(prefix, items, id))
    return;
  if (id < 0)
    id = SUPERFAST_EFFECT_SCRIPT;
  change.Id = id;
  change.Width = FWidth;
  change.Height = FHeight;
  change.Kind = id == SUPERFAST_EFFECT_OFF ? nullptr : FindSuperFastEffectKind(id);
  if (!change.Kind || !change.Kind->Make) {
    // No effect for this id: the slot keeps what the text says of it, as it read it.
    change.What = TLedSlotChange::scKeep;
    if (id != SUPERFAST_EFFECT_OFF) {
      change.KeptItems = prefixItems(prefix, items);
      if (change.KeptItems.size() > size_t(MAX_KEPT_ITEMS))
        change.KeptItems.resize(size_t(MAX_KEPT_ITEMS));
    }
    return;
  }
  const bool same = id == FEffectId.load(std::memory_order_relaxed);
  if (same && FEffect) {
    // Only the parameters the text names change. Each of them as it stands already: the effect
    // only starts its frames again, as it does when its parameters are read.
    const std::vector<std::pair<QString, QString>> asked = prefixItems(prefix, items);
    const std::vector<std::pair<QString, QString>> now =
        prefixItems(resizePrefix(), CommaTextToList(FEffect->GetParametersAsString(resizePrefix())));
    const bool unchanged = std::all_of(asked.begin(), asked.end(), [&](const auto &a) {
      const auto it = std::find_if(now.begin(), now.end(), [&](const auto &n) { return n.first == a.first; });
      return it == now.end() || it->second == a.second;
    });
    if (unchanged) {
      change.What = TLedSlotChange::scRestart;
      change.Restarts = FEffect.get();
      return;
    }
  }
  // A new effect: made anew with the text's parameters over those of the effect it replaces
  // (the same id), never changed in place while the decks render it.
  change.What = TLedSlotChange::scMake;
  if (same)
    change.Carried = currentItems(resizePrefix());
  change.Global = FGlobalColorChanger;
  change.Scripts = id == SUPERFAST_EFFECT_SCRIPT ? FScripts : nullptr;
  change.Prefix = prefix;
  change.Text = text;
  // A script runs its script as it starts, and a script may reach what the tick reads: made in
  // the pause that takes it. A GIF reads the program's GIF library, a screen capture the screen:
  // made on the screen's thread.
  change.Where = id == SUPERFAST_EFFECT_SCRIPT                                            ? TLedSlotChange::mwInPause
                 : id == SUPERFAST_EFFECT_GIF || id == SUPERFAST_EFFECT_SCREEN_CAPTURE ? TLedSlotChange::mwScreenThread
                                                                                        : TLedSlotChange::mwBeside;
}

void TSuperFastEffectContainer::MakeChange(TLedSlotChange &change) {
  if (change.What != TLedSlotChange::scMake || !change.Kind || !change.Kind->Make || change.Effect)
    return;
  std::shared_ptr<TSuperFastEffect> effect =
      makeCounted(*change.Kind, change.Width, change.Height, change.Global, change.Scripts);
  // A script may have drawn while it started: its surface stays.
  if (change.Id != SUPERFAST_EFFECT_SCRIPT)
    effect->ReleaseDrawingSurface();
  if (!change.Carried.isEmpty())
    effect->SetParametersAsString(resizePrefix(), change.Carried);
  effect->SetParametersAsString(change.Prefix, change.Text);
  change.View = viewOf(effect.get());
  change.Effect = std::move(effect);
}

bool TSuperFastEffectContainer::ChangeFits(const TLedSlotChange &change) const {
  return change.What == TLedSlotChange::scNone || (change.Width == FWidth && change.Height == FHeight);
}

void TSuperFastEffectContainer::TakeChange(TLedSlotChange &change) {
  switch (change.What) {
  case TLedSlotChange::scNone:
    return;
  case TLedSlotChange::scRestart:
    if (FEffect && FEffect.get() == change.Restarts)
      FEffect->ChangeNow = true;
    break;
  case TLedSlotChange::scMake:
    if (!change.Effect)
      // Not made (a script that failed to start): the slot renders nothing, as for an id without
      // an effect.
      change.KeptItems.clear();
    [[fallthrough]];
  case TLedSlotChange::scKeep:
    // What the slot lets go stays in the change, which goes after the pause (an effect whose
    // last reference goes inside it is handed back).
    FEffect.swap(change.Effect);
    FView.swap(change.View);
    FKeptItems.swap(change.KeptItems);
    ++FItemsSerial;
    if (FEffect) {
      FEffect->SetMasterSpeed(MasterSpeed());
      FEffect->SetMerge(MergeFrames());
    }
    break;
  }
  FEffectId.store(change.Id, std::memory_order_relaxed);
  ++FGeneration;
  cancelPending();
  FLeftOut = false;
  FQuiet = false;
  dropOutgoing();
  dropLook();
  syncWaiting();
}
