#pragma once
// An ordered list of key -> value texts with a one-line text form "key*value|key*value|".
// Keys match without regard to letter case (renameIndex alone compares exactly).

#include <QString>
#include <QStringList>

class TDoubleStringList {
public:
  void add(const QString &key, const QString &value);
  QString getItem(const QString &key) const;
  // Positions past the end give the empty text; a negative position throws std::out_of_range.
  QString getItem(int position) const;
  QString getIndexAtpos(int position) const;
  void setItem(int position, const QString &value);
  void removeItem(const QString &key);
  void renameIndex(const QString &oldKey, const QString &newKey);
  int Count() const { return static_cast<int>(FIndexList.size()); }
  void Clear();

  QString GetasText() const;
  // A trailing pair without its closing "|" is taken as if it had one, so no text is lost and
  // reading always ends.
  void SetasText(const QString &text);

private:
  int indexOfKey(const QString &key) const;
  QStringList FIndexList;
  QStringList FValuesList;
  QString FasText;
};
