#pragma once
// The per-fixture value list the apply-parameters and fog frames share: a read-only report list
// with a check box on each row (the entry's active flag), whole-row selection that stays visible.

#include <QHeaderView>
#include <QTreeWidget>

#include "ui/sListView.h"

// A list named "lstChannels" with one column per header; the program's list view, so that the
// controller steps it and it takes the touch list font.
inline QTreeWidget *NewExtraFunctionValueList(QWidget *parent, const QStringList &headers) {
  auto *list = new TsListView(parent);
  list->setObjectName(QStringLiteral("lstChannels"));
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSortingEnabled(false);
  list->header()->setMinimumSectionSize(1);
  return list;
}

// Selects row `was` again when it is still a row, else the first row, and scrolls it to the middle.
inline void ExtraFunctionValueListReselect(QTreeWidget *list, int was) {
  const int count = list->topLevelItemCount();
  if (count == 0)
    return;
  QTreeWidgetItem *row = list->topLevelItem(was >= 0 && was < count ? was : 0);
  list->setCurrentItem(row);
  list->scrollToItem(row, QAbstractItemView::PositionAtCenter);
}

// The index of the selected row, -1 when none is selected.
inline int ExtraFunctionValueListSelected(const QTreeWidget *list) {
  QTreeWidgetItem *row = list->currentItem();
  return row && row->isSelected() ? list->indexOfTopLevelItem(row) : -1;
}
