#pragma once
// The action menu: the catalogue of action codes as one submenu per group, every item sharing one
// handler that reads the code back from the item's caption (ActionGetCode).

#include <QString>
#include <functional>

class QAction;
class QMenu;

using TActionMenuClick = std::function<void(QAction *item)>;

// Appends the catalogue to the menu, leaving out the codes of the comma-separated `exclude`.
void BuildActionsMenu(QMenu &popupMenu, const TActionMenuClick &onClick, const QString &exclude = QString());
