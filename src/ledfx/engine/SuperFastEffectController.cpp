/*
 * Runs the LED engine's two decks: each deck mixes two effect slots, and a master mixer combines
 * the decks into the final picture. Every output cycle, Render draws the left deck, the right one
 * (on a helper thread when one is set up) and then the master. Settings travel as text, either
 * straight into the mixers or as a deck change that is noted first and later taken whole. Presets
 * live in two parallel lists, names and values, which must change together. Preset-list playback
 * only names the next preset; loading it is the caller's part. Changes to what a render reads
 * belong inside an engine pause.
 */
#include "ledfx/engine/SuperFastEffectController.h"

#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/LedDeckChange.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/SuperFastEffectParameter.h"
#include "engine/EnginePause.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <cstring>
#include <optional>

// The slots start without an effect, so reserving them here comes before any effect asks the
// budget for room. The mixers are given plain pointers to slots and mixers that this object owns.
// FSerial, together with the address of FWork, identifies the work canvases to a resize.
TSuperFastEffectController::TSuperFastEffectController(int32_t width, int32_t height,
                                                       TSuperFastColorChanger *colorChanger, TScripts *scripts,
                                                       TRandomGenerator *random)
    : FSuperFastColorChanger(colorChanger), FHeight(height), FWidth(width), FWork(width, height),
      FSerial(TLedCanvasResize::NewSerial()) {
  for (auto *slot : {&FContainerLL, &FContainerLR, &FContainerRL, &FContainerRR}) {
    *slot = std::make_unique<TSuperFastEffectContainer>(width, height, colorChanger, scripts);
    // The four slots are the engine's share of the LED effect budget: never left out.
    (*slot)->SetReserved(true);
    // The order LL, LR, RL, RR is relied on elsewhere: slot i of a deck change is taken by
    // FContainers[i], and noteDeck computes i as deck * 2, plus 1 for the right slot.
    FContainers.push_back(slot->get());
  }
  FMixerL = std::make_unique<TSuperFastMixer>(width, height, colorChanger, random);
  FMixerL->SetContainerLeft(FContainerLL.get());
  FMixerL->SetContainerRight(FContainerLR.get());
  FMixerR = std::make_unique<TSuperFastMixer>(width, height, colorChanger, random);
  FMixerR->SetContainerLeft(FContainerRL.get());
  FMixerR->SetContainerRight(FContainerRR.get());
  FMixer = std::make_unique<TSuperFastMixer>(width, height, colorChanger, random);
  // The master mixer takes the finished pictures of the two deck mixers as its sources, not effect
  // slots.
  FMixer->SetMasterImageLeft(FMixerL.get());
  FMixer->SetMasterImageRight(FMixerR.get());
  TLedEffectBudget::Instance().SetEngineSize(width, height);
}

// Runs before the members are destroyed, so the engine's size leaves the budget while the slots
// still exist.
TSuperFastEffectController::~TSuperFastEffectController() { TLedEffectBudget::Instance().SetEngineSize(0, 0); }

// Runs the change inside the engine pause that FRunPaused opens, or directly when none is set.
// Some changes call others that pause too, as DefinePreset does with ClearPresets, so FRunPaused
// must accept being entered again from within.
void TSuperFastEffectController::paused(const std::function<void()> &change) {
  if (FRunPaused)
    FRunPaused(change);
  else
    change();
}

