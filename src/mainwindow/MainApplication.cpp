/*
 * Guards Qt's event delivery, so that an exception from a handler ends only that event: notify
 * passes the delivery to DeliverReportingExceptions, which logs the failure, tells the operator
 * and returns false.
 */
#include "mainwindow/MainApplication.h"

#include "platform/MessageHooks.h"
#include "ui/ReadErrorText.h"
#include "ui/language.h"

#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcApplication, "veltrano.application")

TVeltranoApplication::TVeltranoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVeltranoApplication::notify(QObject *receiver, QEvent *event) {
  return DeliverReportingExceptions([&] { return QApplication::notify(receiver, event); });
}

bool DeliverReportingExceptions(const std::function<bool()> &deliver) {
  QString text, told;
  try {
    return deliver();
  } catch (const std::exception &e) {
    text = QString::fromLocal8Bit(e.what());
    told = ReadErrorText(e);
  } catch (...) {
    text = QStringLiteral("unknown error");
    told = lErrUnknown;
  }
  // The log keeps the English; the operator reads the refusals the desk knows in the language.
  qCWarning(lcApplication).noquote() << "an event handler failed:" << text;
  // Shown after the catch blocks have ended, from text copied out of the exception, which no
  // longer exists by then.
  pErr(told);
  return false;
}
