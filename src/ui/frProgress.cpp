/*
 * Builds a small fixed-size window that stays on top, its bar running from 0 to 100 until the
 * caller sets another maximum.
 */
#include "ui/frProgress.h"

#include "ui/DialogRoutines.h"
#include "ui/sLabel.h"

#include <QCoreApplication>
#include <QProgressBar>

TfrmProgress::TfrmProgress(QWidget *parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(400, 80);
  lbDesc = new TsLabel(this);
  lbDesc->setGeometry(12, 10, 376, 20);
  progress = new QProgressBar(this);
  progress->setGeometry(12, 40, 376, 22);
  progress->setRange(0, 100);
  progress->setValue(0);
  progress->setTextVisible(false);
  RegisterDialogRoutines(this);
}

void TfrmProgress::MoveNext(const QString &description) {
  lbDesc->setText(description);
  progress->setValue(progress->value() + 1);
  // Painted at once, as the running task holds up the event loop; processEvents then runs pending
  // handlers before MoveNext returns.
  repaint();
  QCoreApplication::processEvents();
}