// The shared colours are calculated once before either deck draws. Without a helper the right deck
// follows the left on this thread and uses the same work canvases, FWork; with one it uses
// FWorkRight.
void TSuperFastEffectController::Render(bool blackOut, bool audioLevelOn) {
  TLedWorkScope work(&FWork);
  if (FSuperFastColorChanger)
    FSuperFastColorChanger->Calculate();
  // The seed is drawn here, before either deck renders, and in both modes. The right deck so has a
  // random sequence of its own and takes nothing from the one the left deck is drawing from at the
  // same time.
  FRightRandom.SetSeed(DrawSeed(GlobalRandom()));
  FRightAudio = audioLevelOn;
  // The two decks share nothing they write: the right one may render beside the left, on a
  // thread that stands where the calling one stands (inside the output tick or not). Not where the
  // output cycle renders on its own thread: the cycle joins no other thread. Elsewhere the join
  // renders the right deck itself when the deck's helper has not begun it.
  TCycleWorker *apart = TLedRenderPool::Instance().OnCycleThread() ? nullptr : FDeckWorker.get();
  if (apart) {
    // Both states belong to the calling thread, so they must be read here and stored before Start;
    // the helper could not find them out itself.
    FRightInsideTick = TEnginePause::InsideTick();
    FRightRenderThread = TSuperFastColorChanger::IsRenderThread();
    apart->Start(&TSuperFastEffectController::renderRightDeckApart, this);
  }
  FMixerL->Render(false, audioLevelOn);
  if (apart)
    apart->Join();
  else
    renderRightDeck(this);
  // Must come after the join, since it reads both decks' pictures. Only the master gets blackOut;
  // the decks render on regardless.
  FMixer->Render(blackOut, audioLevelOn);
}

// True as soon as one of the four slots has an effect of its own; a slot that is off, or still
// waits for its effect, does not count.
bool TSuperFastEffectController::DrawsEffects() const {
  for (const auto *slot : {&FContainerLL, &FContainerLR, &FContainerRL, &FContainerRR})
    if ((*slot)->Effect())
      return true;
  return false;
}

// The helper's entry point: sets up on its thread what the calling thread already has, which is
// work canvases, the tick scope and the render-thread mark, and then renders as the direct path
// does. The scopes end with the function, before the helper takes other work.
void TSuperFastEffectController::renderRightDeckApart(void *self) {
  auto &controller = *static_cast<TSuperFastEffectController *>(self);
  TLedWorkScope work(controller.FWorkRight.get());
  std::optional<TOutputTickScope> tick;
  if (controller.FRightInsideTick)
    tick.emplace();
  if (controller.FRightRenderThread)
    TSuperFastColorChanger::MarkRenderThread();
  renderRightDeck(self);
}

// Shared by both paths. The random scope puts FRightRandom in place for this render only, so on
// the calling thread the master mixer afterwards draws from the usual sequence again.
void TSuperFastEffectController::renderRightDeck(void *self) {
  auto &controller = *static_cast<TSuperFastEffectController *>(self);
  TThreadRandomScope random(controller.FRightRandom);
  controller.FMixerR->Render(false, controller.FRightAudio);
}

// The helper and FWorkRight exist together or not at all; renderRightDeckApart depends on that.
// Asking for the mode already set does nothing.
void TSuperFastEffectController::SetRenderDecksApart(bool apart) {
  if (apart == (FDeckWorker != nullptr))
    return;
  // The right deck's helper and work set are made before the pause, which only hands them over;
  // what they replace is freed after it (a helper's end joins its thread, never inside the pause).
  std::unique_ptr<TLedWorkCanvases> work = apart ? std::make_unique<TLedWorkCanvases>(FWidth, FHeight) : nullptr;
  // Declared after the work canvases on purpose: locals are destroyed in reverse order, so a
  // replaced helper ends and joins its thread before the canvases it drew on are freed.
  std::unique_ptr<TCycleWorker> worker = apart ? std::make_unique<TCycleWorker>() : nullptr;
  paused([&] {
    FDeckWorker.swap(worker);
    FWorkRight.swap(work);
  });
}

namespace {
// What a resize of the LED area makes for the engine's work sets between its pauses.
class TWorkResizeItem final : public TLedCanvasResize::TItem {
public:
  TWorkResizeItem(int32_t width, int32_t height, bool right) : Width(width), Height(height), HasRight(right) {}
  // Allocates the new canvases outside the pauses, so that the second pause only has to exchange
  // them.
  void Prepare(TLedCanvasResize &) override {
    Main.SetSize(Width, Height);
    if (HasRight)
      Right.SetSize(Width, Height);
  }
  const int32_t Width, Height;
  const bool HasRight;
  TLedWorkCanvases Main, Right;
};
}  // namespace

