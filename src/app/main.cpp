#include "mainwindow/frMain.h"
#include "ui/frMessageDialog.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  // Errors, notices and questions of every subsystem show the program's message window.
  InstallMessageDialogs();
  TfrmMain mainWindow;
  mainWindow.show();
  return QApplication::exec();
}
