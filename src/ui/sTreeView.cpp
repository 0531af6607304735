/*
 * Passes the parent on to QTreeWidget and changes nothing else.
 */
#include "ui/sTreeView.h"

TsTreeView::TsTreeView(QWidget *parent) : QTreeWidget(parent) {
}
