/*
 * Applies one font size to the list controls of a window and supplies the sizes, values and
 * windows for the touch pop-ups. UpdateListFontSizeForTouch walks the window's children: list
 * views get the font and wider columns, list boxes the font and a row height held by a wrapping
 * delegate, which ListItemHeight reads back. The layout rules for combo boxes and spin edits are
 * plain calculations without state. A pop-up from NewTouchHelperWindow is filled with
 * NewTouchButton and ended with CloseTouchHelperWindow.
 */
#include "ui/touchOptions.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QFont>
#include <QListWidget>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/ScreenDPI.h"
#include "ui/hackForm.h"
#include "ui/sCheckListBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"

bool touchLevel1Active = false;
int32_t touchListFontSize = 12;

namespace {

// Compares the meta object itself, so a derived class with its own Q_OBJECT does not match, as it
// would with qobject_cast.
template <class T> bool touchIsExactly(const QObject *o) { return o->metaObject() == &T::staticMetaObject; }

void touchSetListFontSize(QWidget *w, int size) {
  QFont f = w->font();
  // An unchanged size is not set again, which spares the list a font change and a new layout.
  if (f.pointSize() != size) {
    f.setPointSize(size);
    w->setFont(f);
  }
}

// Rows of a fixed height, everything else as the list's own delegate does it (colour rows,
// check boxes and editors keep working).
class TTouchRowHeightDelegate final : public QAbstractItemDelegate {
public:
  TTouchRowHeightDelegate(QAbstractItemDelegate *inner, int height, QObject *parent)
      : QAbstractItemDelegate(parent), FInner(inner), FHeight(height) {}
  int Height() const { return FHeight; }
  void SetHeight(int height) { FHeight = height; }
  void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override { FInner->paint(p, o, i); }
  QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override {
    // Only the height is replaced; the width still comes from the inner delegate, so horizontal
    // scrolling keeps fitting the texts.
    return QSize(FInner->sizeHint(o, i).width(), FHeight);
  }
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
    return FInner->createEditor(parent, o, i);
  }
  void destroyEditor(QWidget *editor, const QModelIndex &i) const override { FInner->destroyEditor(editor, i); }
  void setEditorData(QWidget *editor, const QModelIndex &i) const override { FInner->setEditorData(editor, i); }
  void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const override {
    FInner->setModelData(editor, m, i);
  }
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
    FInner->updateEditorGeometry(editor, o, i);
  }
  bool editorEvent(QEvent *e, QAbstractItemModel *m, const QStyleOptionViewItem &o, const QModelIndex &i) override {
    return FInner->editorEvent(e, m, o, i);
  }
  bool helpEvent(QHelpEvent *e, QAbstractItemView *v, const QStyleOptionViewItem &o, const QModelIndex &i) override {
    return FInner->helpEvent(e, v, o, i);
  }

private:
  // Not owned: the wrapper only forwards to the delegate the list had before.
  QPointer<QAbstractItemDelegate> FInner;
  int FHeight;
};

// Gives every row of the list the height, also the rows added later.
void touchSetListItemHeight(QListWidget *list, int height) {
  // A second call finds the wrapper already in place and changes its height, so wrappers do not
  // pile up around each other.
  if (auto *rows = dynamic_cast<TTouchRowHeightDelegate *>(list->itemDelegate())) {
    rows->SetHeight(height);
  } else {
    QAbstractItemDelegate *inner = list->itemDelegate();
    // A view does not own its delegate, so the list is made the parent, which frees the wrapper
    // with it.
    list->setItemDelegate(new TTouchRowHeightDelegate(inner, height, list));
  }
  // SetHeight tells the view nothing, so the rows are laid out again here.
  list->doItemsLayout();
}

// Columns the window sized for the list's earlier font grow to their texts in the new one (never
// narrower than the window made them), so that no caption or value is cut: a shown caption with
// the header's margins and its sort mark.
void touchWidenColumns(TsListView *view) {
  QHeaderView *header = view->header();
  for (int c = 0; c < view->columnCount(); ++c) {
    // Columns in the other resize modes get their width from the header or from code, so only
    // those the user can drag are widened.
    if (view->isColumnHidden(c) || header->sectionResizeMode(c) != QHeaderView::Interactive)
      continue;
    int need = header->isHidden() ? 0 : header->sectionSizeHint(c);
    // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, hence the cast.
    need = std::max(need, static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c));
    if (view->columnWidth(c) < need)
      view->setColumnWidth(c, need);
  }
}

} // namespace

int TouchListItemHeight(int fontSize, int ppi) {
  // Size 12 gives 19.2, cut to 19: 19 pixels at 96 ppi and 38 at 192.
  return MulDiv(static_cast<int>(std::trunc(fontSize * 1.6)), ppi, 96);
}

