/*
 * Cuts the first cell out of a glyph strip and shows it as a button's icon at its own size, again
 * after each change of glyph or count.
 */
#include "ui/sSpeedButton.h"

#include <QIcon>

void ShowFirstGlyphCell(QAbstractButton *button, const QPixmap &glyph, int cells) {
  if (glyph.isNull()) {
    button->setIcon(QIcon());
    return;
  }
  // A strip 64 wide with 4 cells gives 16; a count below 1 is taken as 1, which avoids a division
  // by zero.
  const int cellWidth = glyph.width() / (cells < 1 ? 1 : cells);
  button->setIcon(QIcon(glyph.copy(0, 0, cellWidth, glyph.height())));
  button->setIconSize(QSize(cellWidth, glyph.height()));
}

TsSpeedButton::TsSpeedButton(QWidget *parent) : QToolButton(parent) { setAutoRaise(true); }

void TsSpeedButton::SetGlyph(const QPixmap &glyph) {
  FGlyph = glyph;
  ShowFirstGlyphCell(this, FGlyph, FNumGlyphs);
}

void TsSpeedButton::SetNumGlyphs(int n) {
  FNumGlyphs = n < 1 ? 1 : (n > 4 ? 4 : n);
  ShowFirstGlyphCell(this, FGlyph, FNumGlyphs);
}
