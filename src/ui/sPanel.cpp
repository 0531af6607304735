/*
 * A styled frame that fills its own background, which widgets do not do by default.
 */
#include "ui/sPanel.h"

TsPanel::TsPanel(QWidget *parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
}
