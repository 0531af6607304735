/*
 * Forwards the parent to QGroupBox and changes none of its defaults.
 */
#include "ui/sGroupBox.h"

TsGroupBox::TsGroupBox(QWidget *parent) : QGroupBox(parent) {
}
