/*
 * Forwards the parent to QScrollBar and changes none of its defaults.
 */
#include "ui/sScrollBar.h"

TsScrollBar::TsScrollBar(QWidget *parent) : QScrollBar(parent) {
}
