#pragma once
// A named command of an editor window's menus: the action belongs to the window and runs one of
// its handlers; it joins the menu when one is given (some commands live on keys or buttons only).
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QVBoxLayout>

template <class Window, class Handler>
QAction *NewEditorMenuAction(Window *window, QMenu *menu, const char *name, const QString &caption, Handler handler) {
  auto *a = new QAction(caption, window);
  a->setObjectName(QLatin1String(name));
  QObject::connect(a, &QAction::triggered, window, handler);
  if (menu)
    menu->addAction(a);
  return a;
}

// An editor window's outer layout, without margins, with its menu bar ("mnuMain") on top.
inline QMenuBar *NewEditorMenuBar(QWidget *window, QVBoxLayout *&layout) {
  layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *menuBar = new QMenuBar(window);
  menuBar->setObjectName(QStringLiteral("mnuMain"));
  layout->setMenuBar(menuBar);
  return menuBar;
}
