/*
 * Small window routines built on Qt widgets: accelerator letters, caption text, list rows, menu
 * clearing and bringing a window back onto a monitor. The accelerator part is the longest path:
 * PutAccelInForm gathers captions as getter and setter pairs, reserves the letters already marked,
 * then hands out free ones in two passes through one shared set of used letters. The other
 * functions stand alone and keep no state between calls. KeepFormInMonitor is the exception: it
 * leaves a filter on the window that runs IsFormInMonitor at later activations.
 */
#include "ui/DMXUtilsForms.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/ScreenGeometry.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sTabControl.h"

namespace {

// One caption PutAccelInForm may mark, with the pass that marks it (buttons and tab pages
// first).
struct TAccelCaption {
  // 1 or 2; PutAccelInForm serves every caption of pass 1 before one of pass 2.
  int pass;
  std::function<QString()> get;
  std::function<void(const QString &)> set;
};

// The set seen is shared by all menus and bars of one window, so an action listed in two of them
// is collected once. Sub-menus are not followed here: collectAccelCaptions meets them as child
// objects of their own.
void collectAccelMenu(std::vector<TAccelCaption> &captions, QSet<QAction *> &seen, const QList<QAction *> &actions) {
  for (QAction *a : actions) {
    if (!a || a->isSeparator() || seen.contains(a))
      continue;
    seen.insert(a);
    captions.push_back({2, [a] { return a->text(); }, [a](const QString &s) { a->setText(s); }});
  }
}

// The closures hold raw pointers and tab indexes, so the list is good only while the widgets live
// and no tab is added or removed. Within a pass, the order of findChildren decides who chooses a
// letter first.
std::vector<TAccelCaption> collectAccelCaptions(QWidget *window) {
  std::vector<TAccelCaption> captions;
  QSet<QAction *> seenActions;
  for (QObject *o : window->findChildren<QObject *>()) {
    if (auto *bit = qobject_cast<TsBitBtn *>(o)) {
      captions.push_back({1, [bit] { return bit->text(); }, [bit](const QString &s) { bit->setText(s); }});
    } else if (auto *pages = qobject_cast<TsPageControl *>(o)) {
      for (int i = 0; i < pages->count(); ++i)
        captions.push_back({1, [pages, i] { return pages->tabText(i); },
                            [pages, i](const QString &s) { pages->setTabText(i, s); }});
    } else if (auto *tabs = qobject_cast<TsTabControl *>(o)) {
      for (int i = 0; i < tabs->count(); ++i)
        captions.push_back({1, [tabs, i] { return tabs->tabText(i); },
                            [tabs, i](const QString &s) { tabs->setTabText(i, s); }});
    } else if (auto *radio = qobject_cast<TsRadioButton *>(o)) {
      captions.push_back({2, [radio] { return radio->text(); }, [radio](const QString &s) { radio->setText(s); }});
    } else if (auto *check = qobject_cast<TsCheckBox *>(o)) {
      captions.push_back({2, [check] { return check->text(); }, [check](const QString &s) { check->setText(s); }});
    } else if (auto *bar = qobject_cast<QMenuBar *>(o)) {
      collectAccelMenu(captions, seenActions, bar->actions());
    } else if (auto *menu = qobject_cast<QMenu *>(o)) {
      collectAccelMenu(captions, seenActions, menu->actions());
    }
  }
  return captions;
}

// Where the caption's accelerator letter stands, or -1. "&&" shows one ampersand and marks
// nothing, so a caption like "3D editor && config..." has no letter of its own.
qsizetype accelIndex(const QString &text) {
  // Stopping one short of the end makes a trailing "&" count as no mark. In "A&&B&C" the pair at 1
  // and 2 is skipped whole and the "&" at 4 gives index 5, the C.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&')
      continue;
    if (text[i + 1] != u'&')
      return i + 1;
    ++i;
  }
  return -1;
}

// Whether the caption was marked by hand: any "&" that is not one half of a shown "&&" (a lone
// "&" at the end too, which marks nothing but is the window's own choice).
bool hasOwnAccel(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&')
      continue;
    if (i + 1 >= text.size() || text[i + 1] != u'&')
      return true;
    ++i;
  }
  return false;
}

// The set holds upper-case characters, so "s" and "S" are one letter. With S taken, "Save" becomes
// "S&ave"; with R taken, "R&&D" becomes "R&&&D", which still shows one ampersand and marks the D.
// Digits and punctuation may be chosen too.
void markAccel(const TAccelCaption &caption, QSet<QChar> &used) {
  const QString text = caption.get();
  if (text.isEmpty() || hasOwnAccel(text))
    return;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'&') {
      ++i; // a shown ampersand is no letter
      continue;
    }
    // A line break is as blank as a space: a letter in front of it could never be typed.
    if (c.isSpace() || used.contains(c.toUpper()))
      continue;
    used.insert(c.toUpper());
    QString marked = text;
    marked.insert(i, u'&');
    caption.set(marked);
    return;
  }
}

} // namespace

// DrawnCaption undoes this: "Size & position" becomes "Size && position" here and is drawn as it
// was.
QString CaptionAsWritten(const QString &text) {
  QString caption = text;
  return caption.replace(u'&', QStringLiteral("&&"));
}

