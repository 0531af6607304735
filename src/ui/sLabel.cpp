#include "ui/sLabel.h"

TsLabel::TsLabel(QWidget *parent) : QLabel(parent) {
  // Captions are plain text: a name holding "<" is shown as typed, never as markup.
  setTextFormat(Qt::PlainText);
}
