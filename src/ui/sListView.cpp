/*
 * Shows a tree widget as a flat list with extended selection and can hand left presses to the base
 * class with a forced modifier.
 */
#include "ui/sListView.h"

#include <QMouseEvent>

TsListView::TsListView(QWidget *parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TsListView::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && (FForceKeyCtrl || FForceKeyShift)) {
    // The forced key replaces the real modifiers; Shift wins when both are set.
    const Qt::KeyboardModifiers forced = FForceKeyShift ? Qt::ShiftModifier : Qt::ControlModifier;
    QMouseEvent replaced(event->type(), event->position(), event->scenePosition(),
                         event->globalPosition(), event->button(), event->buttons(), forced,
                         event->pointingDevice());
    QTreeWidget::mousePressEvent(&replaced);
    // The base class answered on the copy; the original must carry that answer, since Qt reads it
    // to decide whether the parent gets the press.
    event->setAccepted(replaced.isAccepted());
    return;
  }
  QTreeWidget::mousePressEvent(event);
}
