#pragma once
// The program's application object. An exception that reaches the event loop from a handler is
// shown to the operator with pErr and its message, and the program goes on: one failing click
// never ends a show.

#include <QApplication>
#include <functional>

class TVeltranoApplication : public QApplication {
public:
  TVeltranoApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

// Runs the delivery; an exception is shown with pErr and counts as not handled.
bool DeliverReportingExceptions(const std::function<bool()> &deliver);
