/*
 * Swaps the wizard panel into the main window's column layout and back out again. PlaceInstead
 * runs once the layout exists and records what is replaced and the width limits of the columns
 * that stay; ShowInPlace then uses those records in both directions. A resize of the layout's
 * parent releases the held widths early, and becoming visible refreshes the panel.
 */
#include "wizards/ui/WizardArea.h"

#include <QBoxLayout>
#include <QScrollBar>
#include <QResizeEvent>

#include "wizards/ui/frameWizardMain.h"

TWizardArea::TWizardArea(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlWizard"));
  auto *col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  setVisible(false);
}

void TWizardArea::SetPanel(TfrmWizardMain *panel) {
  FPanel = panel;
  if (!FPanel)
    return;
  FPanel->setParent(this);
  layout()->addWidget(FPanel);
}

TfrmWizardByGroup *TWizardArea::View() const { return FPanel ? FPanel->frameWizardByGroup : nullptr; }

void TWizardArea::PlaceInstead(QBoxLayout &columns, QWidget &first, const std::vector<QWidget *> &others,
                               const std::vector<QWidget *> &kept) {
  const int at = columns.indexOf(&first);
  int stretch = at >= 0 ? columns.stretch(at) : 0;
  // The stretch factors add up: a first panel with 3 and another with 1 give the area 4, so it
  // takes the same share of the width.
  FReplaced = {&first};
  for (QWidget *panel : others) {
    if (const int i = columns.indexOf(panel); i >= 0)
      stretch += columns.stretch(i);
    FReplaced.emplace_back(panel);
  }
  // The limits are recorded before any width is fixed, because setFixedWidth overwrites both the
  // minimum and the maximum.
  FKept.clear();
  for (QWidget *column : kept)
    FKept.push_back({column, column->minimumWidth(), column->maximumWidth()});
  setParent(columns.parentWidget());
  // Hidden explicitly, so that showing the parent does not bring the area up with it.
  setVisible(false);
  columns.insertWidget(at + 1, this, stretch);
  FColumns = &columns;
  if (QWidget *holder = columns.parentWidget())
    holder->installEventFilter(this);
}

void TWizardArea::ShowInPlace(bool shown) {
  // The kept columns are held at the widths they have now, before anything moves.
  keepWidths(shown);
  for (const QPointer<QWidget> &panel : FReplaced)
    if (panel)
      panel->setVisible(!shown);
  setVisible(shown);
}

void TWizardArea::keepWidths(bool keep) {
  for (const TKeptColumn &kept : FKept) {
    // A column not laid out yet has no width of its own to keep.
    if (!kept.Column || (keep && !kept.Column->isVisible()))
      continue;
    // Once released by a resize, the widths stay free until ShowInPlace(true) fixes them again.
    if (keep) {
      kept.Column->setFixedWidth(kept.Column->width());
    } else {
      kept.Column->setMinimumWidth(kept.MinimumWidth);
      kept.Column->setMaximumWidth(kept.MaximumWidth);
    }
  }
}

bool TWizardArea::eventFilter(QObject *watched, QEvent *event) {
  // A window made wider or narrower while the area shows shares the new width by the columns'
  // stretch again, as it does without the area.
  if (event->type() == QEvent::Resize && FColumns && watched == FColumns->parentWidget() && ShownInPlace()) {
    const auto *resize = static_cast<QResizeEvent *>(event);
    if (resize->size().width() != resize->oldSize().width())
      keepWidths(false);
  }
  return QWidget::eventFilter(watched, event);
}

void TWizardArea::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (FPanel)
    FPanel->RefreshUI();
}

// With a parent 300 high and a view 1000 high at -100, a deltaY of 50 moves the view to -150 and
// the bar to 150. A deltaY of -150 would put the top at 50, so it becomes 0.
void WizardViewScrollBy(QWidget &view, QScrollBar *bar, int &deltaY) {
  const int parentHeight = view.parentWidget() ? view.parentWidget()->height() : view.height();
  const int newTop = view.y() > 0 ? 0 : view.y() - deltaY;
  if (newTop > 0 || newTop < parentHeight - view.height()) {
    deltaY = 0;
  } else {
    view.move(view.x(), newTop);
  }
  if (bar && bar->isVisible()) {
    bar->setUpdatesEnabled(false);
    bar->setValue(-view.y());
    bar->setUpdatesEnabled(true);
    bar->update();
  }
}
