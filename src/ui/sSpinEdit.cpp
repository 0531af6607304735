/*
 * Gives the spin box a touch pop-up with a number pad, minus and plus keys and a column of ready
 * values. Gaining focus builds it in touch mode, and losing focus closes it, so the actions that
 * finish an entry simply move the focus on. Pad keys collect their digits in FTouchValue, and the
 * value is set again after each of them. The wheel is handled here too, in single steps.
 */
#include "ui/language.h"
#include "ui/TextOr.h"
#include "ui/sSpinEdit.h"

#include <QFocusEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QWheelEvent>

#include "ui/hackForm.h"
#include "ui/touchOptions.h"

TsSpinEdit::TsSpinEdit(QWidget *parent) : QSpinBox(parent) {}

// The pop-up is not made as a child of this control, so it has to be closed here.
TsSpinEdit::~TsSpinEdit() { DestroyOptionsForm(); }

QScrollArea *TsSpinEdit::ValuesColumn() const { return qobject_cast<QScrollArea *>(FValues.data()); }

void TsSpinEdit::focusInEvent(QFocusEvent *event) {
  QSpinBox::focusInEvent(event);
  EnterNew();
}

void TsSpinEdit::focusOutEvent(QFocusEvent *event) {
  // Before the platform's own fix-up puts the last value back into an erased text.
  if (cleanText().trimmed().isEmpty())
    setValue(minimum());
  QSpinBox::focusOutEvent(event);
  ExitNew();
}

void TsSpinEdit::wheelEvent(QWheelEvent *event) {
  // Only the sign counts, so a turn of 240 moves one step, the same as 120; setValue() keeps the
  // result within the range.
  const int dy = event->angleDelta().y();
  if (dy > 0)
    setValue(value() + singleStep());
  else if (dy < 0)
    setValue(value() - singleStep());
  // Accepted even when nothing changed, so the event does not go on to scroll a parent.
  event->accept();
}

void TsSpinEdit::DestroyOptionsForm() {
  CloseTouchHelperWindow(FOptForm);
}

void TsSpinEdit::EnterNew() {
  // Closes an earlier pop-up first, so the control has at most one in use.
  DestroyOptionsForm();
  if (!touchLevel1Active)
    return;
  QWidget *window = NewTouchHelperWindow();
  FOptForm = window;
  UpdateOptionsForm(window);
  window->show();
}

void TsSpinEdit::ExitNew() { DestroyOptionsForm(); }

void TsSpinEdit::UpdateOptionsForm(QWidget *window) {
  // Typing starts afresh with each pop-up: on a value of 25 the key 7 gives the text "7", not
  // "257".
  FTouchValue.clear();
  auto *panel = new QWidget(window);
  panel->setGeometry(0, 0, window->width(), window->height());
  struct PadKey {
    int tag;
    const char *key;
    int left, top, height;
  };
  // Tags from 0 up are digits, and the negative ones are the commands handled in OptNumberClick.
  // Columns are 85 apart and keys 84 wide, which leaves a gap of one pixel.
  static const PadKey keys[] = {
      {7, "7", 0, 0, 49},     {8, "8", 85, 0, 49},      {9, "9", 170, 0, 49},
      {4, "4", 0, 50, 49},    {5, "5", 85, 50, 49},     {6, "6", 170, 50, 49},
      {1, "1", 0, 100, 49},   {2, "2", 85, 100, 49},    {3, "3", 170, 100, 49},
      {0, "0", 0, 150, 50},   {-1, "Back", 85, 150, 50}, {-2, "Enter", 170, 150, 50},
  };
  for (const PadKey &k : keys) {
    // The digits read the same everywhere; the two command keys take the language's words.
    const QString caption = k.tag == -1   ? TextOr(lTouchKeyBack, "Back")
                            : k.tag == -2 ? TextOr(lTouchKeyEnter, "Enter")
                                          : QLatin1String(k.key);
    QToolButton *b = NewTouchButton(panel, caption, 13);
    // The name comes from the table's key, not the caption, so it is the same in every language.
    b->setObjectName(QStringLiteral("touchPad") + QLatin1String(k.key));
    b->setGeometry(k.left, k.top, 84, k.height);
    const int tag = k.tag;
    connect(b, &QToolButton::clicked, this, [this, tag] { OptNumberClick(tag); });
  }
  QToolButton *down = NewTouchButton(panel, QStringLiteral("-"), 16);
  down->setObjectName(QStringLiteral("touchDown"));
  down->setGeometry(42, 275, 84, 40);
  connect(down, &QToolButton::clicked, this, [this] { DownClick(); });
  QToolButton *up = NewTouchButton(panel, QStringLiteral("+"), 16);
  up->setObjectName(QStringLiteral("touchUp"));
  up->setGeometry(127, 275, 84, 40);
  connect(up, &QToolButton::clicked, this, [this] { UpClick(); });
  // The ready values in a column that scrolls, so that the last ones stay reachable on the
  // monitor instead of running past its bottom.
  const QList<int> values = TouchSpinValues(minimum(), maximum(), window->height());
  auto *column = new QScrollArea(panel);
  column->setObjectName(QStringLiteral("touchValues"));
  column->setFrameShape(QFrame::NoFrame);
  // If the column took the focus, the spin box would get focusOutEvent and close this pop-up
  // during the tap.
  column->setFocusPolicy(Qt::NoFocus);
  column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The lower bound of 0 covers a window shorter than the space above the column.
  column->setGeometry(0, TOUCH_SPIN_VALUES_TOP, window->width(), std::max(0, window->height() - TOUCH_SPIN_VALUES_TOP));
  auto *content = new QWidget;
  // No layout sizes the content, so its height is set from the number of values; the scroll range
  // follows from it.
  content->resize(window->width(), static_cast<int>(values.size()) * TOUCH_SPIN_VALUE_PITCH);
  for (qsizetype i = 0; i < values.size(); ++i) {
    const int v = values[i];
    QToolButton *b = NewTouchButton(content, QString::number(v), 13);
    b->setGeometry(0, static_cast<int>(i) * TOUCH_SPIN_VALUE_PITCH, 250, 40);
    connect(b, &QToolButton::clicked, this, [this, v] { OptValuesClick(v); });
  }
  // The content was made without a parent; setWidget() hands it to the scroll area, which deletes
  // it.
  column->setWidget(content);
  FValues = column;
}

void TsSpinEdit::OptNumberClick(int tag) {
  // Enter has nothing left to store, since each earlier key already set the value; it only moves
  // on.
  if (tag == -2) {
    focusNext();
    return;
  }
  // The digits are kept as text, apart from the value, because setValue() clamps. With a minimum
  // of 10 a first 2 is out of range, yet a following 5 still makes "25".
  FTouchValue = tag == -1 ? TouchBack(FTouchValue) : FTouchValue + QString::number(tag);
  setValue(TouchTypedValue(FTouchValue, minimum()));
}

void TsSpinEdit::OptValuesClick(int v) {
  // Also kept as typed text: if the pop-up stays open after 40 is chosen, a following 5 makes
  // "405".
  FTouchValue = QString::number(v);
  setValue(v);
  // Moving the focus is what closes the pop-up, through focusOutEvent.
  focusNext();
}

void TsSpinEdit::focusNext() {
  // The only tab stop of its container keeps the focus, and its pop-up stays open.
  if (QWidget *next = THackForm::NextControl(parentWidget(), this); next && next != this)
    next->setFocus(Qt::TabFocusReason);
}
