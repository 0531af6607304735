/*
 * Forwards the parent to QListWidget and changes none of its defaults.
 */
#include "ui/sListBox.h"

TsListBox::TsListBox(QWidget *parent) : QListWidget(parent) {
}
