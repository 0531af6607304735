#pragma once
// An item of one of the main window's bar menus chosen where the operator clicks it: the bar
// button that opens the menu, then the item in the menu it opens. The windows the item opens run
// before the call returns.

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "mainwindow/frMain.h"
#include "common/WaitUntil.h"

// Whether the item (an action's object name) was clicked: false when no shown, enabled bar button
// opens a menu holding it, or the item is disabled.
inline bool DeskChooseFromBar(TfrmMain &main, const char *itemName) {
  auto *item = main.findChild<QAction *>(QLatin1String(itemName));
  if (!item || !item->isEnabled())
    return false;
  QMenu *menu = nullptr;
  QToolButton *button = nullptr;
  for (QObject *o : item->associatedObjects())
    if (auto *candidate = qobject_cast<QMenu *>(o))
      for (QToolButton *b : main.findChildren<QToolButton *>())
        if (b->menu() == candidate) {
          menu = candidate;
          button = b;
        }
  if (!button)
    return false;
  const auto click = [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); };
  // A bar lays its row out (and fits it to its width) once the window has shown or changed size.
  if (main.isVisible())
    WaitUntil([&] { return button->isVisible(); }, std::chrono::seconds(30), "the bar to lay its button out",
              TWaitBy::RunningEvents);
  if (!button->isVisible() || !button->isEnabled())
    return false;
  bool clicked = false;
  auto *poll = new QTimer(menu);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, menu, [&clicked, poll, menu, item] {
    if (!menu->isVisible())
      return;
    poll->stop();
    poll->deleteLater();
    clicked = true;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  });
  poll->start();
  if (button->popupMode() == QToolButton::MenuButtonPopup) {
    // The button's face runs a command of its own: its menu opens from its arrow.
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    const QRect arrow =
        button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, arrow.center());
  } else {
    click(button);
  }
  if (!clicked) {
    poll->stop();
    poll->deleteLater();
  }
  return clicked;
}
