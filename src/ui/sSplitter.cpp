/*
 * Passes the parent on to QSplitter and changes nothing else.
 */
#include "ui/sSplitter.h"

TsSplitter::TsSplitter(QWidget *parent) : QSplitter(parent) {
}
