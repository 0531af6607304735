#pragma once
// One preset of a wizard parameter kind (name, picture, parameter text), and the parser of every
// parameter text: the entries Key=Value of a comma text, cleaned and kept sorted ignoring letter
// case, so that a preset is saved in one canonical order.
//
// User-interface thread (the parameter kinds parse their texts while the output is held back).

#include <QString>
#include <QStringList>
#include <cstdint>

class TWizardParameterItem {
public:
  QStringList sl;  // the entries Key=Value, sorted ignoring letter case
  QString Name;
  QString Image;

  // Reads text as comma text, drops empty entries and entries without "=", trims blanks and
  // control characters at both ends of each, then sorts them ignoring letter case (stable:
  // entries equal but for case keep their order; readers take the first of a key).
  void SetParams(const QString &text);
  // The entries as comma text.
  QString GetParams() const;
  // The value of the first entry whose key equals key exactly (case counts), with every double
  // quote removed; empty when no entry has the key.
  QString GetValueAsString(const QString &key) const;
  // That value as a decimal integer; 0 when missing, not a number or beyond 32 bits.
  int32_t GetValueAsInteger(const QString &key) const;
  // True when the key's value is "1" (the texts' booleans).
  bool GetValueAsBool(const QString &key) const { return GetValueAsInteger(key) == 1; }
  // The value as a list, undoing the list escape: "_" to a blank, "|" to a line break, "$"
  // removed, trimmed; one entry per line (empty value: empty list).
  void GetValueAsList(const QString &key, QStringList &list) const;
  bool hasKey(const QString &key) const;

private:
  const QString *find(const QString &key) const;
};
