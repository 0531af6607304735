/*
 * Keeps the effect wizards of one extra function and runs them in list order on the output cycle.
 * Edits that change the list copy it with current(), alter the copy and publish it whole, while
 * Execute and Resync go through FList.Read. The copies share the wizard objects, so renames and
 * resizes act on the same wizards the cycle runs; SetBuffer, Assign and Define build new ones
 * instead. SetBuffer has to come first, because without a buffer the other methods publish an
 * empty list or add nothing.
 */
#include "extrafunctions/classExtraFunctionWizard.h"

#include "extrafunctions/classExtraFunction.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/WizardLedFrames.h"
#include "ledfx/engine/classLedFrame.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardParameter.h"

#include <QScopeGuard>
#include <exception>

TWizardRefs ExtraFunctionWizardRefs(const TExtraFunctionContext &context) {
  TWizardRefs refs;
  refs.POExt = context.POExt;
  refs.POColors = context.POColors;
  refs.Devices = context.Devices;
  refs.DeviceGroups = context.DeviceGroups;
  refs.WizardFixturePositionsList = context.WizardFixturePositions;
  refs.LiveDeviceListController = context.LiveDeviceListController;
  refs.SuperFastColorChanger = context.ColorChanger;
  refs.MatrixWidth = static_cast<int32_t>(context.MatrixWidth);
  refs.MatrixHeight = static_cast<int32_t>(context.MatrixHeight);
  if (context.LedFrames) {
    refs.LedFrames = &context.LedFrames->Wizard();
    refs.ColorLedFrames = &context.LedFrames->Wizard();
  }
  refs.MatrixFactory = NewWizardEffectContainer;
  refs.SuperFastEffect = &WizardMatrixLinks().MasterPicture;
  return refs;
}

// A buffer in the passed references is dropped, so a new part is unbound until SetBuffer gives it
// one.
TExtraFunctionWizard::TExtraFunctionWizard(const TWizardRefs &refs) : FRefs(refs) { FRefs.ProcessOutput = nullptr; }

std::shared_ptr<TWizard> TExtraFunctionWizard::newWizard() const {
  return std::make_shared<TWizard>(TWizard::MASTER_ID, FRefs, nullptr, true);
}

TExtraFunctionWizardList TExtraFunctionWizard::current() const {
  // Copies the shared pointers, not the wizards: a caller may add or remove entries without
  // touching the published list, and its copy keeps the wizards alive across a later publish.
  const TExtraFunctionWizardList *list = FList.Current();
  return list ? *list : TExtraFunctionWizardList();
}

void TExtraFunctionWizard::publish(TExtraFunctionWizardList list) {
  FList.Publish(std::make_unique<TExtraFunctionWizardList>(std::move(list)));
}

// The selection, its kind and the live index travel outside TWizardConfig, so a further setting of
// that sort needs its own line here and in Define and getXML.
void TExtraFunctionWizard::copyWizard(const TWizard &from, TWizard &to) {
  TWizardConfig config;
  from.GetParameters(config);
  to.SetParameters(config);
  to.SetSelectedFixturesCommaList(from.GetSelectedFixturesCommaList());
  to.SetExecuteFor(from.GetExecuteFor());
  to.SetLiveIndex(from.LiveIndex());
}

void TExtraFunctionWizard::SetBuffer(TProcessOutput *buffer) {
  if (buffer == FRefs.ProcessOutput)
    return;
  const TExtraFunctionWizardList old = current();
  // The buffer changes before any wizard is made because newWizard passes FRefs on; a wizard built
  // earlier would get the old buffer.
  FRefs.ProcessOutput = buffer;
  TExtraFunctionWizardList list;
  // With a null buffer the list stays empty and the old settings are gone, so a buffer given later
  // starts with one default wizard.
  if (buffer) {
    for (const auto &w : old) {
      auto copy = newWizard();
      copyWizard(*w, *copy);
      list.push_back(std::move(copy));
    }
    if (list.empty())
      list.push_back(newWizard());
  }
  publish(std::move(list));
}

int TExtraFunctionWizard::Count() const {
  const TExtraFunctionWizardList *list = FList.Current();
  return list ? static_cast<int>(list->size()) : 0;
}

