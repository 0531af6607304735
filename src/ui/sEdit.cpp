/*
 * Forwards the parent to QLineEdit and changes none of its defaults.
 */
#include "ui/sEdit.h"

TsEdit::TsEdit(QWidget *parent) : QLineEdit(parent) {
}
