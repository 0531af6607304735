#pragma once
// Rows of lists whose entries are named colours of the colour table: a square swatch of the
// colour at the left, as high as the row, and the name beside it. An entry with a "*" is a colour
// that strobes: the name is shown without the mark, followed by " - [strobe]". A name the table
// does not know draws the colour of key "X" (black), and the entry's text stays as it is.
//
// User-interface thread only.

#include <QStyledItemDelegate>

class QPainter;

// Draws one colour row into rect (the row's own rectangle) with the given text colour.
void DrawColorItem(QPainter &painter, const QRect &rect, const QString &entry, const QColor &textColor);
// The text a colour row shows for an entry ("Red*" gives "Red - [strobe]").
QString ColorItemCaption(const QString &entry);

class TColorItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
