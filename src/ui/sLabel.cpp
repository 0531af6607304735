#include "ui/sLabel.h"

TsLabel::TsLabel(QWidget *parent) : QLabel(parent) {
}
