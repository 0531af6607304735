#pragma once
// The property grid of the 3D editors: one row per configuration item, key on the left, value on
// the right. A value is edited as free text, as text with an ellipsis button that opens a
// picker, or by a pick list; whichever way the edit ends (Enter, leaving the cell, a pick), the
// grid hands the row's new text to its owner, which applies and may correct it.

#include "vis3d/class3dconfig.h"

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

// The class name the grids record for a row of that item kind ("T3dconfigItemReal", ...).
QString ConfigItemClassName3d(T3dconfigItemKind kind);
// A row's value text: reals with four decimals in the locale's form, colours by name or "$"
// hexadecimal, other items as stored.
QString ConfigItemGridText3d(const T3dconfigItem &item);
// The value labels of the sliders: metres ("1.5000m") and degrees ("90.0000º").
QString ScaleValueLabel3d(double value);
QString AngleValueLabel3d(double value);

enum TPropEditStyle3d : uint8_t { pesText, pesEllipsis, pesPickList };

// The delegate of a grid's value column; its parent is the grid.
class TPropertyGridDelegate3d : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  std::function<TPropEditStyle3d(int row)> RowStyle;
  std::function<QStringList(int row)> PickList;
  // The row's text as the edit left it, to apply.
  std::function<void(int row, const QString &text)> Commit;
  // The ellipsis button of a row was pressed; text is what the cell's editor held.
  std::function<void(int row, const QString &text)> Ellipsis;

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
