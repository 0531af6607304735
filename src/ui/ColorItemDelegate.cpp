/*
 * Paints a list row in two passes: the style draws background and selection, then DrawColorItem
 * lays the swatch and caption on top. Painting and sizeHint both go through ColorItemCaption, so
 * the width is measured on the text that is shown.
 */
#include "ui/ColorItemDelegate.h"

#include <QApplication>
#include <QPainter>

#include "model/DMXColors.h"
#include "ui/TextOr.h"
#include "ui/language.h"

QString ColorItemCaption(const QString &entry) {
  if (!entry.contains(u'*'))
    return entry;
  return QString(entry).remove(u'*') + QStringLiteral(" - [") + TextOr(lStrobe, "strobe") + u']';
}

void DrawColorItem(QPainter &painter, const QRect &rect, const QString &entry, const QColor &textColor) {
  // The mark is dropped before the lookup, so a strobing entry gets the swatch of its plain name.
  const QString name = QString(entry).remove(u'*');
  // An unknown name draws as key "X" (not as white, which would pass for a real entry).
  TColor colour = VCtoC(u'X');
  for (const TKorvaneColor &e : a24)
    if (name == e.name)
      colour = e.c;
  const QColor swatch = ColorToQColor(colour);
  const int h = rect.height();
  painter.save();
  painter.fillRect(QRect(rect.left() + 1, rect.top() + 1, std::max(1, h - 1), std::max(1, h - 2)), swatch);
  painter.setPen(textColor);
  painter.drawText(QRect(rect.left() + 1 + h + 4, rect.top(), std::max(0, rect.width() - h - 5), h),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ColorItemCaption(entry));
  painter.restore();
}

void TColorItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // Taken before the text is cleared, because the second pass still needs the entry with its mark.
  const QString entry = opt.text;
  // The row's background and selection as the style draws them, without its own text.
  opt.text.clear();
  const QWidget *widget = opt.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  const bool selected = opt.state.testFlag(QStyle::State_Selected);
  DrawColorItem(*painter, opt.rect, entry,
                opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

QSize TColorItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QFontMetrics fm(opt.font);
  const int h = std::max(fm.height() + 4, 18);
  // The text starts h + 5 from the left, so this width leaves 5 pixels spare after it. A font
  // height of 12 gives 16, which is raised to 18.
  return QSize(h + 6 + fm.horizontalAdvance(ColorItemCaption(opt.text)) + 4, h);
}