// Called from outside, it starts a resize that calls it back with the resize active: first to note
// what is needed, then to take what was made. Slots, mixers and work canvases each tell the two
// passes apart themselves.
void TSuperFastEffectController::ResizeWithParameters(int32_t width, int32_t height) {
  TLedCanvasResize *resize = TLedCanvasResize::Active();
  if (!resize) {
    TLedCanvasResize::Run(width, height, FRunPaused, [&] { ResizeWithParameters(width, height); });
    return;
  }
  if (resize->Noting()) {
    // No preset is loaded into a slot while its effect is made anew: a playing list stops here
    // (it stops with any resize), inside the first pause.
    stopPresetList();
    // The engine of the new size counts in the budget before the effects of the new size ask it.
    TLedEffectBudget::Instance().SetEngineSize(width, height);
  } else {
    // The size changes only in the taking pass; until then FWidth and FHeight describe the
    // canvases still in use.
    FWidth = width;
    FHeight = height;
    TLedEffectBudget::Instance().SetEngineSize(width, height);
  }
  // The wizards read the master picture through a view over its pixels: it follows them.
  TWizardMatrixLinks &links = WizardMatrixLinks();
  // Has to be found out before the mixers resize, because afterwards FMixer may have other pixels
  // and the comparison would fail. A master picture that is not a view of this mixer is left
  // alone.
  const bool viewed = !links.MasterPicture.isNull() &&
                      links.MasterPicture.constBits() == reinterpret_cast<const uchar *>(FMixer->Bits());
  for (auto *slot : {&FContainerLL, &FContainerLR, &FContainerRL, &FContainerRR})
    (*slot)->Resize(width, height);
  for (auto *mixer : {&FMixerL, &FMixerR, &FMixer})
    (*mixer)->Resize(width, height);
  resizeWork(*resize, width, height);
  if (viewed && links.MasterPicture.constBits() != FMixer->PixelsView().constBits())
    links.MasterPicture = FMixer->PixelsView();
}

// Notes the new canvases in the first pass and exchanges them in the second. If nothing was noted
// and the size still differs, they are resized in place, inside the pause.
void TSuperFastEffectController::resizeWork(TLedCanvasResize &resize, int32_t width, int32_t height) {
  if (resize.Noting()) {
    // With the size unchanged nothing is noted, and the second pass then finds nothing to do.
    if (width != FWork.Width() || height != FWork.Height())
      resize.Note(&FWork, FSerial, std::make_unique<TWorkResizeItem>(width, height, FWorkRight != nullptr));
    return;
  }
  if (auto *item = static_cast<TWorkResizeItem *>(resize.Find(&FWork, FSerial)); item && !item->Taken) {
    // Marks the item as used, so a further call in the same resize cannot exchange the old
    // canvases back in.
    item->Taken = true;
    FWork.Exchange(item->Main);
    // The right deck's canvases may have come into being after the note was made. The item then
    // has none for them, and they are sized here instead.
    if (FWorkRight && item->HasRight)
      FWorkRight->Exchange(item->Right);
    else if (FWorkRight)
      FWorkRight->SetSize(width, height);
    resize.CountSwapped();
    return;
  }
  if (width != FWork.Width() || height != FWork.Height()) {
    FWork.SetSize(width, height);
    if (FWorkRight)
      FWorkRight->SetSize(width, height);
    resize.CountResized();
  }
}

void TSuperFastEffectController::SetMergeFrames(bool v) {
  for (auto *slot : {&FContainerLL, &FContainerRL, &FContainerLR, &FContainerRR})
    (*slot)->SetMergeFrames(v);
}

// Everything happens in one pause, so no render sees some mixers reset and others not. The preset
// list's change callback also runs inside that pause.
void TSuperFastEffectController::ResetAll() {
  // A deck change noted before the reset is not taken after it.
  ++FDeckEpoch;
  paused([&] {
    FMixerL->ResetAll();
    FMixerR->ResetAll();
    FMixer->ResetAll();
    SetUsePixMixColor(false);
    SetExecutePresetList(false);
    SetExecutePresetListName(QString());
  });
}

// ---------------------------------------------------------------------------------------------
// Presets

