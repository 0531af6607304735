/*
 * Builds a column of page buttons and keeps it stacked to the panel's height. No button pointers
 * are stored: the buttons are found again by object name among the panel's children, so the names
 * used for building, reading and layout must agree. The checked decade button is the record of the
 * decade, read when a digit is clicked. Building does not place the buttons; that waits for a
 * resize of the panel or a direct layout call.
 */
#include "ui/ScenePagePanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

const char *const DECADE_CAPTIONS[10] = {"0+", "1+ (S)", "2+ (C)", "3+ (CS)", "4+", "5+", "6+", "7+", "8+", "9+"};

// Lays the column out whenever it changes size.
class TResizeWatch final : public QObject {
public:
  // The panel is the parent, so the watch is deleted with it.
  explicit TResizeWatch(QWidget *panel) : QObject(panel), FPanel(panel) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == FPanel && event->type() == QEvent::Resize)
      LayoutScenePagePanel(FPanel);
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget *FPanel;
};

QAbstractButton *direct(const QWidget *panel, const QString &name) {
  // Deeper widgets are not searched, so a button of the same name inside a nested panel is not
  // taken.
  return panel->findChild<QAbstractButton *>(name, Qt::FindDirectChildrenOnly);
}

}  // namespace

void BuildScenePagePanel(QWidget *panel, TScenePagePanelHandlers handlers) {
  const auto button = [panel](const QString &name, const QString &caption) {
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  auto *decades = new QButtonGroup(panel);
  decades->setExclusive(true);
  for (int d = 0; d < 10; ++d) {
    QPushButton *b = button(QStringLiteral("bt%1x").arg(d), QLatin1String(DECADE_CAPTIONS[d]));
    b->setCheckable(true);
    b->setChecked(d == 0);
    decades->addButton(b, d);
  }
  for (int p = 0; p < 10; ++p) {
    // The tenth button is captioned "10" but named "bt0", because (9 + 1) % 10 is 0.
    QPushButton *b = button(QStringLiteral("bt%1").arg((p + 1) % 10), QString::number(p + 1));
    // With "3+" down, a click on "5" calls digit(4, 3), which ScenePagePanelPage turns into page
    // 34.
    QObject::connect(b, &QPushButton::clicked, panel, [panel, p, digit = handlers.Digit] {
      if (digit)
        digit(p, ScenePagePanelDecade(panel));
    });
  }
  QObject::connect(button(QStringLiteral("btPgUp10"), QStringLiteral("-10")), &QPushButton::clicked, panel,
                   [back = handlers.Back10] {
                     if (back)
                       back();
                   });
  QObject::connect(button(QStringLiteral("btPgDw10"), QStringLiteral("+10")), &QPushButton::clicked, panel,
                   [forward = handlers.Forward10] {
                     if (forward)
                       forward();
                   });
  panel->installEventFilter(new TResizeWatch(panel));
}

int32_t ScenePagePanelDecade(const QWidget *panel) {
  for (int32_t d = 0; d < 10; ++d)
    if (QAbstractButton *b = direct(panel, QStringLiteral("bt%1x").arg(d)); b && b->isChecked())
      return d;
  return 0;
}

void LayoutScenePagePanel(QWidget *panel) {
  // There are 22 buttons; the 23rd share and the remainder of the division form the two gaps. A
  // height of 500 gives h = 21 and gaps of 19, and 22 * 21 + 2 * 19 is 500 again.
  const int h = panel->height() / 23;
  const int spacer = (panel->height() - 22 * h) / 2;
  int top = 0;
  const auto place = [&](const QString &name) {
    if (QAbstractButton *b = direct(panel, name))
      b->setGeometry(0, top, panel->width(), h);
    // The place is used up even when the button is not found, so the others keep their positions.
    top += h;
  };
  for (int d = 0; d < 10; ++d)
    place(QStringLiteral("bt%1x").arg(d));
  top += spacer;
  for (int p = 1; p <= 10; ++p)
    place(QStringLiteral("bt%1").arg(p % 10));
  top += spacer;
  place(QStringLiteral("btPgUp10"));
  place(QStringLiteral("btPgDw10"));
}
