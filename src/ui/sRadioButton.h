#pragma once
// TsRadioButton: the program's RadioButton. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.

#include <QRadioButton>

class TsRadioButton : public QRadioButton {
  Q_OBJECT
public:
  explicit TsRadioButton(QWidget *parent = nullptr);
  explicit TsRadioButton(const QString &text, QWidget *parent = nullptr);
};
