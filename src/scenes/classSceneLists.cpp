/*
 * Edits, reads and writes lists of scene steps, and finds the step that belongs to a timecode
 * position. TSceneLists holds the lists and passes its RunPaused to each one in Add and Define, so
 * it must be set before them. Both list classes read their XML into a separate container first,
 * then move it in under the pause. RefreshTCArray builds a sorted table of times and step
 * positions, which GetTCIndex searches. AddScene, AddItem, RemoveItem, MoveItem and direct writes
 * to a step's time do not rebuild it, so RefreshTCArray has to follow such edits.
 */
#include "scenes/classSceneLists.h"

#include "platform/Random.h"
#include "platform/Rtl.h"
#include "scenes/classState.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t UNNAMED_LIST_RANGE = 9999;  // "list" + 0..9998 for a list without name
}  // namespace

// ---------------------------------------------------------------------------------------------
// TSceneListItem

void TSceneListItem::SetFadeType(int32_t v) { FFadeType = std::clamp(v, 1, 3); }

// Nothing checks for a repeat: adding the same page and index twice gives two references, and both
// count.
void TSceneListItem::AddOneScene(int32_t page, int32_t index) {
  TSceneListItemScene s;
  s.FPageIndex = page;
  s.FSceneIndex = index;
  Scenes.push_back(s);
}

// A reference without a stored scene is skipped along with its separator: "Intro", a missing scene
// and "Blue" joined by ", " give "Intro, Blue". Locate ignores FEmpty, so a scene marked empty
// still shows its name.
QString TSceneListItem::DescriptionForUI(const TStates &states, const QString &separator) const {
  QStringList names;
  for (const TSceneListItemScene &s : Scenes)
    if (const TState *scene = states.Locate(s.FPageIndex, s.FSceneIndex))
      names << scene->StateName;
  return names.join(separator);
}

// Scenes is copied by value, so later edits to the copy's references do not reach this step.
std::shared_ptr<TSceneListItem> TSceneListItem::Duplicate() const {
  auto step = std::make_shared<TSceneListItem>();
  step->FFadeIn = FFadeIn;
  step->FFadeOut = FFadeOut;
  step->FStopTime = FStopTime;
  step->Scenes = Scenes;
  return step;
}

void TSceneListItem::Define(TXMLNode node) {
  // Drops the old references first; otherwise reading a step twice would append to them.
  Clear();
  FStopTime = getAttributeInteger(node, "stopTime", 0);
  FFadeIn = getAttributeInteger(node, "fadeIn", 0);
  FFadeOut = getAttributeInteger(node, "fadeOut", 0);
  // Goes through the setter so that a stored value outside the range is clamped: 0 becomes 1 and 7
  // becomes 3.
  SetFadeType(getAttributeInteger(node, "fadeType", 1));
  // The default of -1 keeps a step without this attribute out of the timecode table, while a
  // stored 0 is a real time.
  FTimeForTC = getAttributeInteger(node, "tc", -1);
  FNotes = getAttributeString(node, "notes", QString());
  // The older form carries one scene on the step itself, its page under "sceneIndex" and its
  // index under "pageIndex"; it wins over an "items" child.
  if (hasAttribute(node, "sceneIndex") && hasAttribute(node, "pageIndex")) {
    // The names are crossed on purpose: sceneIndex="2" with pageIndex="5" means page 2, scene 5.
    // In the "items" form below each name means what it says.
    AddOneScene(getAttributeInteger(node, "sceneIndex", 0), getAttributeInteger(node, "pageIndex", 0));
    return;
  }
  if (const TXMLNode items = FindNode(node, "items"))
    for (TXMLNode item = items.first_child(); item; item = item.next_sibling())
      if (item.type() == pugi::node_element)
        AddOneScene(getAttributeInteger(item, "pageIndex", 0), getAttributeInteger(item, "sceneIndex", 0));
}

// Writes the "items" form even for a step read from the older one, so saving converts it. The step
// itself must not get a "sceneIndex" and "pageIndex" pair, since Define would then ignore the
// items.
void TSceneListItem::getXML(TXMLNode node) const {
  TXMLNode n = AddChild(node, "scene");
  addAttributeInteger(n, "stopTime", FStopTime);
  addAttributeInteger(n, "fadeIn", FFadeIn);
  addAttributeInteger(n, "fadeOut", FFadeOut);
  addAttributeInteger(n, "fadeType", FFadeType);
  addAttributeInteger(n, "tc", FTimeForTC);
  addAttributeString(n, "notes", FNotes);
  TXMLNode items = AddChild(n, "items");
  for (const TSceneListItemScene &s : Scenes) {
    TXMLNode item = AddChild(items, "item");
    addAttributeInteger(item, "pageIndex", s.FPageIndex);
    addAttributeInteger(item, "sceneIndex", s.FSceneIndex);
  }
}

