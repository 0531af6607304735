#include "wizards/ui/WizardArea.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QVBoxLayout>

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

void TWizardArea::AttachButton(QAbstractButton *button) {
  if (!button)
    return;
  button->setCheckable(true);
  button->setChecked(isVisible());
  connect(button, &QAbstractButton::toggled, this, [this](bool on) { setVisible(on); });
}

void TWizardArea::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (FPanel)
    FPanel->RefreshUI();
}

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
