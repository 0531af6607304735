// The comparison dialog: only the explicit choice takes the show file's interfaces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "NetTestUtil.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frInterfacesCompare.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sMemo.h"

namespace {

template <class F> void OnNextCompareModal(F action) {
  // Must be armed before UseShowConfig, which blocks in the dialog's own event loop; the timer
  // fires inside that loop.
  QTimer::singleShot(0, [action] {
    auto *dialog = qobject_cast<TfrmInterfacesCompare *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

// One dialog serves all five rounds. The first returns true, so each false after it also shows
// that an earlier choice is not remembered.
TEST(InterfacesCompare, OnlyTheShowButtonTakesTheShowsInterfaces) {
  TfrmInterfacesCompare dialog;
  OnNextCompareModal([](TfrmInterfacesCompare &d) { QTest::mouseClick(d.btShow, Qt::LeftButton); });
  EXPECT_TRUE(dialog.UseShowConfig());
  OnNextCompareModal([](TfrmInterfacesCompare &d) { QTest::mouseClick(d.btMine, Qt::LeftButton); });
  EXPECT_FALSE(dialog.UseShowConfig());
  OnNextCompareModal([](TfrmInterfacesCompare &d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_FALSE(dialog.UseShowConfig());
  OnNextCompareModal([](TfrmInterfacesCompare &d) { d.close(); });
  EXPECT_FALSE(dialog.UseShowConfig());
  // Return must not pick the show's interfaces, so btShow cannot be what the key presses by
  // default.
  OnNextCompareModal([](TfrmInterfacesCompare &d) { QTest::keyClick(&d, Qt::Key_Return); });
  EXPECT_FALSE(dialog.UseShowConfig());
}

TEST(InterfacesCompare, EachInterfaceIsItsLineOfTheTextEditor) {
  wpLanguage = "en";
  pConfigLanguage();
  TFakeUDPFactory pool;
  TInterfacesInfo current(pool), fromShow(pool);
  current.AddArtNetServerWithUniverseAndArtNetUniverse("0.0.0.0", "255.255.255.255", 0, 0, true, "");
  // The call takes Art-Net universe 99 before DMX universe 3, while the text line has the DMX
  // universe first: 003 099.
  current.AddArtNetNodeWithUniverseArtNetUniverse("10.0.0.1", 99, 3, "Desk input");
  fromShow.AddKiNETServerWithUniverseAndArtNetUniverse("10.0.0.2", "10.0.0.50", 12, 7, false, "Bar left");
  fromShow.SetSimpleMode(true);
  TInterfacesInfo empty(pool);

  TfrmInterfacesCompare dialog;
  dialog.SetInterfaces(current, fromShow);
  // The mode comes first, then one line for each interface, with no line break at the end. The
  // blank closing the controller's line stands before its empty note.
  EXPECT_EQ(dialog.mine->toPlainText(), "Advanced mode\n"
                                        "C 0.0.0.0 255.255.255.255 000 000 \n"
                                        "N 10.0.0.1 003 099 Desk input");
  EXPECT_EQ(dialog.show->toPlainText(), "Simplified mode\n"
                                        "K 10.0.0.2 10.0.0.50 007 012 Bar left");
  // The dialog is filled a second time, so the old text must be replaced. An empty list leaves
  // just the mode line.
  dialog.SetInterfaces(empty, fromShow);
  EXPECT_EQ(dialog.mine->toPlainText(), "Advanced mode");
}

}  // namespace