// ---------------------------------------------------------------------------------------------
// TSceneList

void TSceneList::paused(const std::function<void()> &change) { RunPausedOrNow(RunPaused, change); }

// Compares addresses, not contents, so a duplicate of a step is not found. A null step gives -1,
// because no null gets into FItems.
int TSceneList::IndexOf(const TSceneListItem *step) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == step)
      return static_cast<int>(i);
  return -1;
}

void TSceneList::AddScene(const TSceneListItem *before, TSceneListItem *inside, const TSceneListItem *after,
                          int32_t page, int32_t index, int32_t timeForTC) {
  paused([&] {
    // The step is changed directly, without a check that it belongs to this list, and timeForTC is
    // not used.
    if (inside) {
      inside->AddOneScene(page, index);
      return;
    }
    auto step = std::make_shared<TSceneListItem>();
    step->FTimeForTC = timeForTC;
    step->AddOneScene(page, index);
    auto at = FItems.end();
    // `after` is tried first. When it is null or not in the list, `before` is tried, and when that
    // fails too the step goes to the end. With steps A, B, C, after = A inserts at position 1, and
    // before = C alone inserts at position 2.
    if (const int a = after ? IndexOf(after) : -1; a >= 0)
      at = FItems.begin() + a + 1;
    else if (const int b = before ? IndexOf(before) : -1; b >= 0)
      at = FItems.begin() + b;
    FItems.insert(at, std::move(step));
  });
}

void TSceneList::AddItem(TSceneListItemPtr step) {
  // Keeps null out of FItems; the loops over the steps dereference each entry unchecked.
  if (!step)
    return;
  paused([&] { FItems.push_back(std::move(step)); });
}

void TSceneList::RemoveItem(const TSceneListItem *step) {
  const int i = IndexOf(step);
  if (i < 0)
    return;
  paused([&] { FItems.erase(FItems.begin() + i); });
}

void TSceneList::MoveItem(int from, int to) {
  const int n = Count();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to)
    return;
  // Each rotation covers just the span between the two places. With A B C D, moving 0 to 2 gives B
  // C A D, and moving 3 to 1 gives A D B C.
  paused([&] {
    const auto first = FItems.begin();
    if (from < to)
      std::rotate(first + from, first + from + 1, first + to + 1);
    else
      std::rotate(first + to, first + from, first + from + 1);
  });
}

void TSceneList::ReplaceItems(std::vector<TSceneListItemPtr> steps) {
  // Nulls go before the swap, as RefreshTCArray reads through each pointer.
  std::erase(steps, nullptr);
  // The old steps are freed after the pause: a deck may still hold one.
  std::vector<TSceneListItemPtr> old;
  paused([&] {
    old.swap(FItems);
    FItems = std::move(steps);
    RefreshTCArray();
  });
}

// Rewrites each matching reference in place, repeats included, and adds or removes none. It does
// not pause by itself; TSceneLists calls it inside one pause for all lists.
void TSceneList::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  for (const auto &step : FItems)
    for (TSceneListItemScene &s : step->Scenes)
      if (s.FPageIndex == oldPage && s.FSceneIndex == oldIndex) {
        s.FPageIndex = newPage;
        s.FSceneIndex = newIndex;
      }
}

void TSceneList::Clear() {
  paused([&] {
    FItems.clear();
    RefreshTCArray();
  });
}

std::shared_ptr<TSceneList> TSceneList::Duplicate(const QString &suffix) const {
  auto list = std::make_shared<TSceneList>();
  list->FName = FName + suffix;
  list->RunPaused = RunPaused;
  for (const auto &step : FItems)
    list->FItems.push_back(step->Duplicate());
  // The copied steps have the default time of -1, so the copy starts with an empty timecode table
  // until times are set and this is run again.
  list->RefreshTCArray();
  return list;
}

// Counts references, not distinct scenes: steps with 2, 0 and 3 references give 5, even if some
// name the same scene.
int TSceneList::GetTotalScenes() const {
  int n = 0;
  for (const auto &step : FItems)
    n += step->Count();
  return n;
}