// Measures on a trial rectangle of 200 by 100: if the style leaves 188 by 90 for the contents, the
// frame is 12 by 10. The button's real size plays no part, so this works before layout. The button
// must not be null.
QSize ButtonCaptionFrame(const QPushButton *button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.rect = QRect(0, 0, 200, 100);
  const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  return {option.rect.width() - inside.width(), option.rect.height() - inside.height()};
}

// "&Open && close" gives "Open & close"; a lone "&" at the end is dropped.
QString DrawnCaption(const QString &text) {
  QString drawn;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&')
      drawn += text[i];
    else if (i + 1 < text.size() && text[i + 1] == u'&')
      drawn += text[++i];
  }
  return drawn;
}

void PutAccelInForm(QWidget *window) {
  if (!window)
    return;
  const std::vector<TAccelCaption> captions = collectAccelCaptions(window);
  // All marked letters, from both passes, must be in the set before the first one is handed out,
  // or a button could take a letter that a later menu item already has.
  QSet<QChar> used;
  for (const TAccelCaption &caption : captions) {
    const QString text = caption.get();
    const qsizetype at = accelIndex(text);
    if (at >= 0)
      used.insert(text[at].toUpper());
  }
  for (int pass = 1; pass <= 2; ++pass)
    for (const TAccelCaption &caption : captions)
      if (caption.pass == pass)
        markAccel(caption, used);
}

void CenterListView(TsListView *view) {
  if (!view)
    return;
  const QList<QTreeWidgetItem *> selected = view->selectedItems();
  if (selected.isEmpty())
    return;
  view->scrollToItem(selected.first(), QAbstractItemView::PositionAtCenter);
}

QString GetListViewSelectedCaption(TsListView *view, int n) {
  if (!view || n < 0)
    return QString();
  int k = 0;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = view->topLevelItem(i);
    // k moves on only for selected rows, because && stops before k++ on the others. With rows 1
    // and 4 selected and n = 1, row 1 raises k to 1 and row 4 is the match.
    if (item->isSelected() && k++ == n)
      return item->text(0);
  }
  return QString();
}

void MoveListViewItem(TsListView *view, int i, int j) {
  if (!view || i == j)
    return;
  const int n = view->topLevelItemCount();
  if (i < 0 || j < 0 || i >= n || j >= n)
    return;
  const int a = std::min(i, j);
  const int b = std::max(i, j);
  const bool updates = view->updatesEnabled();
  view->setUpdatesEnabled(false);
  // The higher row is taken first so that index a still holds, and the lower one is put back first
  // so that b is right again. Swapping 1 and 3 in A B C D E: A B C E, A C E, A D C E, A D C B E.
  QTreeWidgetItem *itemB = view->takeTopLevelItem(b);
  QTreeWidgetItem *itemA = view->takeTopLevelItem(a);
  view->insertTopLevelItem(a, itemB);
  view->insertTopLevelItem(b, itemA);
  view->setUpdatesEnabled(updates);
}

void ClearMenuChilds(QMenu *menu) {
  if (!menu)
    return;
  const QList<QAction *> actions = menu->actions();
  for (qsizetype k = actions.size() - 1; k >= 0; --k) {
    QAction *a = actions[k];
    // A sub-menu's own action goes when the sub-menu is deleted, so it is only removed here. A
    // sub-menu with another parent is emptied and detached but not deleted.
    if (QMenu *sub = a->menu()) {
      ClearMenuChilds(sub);
      menu->removeAction(a);
      if (sub->parent() == menu)
        delete sub;
      continue;
    }
    menu->removeAction(a);
    // An action owned by something else, such as the window, may be in use elsewhere and is only
    // taken out of the menu.
    if (a->parent() == menu)
      delete a;
  }
}

void IsFormInMonitor(QWidget *window) {
  if (!window)
    return;
  const QList<QRect> areas = ScreenGeometry().WorkAreas();
  // No monitor known at this moment (one being unplugged): leave the window where it is.
  if (areas.isEmpty())
    return;
  const QPoint at = window->pos();
  bool horizontal = false;
  bool vertical = false;
  for (const QRect &area : areas) {
    // For an area starting at 0 and 1920 wide, x from 0 to 1900 counts as inside; at 1910 too
    // little of the window would show.
    if (at.x() >= area.left() && at.x() <= area.left() + area.width() - 20)
      horizontal = true;
    if (at.y() >= area.top() && at.y() <= area.top() + area.height() - 20)
      vertical = true;
  }
  if (!horizontal || !vertical)
    window->move(horizontal ? at.x() : 0, vertical ? at.y() : 0);
}

namespace {
// The filter is a child of the window it watches, so it is freed with it. It returns false so that
// the window still gets its activation event.
class TKeepInMonitorFilter final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::WindowActivate && watched == parent())
      IsFormInMonitor(static_cast<QWidget *>(watched));
    return false;
  }
};
} // namespace

void KeepFormInMonitor(QWidget *window) {
  if (window)
    window->installEventFilter(new TKeepInMonitorFilter(window));
}
