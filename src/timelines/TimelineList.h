#pragma once
// Timeline play lists: named sequences of timeline names that the player plays one after the
// other, and the show's "timelineslists" section. Entries refer to timelines by name only; an
// entry whose timeline is gone stays until the lists window shows the list (the player skips it).
// User-interface thread only.

#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TTimelineList {
public:
  const QString &TimelineListName() const { return FTimelineListName; }
  void SetTimelineListName(const QString &name) { FTimelineListName = name; }
  void AddTimeline(const QString &name) { Items.append(name); }
  int Count() const { return static_cast<int>(Items.size()); }
  // Moves the entry at `from` to `to` (both clamped to the entries; nothing without entries).
  void Move(int from, int to);
  // Deletes the entry at i (nothing for an index outside the entries).
  void Delete(int i);
  // Reads one "timelineslist"; a missing "name" throws EConvertError.
  void Define(TXMLNode node);
  void getXML(TXMLNode parent) const;

  QStringList Items;  // timeline names in play order; repeats allowed

private:
  QString FTimelineListName;
};

class TTimelineLists {
public:
  TTimelineLists() = default;
  TTimelineLists(const TTimelineLists &) = delete;
  TTimelineLists &operator=(const TTimelineLists &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TTimelineList *Item(int i) const { return FItems[static_cast<size_t>(i)].get(); }
  TTimelineList *Add(const QString &name);
  TTimelineList *GetByName(const QString &name) const;
  int IndexOf(const TTimelineList *list) const;
  bool Contains(const TTimelineList *list) const { return IndexOf(list) >= 0; }
  // Removes and frees the list (nothing for one not held). The player must not be playing it.
  void Remove(const TTimelineList *list);
  // Replaces every entry equal to oldName (exactly: the player looks names up case-sensitively).
  void RenameTimeline(const QString &oldName, const QString &newName);
  void FillStringList(QStringList &strings, const QString &filter) const;

  void Clear() { FItems.clear(); }
  void Define(TXMLNode root);
  void getXML(TXMLNode root) const;

private:
  std::vector<std::unique_ptr<TTimelineList>> FItems;
};
