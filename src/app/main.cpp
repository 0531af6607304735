#include "mainwindow/frMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veltrano"));
  TfrmMain mainWindow;
  mainWindow.show();
  return QApplication::exec();
}
