#pragma once
// TsScrollBar: the program's ScrollBar. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QScrollBar>

class TsScrollBar : public QScrollBar {
  Q_OBJECT
public:
  explicit TsScrollBar(QWidget *parent = nullptr);
};
