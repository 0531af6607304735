/*
 * Holds the action and feedback catalogues as lists of lines and answers lookups by the code in
 * square brackets. The two initialize functions fill the lists from the text table; until then the
 * lookups find nothing. ActionMenuGroups and ActionParseFeedbackLine read the text table directly
 * instead.
 */
#include "ui/language1.h"

#include "ui/language.h"

QStringList ActionStringList;
QStringList MidiFeedbackStringTable;

void ActionInitializeTables() { ActionStringList = ListTextToLines(lActions); }

void MidiInitializeFeedbackTable() { MidiFeedbackStringTable = ListTextToLines(lActionsFeedback); }

QString ActionGetCode(const QString &line) {
  QString s = line;
  s.remove(QLatin1Char('&'));
  const qsizetype open = s.indexOf(QLatin1Char('['));
  const qsizetype close = s.indexOf(QLatin1Char(']'));
  // A "]" ahead of the first "[" also gives the empty code.
  if (open < 0 || close <= open) return QString();
  return s.mid(open + 1, close - open - 1);
}

QString ActionGetDescription(const QString &code) {
  for (const QString &line : ActionStringList)
    if (ActionGetCode(line) == code) return line;
  return QString();
}

QString ActionGetDescriptionForPopupMenu(const QString &code) {
  return QStringLiteral(" (") + ActionGetDescription(code) + QLatin1Char(')');
}

bool MidiHasFeedback(const QString &code) {
  const QString mark = QLatin1Char('[') + code + QLatin1Char(']');
  // The brackets are part of the search, so a code that merely begins another one does not match.
  for (const QString &line : MidiFeedbackStringTable)
    if (line.indexOf(mark) > 0) return true;
  return false;
}

std::vector<TActionMenuGroup> ActionMenuGroups(const QString &exclude) {
  const QStringList excluded = exclude.split(QLatin1Char(','), Qt::SkipEmptyParts);
  std::vector<TActionMenuGroup> groups;
  for (const QString &line : ListTextToLines(lActions)) {
    if (excluded.contains(ActionGetCode(line))) continue;
    const qsizetype dash = line.indexOf(QLatin1Char('-'));
    // Only the first dash splits: "A - B-C [D]" gives group "A" and item "B-C [D]". A line without
    // a dash becomes a group with one empty item.
    const QString group = (dash < 0 ? line : line.left(dash)).trimmed();
    const QString item = dash < 0 ? QString() : line.mid(dash + 1).trimmed();
    // Compares with the last group only, so a group's lines must be adjacent in the catalogue to
    // share one submenu.
    if (groups.empty() || groups.back().group != group) groups.push_back({group, {}});
    groups.back().items.append(item);
  }
  return groups;
}

QStringList ActionListForDMXInput(const QString &filter, const QStringList &chosen) {
  QStringList out;
  for (qsizetype i = 3; i < ActionStringList.size(); ++i) {
    const QString &line = ActionStringList[i];
    if (!filter.isEmpty() && !line.contains(filter, Qt::CaseInsensitive)) continue;
    if (chosen.contains(ActionGetCode(line))) continue;
    out.append(line);
  }
  return out;
}

bool ActionParseFeedbackLine(const QString &line, TActionFeedbackLine &out) {
  // Reset first, so a rejected line leaves category -1 and empty texts.
  out = TActionFeedbackLine();
  if (line.startsWith(QLatin1Char('*'))) return false;
  const qsizetype colon = line.indexOf(QLatin1Char(':'));
  if (colon <= 0) return false;
  bool ok = false;
  const int category = line.left(colon).toInt(&ok);
  if (!ok || category < 0) return false;
  const QStringList names = ListTextToLines(lActionsFeedbackType);
  out.category = category;
  // An index beyond the category names is still accepted, with an empty name.
  out.categoryName = category < names.size() ? names[category] : QString();
  out.caption = line.mid(colon + 1).left(100);
  // Taken from the whole line, so cutting the caption to 100 characters cannot lose the code.
  out.code = ActionGetCode(line);
  return true;
}
