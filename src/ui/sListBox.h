#pragma once
// TsListBox: the program's ListWidget. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QListWidget>

class TsListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TsListBox(QWidget *parent = nullptr);
};
