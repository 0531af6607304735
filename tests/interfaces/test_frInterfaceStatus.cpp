// The interface status window: input rates, the error explanation and the reconnect button.
#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "interfaces/ArtNetInput.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frInterfaceStatus.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sLabel.h"

namespace {

// A clock the test moves by hand. It is a plain function over a global because its address is
// stored in ArtNetInputClock.
int64_t gNow = 0;
int64_t FakeNow() { return gNow; }

TEST(InterfaceStatus, InputRateText) {
  // The rate is 1000 divided by the time between packets: 25 gives 40, and 30 gives 33 with the
  // fraction dropped. A packet aged 1 to 1999 counts; 2000, zero and a time in the future give NO
  // DATA. A delta of 0 is treated as 1, hence 1000 FPS.
  struct Case {
    int64_t now, last, delta;
    const char *text;
  } cases[] = {{10'000, 8'001, 25, "40 FPS"},   {10'000, 9'990, 30, "33 FPS"}, {10'000, 8'000, 25, "NO DATA"},
               {10'000, 0, 0, "NO DATA"},       {10'000, 10'000, 25, "NO DATA"}, {10'000, 10'500, 25, "NO DATA"},
               {10'000, 9'999, 0, "1000 FPS"}};
  for (const auto &c : cases) EXPECT_EQ(InputRateText(c.now, c.last, c.delta), c.text) << c.now - c.last;
}

TEST(InterfaceStatus, RowsShowInputRatesAndOutputStatus) {
  wpLanguage = "en";
  pConfigLanguage();
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  // The Art-Net universe 7 comes before the DMX universe 2 in this call, and the row's label shows
  // them as U:2-AN:7.
  list.AddArtNetNodeWithUniverseArtNetUniverse(TestLoopback(3), 7, 2, "");
  list.AddArtNetServerWithUniverse("0.0.0.0", TestLoopback(4), 5, false, "");
  const TArtNetInputClock saved = ArtNetInputClock.load();
  ArtNetInputClock = &FakeNow;
  gNow = 100'000;
  // The timestamps are indexed by DMX universe, so entry 2 belongs to the node above. Zero means
  // that no packet has arrived.
  wpInputArtNetUniverseLastValidPackageTimestamp[2] = 0;

  TfrmInterfaceStatus window;
  window.Fill(&list);
  ASSERT_EQ(window.InterfaceInfoCtrls.size(), 2u);
  // Not connected yet: both are in error (no interface object).
  EXPECT_TRUE(window.InterfaceInfoCtrls[0]->Error());
  EXPECT_EQ(window.InterfaceInfoCtrls[1]->LabelIntStatus->text(), "ERROR");
  EXPECT_EQ(window.InterfaceInfoCtrls[1]->LabelIntType->text(),
            "Art-Net Controller (OUTPUT)-0.0.0.0-U:5-AN:5/" + TestLoopback(4));
  EXPECT_TRUE(window.btReconnect->isEnabled());
  EXPECT_FALSE(window.lbError->isHidden());
  // Taken with the error line on view, to show later that the window does not shrink once the
  // error is gone.
  const int tall = window.height();

  // Reconnecting creates the interface objects; the rows show it only after RefreshStatus.
  window.btReconnectClick();
  window.RefreshStatus();
  EXPECT_FALSE(window.InterfaceInfoCtrls[0]->Error());
  EXPECT_EQ(window.InterfaceInfoCtrls[0]->ShapeStatus->BrushColor(), QColor(Qt::green));
  EXPECT_EQ(window.InterfaceInfoCtrls[0]->LabelIntType->text(),
            "Art-Net Node (INPUT)-" + TestLoopback(3) + "-U:2-AN:7");
  EXPECT_EQ(window.InterfaceInfoCtrls[0]->LabelIntStatus->text(), "NO DATA");
  // One below the limit of 2000, so the input still counts as live.
  wpInputArtNetUniverseLastValidPackageTimestamp[2] = gNow - 1'999;
  wpInputArtNetUniverseLastValidPackageDeltaTime[2] = 25;
  window.RefreshStatus();
  EXPECT_EQ(window.InterfaceInfoCtrls[0]->LabelIntStatus->text(), "40 FPS");
  // The explanation stays once shown; the button follows the current state.
  EXPECT_FALSE(window.btReconnect->isEnabled());
  EXPECT_FALSE(window.lbError->isHidden());
  EXPECT_EQ(window.height(), tall);

  // The timestamps and the clock are global and are put back for later tests. The interfaces are
  // disconnected while the list and its factory still exist.
  wpInputArtNetUniverseLastValidPackageTimestamp[2] = 0;
  wpInputArtNetUniverseLastValidPackageDeltaTime[2] = 0;
  ArtNetInputClock = saved;
  list.DisconnectAllInterfaces();
}

TEST(InterfaceStatus, ManyRowsFitTheScreen) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  for (int i = 0; i < 20; ++i) list.AddArtNetServerWithUniverse("0.0.0.0", "255.255.255.255", i, false, "");
  TfrmInterfaceStatus window;
  // Replaces the height of the real screen, so that the result does not depend on the machine.
  window.ScreenHeightOverride = 768;
  window.Fill(&list);
  // Rows of 32 x 20 + 104 = 744 > 668: the window is the screen height - 100 (before the error line).
  EXPECT_EQ(window.height(), 668 + 45);
}

}  // namespace
