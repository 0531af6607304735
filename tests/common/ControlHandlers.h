#pragma once
// Whether a menu item or a button has anything connected that runs when the operator triggers it:
// the static test of "an enabled control that does nothing" (the guards click as well).

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QToolButton>

namespace controlhandlers {

// QObject::receivers is protected; its address taken through a derived class is not.
struct TReceiverAccess : QObject {
  using QObject::receivers;
};

inline int Receivers(const QObject *o, const char *signal) {
  int (QObject::*receivers)(const char *) const = &TReceiverAccess::receivers;
  return (o->*receivers)(signal);
}

// Each menu an action is in connects itself to the action's trigger; more is a handler.
inline bool ActionHasHandler(const QAction *a) {
  if (a->menu())
    return true;  // opens its submenu
  int menus = 0;
  for (const QObject *o : a->associatedObjects())
    menus += qobject_cast<const QMenu *>(o) != nullptr;
  return Receivers(a, SIGNAL(triggered(bool))) > menus || Receivers(a, SIGNAL(toggled(bool))) > 0;
}

inline bool ButtonHasHandler(const QAbstractButton *b) {
  if (const auto *tool = qobject_cast<const QToolButton *>(b); tool && (tool->menu() || tool->defaultAction()))
    return true;
  if (b->group())
    return true;  // one choice of its group, read where the choice is used
  for (const char *signal : {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
    if (Receivers(b, signal) > 0)
      return true;
  return false;
}

}  // namespace controlhandlers
