/*
 * A QFrame that starts as a sunken box, so its border shows without further setup.
 */
#include "ui/sBevel.h"

TsBevel::TsBevel(QWidget *parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Sunken);
}
