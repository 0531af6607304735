#include "mainwindow/frIntro.h"

#include "model/DMXPublic.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sLabel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QMouseEvent>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#ifndef VELTRANO_BUILD
#define VELTRANO_BUILD ""
#endif

namespace {

// How long the start waits for the window system to show the intro before it goes on.
constexpr int kShowWaitMs = 500;

// The counts read in English whatever the language of the interface.
QString introChannelText(const char *text, int channels, int universes) {
  return FillPlaceholders(QLatin1String(text), QString::number(channels), QString::number(universes));
}

}  // namespace

TfrmIntro::TfrmIntro(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmIntro"));
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(460, 240);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);

  // The grey frame covers the window; the labels lie on it.
  shpFrame = new QFrame(this);
  shpFrame->setObjectName(QStringLiteral("shpFrame"));
  shpFrame->setGeometry(rect());
  shpFrame->setStyleSheet(QStringLiteral("QFrame#shpFrame { border: 2px solid rgb(128,128,128); }"));
  shpFrame->installEventFilter(this);

  auto *layout = new QVBoxLayout(shpFrame);
  layout->setContentsMargins(16, 12, 16, 12);
  const auto label = [&](const char *name, const QString &text, int pointScale, bool bold) {
    auto *l = new TsLabel(shpFrame);
    l->setObjectName(QLatin1String(name));
    l->setText(text);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(std::max(1, l->font().pointSize() * pointScale / 2));
    f.setBold(bold);
    l->setFont(f);
    l->installEventFilter(this);
    layout->addWidget(l);
    return l;
  };
  lbProduct = label("lbProduct", QStringLiteral("Veltrano"), 4, true);
  lbMaker = label("lbMaker", QStringLiteral("Lighting desk for Art-Net and KiNET"), 2, false);
  layout->addStretch(1);
  lbProgram = label("lbProgram", wpVersion, 2, true);
  lbDate = label("lbDate", QStringLiteral("Date: ") + wpVersionDate + QStringLiteral(" Build: ") + BuildText(), 2,
                 false);
  lbChannel = label("lbChannel", introChannelText("DMX channels: %1 (%2 universes)", 24576, 48), 2, false);
  lbChannelLED =
      label("lbChannelLED", introChannelText("DMX channels for LED: %1 (%2 universes)", 262144, 512), 2, false);
  lbChannelInput =
      label("lbChannelInput", introChannelText("Input DMX channels: %1 (%2 universes)", 8192, 16), 2, false);
}

QString TfrmIntro::BuildText() { return QStringLiteral(VELTRANO_BUILD); }

void TfrmIntro::ShowNow() {
  show();
  // The window paints itself as soon as the window system shows it (its first expose), which a
  // window manager does a moment after it is asked to: what is painted before is lost. It is
  // given up to half a second, with only events other than the operator's input running.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!isVisible() || !windowHandle() || windowHandle()->isExposed() || waited.elapsed() >= kShowWaitMs)
      break;
    QThread::msleep(5);
  }
}

void TfrmIntro::About() {
  // As the About window it is a dialog with a frame to close it by, not the frameless intro of
  // the start.
  setWindowFlags(Qt::Dialog);
  exec();
}

void TfrmIntro::showEvent(QShowEvent *event) {
  // Labels of tag 1 would be dark grey; this window's labels are all white.
  for (TsLabel *l : findChildren<TsLabel *>()) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, l->property("Tag").toInt() == 1 ? QColor(46, 46, 46) : QColor(Qt::white));
    l->setPalette(p);
  }
  QDialog::showEvent(event);
}

void TfrmIntro::mousePressEvent(QMouseEvent *event) {
  // The intro at start is closed by the program; only the modal About window takes the click.
  if (isModal()) {
    event->accept();
    accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

bool TfrmIntro::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress && isModal()) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
