#include "ui/sRadioButton.h"

TsRadioButton::TsRadioButton(QWidget *parent) : QRadioButton(parent) {
}
