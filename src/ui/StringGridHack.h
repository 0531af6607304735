#pragma once
// TStringGridHack: a text grid whose owner may veto the cell editor and move rows and columns
// (the cells move with them).

#include <QTableWidget>
#include <functional>

// (grid, column, row, canEdit in/out)
using TCanEditEvent = std::function<void(QObject *, int, int, bool &)>;

class TStringGridHack : public QTableWidget {
  Q_OBJECT
public:
  explicit TStringGridHack(QWidget *parent = nullptr);

  void SetOnCanEdit(TCanEditEvent handler) { FOnCanEdit = std::move(handler); }
  // Whether the editor may show for the current cell.
  bool CanEditShow();
  void MoveRow(int FromIndex, int ToIndex);
  void MoveColumn(int FromIndex, int ToIndex);

protected:
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
  TCanEditEvent FOnCanEdit;
};
