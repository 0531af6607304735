/*
 * Puts a callback between the table and its cell editor, and moves whole rows or columns of items.
 * One handler answers both CanEditShow's query for the current cell and the attempts to open an
 * editor that reach edit; without a handler the table's own rules decide.
 */
#include "ui/StringGridHack.h"

TStringGridHack::TStringGridHack(QWidget *parent) : QTableWidget(parent) {}

bool TStringGridHack::CanEditShow() {
  bool result = editTriggers() != QAbstractItemView::NoEditTriggers && currentRow() >= 0 &&
                currentColumn() >= 0;
  if (result && FOnCanEdit)
    FOnCanEdit(this, currentColumn(), currentRow(), result);
  return result;
}

bool TStringGridHack::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  // Triggers the grid has not enabled skip the handler and go straight to the base class.
  if (trigger != QAbstractItemView::NoEditTriggers && index.isValid() && FOnCanEdit &&
      (editTriggers() & trigger)) {
    bool allowed = true;
    FOnCanEdit(this, index.column(), index.row(), allowed);
    if (!allowed)
      return false;
  }
  return QTableWidget::edit(index, trigger, event);
}

void TStringGridHack::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= rowCount() ||
      ToIndex >= rowCount())
    return;
  QList<QTableWidgetItem *> cells;
  // takeItem hands over ownership; removeRow would delete items still in the row.
  for (int c = 0; c < columnCount(); ++c)
    cells << takeItem(FromIndex, c);
  removeRow(FromIndex);
  // ToIndex is the final position, counted after the removal: moving row 0 to 2 in A B C D gives B
  // C A D.
  insertRow(ToIndex);
  for (int c = 0; c < columnCount(); ++c)
    if (cells[c])
      setItem(ToIndex, c, cells[c]);
}

void TStringGridHack::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= columnCount() ||
      ToIndex >= columnCount())
    return;
  QList<QTableWidgetItem *> cells;
  for (int r = 0; r < rowCount(); ++r)
    cells << takeItem(r, FromIndex);
  removeColumn(FromIndex);
  insertColumn(ToIndex);
  for (int r = 0; r < rowCount(); ++r)
    if (cells[r])
      setItem(r, ToIndex, cells[r]);
}
