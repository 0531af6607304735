#pragma once
// TfrmBase: an empty base window. The program creates one (frmBase) right after the main window
// and keeps it for the whole run; windows such as the USB-drive export derive from it.

#include <QDialog>

class TfrmBase : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBase(QWidget *parent = nullptr);
};

extern TfrmBase *frmBase;
