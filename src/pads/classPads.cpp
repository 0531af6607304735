/*
 * Owns the show's pads, keeps track of the active one and passes playback, editing and storage on
 * to them. Calls for the active pad mostly go through onActive, while changes to the whole list
 * are wrapped in Guarded, which several methods enter again from inside. The active pad is a plain
 * pointer into the owned list, so it has to be dropped before the pads are. Positions carry
 * meaning: indexes 8 and 9 are the effect pads, and stored elements and pause states are matched
 * by index.
 */
#include "pads/classPads.h"

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"

#include <QString>

TPads::TPads(const TPadRefs &refs) : FRefs(refs) {}

// The owner frees the list when no tick runs any more (and its guard may be gone already).
TPads::~TPads() {
  FGuard = nullptr;
  Clear();
}

TPad *TPads::newPad() {
  FItems.push_back(std::make_unique<TPad>(FRefs));
  return FItems.back().get();
}

void TPads::CreateDefaults() {
  Guarded([this] {
    Clear();
    for (int i = 0; i < 10; ++i) {
      TPad *pad = newPad();
      // The last two of the ten, 8 and 9, are the ones AddChannelToEffects and GetEffectPad reach
      // as effect pads 1 and 2.
      if (i >= 8)
        pad->SetOnlyEffects(true);
    }
    FActivepad = FItems.front().get();
  });
}

void TPads::Clear() {
  Guarded([this] {
    // The pointer goes first, so it does not refer to a destroyed pad while the list is emptied.
    FActivepad = nullptr;
    while (!FItems.empty())
      FItems.pop_back();
  });
}

void TPads::SetActivePadIndex(int n) {
  if (n < 0)
    return;
  Guarded([this, n] {
    // The list grows until the index exists: asking for 12 on ten pads adds three. Pads added this
    // way are not marked effects-only.
    while (Count() < n + 1)
      newPad();
    FActivepad = FItems[static_cast<size_t>(n)].get();
  });
}

int TPads::GetActivePadIndex() const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].get() == FActivepad)
      return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The active pad

#define PAD_GETTER(Type, Name, Expr, Def)                                                          \
  Type TPads::GetActivePad##Name() const { return FActivepad ? static_cast<Type>(FActivepad->Expr) : Def; }
// With no active pad each getter returns its last argument, so the interval reads 1 and amplitude
// and base point read 255.
PAD_GETTER(bool, Enabled, GetEnabled(), false)
PAD_GETTER(bool, DoTrajectory, GetTrajectory(), false)
PAD_GETTER(bool, Random, GetRandom(), false)
PAD_GETTER(bool, Loop, GetLoop(), false)
PAD_GETTER(int32_t, Interval, GetInterval(), 1)
PAD_GETTER(int32_t, Precision, GetPrecision(), 0)
PAD_GETTER(int32_t, Buffer, GetBuffer(), 0)
PAD_GETTER(int32_t, Lens, GetLens(), 0)
PAD_GETTER(int32_t, Height, GetHeight(), 0)
PAD_GETTER(uint8_t, Amplitude, GetAmplitude(), 255)
PAD_GETTER(uint8_t, BasePoint, GetBasePoint(), 255)
PAD_GETTER(bool, Audio, FAudio, false)
PAD_GETTER(bool, Audio2x, FAudio2x, false)
PAD_GETTER(uint16_t, X, x, 0)
PAD_GETTER(uint16_t, Y, y, 0)
#undef PAD_GETTER

const QStringList *TPads::GetActivePadSelectedDevices() const {
  // Points at the pad's own list, not a copy, so it must not be kept beyond the life of that pad.
  return FActivepad ? &FActivepad->SelectedDevicesList() : nullptr;
}

