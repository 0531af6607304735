#pragma once
// TsGroupBox: the program's GroupBox. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QGroupBox>

class TsGroupBox : public QGroupBox {
  Q_OBJECT
public:
  explicit TsGroupBox(QWidget *parent = nullptr);
};
