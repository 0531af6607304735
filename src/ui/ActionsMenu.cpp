/*
 * Builds the submenus; each item's connection keeps its own copy of the handler, and an empty
 * handler is only found at the click, which then does nothing.
 */
#include "ui/ActionsMenu.h"

#include <QMenu>

#include "ui/language1.h"

void BuildActionsMenu(QMenu &popupMenu, const TActionMenuClick &onClick, const QString &exclude) {
  for (const TActionMenuGroup &group : ActionMenuGroups(exclude)) {
    QMenu *submenu = popupMenu.addMenu(group.group);
    for (const QString &item : group.items) {
      QAction *action = submenu->addAction(item);
      QObject::connect(action, &QAction::triggered, submenu, [onClick, action] {
        if (onClick)
          onClick(action);
      });
    }
  }
}
