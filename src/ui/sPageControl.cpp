#include "ui/sPageControl.h"

TsPageControl::TsPageControl(QWidget *parent) : QTabWidget(parent) {
}
