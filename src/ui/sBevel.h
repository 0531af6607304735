#pragma once
// TsBevel: the program's Frame. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QFrame>

class TsBevel : public QFrame {
  Q_OBJECT
public:
  explicit TsBevel(QWidget *parent = nullptr);
};
