#include "ui/ToolBarFit.h"

#include "ui/DMXUtilsForms.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace {

// A button's state, kept on the button so that whoever sets its look or hint meanwhile is seen.
constexpr const char *kDropped = "toolBarFitDropped"; // the fit dropped the caption
constexpr const char *kHint = "toolBarFitHint";       // the tool tip before the caption moved in
constexpr const char *kTip = "toolBarFitTip";         // the tool tip the fit gave

// The caption as drawn, without blanks around it.
QString drawnCaption(const QString &text) { return DrawnCaption(text).trimmed(); }

// What the caption adds to the button's width, measured as the tool button measures itself: the
// text with a blank at each side and four pixels between picture and text.
int captionWidth(const QToolButton *b) {
  const QFontMetrics metrics = b->fontMetrics();
  return metrics.size(Qt::TextShowMnemonic, b->text()).width() + 2 * metrics.horizontalAdvance(u' ') + 4;
}

bool isDropped(const QToolButton *b) {
  return b->property(kDropped).toBool() && b->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

// The tool tip goes back to the hint, unless someone gave the button a new one meanwhile.
void forgetDrop(QToolButton *b) {
  if (b->toolTip() == b->property(kTip).toString())
    b->setToolTip(b->property(kHint).toString());
  b->setProperty(kDropped, false);
}

// A button whose look was set again (a language change gives every button its caption back) is
// no longer dropped.
void forgetResetDrop(QToolButton *b) {
  if (b->property(kDropped).toBool() && b->toolButtonStyle() != Qt::ToolButtonIconOnly)
    forgetDrop(b);
}

// Only a button that shows, or showed, a picture beside its caption can make room.
bool canDrop(const QToolButton *b) {
  if (b->icon().isNull() || drawnCaption(b->text()).isEmpty())
    return false;
  return b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon || isDropped(b);
}

// Whether the control takes room in the row: a control of the bar through its action, a control
// inside a group of the bar through its own visibility and the group's.
bool takesRoom(QToolBar *bar, QWidget *w) {
  for (; w && w != bar; w = w->parentWidget()) {
    if (w->parentWidget() == bar) {
      const QList<QAction *> actions = bar->actions();
      return std::any_of(actions.begin(), actions.end(),
                         [bar, w](QAction *a) { return a->isVisible() && bar->widgetForAction(a) == w; });
    }
    if (w->isHidden())
      return false;
  }
  return false;
}

void setDropped(QToolButton *b, bool drop) {
  if (!drop) {
    if (!isDropped(b))
      return;
    forgetDrop(b);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return;
  }
  // The hint is the button's tool tip, unless that is still the one this fit gave it.
  const bool ours = isDropped(b) && b->toolTip() == b->property(kTip).toString();
  const QString hint = ours ? b->property(kHint).toString() : b->toolTip();
  const QString caption = drawnCaption(b->text());
  const QString tip = hint.isEmpty() || hint == caption ? caption : caption + u'\n' + hint;
  b->setProperty(kHint, hint);
  b->setProperty(kTip, tip);
  b->setProperty(kDropped, true);
  if (b->toolTip() != tip)
    b->setToolTip(tip);
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

class TToolBarFit : public QObject {
public:
  explicit TToolBarFit(QToolBar *bar) : QObject(bar), FBar(bar) {
    setObjectName(QStringLiteral("toolBarFit"));
    bar->installEventFilter(this);
    connect(bar, &QToolBar::orientationChanged, this, [this] { Fit(); });
  }

  // Drops captions, the widest first, while the row is wider than the bar; the width a row needs
  // is counted with every caption shown, so the result depends on the bar's width alone.
  void Fit() {
    QLayout *layout = FBar->layout();
    if (!layout || !FBar->isVisible())
      return;
    std::vector<std::pair<QToolButton *, int>> buttons;
    int need = layout->sizeHint().width() - roomGivenByGrowers(*layout);
    for (QToolButton *b : FBar->findChildren<QToolButton *>()) {
      forgetResetDrop(b);
      if (!canDrop(b) || !takesRoom(FBar, b))
        continue;
      const int width = captionWidth(b);
      if (isDropped(b))
        need += width;
      buttons.emplace_back(b, width);
    }
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const bool horizontal = FBar->orientation() == Qt::Horizontal;
    bool changed = false;
    for (const auto &[button, width] : buttons) {
      const bool drop = horizontal && need > FBar->width();
      if (drop)
        need -= width;
      changed = changed || drop != isDropped(button);
      setDropped(button, drop);
    }
    // A group the row had no room for stands behind the extension arrow, hidden: a caption it
    // gave up makes it narrower without the bar hearing of it, so the bar lays its row out again
    // and the group comes back when it fits.
    if (changed)
      layout->invalidate();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // A size, a shown bar or a relaid row (a caption, a panel shown or hidden) may change what fits.
    if (watched == FBar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                            event->type() == QEvent::Show))
      Fit();
    return QObject::eventFilter(watched, event);
  }

private:
  // A control that grows into the room the row leaves (the message line) gives way down to its
  // minimum before any caption does: a long text it would like to show whole, and cuts with
  // "..." where it has less room, takes no caption's place. What the row's width counts above
  // their minimum.
  int roomGivenByGrowers(QLayout &layout) const {
    int room = 0;
    for (int i = 0; i < layout.count(); ++i) {
      QLayoutItem *item = layout.itemAt(i);
      QWidget *w = item ? item->widget() : nullptr;
      if (!w || !(item->expandingDirections() & Qt::Horizontal) || !takesRoom(FBar, w))
        continue;
      room += std::max(0, item->sizeHint().width() - item->minimumSize().width());
    }
    return room;
  }

  QToolBar *FBar;
};

} // namespace

void KeepToolBarInReach(QToolBar *bar) {
  if (!bar || bar->findChild<QObject *>(QStringLiteral("toolBarFit"), Qt::FindDirectChildrenOnly))
    return;
  new TToolBarFit(bar);
}

QString DroppedCaption(const QWidget *button) {
  const auto *b = qobject_cast<const QToolButton *>(button);
  return b && isDropped(b) ? drawnCaption(b->text()) : QString();
}