void TPads::SetActivePadEnabled(bool b) { onActive([b](TPad &p) { p.SetEnabled(b); }); }
void TPads::SetActivePadDoTrajectory(bool b) { onActive([b](TPad &p) { p.SetTrajectory(b); }); }
void TPads::SetActivePadRandom(bool b) { onActive([b](TPad &p) { p.SetRandom(b); }); }
void TPads::SetActivePadLoop(bool b) { onActive([b](TPad &p) { p.SetLoop(b); }); }
void TPads::SetActivePadInterval(int32_t n) { onActive([n](TPad &p) { p.SetInterval(n); }); }
void TPads::SetActivePadPrecision(int32_t n) { onActive([n](TPad &p) { p.SetPrecision(n); }); }
void TPads::SetActivePadBuffer(int32_t n) { onActive([n](TPad &p) { p.SetBuffer(n); }); }
void TPads::SetActivePadLens(int32_t n) { onActive([n](TPad &p) { p.SetLens(n); }); }
void TPads::SetActivePadHeight(int32_t n) { onActive([n](TPad &p) { p.SetHeight(n); }); }
void TPads::SetActivePadAmplitude(uint8_t v) { onActive([v](TPad &p) { p.SetAmplitude(v); }); }
void TPads::SetActivePadBasePoint(uint8_t v) { onActive([v](TPad &p) { p.SetBasePoint(v); }); }
// Plain values: the next tick sees them.
void TPads::SetActivePadAudio(bool b) {
  if (FActivepad)
    FActivepad->FAudio = b;
}
void TPads::SetActivePadAudio2x(bool b) {
  if (FActivepad)
    FActivepad->FAudio2x = b;
}
void TPads::SetActivePadX(uint16_t v) {
  onActive([v](TPad &p) {
    p.x = v;
    p.UpdateDMX();
  });
}
void TPads::SetActivePadY(uint16_t v) {
  onActive([v](TPad &p) {
    p.y = v;
    p.UpdateDMX();
  });
}

void TPads::SetActivePadSelectedDevices(const QStringList &list) {
  // A device belongs to one pad per kind. Giving it to one pan/tilt pad takes it from the other
  // pan/tilt pads, while pads of another kind keep it.
  onActive([this, &list](TPad &active) {
    active.SetSelectedDevicesList(list);
    for (const auto &pad : FItems) {
      if (pad.get() == &active || pad->GetPadKind() != active.GetPadKind())
        continue;
      // Edited as a copy and set again only when a name was removed, so unaffected pads are not
      // touched.
      QStringList names = pad->SelectedDevicesList();
      bool changed = false;
      for (const QString &name : list)
        for (int i = 0; i < names.size(); ++i)
          if (SameText(names[i], name)) {
            names.removeAt(i);
            changed = true;
            break;
          }
      if (changed)
        pad->SetSelectedDevicesList(names);
    }
  });
}

void TPads::NewPosition(uint16_t px, uint16_t py, bool updateDMXChannels) {
  // Both coordinates are in place before the single update. Calling SetActivePadX and then
  // SetActivePadY would update twice, the first time with the old y.
  onActive([=](TPad &p) {
    p.x = px;
    p.y = py;
    if (updateDMXChannels)
      p.UpdateDMX();
  });
}

void TPads::ActivePadAddPoints() { onActive([](TPad &p) { p.Add(); }); }
void TPads::ActivePadClearPoints() { onActive([](TPad &p) { p.ClearPoints(); }); }
void TPads::ActivePadRemovePoints() { onActive([](TPad &p) { p.Delete(); }); }
void TPads::ActivePadNext() { onActive([](TPad &p) { p.Next(); }); }
void TPads::ActivePadPrior() { onActive([](TPad &p) { p.Prior(); }); }
void TPads::ActivePadAddCurrentPoint() { onActive([](TPad &p) { p.AddCurrentPoint(); }); }

namespace {
const QString &pointsFilter() {
  static const QString filter = QStringLiteral("points|*.points");
  return filter;
}
}  // namespace

void TPads::ActivePadLoadFromFile() {
  if (!FActivepad || !FileDialog)
    return;
  // The dialog runs before onActive is entered, and an empty file name leaves the points as they
  // are.
  const QString file = FileDialog(false, wpBaseDir + QStringLiteral("points"), pointsFilter());
  if (!file.isEmpty())
    onActive([&file](TPad &p) { p.LoadPoints(file); });
}

void TPads::ActivePadSaveToFile() {
  if (!FActivepad || !FileDialog)
    return;
  const QString file = FileDialog(true, wpBaseDir + QStringLiteral("points"), pointsFilter());
  if (file.isEmpty())
    return;
  // A failed save is reported through pErr and does not reach the caller.
  try {
    FActivepad->SavePoints(file, false);
  } catch (const std::exception &e) {
    pErr(QString::fromStdString(e.what()));
  }
}

// ---------------------------------------------------------------------------------------------
// Running

void TPads::Execute(bool &HasChanged, const TPad *HasChangedPad, bool AudioLevelOn) {
  for (const auto &pad : FItems) {
    if (!pad)
      continue;
    // Checked ahead of the enabled test, so a disabled pad can also ask for a redraw. The request
    // is used up here, and HasChanged is only ever raised, so the caller has to clear it
    // beforehand.
    if (pad->RedrawView) {
      pad->RedrawView = false;
      HasChanged = true;
    }
    if (pad->GetEnabled()) {
      pad->Execute(false, false, AudioLevelOn);
      // The watched pad counts as changed whenever it is enabled and has run; a null HasChangedPad
      // matches nothing.
      if (pad.get() == HasChangedPad)
        HasChanged = true;
    }
  }
}

