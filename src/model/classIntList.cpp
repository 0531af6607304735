/*
 * Implements the integer list so that a bad index does no harm: writes and deletions ignore it,
 * reads give 0 and insertion appends. The index of -1 that Find gives for a missing value can thus
 * be passed straight on.
 */
#include "model/classIntList.h"

#include "platform/Rtl.h"

int TIntList::Add(int32_t value) {
  FItems.push_back(value);
  return Count() - 1;
}

int TIntList::Insert(int index, int32_t value) {
  if (!valid(index))
    return Add(value);
  FItems.insert(FItems.begin() + index, value);
  return index;
}

void TIntList::Delete(int index) {
  if (valid(index))
    FItems.erase(FItems.begin() + index);
}

bool TIntList::Remove(int index) {
  if (!valid(index))
    return false;
  Delete(index);
  return true;
}

int TIntList::Find(int32_t value) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)] == value)
      return i;
  return -1;
}

// Removes the first match only and returns where it was. For a missing value, Delete ignores the
// -1, which is then the result.
int TIntList::Discard(int32_t value) {
  const int i = Find(value);
  Delete(i);
  return i;
}

void TIntList::Increment(int index) {
  if (valid(index))
    ++FItems[static_cast<size_t>(index)];
}

int32_t TIntList::GetInteger(int index) const { return valid(index) ? FItems[static_cast<size_t>(index)] : 0; }

void TIntList::SetInteger(int index, int32_t value) {
  if (valid(index))
    FItems[static_cast<size_t>(index)] = value;
}

QString TIntList::GetCommaText() const {
  QString out;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0)
      out += u',';
    out += QString::number(FItems[static_cast<size_t>(i)]);
  }
  return out;
}

void TIntList::SetCommaText(const QString &text) {
  Clear();
  QString rest = text;
  while (!rest.isEmpty()) {
    const int comma = rest.indexOf(u',');
    QString piece;
    if (comma >= 0) {
      piece = rest.left(comma);
      rest = rest.mid(comma + 1);
    } else {
      piece = rest;
      rest.clear();
    }
    // An empty text gives an empty list, and "3," gives just 3, because nothing is left after the
    // comma.
    Add(StrToInt(piece));
  }
}

void TIntList::SortIntList() {
  // A stable exchange sort: equal values keep their order.
  bool swapped = Count() > 1;
  while (swapped) {
    swapped = false;
    // The strict comparison also makes the sort end, since equal neighbours would otherwise swap
    // forever. 3,1,2 becomes 1,2,3 in the first pass, and a second pass without swaps stops it.
    for (size_t i = 0; i + 1 < FItems.size(); ++i)
      if (FItems[i] > FItems[i + 1]) {
        std::swap(FItems[i], FItems[i + 1]);
        swapped = true;
      }
  }
}
