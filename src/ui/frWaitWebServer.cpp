/*
 * Keeps one parentless wait window, created by the first show and reused after each hide.
 */
#include "ui/frWaitWebServer.h"

#include "ui/sLabel.h"
#include "ui/language.h"

#include <QApplication>
#include <QVBoxLayout>

// Turns null when the window is destroyed, so both functions can test it at any time.
QPointer<TfrmWaitWebServer> waitweb;

TfrmWaitWebServer::TfrmWaitWebServer(QWidget *parent) : QDialog(parent) {
  setWindowFlags(Qt::Tool);
  lbWait = new TsLabel(this);
  lbWait->setAlignment(Qt::AlignCenter);
  QFont f = lbWait->font();
  f.setBold(true);
  lbWait->setFont(f);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lbWait);
  lbWait->setText(lWaitWebServer);
  setWindowTitle(lWaitWebServer);
  resize(360, 80);
}

void pShowWaitWEB() {
  if (!waitweb) {
    waitweb = new TfrmWaitWebServer(); // lives for the rest of the run
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, waitweb.data(), &QObject::deleteLater);
  }
  waitweb->show();
  // Paints immediately, without waiting for the event loop to deliver a paint event.
  waitweb->repaint();
}

void pHideWaitWEB() {
  if (waitweb)
    waitweb->hide();
}
