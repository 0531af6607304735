#pragma once
// TsScrollBox: the program's ScrollArea. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QScrollArea>

class TsScrollBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TsScrollBox(QWidget *parent = nullptr);
};
