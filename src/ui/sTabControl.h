#pragma once
// TsTabControl: the program's TabBar. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QTabBar>

class TsTabControl : public QTabBar {
  Q_OBJECT
public:
  explicit TsTabControl(QWidget *parent = nullptr);
};
