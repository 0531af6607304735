/*
 * Fits the tabs into the width of the page control by capping the widest ones. When Qt asks for a
 * tab's size, tabSizeHint limits it to the width worked out by widestTabAllowed. After the layout,
 * tabLayoutChange compares each caption with the room its tab got and sets or clears the tool tip,
 * remembering its own tips in a property on the bar.
 */
#include "ui/sPageControl.h"

#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "ui/DMXUtilsForms.h"

namespace {
// Marks the tool tips the bar gave itself, so that a window's own tool tip is never replaced.
const char *const kShortenedTip = "shortenedCaptionTip";
} // namespace

// Qt requires the tab bar to be replaced before any page is added, so this belongs in the
// constructor.
TsPageControl::TsPageControl(QWidget *parent) : QTabWidget(parent) { setTabBar(new TsTabBar(this)); }

TsTabBar::TsTabBar(QWidget *parent) : QTabBar(parent) {
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideRight);
}

int TsTabBar::widestTabAllowed() const {
  const auto *pages = qobject_cast<const QTabWidget *>(parentWidget());
  if (!pages)
    return 0;
  int room = pages->width() - 8;
  for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
    if (const QWidget *w = pages->cornerWidget(corner); w && w->isVisible())
      room -= w->width();
  std::vector<int> widths;
  int total = 0;
  for (int i = 0; i < count(); ++i)
    if (isTabVisible(i)) {
      // Calls the base class's hint by name; the override calls this method and would recurse
      // without end.
      widths.push_back(QTabBar::tabSizeHint(i).width());
      total += widths.back();
    }
  if (total <= room || widths.empty())
    return 0;
  // The common width of the tabs that give way: the narrower ones keep theirs.
  std::sort(widths.begin(), widths.end());
  // Goes from the narrowest tab up, sharing the remaining room among the tabs left. With room 300
  // and widths 50, 120 and 200 the shares are 100, 125 and 130; the first two tabs fit theirs, so
  // the cap is 130 and the sum is exactly 300.
  int kept = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    const int left = static_cast<int>(widths.size() - k);
    const int cap = (room - kept) / left;
    if (cap <= widths[k])
      return std::max(cap, 1);
    kept += widths[k];
  }
  return 0;
}

QSize TsTabBar::tabSizeHint(int index) const {
  QSize size = QTabBar::tabSizeHint(index);
  if (const int widest = widestTabAllowed(); widest > 0 && size.width() > widest)
    size.setWidth(widest);
  return size;
}

void TsTabBar::tabLayoutChange() {
  QTabBar::tabLayoutChange();
  QStringList given = property(kShortenedTip).toStringList();
  while (given.size() < count())
    given.append(QString());
  const QMargins frame(style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this) / 2, 0,
                       style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this) / 2, 0);
  for (int i = 0; i < count(); ++i) {
    const QString caption = DrawnCaption(tabText(i));
    const bool shortened =
        isTabVisible(i) && fontMetrics().horizontalAdvance(caption) + frame.left() + frame.right() > tabRect(i).width();
    const QString tip = tabToolTip(i);
    // A tip is replaced only if it is empty or equals the one the bar recorded for this tab; the
    // same comparison guards the clearing below.
    if (shortened && (tip.isEmpty() || tip == given[i])) {
      setTabToolTip(i, caption);
      given[i] = caption;
    } else if (!shortened && !given[i].isEmpty() && tip == given[i]) {
      setTabToolTip(i, QString());
      given[i].clear();
    }
  }
  given.resize(count());
  setProperty(kShortenedTip, given);
}
