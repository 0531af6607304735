#include "mainwindow/frIntro.h"

#include "model/DMXPublic.h"
#include "ui/sLabel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

TfrmIntro::TfrmIntro(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmIntro"));
  setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
  setFixedSize(420, 180);
  auto *layout = new QVBoxLayout(this);
  lbProgram = new TsLabel(this);
  lbProgram->setText(QStringLiteral("Veltrano"));
  lbProgram->setAlignment(Qt::AlignCenter);
  QFont f = lbProgram->font();
  f.setPointSize(f.pointSize() * 2);
  f.setBold(true);
  lbProgram->setFont(f);
  lbVersion = new TsLabel(this);
  lbVersion->setText(wpVersion);
  lbVersion->setAlignment(Qt::AlignCenter);
  lbVersionDate = new TsLabel(this);
  lbVersionDate->setText(wpVersionDate);
  lbVersionDate->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(lbProgram);
  layout->addWidget(lbVersion);
  layout->addWidget(lbVersionDate);
  layout->addStretch();
}

void TfrmIntro::ShowNow() {
  show();
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmIntro::mousePressEvent(QMouseEvent *event) {
  // The intro at start is closed by the program; only the modal About window takes the click.
  if (isModal()) {
    event->accept();
    reject();
    return;
  }
  QDialog::mousePressEvent(event);
}
