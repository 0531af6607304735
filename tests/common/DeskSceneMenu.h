#pragma once
// An item of a scene button's menu chosen where the operator clicks: a right click on the button
// of the shown page, then the item where it stands in the menu.

#include <QAction>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

#include "common/WaitUntil.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "ui/classButtonContainer.h"

// The grid gets a size a right click can find its buttons in (an offscreen window may have none).
inline void DeskChooseFromSceneMenu(TfrmMain &main, int index, const char *item) {
  const bool rightClickForMenu = wpRightClickForMenu;
  wpRightClickForMenu = true;
  TButtonContainer *grid = main.wButtonContainerScenes.get();
  grid->resize(std::max(grid->width(), 800), std::max(grid->height(), 80));
  const QPoint at = grid->mapFromGlobal(grid->GetScreenCenterPosition(index, 0));
  QTest::mousePress(grid, Qt::RightButton, {}, at);
  QTest::mouseRelease(grid, Qt::RightButton, {}, at);
  wpRightClickForMenu = rightClickForMenu;
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  ASSERT_TRUE(menu);
  ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }, std::chrono::seconds(30), "the scene menu",
                        TWaitBy::RunningEvents));
  QAction *action = main.findChild<QAction *>(QLatin1String(item));
  ASSERT_TRUE(action);
  ASSERT_TRUE(action->isEnabled()) << item;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}
