#pragma once
// TsSplitter: the program's Splitter. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QSplitter>

class TsSplitter : public QSplitter {
  Q_OBJECT
public:
  explicit TsSplitter(QWidget *parent = nullptr);
};
