// The comparison dialog: only the explicit choice takes the show file's interfaces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "interfaces/frInterfacesCompare.h"
#include "ui/sButton.h"

namespace {

template <class F> void OnNextModal(F action) {
  QTimer::singleShot(0, [action] {
    auto *dialog = qobject_cast<TfrmInterfacesCompare *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

TEST(InterfacesCompare, OnlyTheShowButtonTakesTheShowsInterfaces) {
  TfrmInterfacesCompare dialog;
  OnNextModal([](TfrmInterfacesCompare &d) { QTest::mouseClick(d.btShow, Qt::LeftButton); });
  EXPECT_TRUE(dialog.UseShowConfig());
  OnNextModal([](TfrmInterfacesCompare &d) { QTest::mouseClick(d.btMine, Qt::LeftButton); });
  EXPECT_FALSE(dialog.UseShowConfig());
  OnNextModal([](TfrmInterfacesCompare &d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_FALSE(dialog.UseShowConfig());
  OnNextModal([](TfrmInterfacesCompare &d) { d.close(); });
  EXPECT_FALSE(dialog.UseShowConfig());
  OnNextModal([](TfrmInterfacesCompare &d) { QTest::keyClick(&d, Qt::Key_Return); });
  EXPECT_FALSE(dialog.UseShowConfig());
}

}  // namespace
