/*
 * Keeps keys and values in two parallel string lists, where the same position in both makes a
 * pair. Every change of length therefore has to touch both lists. Lookups by key go through
 * indexOfKey, while the text form is read back through add, so loading follows the same rule for
 * repeated keys as adding.
 */
#include "model/classDoubleList.h"

#include "platform/Rtl.h"

#include <stdexcept>

namespace {
// Rejects negative positions only; the callers test the upper end themselves.
void checkPosition(int position) {
  if (position < 0)
    throw std::out_of_range("List index out of bounds");
}
} // namespace

int TDoubleStringList::indexOfKey(const QString &key) const {
  for (int i = 0; i < FIndexList.size(); ++i)
    if (SameText(FIndexList[i], key))
      return i;
  return -1;
}

// A key that is already present is removed first, so it stays unique under the caseless match and
// its pair moves to the end.
void TDoubleStringList::add(const QString &key, const QString &value) {
  removeItem(key);
  FIndexList << key;
  FValuesList << value;
}

QString TDoubleStringList::getItem(const QString &key) const {
  const int i = indexOfKey(key);
  return i >= 0 ? FValuesList[i] : QString();
}

QString TDoubleStringList::getItem(int position) const {
  checkPosition(position);
  return position < FValuesList.size() ? FValuesList[position] : QString();
}

QString TDoubleStringList::getIndexAtpos(int position) const {
  checkPosition(position);
  return position < FIndexList.size() ? FIndexList[position] : QString();
}

void TDoubleStringList::setItem(int position, const QString &value) {
  checkPosition(position);
  if (position < FValuesList.size())
    FValuesList[position] = value;
}

void TDoubleStringList::removeItem(const QString &key) {
  const int i = indexOfKey(key);
  if (i >= 0) {
    FIndexList.removeAt(i);
    FValuesList.removeAt(i);
  }
}

// Only the key text changes; the pair keeps its place and value. An unknown key changes nothing.
void TDoubleStringList::renameIndex(const QString &oldKey, const QString &newKey) {
  const int i = FIndexList.indexOf(oldKey);
  if (i >= 0)
    FIndexList[i] = newKey;
}

void TDoubleStringList::Clear() {
  FIndexList.clear();
  FValuesList.clear();
}

QString TDoubleStringList::GetasText() const {
  QString out;
  for (int i = 0; i < FIndexList.size(); ++i)
    out += FIndexList[i] + u'*' + FValuesList[i] + u'|';
  return out;
}

void TDoubleStringList::SetasText(const QString &text) {
  FasText = text;
  Clear();
  QString rest = text;
  while (!rest.isEmpty()) {
    const int star = rest.indexOf(u'*');          // -1: none
    int bar = rest.indexOf(u'|');
    const bool closed = bar >= 0;
    if (!closed)
      bar = rest.size(); // the last pair lacks its "|": it ends with the text
    const QString key = star > 0 ? rest.left(star) : QString();
    // Without a "*" the whole piece is the value; a "|" before the "*" leaves the value empty.
    QString value;
    if (star < 0)
      value = rest.left(bar);
    else if (bar > star + 1)
      value = rest.mid(star + 1, bar - star - 1);
    add(key, value);
    // Each round drops at least one character, so the loop ends. For "a*1|b*2" the first round
    // adds a with 1 and leaves "b*2"; the second adds b with 2 and leaves nothing.
    rest = closed ? rest.mid(bar + 1) : QString();
  }
}
