#pragma once
// TsSpinEdit: the program's SpinBox. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QSpinBox>

class TsSpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit TsSpinEdit(QWidget *parent = nullptr);
};
