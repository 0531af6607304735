#include "mainwindow/MainApplication.h"

#include "platform/MessageHooks.h"

#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcApplication, "veltrano.application")

TVeltranoApplication::TVeltranoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVeltranoApplication::notify(QObject *receiver, QEvent *event) {
  return DeliverReportingExceptions([&] { return QApplication::notify(receiver, event); });
}

bool DeliverReportingExceptions(const std::function<bool()> &deliver) {
  QString text;
  try {
    return deliver();
  } catch (const std::exception &e) {
    text = QString::fromLocal8Bit(e.what());
  } catch (...) {
    text = QStringLiteral("Unknown error");
  }
  qCWarning(lcApplication).noquote() << "an event handler failed:" << text;
  pErr(text);
  return false;
}
