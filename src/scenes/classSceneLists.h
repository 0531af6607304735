#pragma once
// Scene lists: named sequences of steps that the scene-list player crossfades through. A step
// names up to any number of scenes by page and index (a deck plays the first 10), with its
// fade-in, fade-out, fade type, stop time (all in output cycles), a time on the timecode clock
// and free notes.
//
// Lists own their steps, and the show's lists own the lists, through shared pointers: a deck
// standing on a step or a list keeps it alive after an edit removed it, so the output cycle
// never reads a freed step. Structural changes (steps or references added or removed, lists
// read or cleared) run through RunPaused (the main window's engine pause); plain values (times,
// names) are written directly.

#include "model/XMLUtil.h"
#include "scenes/SceneParts.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TStates;

// A reference to a scene slot; resolved in the scene store when needed, and a reference to a
// slot without a scene is allowed (it plays nothing).
class TSceneListItemScene {
public:
  int32_t FSceneIndex = 0;  // 0..15 on the page
  int32_t FPageIndex = 0;
  void SetPageIndex(int32_t page) { FPageIndex = page; }
  void SetSceneIndex(int32_t index) { FSceneIndex = index; }
};

class TSceneListItem {
public:
  int32_t FFadeIn = 0;
  int32_t FFadeOut = 0;
  int32_t FStopTime = 0;  // 0: wait for a GO
  int32_t FFadeType = 1;  // 1 crossfade, 2 out then in, 3 in then out
  int32_t FTimeForTC = -1;
  QString FNotes;
  std::vector<TSceneListItemScene> Scenes;

  void SetFadeIn(int32_t v) { FFadeIn = v; }
  void SetFadeOut(int32_t v) { FFadeOut = v; }
  void SetStopTime(int32_t v) { FStopTime = v; }
  // Kept within 1..3.
  void SetFadeType(int32_t v);
  void SetTimeForTC(int32_t v) { FTimeForTC = v; }
  void SetNotes(const QString &v) { FNotes = v; }

  int Count() const { return static_cast<int>(Scenes.size()); }
  void AddOneScene(int32_t page, int32_t index);
  void Clear() { Scenes.clear(); }
  // The names of the step's scenes that exist in the store, joined by separator.
  QString DescriptionForUI(const TStates &states, const QString &separator) const;
  // The times and references; fade type, timecode time and notes as a new step's.
  std::shared_ptr<TSceneListItem> Duplicate() const;
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;
};

using TSceneListItemPtr = std::shared_ptr<TSceneListItem>;

class TSceneList {
public:
  QString FName;
  int32_t FMidiId = 0;
  int32_t FMidiData1 = 0;
  // Structural changes run through it (unset: directly); the show's lists hand theirs on.
  TRunPaused RunPaused;

  void SetName(const QString &name) { FName = name; }
  void SetMidiId(int32_t v) { FMidiId = v; }
  void SetMidiData1(int32_t v) { FMidiData1 = v; }

  int Count() const { return static_cast<int>(FItems.size()); }
  const TSceneListItemPtr &Get(int i) const { return FItems[static_cast<size_t>(i)]; }
  // The step's position, -1 when it is not in the list.
  int IndexOf(const TSceneListItem *step) const;

  // With `inside`: the reference joins that step. Otherwise a new step (times 0, fade type 1,
  // the timecode time given) right after `after`, else right before `before`, else at the end.
  // The timecode table is left to the caller (RefreshTCArray).
  void AddScene(const TSceneListItem *before, TSceneListItem *inside, const TSceneListItem *after, int32_t page,
                int32_t index, int32_t timeForTC);
  void AddItem(TSceneListItemPtr step);
  void RemoveItem(const TSceneListItem *step);
  // The step at `from` takes place `to`, the steps between shift by one; an index outside the
  // list changes nothing. The timecode table is left to the caller.
  void MoveItem(int from, int to);
  // Every step replaced by `steps` in one go (a deck standing on an old step keeps it).
  void ReplaceItems(std::vector<TSceneListItemPtr> steps);
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  void Clear();
  std::shared_ptr<TSceneList> Duplicate(const QString &suffix) const;
  int GetTotalScenes() const;

  // The timecode index: the step with the latest timecode time not after a position. Kept as
  // (time, step) pairs sorted by time, so a time near the top of the integer range costs one
  // entry; when no step has a time above 0 there is no timed step at all.
  void RefreshTCArray();
  // -1 before the first timed step, for a negative position and without timed steps.
  int32_t GetTCIndex(int32_t position) const;

  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;

private:
  void paused(const std::function<void()> &change);
  std::vector<TSceneListItemPtr> FItems;
  std::vector<std::pair<int32_t, int32_t>> FTCArray;
};

using TSceneListPtr = std::shared_ptr<TSceneList>;

class TSceneLists {
public:
  // Structural changes run through it (unset: directly); every list takes it too.
  TRunPaused RunPaused;

  int Count() const { return static_cast<int>(FLists.size()); }
  const TSceneListPtr &Get(int i) const { return FLists[static_cast<size_t>(i)]; }
  // The first list of that name, ignoring case; null when none.
  TSceneListPtr GetByName(const QString &name) const;
  // The names whose upper case contains the upper-cased filter (an empty filter: every name).
  void FillStringList(QStringList &strings, const QString &filter) const;
  void Add(TSceneListPtr list);
  void Remove(const TSceneList *list);
  void Duplicate(const TSceneList &list, const QString &suffix);
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  void Clear();
  // The "scenesLists" section: every "list" element child, in document order.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;

private:
  void paused(const std::function<void()> &change);
  std::vector<TSceneListPtr> FLists;
};
