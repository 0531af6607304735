#pragma once
#include <QMainWindow>

// The desk's main window.
class TfrmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget *parent = nullptr);
};
