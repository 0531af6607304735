#include "ui/sDialogs.h"

TsOpenDialog::TsOpenDialog(QWidget *parent) : QFileDialog(parent) {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
}

TsSaveDialog::TsSaveDialog(QWidget *parent) : QFileDialog(parent) {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
}

TsOpenPictureDialog::TsOpenPictureDialog(QWidget *parent) : QFileDialog(parent) {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp)"));
}
