#pragma once
// TsButton: the program's PushButton. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QPushButton>

class TsButton : public QPushButton {
  Q_OBJECT
public:
  explicit TsButton(QWidget *parent = nullptr);
};
