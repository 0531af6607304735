/*
 * Checks the controls CreateControls() builds on a main window that is never shown: a second call
 * adds no objects, and two tool buttons carry menus with the expected actions.
 */
#include "mainwindow/frMain.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(frMainControls, NamedControlsCreatedOnce) {
  TfrmMain w;
  EXPECT_EQ(w.lstGroups, nullptr);
  w.CreateControls();
  ASSERT_NE(w.lstGroups, nullptr);
  EXPECT_EQ(w.lstGroups->objectName(), "lstGroups");
  // The search is recursive, so a duplicate at any depth would raise this count.
  const int children = w.findChildren<QObject *>().size();
  QListWidget *list = w.lstGroups;
  w.CreateControls();
  EXPECT_EQ(w.findChildren<QObject *>().size(), children);
  // An equal count alone would miss a list that was deleted and created again.
  EXPECT_EQ(w.lstGroups, list);

  // Every control of the text table exists exactly once.
  for (const TMainTextInfo &e : MainTextTable())
    EXPECT_EQ(w.findChildren<QObject *>(e.Control).size(), 1) << e.Control.toStdString();
}

TEST(frMainControls, OptionsAndWindowButtonsOpenTheirMenus) {
  TfrmMain w;
  w.CreateControls();
  auto *options = w.findChild<QToolButton *>("btOptions");
  // Stops here on a missing button or menu, since the next line dereferences both.
  ASSERT_TRUE(options && options->menu());
  EXPECT_TRUE(options->menu()->actions().contains(w.findChild<QAction *>("mnuLanguage")));
  auto *windows = w.findChild<QToolButton *>("btWindow");
  ASSERT_TRUE(windows && windows->menu());
  EXPECT_TRUE(windows->menu()->actions().contains(w.findChild<QAction *>("mnuSceneList")));
}
