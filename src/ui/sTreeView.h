#pragma once
// TsTreeView: the program's TreeWidget. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QTreeWidget>

class TsTreeView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TsTreeView(QWidget *parent = nullptr);
};
