/*
 * Forwards the parent to QPushButton and changes none of its defaults.
 */
#include "ui/sButton.h"

TsButton::TsButton(QWidget *parent) : QPushButton(parent) {
}
