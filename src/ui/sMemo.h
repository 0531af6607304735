#pragma once
// TsMemo: the program's PlainTextEdit. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QPlainTextEdit>

class TsMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TsMemo(QWidget *parent = nullptr);
};
