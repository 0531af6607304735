/*
 * Forwards the parent to QPlainTextEdit and changes none of its defaults.
 */
#include "ui/sMemo.h"

TsMemo::TsMemo(QWidget *parent) : QPlainTextEdit(parent) {
}
