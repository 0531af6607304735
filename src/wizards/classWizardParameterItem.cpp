/*
 * Parses a parameter text into a cleaned, sorted list of Key=Value entries and answers lookups
 * from it. SetParams replaces the whole list, and the value readers all go through find, so a
 * missing key ends as an empty string, 0 or an empty list rather than an error.
 */
#include "wizards/classWizardParameterItem.h"

#include <algorithm>

#include "platform/CommaText.h"
#include "platform/Rtl.h"

namespace {
bool isBlankOrControl(QChar c) { return c.unicode() <= u' '; }

QString trimBlanksAndControls(const QString &s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlankOrControl(s[b]))
    ++b;
  while (e > b && isBlankOrControl(s[e - 1]))
    --e;
  return s.mid(b, e - b);
}
}  // namespace

void TWizardParameterItem::SetParams(const QString &text) {
  QStringList entries = CommaTextToList(text);
  sl.clear();
  sl.reserve(entries.size());
  for (const QString &raw : entries) {
    QString entry = trimBlanksAndControls(raw);
    if (entry.isEmpty() || !entry.contains(u'='))
      continue;
    sl.append(std::move(entry));
  }
  std::stable_sort(sl.begin(), sl.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
}

QString TWizardParameterItem::GetParams() const { return ListToCommaText(sl); }

const QString *TWizardParameterItem::find(const QString &key) const {
  // A plain scan, because the sort ignores letter case while the match does not. Comparing the key
  // length first keeps "Speed" from matching "SpeedX=1".
  for (const QString &entry : sl) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq == key.size() && QStringView(entry).left(eq) == key)
      return &entry;
  }
  return nullptr;
}

QString TWizardParameterItem::GetValueAsString(const QString &key) const {
  const QString *entry = find(key);
  if (!entry)
    return QString();
  // Cuts at the first "=", so a value may contain more of them: "A=b=c" gives "b=c".
  QString value = entry->mid(entry->indexOf(u'=') + 1);
  value.remove(u'"');
  return value;
}

int32_t TWizardParameterItem::GetValueAsInteger(const QString &key) const {
  int32_t v = 0;
  return TryStrToInt(GetValueAsString(key), v) ? v : 0;
}

void TWizardParameterItem::GetValueAsList(const QString &key, QStringList &list) const {
  list.clear();
  QString v = GetValueAsString(key).trimmed();
  // The escapes are undone before the second trim, so blanks they produce at the ends go too:
  // "a_b|c$_" becomes "a b" and "c".
  v.replace(u'_', u' ');
  v.replace(u'|', u'\n');
  v.remove(u'$');
  v = v.trimmed();
  if (v.isEmpty())
    return;
  list = v.split(u'\n');
}

bool TWizardParameterItem::hasKey(const QString &key) const { return find(key) != nullptr; }
