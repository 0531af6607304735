/*
 * Stores scenes, reads and writes them as XML, and finds them by page and index. TStates owns each
 * TState, and each TState owns four parts made by the factory, to which it passes reading, writing
 * and renames. Adding, removing, replacing and renaming go through paused, while lookups scan
 * States directly. Removals under the pause report each scene through OnSceneFreed before freeing
 * it, so listeners can let go of their pointer in time.
 */
#include "scenes/classState.h"

#include "platform/Rtl.h"
#include "ui/DMXUtils.h"

#include <QStringList>
#include <array>

namespace {
constexpr int32_t PAGE_LIST_COUNT = 100;  // pages listed by GetPageWithScenesList


// A present attribute must convert; an absent one gives def.
int32_t strictInt(TXMLNode node, const char *name, int32_t def) {
  const TXMLAttribute a = node.attribute(name);
  if (!a)
    return def;
  int32_t v = 0;
  if (!TryAttributeInteger(a, v))
    ThrowBadAttributeValue(a, vkInteger);
  return v;
}

bool strictBool(TXMLNode node, const char *name, bool def) {
  const TXMLAttribute a = node.attribute(name);
  if (!a)
    return def;
  bool v = false;
  if (!TryAttributeBoolean(a, v))
    ThrowBadAttributeValue(a, vkBoolean);
  return v;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TState

TState::TState(const IScenePartsFactory &factory)
    : FPadsConfig(factory.CreatePadsConfig()),
      FWizards(factory.CreateWizardConfigs()),
      FWizardMaster(factory.CreateWizardMaster()),
      FExtraFunctions(factory.CreateExtraFunctions()) {}

TState::~TState() = default;

// Reading over an already filled scene is not a full reset. Colour, image, trigger and LED
// settings fall back to fixed defaults, but name, page, index, delay and manual levels keep their
// present values when absent. An attribute that fails to convert leaves the scene partly read.
void TState::Define(TXMLNode node) {
  // Cleared at the start because the part is read again below just when its element has content;
  // otherwise old functions would survive.
  FExtraFunctions->Clear();
  FUIColor = strictInt(node, "uicolor", 0);
  Image = getAttributeString(node, "image", QString());
  StateName = getAttributeString(node, "name", StateName);
  pageIndex = strictInt(node, "stageIndex", pageIndex);
  stateIndex = strictInt(node, "stateIndex", stateIndex);
  timerDelay = strictInt(node, "timerDelay", timerDelay);
  if (const TXMLNode values = FindNode(node, "valuesManualDeviceKeyValueList"))
    valuesManualDeviceKeyValueList.Define(values);
  FTriggered = strictBool(node, "triggered", false);
  SuperFastLedConfig = getAttributeString(node, "superfastLEDConfig", QString());
  // The default depends on the configuration text read one line above, so that order matters.
  // Without the attribute, a scene with configuration text gets mode 0, and one without gets -1.
  SuperfastLEDMode = strictInt(node, "superfastLEDMode", SuperFastLedConfig.isEmpty() ? -1 : 0);
  // Wizards and pads read from the scene element itself, while the wizard master and the extra
  // functions each have a child element of their own.
  FWizards->Define(node);
  if (const TXMLNode master = FindNode(node, "wizardMaster"))
    FWizardMaster->Define(master);
  else
    FWizardMaster->Clear();
  FPadsConfig->Define(node);
  if (const TXMLNode functions = FindNode(node, "extraFunctions"); functions && functions.first_child())
    FExtraFunctions->Define(functions);
}

void TState::getXML(TXMLNode node) const {
  TXMLNode n = AddChild(node, "state");
  addAttributeInteger(n, "uicolor", FUIColor);
  addAttributeString(n, "image", Image);
  addAttributeString(n, "name", StateName);
  // The page is stored under the name "stageIndex"; Define reads it back by the same name.
  addAttributeInteger(n, "stageIndex", pageIndex);
  addAttributeInteger(n, "stateIndex", stateIndex);
  addAttributeInteger(n, "timerDelay", timerDelay);
  addAttributeInteger(n, "superfastLEDMode", SuperfastLEDMode);
  valuesManualDeviceKeyValueList.getXML(AddChild(n, "valuesManualDeviceKeyValueList"), -1);
  addAttributeBoolLower(n, "triggered", FTriggered);
  addAttributeString(n, "superfastLEDConfig", SuperFastLedConfig);
  FWizards->getXML(n);
  FWizardMaster->getXML(AddChild(n, "wizardMaster"));
  FPadsConfig->getXML(n);
  if (FExtraFunctions->Count() > 0)
    FExtraFunctions->getXML(AddChild(n, "extraFunctions"));
}

void TState::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  FExtraFunctions->ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
}

// ---------------------------------------------------------------------------------------------
// TStates

TStates::TStates(const IScenePartsFactory &factory) : FFactory(factory) {}

TStates::~TStates() = default;

void TStates::paused(const std::function<void()> &change) { RunPausedOrNow(RunPaused, change); }

// The caller must already hold the pause. The callback comes before the erase, while the pointer
// is still valid, and the scenes after i move down by one.
void TStates::freeAt(size_t i) {
  if (OnSceneFreed)
    OnSceneFreed(States[i].get());
  States.erase(States.begin() + static_cast<std::ptrdiff_t>(i));
}

// Frees one scene at a time from the back, so each is reported while it still exists. A plain
// clear() would free them without a call. The caller holds the pause.
void TStates::clearAll() {
  while (!States.empty()) {
    if (OnSceneFreed)
      OnSceneFreed(States.back().get());
    States.pop_back();
  }
}

// Ignores FEmpty, so the result may be a scene marked empty; Exist checks the flag as well.
TState *TStates::Locate(int32_t page, int32_t index) const {
  for (const auto &s : States)
    if (s->pageIndex == page && s->stateIndex == index)
      return s.get();
  return nullptr;
}

TState *TStates::LocateCreate(int32_t page, int32_t index) {
  if (TState *s = Locate(page, index))
    return s;
  // The factory is held by reference and used long after construction, so it must outlive the
  // store.
  auto s = std::make_unique<TState>(FFactory);
  s->pageIndex = page;
  s->stateIndex = index;
  s->FEmpty = false;
  // Taken before the move empties s. The pointer stays valid when States grows, because the vector
  // moves the owners and not the scenes, and it ends when the scene is removed.
  TState *result = s.get();
  AddState(std::move(s));
  return result;
}

bool TStates::Exist(int32_t page, int32_t index) const {
  const TState *s = Locate(page, index);
  return s && !s->FEmpty;
}

bool TStates::HasSceneInPage(int32_t page) const {
  for (const auto &s : States)
    if (s->pageIndex == page && !s->FEmpty)
      return true;
  return false;
}

// Does not check whether the slot is taken: a second scene of the same page and index is stored
// but stays hidden behind the first. FEmpty is left as the caller set it.
void TStates::AddState(std::unique_ptr<TState> state) {
  if (!state)
    return;
  paused([&] { States.push_back(std::move(state)); });
}

void TStates::RemoveScene(int32_t page, int32_t index) {
  for (size_t i = 0; i < States.size(); ++i)
    if (States[i]->pageIndex == page && States[i]->stateIndex == index) {
      paused([&] { freeAt(i); });
      // Leaves at once, since the erase has shifted the positions. Just the first match goes, so a
      // second scene of the same slot then becomes the one Locate finds.
      return;
    }
}

void TStates::ReplaceScene(int32_t page, int32_t index, std::unique_ptr<TState> state) {
  if (!state)
    return;
  // One pause covers both removal and insertion, so the output never finds the slot without a
  // scene. RemoveScene pauses again inside it, so RunPaused has to accept nested calls. The new
  // scene goes to the end of the order, and a free slot is simply filled.
  paused([&] {
    RemoveScene(page, index);
    state->pageIndex = page;
    state->stateIndex = index;
    state->FEmpty = false;
    States.push_back(std::move(state));
  });
}

void TStates::Clear() {
  ReadNotes.clear();
  paused([&] { clearAll(); });
}

// The name must arrive in upper case: "INTRO" finds a scene called "Intro", but "Intro" finds
// nothing. The first scene of that name decides; if it is marked empty the result is false
// although page and index were written. Without a match they stay untouched.
bool TStates::FindUpperCase(const QString &name, int32_t &page, int32_t &index) const {
  for (const auto &s : States)
    if (s->StateName.toUpper() == name) {
      page = s->pageIndex;
      index = s->stateIndex;
      return !s->FEmpty;
    }
  return false;
}

// Gives page numbers counted from 1, ascending and without repeats: scenes on pages 4, 0, 4 and
// 120 give "1,5". Scenes marked empty count too.
QString TStates::GetPageWithScenesList() const {
  std::array<bool, PAGE_LIST_COUNT> used{};
  for (const auto &s : States)
    if (s->pageIndex >= 0 && s->pageIndex < PAGE_LIST_COUNT)
      used[static_cast<size_t>(s->pageIndex)] = true;
  QStringList pages;
  for (int32_t p = 0; p < PAGE_LIST_COUNT; ++p)
    if (used[static_cast<size_t>(p)])
      pages << QString::number(p + 1);
  return pages.join(u',');
}

void TStates::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  paused([&] {
    for (const auto &s : States)
      s->ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
  });
}