int32_t TSuperFastEffectController::presetIndex(const QString &name) const {
  for (qsizetype i = 0; i < FLEDPresetsNames.size(); ++i)
    if (SameText(FLEDPresetsNames[i], name))
      return static_cast<int32_t>(i);
  return -1;
}

// An existing name is refused, not overwritten, and the result is false. The text is stored with
// an empty prefix, so a preset saved from one deck can be loaded into the other.
bool TSuperFastEffectController::SavePreset(const QString &name, bool leftMixer) {
  bool saved = false;
  paused([&] {
    if (presetIndex(name) >= 0)
      return;
    FLEDPresetsValues.append((leftMixer ? FMixerL : FMixerR)->GetParametersAsString(QString()));
    FLEDPresetsNames.append(name);
    saved = true;
  });
  return saved;
}

void TSuperFastEffectController::LoadPreset(const QString &name, bool leftMixer) {
  paused([&] { LoadPresetInTick(name, leftMixer); });
}

// Opens no pause itself, so the caller must already be where the deck may change. An unknown name
// changes nothing.
void TSuperFastEffectController::LoadPresetInTick(const QString &name, bool leftMixer) {
  const int32_t i = presetIndex(name);
  if (i < 0 || i >= FLEDPresetsValues.size())
    return;
  (leftMixer ? FMixerL : FMixerR)->SetParametersAsString(QString(), FLEDPresetsValues[i]);
}

// Preset lists that mention the name keep their entry; loading a name that has no preset does
// nothing.
void TSuperFastEffectController::RemovePreset(const QString &name) {
  paused([&] {
    const int32_t i = presetIndex(name);
    if (i < 0)
      return;
    FLEDPresetsNames.removeAt(i);
    if (i < FLEDPresetsValues.size())
      FLEDPresetsValues.removeAt(i);
  });
}

// Both indexes must be valid in both lists, or nothing moves. newIndex is the final position:
// moving 0 to 2 in A, B, C, D gives B, C, A, D.
void TSuperFastEffectController::MovePreset(int32_t curIndex, int32_t newIndex) {
  const auto inRange = [](const QStringList &l, int32_t i) { return i >= 0 && i < l.size(); };
  if (!inRange(FLEDPresetsNames, curIndex) || !inRange(FLEDPresetsNames, newIndex) ||
      !inRange(FLEDPresetsValues, curIndex) || !inRange(FLEDPresetsValues, newIndex))
    return;
  paused([&] {
    FLEDPresetsNames.move(curIndex, newIndex);
    FLEDPresetsValues.move(curIndex, newIndex);
  });
}

bool TSuperFastEffectController::RenamePreset(int32_t index, const QString &newName) {
  if (index < 0 || index >= FLEDPresetsNames.size())
    return false;
  paused([&] {
    // A copy, because the entry is overwritten before the preset lists, which refer to presets by
    // name, are told of the change.
    const QString oldName = FLEDPresetsNames[index];
    FLEDPresetsNames[index] = newName;
    FSuperFastPresetLists.RenameSuperFastPreset(oldName, newName);
  });
  return true;
}

void TSuperFastEffectController::ClearPresets() {
  paused([&] {
    FLEDPresetsNames.clear();
    FLEDPresetsValues.clear();
    FSuperFastPresetLists.Clear();
  });
}

// ---------------------------------------------------------------------------------------------
// Scene configuration

QString TSuperFastEffectController::GetConfigForScene() const {
  return FMixerL->GetParametersAsString(QStringLiteral("ML")) + FMixerR->GetParametersAsString(QStringLiteral("MR")) +
         FMixer->GetParametersAsString(QStringLiteral("MM"));
}

// The change callback runs from the first call, while the old list name is still set; the name is
// cleared after it.
void TSuperFastEffectController::stopPresetList() {
  SetExecutePresetList(false);
  SetExecutePresetListName(QString());
}

// Each mixer gets the whole text and picks out its items by prefix. The list stops first, so that
// it does not load its next preset over the scene.
void TSuperFastEffectController::SetConfigFromScene(const QString &s) {
  stopPresetList();
  FMixerL->SetParametersAsString(QStringLiteral("ML"), s);
  FMixerR->SetParametersAsString(QStringLiteral("MR"), s);
  FMixer->SetParametersAsString(QStringLiteral("MM"), s);
}

