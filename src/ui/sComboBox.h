#pragma once
// TsComboBox: the program's ComboBox. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QComboBox>

class TsComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TsComboBox(QWidget *parent = nullptr);
};
