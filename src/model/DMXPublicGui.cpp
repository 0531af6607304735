/*
 * Sizes captions, frames controls in colour, pauses repainting, asks for a folder and keeps window
 * places. A frame is a sibling widget lying under its control; it filters that control's events to
 * keep up with moves, resizes and shows. Window places go to and from an XML element named after
 * the window's object name, so that name must stay the same between storing and restoring. Both
 * directions refuse a place that IsOnSomeScreen rejects.
 */
#include "model/DMXPublicGui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// The class name without its namespace, as the control classes are recognised by exact class.
QByteArray plainClassName(const QObject *o) {
  QByteArray name = o->metaObject()->className();
  const qsizetype sep = name.lastIndexOf("::");
  return sep < 0 ? name : name.mid(sep + 2);
}

// Frame sizes at 96 dots per inch; Qt's device-independent pixels scale them for the screen.
constexpr int HighlightBorder = 2;
// Covers both sides at once: a control at x 10 and 100 wide gets a frame at x 8 and 105 wide,
// which ends at 113, 3 pixels past the control's end at 110.
constexpr int HighlightGrowth = 5;
constexpr int CheckBoxMargin = 25;

} // namespace

void AutoSizeCheckBox(QWidget *container) {
  if (!container)
    return;
  const auto buttons = container->findChildren<QAbstractButton *>();
  for (QAbstractButton *b : buttons) {
    const QByteArray cls = plainClassName(b);
    if (cls != "TsCheckBox" && cls != "TsRadioButton")
      continue;
    const int w = QFontMetrics(b->font()).horizontalAdvance(b->text()) + CheckBoxMargin;
    b->resize(w, b->height());
  }
}

void SetNameWidth(QAbstractButton *button, const QString &s) {
  if (!button)
    return;
  const QFontMetrics metrics{QFont()};
  QString text = s;
  // Only a width above the button's shortens the text, so an exact fit is kept; an empty text ends
  // the loop whatever the button's width.
  while (!text.isEmpty() && metrics.horizontalAdvance(text) > button->width())
    text.chop(1);
  button->setText(text);
}

// ---------------------------------------------------------------------------------------------
// Highlight frames

THighlightShape::THighlightShape(QWidget *owner, const QColor &colour)
    : QWidget(owner->parentWidget()), FOwner(owner), FColour(colour) {
  setObjectName(QStringLiteral("HighlightShape"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Freed with the control it frames, like a component it owns.
  connect(owner, &QObject::destroyed, this, [this] { delete this; });
  owner->installEventFilter(this);
  follow();
  lower();
  // A child created under a parent that is already shown stays hidden until show() is called. For
  // a control still hidden, the Show case in eventFilter does this later.
  if (owner->isVisible())
    show();
}

void THighlightShape::follow() {
  setGeometry(FOwner->x() - HighlightBorder, FOwner->y() - HighlightBorder,
              FOwner->width() + HighlightGrowth, FOwner->height() + HighlightGrowth);
}

void THighlightShape::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), FColour);
}

bool THighlightShape::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FOwner) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      follow();
      break;
    case QEvent::Show:
      follow();
      show();
      lower();
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

THighlightShape *HighlightComponent(QWidget *c, TColor colour) {
  if (!c || !c->parentWidget())
    return nullptr;
  return new THighlightShape(c, ColorToQColor(colour)); // owned by c's parent, deleted with c
}

void RemoveHighlightComponents(QWidget *c) {
  if (!c)
    return;
  // Frames sit beside their controls, so the one around c itself is found only from c's parent.
  // That search also meets frames of c's siblings, which the owner test below leaves in place.
  QWidget *scope = c->parentWidget() ? c->parentWidget() : c;
  const auto shapes = scope->findChildren<THighlightShape *>();
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
    THighlightShape *shape = *it;
    QWidget *owner = shape->owner();
    if (shape->Tag() == THighlightShape::HighlightTag &&
        (owner == c || c->isAncestorOf(owner)))
      delete shape;
  }
}

// ---------------------------------------------------------------------------------------------

void DisableUpdate(QWidget *w) {
  if (w)
    w->setUpdatesEnabled(false);
}

// The switch is a flag and not a counter: one call here ends any number of earlier DisableUpdate
// calls on the same widget.
void EnableUpdate(QWidget *w) {
  if (!w)
    return;
  w->setUpdatesEnabled(true);
  if (!w->isVisible())
    return;
  w->update();
  const auto children = w->findChildren<QWidget *>();
  for (QWidget *child : children)
    child->update();
}

QString selectdir(const QString &caption, const QString &startFolder) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder,
                                           QFileDialog::ShowDirsOnly);
}

// ---------------------------------------------------------------------------------------------
// Window positions

namespace {
QByteArray formElementName(const QWidget *form) {
  return QByteArrayLiteral("Form_") + form->objectName().toUtf8();
}
} // namespace

bool IsOnSomeScreen(const QRect &rect) {
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (screens.isEmpty())
    return true;
  for (const QScreen *screen : screens) {
    // Each screen is tested alone. On a screen spanning x 0 to 1919, a window at x 1900 overlaps
    // by 20 pixels and is wide enough; at 1901 it overlaps by 19 and is not.
    const QRect shown = screen->geometry().intersected(rect);
    if (shown.width() >= 20 && shown.height() >= 20)
      return true;
  }
  return false;
}

bool SetFormPosition(QWidget *form, TXMLNode node) {
  if (!form)
    return false;
  const TXMLNode child = FindNode(node, formElementName(form).constData());
  if (!child)
    return false;
  int present = 0;
  QRect place(form->x(), form->y(), form->width(), form->height());
  if (hasAttribute(child, "top")) {
    // moveTop and moveLeft shift the rectangle and keep its size; setTop would change the height
    // instead.
    place.moveTop(getAttributeInteger(child, "top", place.y()));
    ++present;
  }
  if (hasAttribute(child, "left")) {
    place.moveLeft(getAttributeInteger(child, "left", place.x()));
    ++present;
  }
  if (hasAttribute(child, "width")) {
    place.setWidth(getAttributeInteger(child, "width", place.width()));
    ++present;
  }
  if (hasAttribute(child, "height")) {
    place.setHeight(getAttributeInteger(child, "height", place.height()));
    ++present;
  }
  // Tested once all attributes are merged with the present place and before the window is touched,
  // so a refused place leaves it unmoved.
  if (!IsOnSomeScreen(place))
    return false;
  form->move(place.topLeft());
  form->resize(place.size());
  return present == 4;
}

void GetFormPosition(QWidget *form, TXMLNode node) {
  if (form)
    GetFormPosition(form, node, QRect(form->x(), form->y(), form->width(), form->height()));
}

void GetFormPosition(QWidget *form, TXMLNode node, const QRect &place) {
  // Checked before ChildNode, so that a refused place does not create an element.
  if (!form || !IsOnSomeScreen(place))
    return;
  const TXMLNode child = ChildNode(node, formElementName(form).constData());
  setAttributeInteger(child, "top", place.y());
  setAttributeInteger(child, "width", place.width());
  setAttributeInteger(child, "height", place.height());
  setAttributeInteger(child, "left", place.x());
}