void TSuperFastEffectController::SetConfigForSceneLeftRight(const QString &s, bool leftMixer) {
  stopPresetList();
  (leftMixer ? FMixerL : FMixerR)->SetParametersAsString(QString(), s);
}

// ---------------------------------------------------------------------------------------------
// Deck changes made beside the output

void TSuperFastEffectController::beginNote(TLedDeckChange &change) {
  change.Epoch = FDeckEpoch;
  // The effects' first draws, apart from the sequence the output cycle draws from.
  change.Random.SetSeed(DrawSeed(FDeckRandom));
}

// Notes one deck, 0 for left and 1 for right, without touching it. Deck 1 fills slots 2 (RL) and 3
// (RR), matching FContainers. An empty text notes nothing. The items are split once by the caller
// and shared by the mixer and both slots.
void TSuperFastEffectController::noteDeck(int deck, const QString &prefix, const QString &text,
                                          const QStringList &items, TLedDeckChange &change) const {
  if (text.isEmpty())
    return;
  change.Mixers[size_t(deck)] = TSuperFastMixer::ReadSettings(prefix, text, items);
  const TSuperFastEffectContainer &left = deck == 0 ? *FContainerLL : *FContainerRL;
  const TSuperFastEffectContainer &right = deck == 0 ? *FContainerLR : *FContainerRR;
  right.PrepareChange(prefix + u'R', text, items, change.Slots[size_t(deck * 2 + 1)]);
  left.PrepareChange(prefix + u'L', text, items, change.Slots[size_t(deck * 2)]);
}

void TSuperFastEffectController::NoteConfigFromScene(const QString &s, TLedDeckChange &change) {
  beginNote(change);
  // Only a wish for now: the list goes on playing until TakeDeckChange acts on it.
  change.StopPresetList = true;
  const QStringList items = CommaTextToList(s);
  noteDeck(0, QStringLiteral("ML"), s, items, change);
  noteDeck(1, QStringLiteral("MR"), s, items, change);
  if (!s.isEmpty())
    change.Mixers[2] = TSuperFastMixer::ReadSettings(QStringLiteral("MM"), s, items);
}

void TSuperFastEffectController::NoteConfigForSceneLeftRight(const QString &s, bool leftMixer,
                                                             TLedDeckChange &change) {
  beginNote(change);
  change.StopPresetList = true;
  noteDeck(leftMixer ? 0 : 1, QString(), s, CommaTextToList(s), change);
}

// Unlike the scene variants it does not ask for the preset list to stop. For an unknown name it
// returns false and leaves the change untouched.
bool TSuperFastEffectController::NotePreset(const QString &name, bool leftMixer, TLedDeckChange &change) {
  const int32_t i = presetIndex(name);
  if (i < 0 || i >= FLEDPresetsValues.size())
    return false;
  beginNote(change);
  const QString &text = FLEDPresetsValues[i];
  noteDeck(leftMixer ? 0 : 1, QString(), text, CommaTextToList(text), change);
  return true;
}

// All or nothing: the epoch and the fit of all slots are checked before anything is altered, so a
// refused change leaves the decks as they were. It opens no pause; the caller must hold one.
TSuperFastEffectController::TTaken TSuperFastEffectController::TakeDeckChange(TLedDeckChange &change) {
  if (change.Epoch != FDeckEpoch)
    return tkDropped;
  for (size_t i = 0; i < FContainers.size(); ++i)
    if (!FContainers[i]->ChangeFits(change.Slots[i]))
      return tkStale;
  // Comes after the checks, so no effect is made here for a change that is refused.
  change.MakeInPause();
  if (change.StopPresetList)
    stopPresetList();
  for (size_t i = 0; i < FContainers.size(); ++i)
    FContainers[i]->TakeChange(change.Slots[i]);
  // After the slots: a deck's speed reaches its new effects.
  FMixerL->ApplySettings(change.Mixers[0]);
  FMixerR->ApplySettings(change.Mixers[1]);
  FMixer->ApplySettings(change.Mixers[2]);
  return tkTaken;
}

