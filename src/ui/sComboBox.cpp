#include "ui/sComboBox.h"

TsComboBox::TsComboBox(QWidget *parent) : QComboBox(parent) {
}
