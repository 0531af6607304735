/*
 * Gives the base window its size, position and pixel-sized font.
 */
#include "ui/frBase.h"

TfrmBase *frmBase = nullptr;

TfrmBase::TfrmBase(QWidget *parent) : QDialog(parent) {
  resize(635, 299);
  move(0, 0);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  setFont(f);
}
