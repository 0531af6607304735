/*
 * Passes the parent on to QTabBar and changes nothing else.
 */
#include "ui/sTabControl.h"

TsTabControl::TsTabControl(QWidget *parent) : QTabBar(parent) {
}