void TPads::Execute(bool forceChange, bool audioLevelOn) {
  for (const auto &pad : FItems)
    if (pad->GetEnabled())
      pad->Execute(forceChange, false, audioLevelOn);
}

void TPads::Reset() {
  Guarded([this] {
    for (const auto &pad : FItems)
      pad->Reset();
  });
}

void TPads::ResetForPlayback() {
  Guarded([this] {
    for (const auto &pad : FItems)
      pad->ResetForPlayback();
  });
}

void TPads::SetTimeFactor(int32_t n) {
  FTimeFactor = n;
  for (const auto &pad : FItems)
    pad->SetTimeFactor(n);
}

void TPads::StopAll() {
  Guarded([this] {
    for (const auto &pad : FItems)
      pad->SetEnabled(false);
  });
}

void TPads::PauseAll() {
  Guarded([this] {
    // The states are recorded before any pad is switched off. Each call takes a new record, so
    // ResumeAll has to come before the next pause for the recorded states to survive.
    aPauseState.assign(FItems.size(), false);
    for (size_t i = 0; i < FItems.size(); ++i)
      aPauseState[i] = FItems[i]->GetEnabled();
    for (const auto &pad : FItems)
      pad->SetEnabled(false);
  });
}

void TPads::ResumeAll() {
  Guarded([this] {
    // States go back by index, so the pads must keep their order in between. Pads added since the
    // pause have no record and keep their state.
    for (size_t i = 0; i < aPauseState.size() && i < FItems.size(); ++i)
      FItems[i]->SetEnabled(aPauseState[i]);
  });
}

void TPads::RemoveDeviceFromAnyPad(const QString &name) {
  Guarded([this, &name] {
    for (const auto &pad : FItems)
      pad->RemoveDeviceFromAnyPad(name);
  });
}

void TPads::Duplicate(TPads *target) const {
  if (!target || target == this)
    return;
  target->Guarded([this, target] {
    // Only positions present in both lists are copied; the target neither gains nor loses pads.
    for (int i = 0; i < Count() && i < target->Count(); ++i)
      FItems[static_cast<size_t>(i)]->Duplicate(target->FItems[static_cast<size_t>(i)].get());
  });
}

int TPads::GetTotalPadsCount() const {
  // Adds up each pad's own Count, so the result is not the number of pads, which this class's
  // Count gives.
  int n = 0;
  for (const auto &pad : FItems)
    n += pad->Count();
  return n;
}

// ---------------------------------------------------------------------------------------------
// Effect pads

void TPads::AddChannelToEffects(int32_t c, int effPad) {
  // Effect pads are numbered from 1, so 1 and 2 map to indexes 8 and 9; other numbers change
  // nothing.
  TPad *pad = Get(effPad + 7);
  if (!pad || (effPad != 1 && effPad != 2))
    return;
  Guarded([pad, c] { pad->SelectedChannels.Add(c); });
}

void TPads::RemoveChannelFromEffects(int32_t c) {
  Guarded([this, c] {
    for (const auto &pad : FItems) {
      // Ordinary pads keep the channel in their own selection.
      if (!pad->GetOnlyEffects())
        continue;
      const int i = pad->SelectedChannels.Find(c);
      if (i >= 0)
        pad->SelectedChannels.Delete(i);
    }
  });
}

int TPads::GetEffectPad(int32_t c) const {
  // Returns 1 or 2, or 0 when neither pad holds the channel. If both do, 1 wins.
  for (int effPad = 1; effPad <= 2; ++effPad)
    if (const TPad *pad = Get(effPad + 7); pad && pad->SelectedChannels.Find(c) >= 0)
      return effPad;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The show's point sets

void TPads::getXML(TXMLNode node) const {
  // The pads write in list order straight under the node, and Define relies on that order to match
  // them again.
  for (const auto &pad : FItems)
    pad->getXML(node);
}

void TPads::Define(TXMLNode node) {
  Guarded([this, node] {
    // All pads are cleared first, so those without a stored element do not keep old points: eight
    // elements on ten pads leave pads 8 and 9 cleared.
    for (const auto &pad : FItems)
      pad->ClearPoints();
    int i = 0;
    for (TXMLNode child = node.first_child(); child && i < Count(); child = child.next_sibling()) {
      if (child.type() != pugi::node_element)
        continue;
      // The index advances only for elements, so comments or text between them do not shift the
      // later pads.
      FItems[static_cast<size_t>(i++)]->Define(child);
    }
  });
}
