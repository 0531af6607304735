#include "ui/sSpinEdit.h"

TsSpinEdit::TsSpinEdit(QWidget *parent) : QSpinBox(parent) {
}