// The pointer is not owned by the caller. A later publish that leaves this wizard out may free it,
// so fetch it again after such a change.
TWizard *TExtraFunctionWizard::Item(int i) const {
  const TExtraFunctionWizardList *list = FList.Current();
  return list && i >= 0 && i < static_cast<int>(list->size()) ? (*list)[static_cast<size_t>(i)].get() : nullptr;
}

void TExtraFunctionWizard::AddNewWizard() {
  if (!Bound())
    return;
  TExtraFunctionWizardList list = current();
  list.push_back(newWizard());
  publish(std::move(list));
}

void TExtraFunctionWizard::Clear() { publish({}); }

void TExtraFunctionWizard::Reset() {
  TExtraFunctionWizardList list;
  if (Bound())
    list.push_back(newWizard());
  publish(std::move(list));
  FEditingIndex = 0;
}

void TExtraFunctionWizard::Assign(const TExtraFunctionWizard &from) {
  if (&from == this)
    return;
  // A cycle that starts during the copying skips the wizards; one already inside Read goes on with
  // the old list.
  CanExecute = false;
  // A copy that throws leaves the function running what it ran.
  const auto execute = qScopeGuard([this] { CanExecute = true; });
  TExtraFunctionWizardList list;
  if (Bound()) {
    for (const auto &w : from.current()) {
      auto copy = newWizard();
      copyWizard(*w, *copy);
      list.push_back(std::move(copy));
    }
    if (list.empty())
      list.push_back(newWizard());
  }
  publish(std::move(list));
}

void TExtraFunctionWizard::Execute(bool audio, bool &finished, bool ledFrameBlackout) {
  if (CanExecute.load())
    FList.Read([&](const TExtraFunctionWizardList &list) {
      for (const auto &w : list)
        w->Execute(false, 255, audio, ledFrameBlackout);
    });
  // Set even when the list is empty or paused: this kind never reports an end of its own, so the
  // run must be ended from elsewhere.
  finished = false;
}

TWizard *TExtraFunctionWizard::GetEditingItem() {
  // Assign and SetBuffer leave the index alone, so it can point past a shorter list; it then falls
  // back to the first wizard. An empty list still gives null.
  if (FEditingIndex < 0 || FEditingIndex >= Count())
    FEditingIndex = 0;
  return Item(FEditingIndex);
}

void TExtraFunctionWizard::InsertEditingItem() {
  AddNewWizard();
  // In an unbound part nothing was added and this gives -1, which GetEditingItem turns back into
  // 0.
  FEditingIndex = Count() - 1;
}

void TExtraFunctionWizard::RemoveEditingItem() {
  TExtraFunctionWizardList list = current();
  if (FEditingIndex >= 0 && FEditingIndex < static_cast<int>(list.size())) {
    list.erase(list.begin() + FEditingIndex);
    // The selection moves to the wizard before: removing index 2 of three selects 1. Removing
    // index 0 gives -1, which the check at the end corrects to 0.
    --FEditingIndex;
    // The last wizard never goes: a wizard function always has one.
    if (list.empty() && Bound())
      list.push_back(newWizard());
    publish(std::move(list));
  }
  if (FEditingIndex < 0 || FEditingIndex >= Count())
    FEditingIndex = 0;
}

void TExtraFunctionWizard::RefreshChannelAndValuesList() {
  for (const auto &w : current())
    w->ReloadParameters();
}

void TExtraFunctionWizard::Resync() {
  // On the output cycle: only the running state, parameter by parameter (no pause, no reload).
  FList.Read([](const TExtraFunctionWizardList &list) {
    for (const auto &w : list)
      for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k)
        w->Parameter(k).ResetRuntimeVars();
  });
}

void TExtraFunctionWizard::MatrixResize(uint32_t width, uint32_t height) {
  // The size is also kept in FRefs, so that wizards made later start with it; the existing ones
  // are resized in place.
  FRefs.MatrixWidth = static_cast<int32_t>(width);
  FRefs.MatrixHeight = static_cast<int32_t>(height);
  for (const auto &w : current())
    w->MatrixResize(FRefs.MatrixWidth, FRefs.MatrixHeight);
}

void TExtraFunctionWizard::RenameDevice(const QString &oldName, const QString &newName) {
  for (const auto &w : current())
    w->RenameDevice(oldName, newName);
}

void TExtraFunctionWizard::RenameGroup(const QString &oldName, const QString &newName) {
  for (const auto &w : current())
    w->RenameGroup(oldName, newName);
}

