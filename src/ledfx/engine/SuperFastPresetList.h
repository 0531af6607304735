#pragma once
// Preset lists: named playlists of LED presets, each entry a preset name (only a reference: a
// name without a preset is carried along) and the time it stays loaded, in output cycles. The
// engine controller owns the show's collection and plays one list at a time.
//
// Threads: built and changed on the user-interface thread inside an engine pause, or read by
// the output cycle's playback check.

#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

struct TSuperFastPresetListItem {
  QString Name;
  int32_t Time = 0; // output cycles
  bool operator==(const TSuperFastPresetListItem &) const = default;
};

class TSuperFastPresetList {
public:
  QString FSuperFastPresetListName;
  bool FLoop = true;
  std::vector<TSuperFastPresetListItem> Items;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void AddSuperFastPreset(const QString &name, int32_t time) { Items.push_back({name, time}); }
  void SetLoop(bool value) { FLoop = value; }
  void SetSuperFastPresetListName(const QString &value) { FSuperFastPresetListName = value; }

  // Sets "name" (and "loop"="false" only for a list that does not loop) on node, then one child
  // "item" per entry with "name" and "time".
  void getXML(TXMLNode node) const;
  // Reads a "presetList" element: its name (absent: empty, logged), its loop flag (absent:
  // looping) and every "item" child with a name and an integer time (others skipped, logged).
  void Define(TXMLNode node);
};

class TSuperFastPresetLists {
public:
  int32_t Count() const { return static_cast<int32_t>(FLists.size()); }
  TSuperFastPresetList &Item(int32_t index) { return *FLists[static_cast<size_t>(index)]; }
  const TSuperFastPresetList &Item(int32_t index) const { return *FLists[static_cast<size_t>(index)]; }

  // The first list whose name equals name with only the letters a-z compared without case.
  TSuperFastPresetList *GetByName(const QString &name) const;
  TSuperFastPresetList &AddPresetList(const QString &name);
  // Removes and frees the list at index (out of range: nothing).
  void Delete(int32_t index);
  // Moves the list at curIndex to newIndex (either out of range: nothing).
  void Move(int32_t curIndex, int32_t newIndex);
  int32_t IndexOf(const TSuperFastPresetList *list) const;
  // Every entry equal to oldName (ignoring case) becomes newName, keeping its time.
  void RenameSuperFastPreset(const QString &oldName, const QString &newName);
  // The names of the lists containing filter (a-z folded), all names for an empty filter.
  void FillStringList(QStringList &target, const QString &filter) const;
  void Clear() { FLists.clear(); }
  // One child "presetList" per list under node, in order.
  void getXML(TXMLNode node) const;
  // Replaces the collection by node's "presetList" children.
  void Define(TXMLNode node);

private:
  std::vector<std::unique_ptr<TSuperFastPresetList>> FLists;
};
