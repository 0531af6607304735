/*
 * Forwards the parent to QScrollArea and changes none of its defaults.
 */
#include "ui/sScrollBox.h"

TsScrollBox::TsScrollBox(QWidget *parent) : QScrollArea(parent) {
}