int ListItemHeight(const QListWidget *list) {
  const auto *rows = list ? dynamic_cast<const TTouchRowHeightDelegate *>(list->itemDelegate()) : nullptr;
  return rows ? rows->Height() : 0;
}

void UpdateListFontSizeForTouch(QWidget *window) {
  // The limit comes before the null check, so a call without a window still corrects the setting.
  touchListFontSize = std::clamp(touchListFontSize, TOUCH_LIST_FONT_MIN, TOUCH_LIST_FONT_MAX);
  if (!window)
    return;
  const int size = touchListFontSize;
  const int itemHeight = TouchListItemHeight(size, ScreenPixelsPerInch());
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (touchIsExactly<TsListView>(w)) {
      // The font goes first because the columns are measured in it.
      touchSetListFontSize(w, size);
      touchWidenColumns(static_cast<TsListView *>(w));
    } else if (touchIsExactly<TsListBox>(w) || touchIsExactly<TsCheckListBox>(w)) {
      touchSetListFontSize(w, size);
      touchSetListItemHeight(static_cast<QListWidget *>(w), itemHeight);
    }
  }
}

int TouchComboButtonHeight(int windowHeight, int itemCount) {
  if (itemCount <= 0)
    return 40;
  // 1000 pixels for 10 items give 99 each; 1080 for 30 would give 35, so 40 is used and the
  // buttons run past the window's height.
  return std::max(40, windowHeight / itemCount - 1);
}

bool TouchComboCanMove(int firstTop, int lastBottom, int panelHeight, int delta) {
  // A step too far is refused whole, not shortened: with the first top at -100, the last bottom at
  // 900 and a panel of 600, delta may run from -300 to 100.
  return firstTop + delta <= 0 && lastBottom + delta >= panelHeight;
}

QList<int> TouchSpinValues(int minValue, int maxValue, int windowHeight) {
  QList<int> values;
  // The number of steps that fit below the column's top: a height of 1080 gives 730 / 41, so 17.
  const int r = (windowHeight - TOUCH_SPIN_VALUES_TOP) / TOUCH_SPIN_VALUE_PITCH;
  // Computed in 64 bits because the difference of two int limits can overflow an int.
  const long long range = static_cast<long long>(maxValue) - minValue;
  if (r <= 0 || range <= r) {
    // A range that fits is listed value by value, and a reversed one gives an empty list. The
    // limit of 1000 bounds the list when the window has no room for steps and the range is large.
    for (long long i = 0; i <= range && i <= 1000; ++i)
      values << static_cast<int>(minValue + i);
    return values;
  }
  if (maxValue <= 50000) {
    // Range 0 to 255 with r = 17 gives 0, 15, 30 and so on up to 255. The last value is set
    // directly, so rounding cannot miss the maximum.
    for (int i = 0; i <= r; ++i) {
      if (i == 0)
        values << minValue;
      else if (i == r)
        values << maxValue;
      else
        values << static_cast<int>(minValue + std::trunc(static_cast<double>(range) / r * i));
    }
    return values;
  }
  // Large ranges: a few small values first, then evenly up to the maximum.
  values << minValue << 200 << 600 << 1000 << 2000 << 5000;
  // With a maximum of 100000 and r = 18 this adds 30000, 35000 and so on to 85000, then 100000.
  for (int i = 6; i <= r; ++i)
    values << (i == r ? maxValue : static_cast<int>(std::trunc((maxValue - 10000.0) / r * i)));
  return values;
}

int TouchTypedValue(const QString &typed, int minValue) {
  bool ok = false;
  const int v = typed.toInt(&ok);
  // An empty text or a number too big for an int gives minValue; the result is not held to a
  // maximum here.
  return ok ? v : minValue;
}

QString TouchBack(const QString &typed) { return typed.size() < 2 ? QString() : typed.left(typed.size() - 1); }

QWidget *NewTouchHelperWindow() {
  // The two settings work together: WA_ShowWithoutActivating covers the moment of showing,
  // WindowDoesNotAcceptFocus the later clicks. With no parent widget, nothing else frees the
  // window.
  auto *window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowDoesNotAcceptFocus);
  window->setWindowTitle(QLatin1String(TOUCH_HELPER_TITLE));
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setFocusPolicy(Qt::NoFocus);
  THackForm::InitialPosition(window);
  return window;
}

QToolButton *NewTouchButton(QWidget *parent, const QString &caption, int pointSize, bool bold) {
  auto *b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setText(caption);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(pointSize);
  f.setBold(bold);
  b->setFont(f);
  return b;
}

void CloseTouchHelperWindow(QPointer<QWidget> &window) {
  if (QWidget *form = window.data()) {
    // Cleared before hiding, so code that runs during hide() already sees no pop-up and a repeated
    // call does nothing.
    window = nullptr;
    form->hide();
    form->deleteLater();
  }
}
