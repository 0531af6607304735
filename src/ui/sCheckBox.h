#pragma once
// TsCheckBox: the program's CheckBox. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QCheckBox>

class TsCheckBox : public QCheckBox {
  Q_OBJECT
public:
  explicit TsCheckBox(QWidget *parent = nullptr);
  explicit TsCheckBox(const QString &text, QWidget *parent = nullptr);
};
