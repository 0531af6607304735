#pragma once
// The location editor for window cases: opened shown and active on a location, objects added to
// the location, and the lists and property grid worked as an operator works them: rows clicked
// (Ctrl held after the first), a value cell made current with a click and opened with F2, text
// typed over it and Enter.
#include "common/ModalDialogs.h"
#include "ui/sButton.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3dLocationEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <memory>

// A user object of the location, named as given, on a layer.
inline Tgl3dobject *AddLocationTestObject(T3dLocation &location, const QString &name, int layer) {
  auto *o = new Tgl3dobject(&location);
  o->MoveTo(&location);
  o->SetNameAsIs(name);
  o->wLayer = layer;
  return o;
}

// The editor opened on the location, shown and active (so its views and cells take the focus).
inline std::unique_ptr<Tfrm3dLocationEditor> OpenLocationTestEditor(T3dLocations &locations, T3dLocation &location,
                                                                    TDevices &devices) {
  auto editor = std::make_unique<Tfrm3dLocationEditor>();
  editor->BeginEdit(&locations, &location, &devices, nullptr);
  editor->show();
  QApplication::setActiveWindow(editor.get());
  return editor;
}

// When the library picker shows: the library's only file is chosen, quantity times, and OK
// clicked; chose tells whether the library listed exactly that file.
inline void WhenLibraryPickerShown(const QString &library, int quantity, bool &chose) {
  whenShown<Tfrm3DOpenDialog>([library, quantity, &chose](Tfrm3DOpenDialog *d) {
    const int lib = static_cast<int>(d->lstRealLibraryPath.indexOf(library));
    d->lstLibrary->setCurrentRow(lib);
    chose = lib >= 0 && d->lstFile->count() == 1;
    d->lstFile->setCurrentRow(0);
    d->edQtd->setValue(quantity);
    QTest::mouseClick(d->btOk, Qt::LeftButton, Qt::NoModifier, d->btOk->rect().center());
  });
}

// The tab (0 fixtures, 1 objects), then the named rows; false when a name is not listed.
inline bool LocationGridSelectRows(Tfrm3dLocationEditor &editor, int tab, const QStringList &names) {
  QTabBar *tabs = editor.page->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
  TsListView *list = tab == 0 ? editor.fixtures : editor.objects;
  for (int i = 0; i < names.size(); ++i) {
    const auto found = list->findItems(names[i], Qt::MatchExactly);
    if (found.isEmpty())
      return false;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                      list->visualItemRect(found.first()).center());
  }
  return true;
}

// The editor of the value cell of a key, opened; nullptr when the grid has no such row.
inline QWidget *LocationGridOpenCell(Tfrm3dLocationEditor &editor, const QString &key) {
  const int row = editor.PropRow(key);
  if (row < 0)
    return nullptr;
  QTableWidget *grid = editor.prop;
  const QModelIndex index = grid->model()->index(row, 1);
  grid->scrollTo(index);
  // A click on the cell already current would start a delayed edit of its own.
  if (grid->currentIndex() != index)
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
  grid->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(grid, Qt::Key_F2);
  return grid->indexWidget(index);
}

// Types over the cell's text and presses Enter; false when the cell took no typing.
inline bool LocationGridType(Tfrm3dLocationEditor &editor, const QString &key, const QString &text) {
  QWidget *cellEditor = LocationGridOpenCell(editor, key);
  QWidget *typing = cellEditor && cellEditor->focusProxy() ? cellEditor->focusProxy() : cellEditor;
  if (!qobject_cast<QLineEdit *>(typing))
    return false;
  QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(typing, Qt::Key_Delete);
  if (!text.isEmpty())
    QTest::keyClicks(typing, text);
  QTest::keyClick(typing, Qt::Key_Return);
  // The grid ends the edit once the key has been handled.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return true;
}

// The value text of a key's row ("<none>" without such a row).
inline QString LocationGridCell(const Tfrm3dLocationEditor &editor, const QString &key) {
  const int row = editor.PropRow(key);
  return row >= 0 && editor.prop->item(row, 1) ? editor.prop->item(row, 1)->text() : QStringLiteral("<none>");
}