void TStates::RenameDevice(const QString &oldName, const QString &newName) {
  // All scenes and all three places that hold the name change in one pause, so the output meets
  // either the old name or the new one.
  paused([&] {
    for (const auto &s : States) {
      s->PadsConfig().RenameDevice(oldName, newName);
      s->ExtraFunctions().RenameDevice(oldName, newName);
      s->valuesManualDeviceKeyValueList.RenameDevice(oldName, newName);
    }
  });
}

void TStates::RenameGroup(const QString &oldName, const QString &newName) {
  paused([&] {
    for (const auto &s : States)
      s->ExtraFunctions().RenameGroup(oldName, newName);
  });
}

void TStates::RenamePIXMIXPresetName(const QString &oldName, const QString &newName) {
  paused([&] {
    for (const auto &s : States)
      s->ExtraFunctions().RenamePIXMIXPresetName(oldName, newName);
  });
}

void TStates::ExtraFunctionsReloadAll() {
  paused([&] {
    for (const auto &s : States)
      s->ExtraFunctions().ReloadAll();
  });
}

void TStates::Define(TXMLNode node) {
  ReadNotes.clear();
  paused([&] {
    clearAll();
    // Any element counts as a scene, whatever its name. The store is already empty and reading
    // goes on inside the pause, so the output waits for the whole section.
    for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
      // Comments, text and processing instructions are not scenes.
      if (child.type() != pugi::node_element)
        continue;
      auto s = std::make_unique<TState>(FFactory);
      // If this throws, s is freed without ever joining the store and leaves no notes.
      s->Define(child);
      s->FEmpty = false;
      // A scene's part that left something out says so, naming the scene.
      for (const TLeftOutValue &problem : s->PadsConfig().ReadProblems())
        ReadNotes.append({GetStateDescriptionForExtraFunction(true, s->pageIndex, s->stateIndex, s->StateName),
                          problem});
      States.push_back(std::move(s));
    }
  });
}

// Keeps the stored order, so where two scenes share a slot the same one comes first after reading
// back.
void TStates::getXML(TXMLNode node) const {
  for (const auto &s : States)
    if (!s->FEmpty && s->pageIndex >= 0 && s->stateIndex >= 0)
      s->getXML(node);
}
