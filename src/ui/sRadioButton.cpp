/*
 * Forwards text and parent to QRadioButton and changes none of its defaults.
 */
#include "ui/sRadioButton.h"

TsRadioButton::TsRadioButton(QWidget *parent) : QRadioButton(parent) {
}

TsRadioButton::TsRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent) {
}
