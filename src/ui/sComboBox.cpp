/*
 * Gives the combo box a touch pop-up that lives as long as the control has the focus. Gaining
 * focus runs EnterNew, which builds one button per item; losing it closes the window again. The
 * event filter on the buttons turns a press with movement into a drag of the whole column, and
 * FOptCanClick carries that fact to OptClick, so the click ending the drag chooses nothing.
 */
#include "ui/sComboBox.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "ui/hackForm.h"
#include "ui/touchOptions.h"

TsComboBox::TsComboBox(QWidget *parent) : QComboBox(parent) {}

// The pop-up is not made as a child of this control, so it has to be closed here.
TsComboBox::~TsComboBox() { DestroyOptionsForm(); }

void TsComboBox::focusInEvent(QFocusEvent *event) {
  QComboBox::focusInEvent(event);
  // Coming back from the combo box's own drop-down list is no new focus.
  if (event->reason() != Qt::PopupFocusReason)
    EnterNew();
}

void TsComboBox::focusOutEvent(QFocusEvent *event) {
  QComboBox::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason)
    DestroyOptionsForm();
}

QList<QToolButton *> TsComboBox::OptButtons() const {
  QList<QToolButton *> buttons;
  if (FOptScroll)
    buttons = FOptScroll->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
  return buttons;
}

void TsComboBox::DestroyOptionsForm() {
  // The pop-up may be closed from inside the click of one of its own buttons: it goes once that
  // click has returned, its panel with it.
  FOptScroll = nullptr;
  CloseTouchHelperWindow(FOptForm);
}

void TsComboBox::EnterNew() {
  // Closes an earlier pop-up first, so the control has at most one in use.
  DestroyOptionsForm();
  if (!touchLevel1Active || count() == 0)
    return;
  QWidget *window = NewTouchHelperWindow();
  FOptForm = window;
  UpdateOptionsForm(window);
  window->show();
}

void TsComboBox::UpdateOptionsForm(QWidget *window) {
  auto *panel = new QWidget(window);
  panel->setObjectName(QStringLiteral("touchItems"));
  panel->setGeometry(0, 0, window->width(), window->height());
  FOptScroll = panel;
  const int h = TouchComboButtonHeight(window->height(), count());
  for (int i = 0; i < count(); ++i) {
    QToolButton *b = NewTouchButton(panel, itemText(i), i == currentIndex() ? 16 : 13, i == currentIndex());
    b->setGeometry(0, h * i + 1, panel->width(), h);
    // The buttons are a snapshot of the items; changes made while the pop-up is open appear at the
    // next focus.
    b->setProperty("touchIndex", i);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this, i] { OptClick(i); });
  }
}

bool TsComboBox::eventFilter(QObject *watched, QEvent *event) {
  // The second test matters when no panel is open: a watched object without a parent would
  // otherwise equal the null pointer.
  if (watched->parent() == FOptScroll.data() && FOptScroll) {
    if (event->type() == QEvent::MouseButtonPress) {
      FOptY = static_cast<QMouseEvent *>(event)->position().toPoint().y();
    } else if (event->type() == QEvent::MouseMove) {
      const auto *me = static_cast<QMouseEvent *>(event);
      if (me->buttons() & Qt::LeftButton) {
        // Positions are relative to the button, which moves along with the pointer. A press at 20
        // dragged to 35 gives 15; once the button has moved by 15 the pointer is at 20 again, so
        // FOptY needs no update.
        const int delta = me->position().toPoint().y() - FOptY;
        MoveButtons(delta);
        if (std::abs(delta) > TOUCH_DRAG_THRESHOLD)
          FOptCanClick = false;
      }
    }
  }
  // The event is passed on, so the button still sees its press and release and can emit clicked.
  return QComboBox::eventFilter(watched, event);
}

void TsComboBox::MoveButtons(int delta) {
  const QList<QToolButton *> buttons = OptButtons();
  if (buttons.isEmpty() || !FOptScroll)
    return;
  // QRect::bottom() is the last row inside, hence the 1 added to get the end of the list.
  if (!TouchComboCanMove(buttons.first()->y(), buttons.last()->geometry().bottom() + 1, FOptScroll->height(), delta))
    return;
  for (QToolButton *b : buttons)
    b->move(b->x(), b->y() + delta);
}

void TsComboBox::OptClick(int index) {
  if (!FOptCanClick) {
    // The press became a drag: the next tap counts.
    FOptCanClick = true;
    return;
  }
  setCurrentIndex(index);
  // setCurrentIndex() does not emit activated or textActivated, which Qt keeps for choices by the
  // user, so both are sent by hand, even when the same item is chosen again.
  emit activated(index);
  emit textActivated(itemText(index));
  // Moving the focus on also closes the pop-up through focusOutEvent; without another control to
  // go to it stays open.
  if (QWidget *next = THackForm::NextControl(parentWidget(), this); next && next != this)
    next->setFocus(Qt::TabFocusReason);
}
