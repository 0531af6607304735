#include "ui/sCheckBox.h"

TsCheckBox::TsCheckBox(QWidget *parent) : QCheckBox(parent) {
}