void TSceneList::RefreshTCArray() {
  // The table is emptied before the early return, so a list that lost its last time above 0 does
  // not keep old entries.
  FTCArray.clear();
  int32_t max = 0;
  for (const auto &step : FItems)
    max = std::max(max, step->FTimeForTC);
  // Without a time above 0 the list has no timed step, even when a step stands at 0.
  if (max <= 0)
    return;
  // Step times of -1, 0 and 500 give the entries (0, 1) and (500, 2): the untimed step is left
  // out, and the others keep their place in FItems as the second number.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->FTimeForTC >= 0)
      FTCArray.emplace_back(FItems[i]->FTimeForTC, static_cast<int32_t>(i));
  // Stable: of two steps at one time the later one stays last, and the search takes it.
  std::stable_sort(FTCArray.begin(), FTCArray.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
}

int32_t TSceneList::GetTCIndex(int32_t position) const {
  if (position < 0)
    return -1;
  // The first entry after the position; the one before it is the latest not after it.
  const auto it = std::upper_bound(FTCArray.begin(), FTCArray.end(), position,
                                   [](int32_t p, const auto &e) { return p < e.first; });
  // With entries (0, 0), (100, 1), (100, 2) and (500, 3), position 250 stops at 500 and steps back
  // to the later 100, giving step 2. If the first entry is already after the position, there is
  // nothing to step back to.
  return it == FTCArray.begin() ? -1 : std::prev(it)->second;
}

void TSceneList::Define(TXMLNode node) {
  std::vector<TSceneListItemPtr> items;
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && std::strcmp(child.name(), "scene") == 0) {
      auto step = std::make_shared<TSceneListItem>();
      step->Define(child);
      items.push_back(std::move(step));
    }
  paused([&] {
    // A name is made up when the attribute is absent; one that is present but empty stays empty.
    // Made-up names are not checked against other lists, so two can coincide, and GetByName then
    // returns the first.
    FName = hasAttribute(node, "name")
                ? getAttributeString(node, "name", QString())
                : QStringLiteral("list") + QString::number(GlobalRandom().Random(UNNAMED_LIST_RANGE));
    FMidiId = getAttributeInteger(node, "midiid", 0);
    FMidiData1 = getAttributeInteger(node, "mididata1", 0);
    FItems = std::move(items);
    RefreshTCArray();
  });
}

void TSceneList::getXML(TXMLNode node) const {
  TXMLNode n = AddChild(node, "list");
  addAttributeString(n, "name", FName);
  addAttributeInteger(n, "midiid", FMidiId);
  addAttributeInteger(n, "mididata1", FMidiData1);
  for (const auto &step : FItems)
    step->getXML(n);
}

// ---------------------------------------------------------------------------------------------
// TSceneLists

void TSceneLists::paused(const std::function<void()> &change) { RunPausedOrNow(RunPaused, change); }

TSceneListPtr TSceneLists::GetByName(const QString &name) const {
  for (const auto &list : FLists)
    if (SameText(list->FName, name))
      return list;
  return nullptr;
}

// With a filter set, a position in the result need not match an index for Get, so a chosen entry
// has to be looked up by its name.
void TSceneLists::FillStringList(QStringList &strings, const QString &filter) const {
  strings.clear();
  const QString f = filter.toUpper();
  for (const auto &list : FLists)
    if (f.isEmpty() || list->FName.toUpper().contains(f))
      strings << list->FName;
}

void TSceneLists::Add(TSceneListPtr list) {
  if (!list)
    return;
  // Replaces whatever the list had before. It is set before the list becomes reachable, so its
  // later edits are paused like those of its neighbours.
  list->RunPaused = RunPaused;
  paused([&] { FLists.push_back(std::move(list)); });
}

void TSceneLists::Remove(const TSceneList *list) {
  paused([&] {
    // Matches by address, so another list of the same name stays. An unknown list removes nothing,
    // though the pause still runs.
    std::erase_if(FLists, [list](const TSceneListPtr &l) { return l.get() == list; });
  });
}

// The copy is built before Add starts the pause, so the pause covers just the insertion.
void TSceneLists::Duplicate(const TSceneList &list, const QString &suffix) { Add(list.Duplicate(suffix)); }

void TSceneLists::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  // One pause spans all lists, so the output never sees some of them with the old place and others
  // with the new.
  paused([&] {
    for (const auto &list : FLists)
      list->ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
  });
}

void TSceneLists::Clear() {
  paused([&] { FLists.clear(); });
}

void TSceneLists::Define(TXMLNode node) {
  // Read apart, then swapped in, so that the output cycle is held off only for the swap.
  std::vector<TSceneListPtr> lists;
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && std::strcmp(child.name(), "list") == 0) {
      auto list = std::make_shared<TSceneList>();
      list->Define(child);
      // Set after the list has read itself: until then its own change runs directly, with no pause
      // for a list nobody else can reach yet.
      list->RunPaused = RunPaused;
      lists.push_back(std::move(list));
    }
  paused([&] { FLists = std::move(lists); });
}

void TSceneLists::getXML(TXMLNode node) const {
  for (const auto &list : FLists)
    list->getXML(node);
}
