#pragma once
// The location list window clicked where the operator clicks, and the 3D editor as the operator
// reaches it on the desk: the 3D button of the main window's bar, "3D editor" in its menu, then
// the location list window it opens, where a row and Edit open the location editor.

#include "common/DeskBarMenu.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocation.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>

// Clicks a control in its middle.
inline void LocationListClick(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// The list window's rows as they read.
inline QStringList LocationListRows(const Tfrm3DLocation &list) {
  QStringList rows;
  for (int i = 0; i < list.lst->count(); ++i)
    rows << list.lst->item(i)->text();
  return rows;
}

// Clicks the row of a location in the list window.
inline void LocationListClickRow(Tfrm3DLocation &list, const T3dLocation *location) {
  const auto &all = list.wLocations->Locations;
  const auto it = std::find(all.begin(), all.end(), location);
  ASSERT_NE(it, all.end());
  QListWidgetItem *row = list.lst->item(static_cast<int>(it - all.begin()));
  ASSERT_TRUE(row);
  list.lst->scrollToItem(row);
  QTest::mouseClick(list.lst->viewport(), Qt::LeftButton, Qt::NoModifier, list.lst->visualItemRect(row).center());
}

// Clicks the bar's 3D button and "3D editor" in the menu it opens, where they show; the windows
// that opens run before this returns. Whether the item was clicked.
inline bool DeskChoose3DEditor(TfrmMain &main) { return DeskChooseFromBar(main, "mnu3DEditor"); }

// Answers the list window the 3D editor opens: the active location's row, Edit (the location
// editor opens on it and runs), then OK.
inline void WhenLocationListShownEditActive() {
  whenShown<Tfrm3DLocation>([](Tfrm3DLocation *list) {
    LocationListClickRow(*list, list->wActiveLocation);
    LocationListClick(list->bTsEdit);
    LocationListClick(list->btOK);
  });
}
