#include "wizards/ui/WizardArea.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

#include "wizards/ui/frameWizardByGroup.h"

TWizardArea::TWizardArea(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlWizard"));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  FViewport = new QWidget(this);
  FViewport->setObjectName(QStringLiteral("pnlWizardViewport"));
  FViewport->installEventFilter(this);
  row->addWidget(FViewport, 1);
  FScrollBar = new QScrollBar(Qt::Vertical, this);
  FScrollBar->setObjectName(QStringLiteral("sbWizard"));
  row->addWidget(FScrollBar);
  connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (FView)
      FView->move(0, -value);
  });
  setVisible(false);
}

void TWizardArea::SetView(TfrmWizardByGroup *view) {
  FView = view;
  if (!FView)
    return;
  FView->SetUIScrollBar(FScrollBar);
  FView->installEventFilter(this);
  FView->resize(FViewport->width(), FView->height());
  UpdateScrollBar();
}

void TWizardArea::AttachButton(QAbstractButton *button) {
  if (!button)
    return;
  button->setCheckable(true);
  button->setChecked(isVisible());
  connect(button, &QAbstractButton::toggled, this, [this](bool on) { setVisible(on); });
}

void TWizardArea::UpdateScrollBar() {
  if (!FView)
    return;
  const int range = std::max(0, FView->height() - FViewport->height());
  FScrollBar->setRange(0, range);
  FScrollBar->setPageStep(std::max(1, FViewport->height()));
  FScrollBar->setVisible(range > 0);
  // A shorter view goes back to the top; a longer one stays inside its edges.
  const int top = std::clamp(-FView->y(), 0, range);
  FScrollBar->setValue(top);
  FView->move(0, -top);
}

void TWizardArea::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (FView)
    FView->RefreshUI();
  UpdateScrollBar();
}

void TWizardArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  UpdateScrollBar();
}

bool TWizardArea::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize) {
    if (watched == FViewport && FView)
      FView->resize(FViewport->width(), FView->height());
    else if (watched == FView)
      UpdateScrollBar();
  }
  return QWidget::eventFilter(watched, event);
}