void TExtraFunctionWizard::ReplaceWizardGroup(int32_t oldId, int32_t newId) {
  for (const auto &w : current())
    w->ReplaceWizardGroup(oldId, newId);
}

void TExtraFunctionWizard::EndReplaceWizardGroup() {
  for (const auto &w : current())
    w->EndReplaceWizardGroup();
}

bool TExtraFunctionWizard::UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className) {
  // The wizards of an extra function have no controller: every one takes the edited preset.
  bool loaded = false;
  // The call stands left of the || so that it runs for each wizard; the other way round, the first
  // success would skip the rest.
  for (const auto &w : current())
    loaded = w->UpdateWizardParameterItem(preset, className) || loaded;
  return loaded;
}

bool TExtraFunctionWizard::IsPositionUsedInParam(const TWizardFixturePositions *positions) const {
  for (const auto &w : current())
    if (w->IsPositionUsedInParam(positions))
      return true;
  return false;
}

void TExtraFunctionWizard::Define(TXMLNode function) {
  TExtraFunctionWizardList list;
  const TXMLNode part = FindNode(function, "extraFunctionWizard");
  if (Bound() && part) {
    try {
      const TXMLNode wizards = FindNode(part, "wizards");
      // Only element nodes count, so text or XML comments inside the node do not hide the older
      // form. A missing node has no children and is read as the older form too.
      bool anyChild = false;
      for (TXMLNode c = wizards.first_child(); c; c = c.next_sibling())
        anyChild = anyChild || c.type() == pugi::node_element;
      if (!anyChild) {
        // The older form: one wizard in the part's own attributes.
        TWizardConfig config;
        config.Define(part);
        auto w = newWizard();
        w->SetParameters(config);
        list.push_back(std::move(w));
      } else {
        for (TXMLNode node = wizards.child("wizard"); node; node = node.next_sibling("wizard")) {
          auto w = newWizard();
          // The wizard joins the list before its settings are read, so an exception further down
          // keeps it with what it has by then. In the older form above it joins last and is
          // dropped on an error.
          list.push_back(w);
          TWizardConfig config;
          config.Define(node);
          w->SetParameters(config);
          // The numeric attribute wins over the boolean one; with neither, the wizard keeps the
          // kind it was made with.
          if (node.attribute("executeFor")) {
            const int32_t kind = getAttributeInteger(node, "executeFor", dsWizardGroup);
            // A selection kind this program does not know selects nothing.
            w->SetExecuteFor(kind >= dsWizardGroup && kind <= dsLive ? static_cast<TDeviceSelection>(kind) : dsLive);
          } else if (node.attribute("executeForFixtures"))
            w->SetExecuteFor(getAttributeBoolean(node, "executeForFixtures", false) ? dsDevice : dsWizardGroup);
          w->SetSelectedFixturesCommaList(getAttributeString(node, "selected", QString()));
          if (node.attribute("liveIndex"))
            w->SetLiveIndex(std::clamp(getAttributeInteger(node, "liveIndex", 0), 0, LIVE_DEVICE_LIST_COUNT - 1));
          w->ReloadParameters();
        }
      }
    } catch (const std::exception &) {
      // A malformed wizard ends the reading; the wizards read so far stay.
    }
  }
  // A wizard function always has a wizard, also when its node was missing or unreadable.
  if (list.empty() && Bound())
    list.push_back(newWizard());
  // The pause covers just the swap, since the new wizards were built while the old list was still
  // running.
  CanExecute = false;
  publish(std::move(list));
  CanExecute = true;
  FEditingIndex = 0;
}

void TExtraFunctionWizard::getXML(TXMLNode function) const {
  // Writes the list form even for a single wizard, so a function read from the older form is saved
  // in the newer one.
  TXMLNode part = AddChild(function, "extraFunctionWizard");
  TXMLNode wizards = AddChild(part, "wizards");
  for (const auto &w : current()) {
    TXMLNode node = AddChild(wizards, "wizard");
    TWizardConfig config;
    w->GetParameters(config);
    config.getXML(node);
    addAttributeInteger(node, "executeFor", w->GetExecuteFor());
    addAttributeString(node, "selected", w->GetSelectedFixturesCommaList());
    addAttributeInteger(node, "liveIndex", w->LiveIndex());
  }
}
