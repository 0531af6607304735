#pragma once
// TsLabel: the program's Label. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QLabel>

class TsLabel : public QLabel {
  Q_OBJECT
public:
  explicit TsLabel(QWidget *parent = nullptr);
};
