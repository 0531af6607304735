#pragma once
// TsEdit: the program's LineEdit. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QLineEdit>

class TsEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TsEdit(QWidget *parent = nullptr);
};
