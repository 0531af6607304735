#pragma once
// TfrmWait: a bare "please wait" window that callers label, show, paint and free around a long
// task.

#include <QDialog>

class TsLabel;

class TfrmWait : public QDialog {
  Q_OBJECT
public:
  explicit TfrmWait(QWidget *parent = nullptr);
  TsLabel *lbWait;
};
