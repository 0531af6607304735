/*
 * Forwards text and parent to QCheckBox and changes none of its defaults.
 */
#include "ui/sCheckBox.h"

TsCheckBox::TsCheckBox(QWidget *parent) : QCheckBox(parent) {
}

TsCheckBox::TsCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {
}
