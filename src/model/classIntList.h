#pragma once
// A list of 32-bit integers with bound-tolerant access and a comma text ("3,-1,20").

#include <QString>
#include <cstdint>
#include <vector>

class TIntList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }
  // Capacity kept across Clear: lists filled on the output thread do not allocate once warm.
  void Reserve(int n) { FItems.reserve(static_cast<size_t>(n)); }

  int Add(int32_t value);
  // Inserts before index when 0 <= index < Count, else appends; returns the item's index.
  int Insert(int index, int32_t value);
  void Delete(int index);
  bool Remove(int index);
  int Find(int32_t value) const;
  int Discard(int32_t value);
  void Increment(int index);
  int32_t GetInteger(int index) const;
  void SetInteger(int index, int32_t value);
  int32_t operator[](int index) const { return GetInteger(index); }

  QString GetCommaText() const;
  // Replaces the items by the numbers of the text; throws EConvertError at the first piece
  // that is not an integer, keeping the numbers read before it.
  void SetCommaText(const QString &text);
  void SortIntList();

  const std::vector<int32_t> &Items() const { return FItems; }
  bool operator==(const TIntList &other) const { return FItems == other.FItems; }

private:
  bool valid(int index) const { return index >= 0 && index < Count(); }
  std::vector<int32_t> FItems;
};
