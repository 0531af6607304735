#include "ui/sBitBtn.h"

#include "ui/sSpeedButton.h"

#include <QFrame>

TsBitBtn::TsBitBtn(QWidget *parent) : QPushButton(parent) {}

TsBitBtn::~TsBitBtn() { delete FShape; }

void TsBitBtn::SetSelected(bool value) {
  FSelected = value;
  if (value) {
    if (!FShape) {
      FShape = new QFrame(parentWidget()); // owned by this button, see the destructor
      FShape->setFrameShape(QFrame::Box);
      FShape->setLineWidth(1);
      FShape->setAutoFillBackground(true);
      QPalette p = FShape->palette();
      p.setColor(QPalette::Window, QColor(0x00FF00));
      p.setColor(QPalette::WindowText, Qt::black);
      FShape->setPalette(p);
    }
    FShape->setVisible(FVisibleButtonAndSelection);
    UpdateShapePosition();
  } else if (FShape) {
    FShape->hide();
  }
}

void TsBitBtn::SetVisibleButtonAndSelection(bool value) {
  FVisibleButtonAndSelection = value;
  setVisible(value);
  if (FShape)
    FShape->setVisible(value && FSelected);
}

void TsBitBtn::UpdateShapePosition() {
  if (!FShape)
    return;
  FShape->setGeometry(x() - 3, y() - 3, width() + 6, height() + 6);
  FShape->stackUnder(this);
}

void TsBitBtn::moveEvent(QMoveEvent *event) {
  QPushButton::moveEvent(event);
  UpdateShapePosition();
}

void TsBitBtn::SetGlyph(const QPixmap &glyph) {
  FGlyph = glyph;
  ShowFirstGlyphCell(this, FGlyph, FNumGlyphs);
}

void TsBitBtn::SetNumGlyphs(int n) {
  FNumGlyphs = n < 1 ? 1 : (n > 4 ? 4 : n);
  ShowFirstGlyphCell(this, FGlyph, FNumGlyphs);
}