// ---------------------------------------------------------------------------------------------
// Preset-list playback

void TSuperFastEffectController::SetExecutePresetList(bool value) {
  FExecutePresetList.store(value, std::memory_order_relaxed);
  if (value) {
    FExecutePresetListIndex = 0;
    FExecutePresetListCounter = 0;
    FExecutePresetListChangeNow = true;
  }
  if (FOnExecutePresetListChange)
    FOnExecutePresetListChange(*this);
}

// Neither starts nor stops playback. If a list is playing, the next VerifyPresetList call names
// the new list's first item.
void TSuperFastEffectController::SetExecutePresetListName(const QString &name) {
  FExecutePresetListName = name;
  FExecutePresetListIndex = 0;
  FExecutePresetListCounter = 0;
  FExecutePresetListChangeNow = true;
}

// Meant to be called regularly, as item times are counted in calls of this method. newPresetName
// is written only when changeNow comes back true.
void TSuperFastEffectController::VerifyPresetList(bool &changeNow, QString &newPresetName) {
  changeNow = false;
  if (!ExecutePresetList())
    return;
  const TSuperFastPresetList *list = FSuperFastPresetLists.GetByName(FExecutePresetListName);
  if (!list || list->Count() == 0)
    return;
  // The list may have become shorter since the last call; playback then goes on from its first
  // item.
  if (FExecutePresetListIndex >= list->Count() || FExecutePresetListIndex < 0)
    FExecutePresetListIndex = 0;
  ++FExecutePresetListCounter;
  const auto &items = list->Items;
  // A fresh start or a new list name reports the current item at once, without waiting for its
  // time.
  if (FExecutePresetListChangeNow) {
    FExecutePresetListChangeNow = false;
    changeNow = true;
    newPresetName = items[static_cast<size_t>(FExecutePresetListIndex)].Name;
    return;
  }
  // After a change has set the counter to 0, an item with Time 3 stays for two more calls and
  // gives way on the third.
  if (FExecutePresetListCounter < items[static_cast<size_t>(FExecutePresetListIndex)].Time)
    return;
  // A list that does not loop stays on its last item; playback remains switched on but reports no
  // further change.
  if (!list->FLoop && FExecutePresetListIndex == list->Count() - 1)
    return;
  FExecutePresetListCounter = 0;
  FExecutePresetListIndex = FExecutePresetListIndex + 1 >= list->Count() ? 0 : FExecutePresetListIndex + 1;
  changeNow = true;
  newPresetName = items[static_cast<size_t>(FExecutePresetListIndex)].Name;
}

// ---------------------------------------------------------------------------------------------
// Show section

void TSuperFastEffectController::getPresetAsXML(TXMLNode root) const {
  TXMLNode section = AddChild(root, "superFastEffectController");
  for (qsizetype i = 0; i < FLEDPresetsNames.size(); ++i) {
    TXMLNode n = AddChild(section, "preset");
    addAttributeString(n, "name", FLEDPresetsNames[i]);
    addAttributeString(n, "value", i < FLEDPresetsValues.size() ? FLEDPresetsValues[i] : QString());
  }
  FSuperFastPresetLists.getXML(AddChild(section, "presetLists"));
}

// Replaces all presets and preset lists. Names and values are appended in pairs, and a preset
// lacking either attribute is skipped, so the two lists stay aligned. Without a presetLists node
// the lists stay empty.
void TSuperFastEffectController::DefinePreset(TXMLNode node) {
  paused([&] {
    ClearPresets();
    for (TXMLNode child : node.children("preset")) {
      if (!hasAttribute(child, "name") || !hasAttribute(child, "value")) {
        qCWarning(lcLedEffects) << "LED preset" << child.attribute("name").value() << "without a name or value; skipped";
        continue;
      }
      FLEDPresetsNames.append(getAttributeString(child, "name", QString()));
      FLEDPresetsValues.append(getAttributeString(child, "value", QString()));
    }
    if (TXMLNode lists = node.child("presetLists"))
      FSuperFastPresetLists.Define(lists);
  });
}
