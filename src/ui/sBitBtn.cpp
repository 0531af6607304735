/*
 * Paints a push button whose caption can wrap beside its icon, and marks a selected button with a
 * separate QFrame behind it. The frame is a sibling of the button, not a child, because a child
 * would be clipped at the button's edges. The code here therefore has to move, stack, hide and
 * delete it together with the button. SetSelected makes it on first use, and moveEvent keeps it in
 * place.
 */
#include "ui/sBitBtn.h"

#include "ui/sSpeedButton.h"

#include <QFrame>
#include <QStyleOptionButton>
#include <QStylePainter>

TsBitBtn::TsBitBtn(QWidget *parent) : QPushButton(parent) {}

TsBitBtn::TsBitBtn(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

// The shared parent may have deleted the frame already; the QPointer is null then, and deleting
// null does nothing.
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
  // The FSelected test keeps a frame left from an earlier selection hidden when an unselected
  // button is shown again.
  if (FShape)
    FShape->setVisible(value && FSelected);
}

void TsBitBtn::UpdateShapePosition() {
  if (!FShape)
    return;
  // A button at (10, 20) sized 80 by 30 gets a frame at (7, 17) sized 86 by 36.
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
  // Keeps the count within 1 to 4, then cuts the icon again from the stored glyph, so glyph and
  // count can be set in either order.
  FNumGlyphs = n < 1 ? 1 : (n > 4 ? 4 : n);
  ShowFirstGlyphCell(this, FGlyph, FNumGlyphs);
}

void TsBitBtn::paintEvent(QPaintEvent *) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  if (caption.isEmpty()) {
    painter.drawControl(QStyle::CE_PushButton, option);
    return;
  }
  // With a caption the style draws only the bevel; icon and text are placed by hand so that the
  // text can wrap.
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (!option.icon.isNull()) {
    // The glyph at the left, the caption in the rest.
    const QSize size = option.iconSize;
    const QRect iconRect(area.left() + 2, area.top() + (area.height() - size.height()) / 2,
                         size.width(), size.height());
    option.icon.paint(&painter, iconRect, Qt::AlignCenter,
                      isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // QRect::right() is the last pixel inside, so an icon at 6 that is 16 wide ends at 21 and the
    // caption area starts at 25.
    area.setLeft(iconRect.right() + 4);
  }
  int flags = Qt::AlignCenter | Qt::TextWordWrap;
  flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                             : Qt::TextHideMnemonic;
  painter.drawItemText(area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}
