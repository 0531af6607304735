/*
 * Shows the main window, checks its title and closes it.
 */
#include "mainwindow/frMain.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(frMain, OpensTitledAndClosesCleanly) {
  auto *w = new TfrmMain;
  // An accepted close() deletes this heap window, so the test has no delete.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->windowTitle(), "Veltrano");
  EXPECT_TRUE(w->close());
}
