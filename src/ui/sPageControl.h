#pragma once
// TsPageControl: the program's TabWidget. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QTabWidget>

class TsPageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit TsPageControl(QWidget *parent = nullptr);
};
