#include "wizards/ui/WizardArea.h"

#include <QAbstractButton>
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
