#include "mainwindow/frMain.h"

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Veltrano"));
  resize(1024, 700);
}
