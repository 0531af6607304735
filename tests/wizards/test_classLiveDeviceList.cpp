/*
 * Checks how live colour codes resolve and how the live device list notices a changed selection.
 * LiveColorsVerify rewrites a code in place through the global table wpLiveColor. The device list
 * works in cycles: StartVerify sets the device count and clears the marks, Mark enters devices,
 * and TestChanges then stamps the lists whose marks differ from the last cycle.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/classLiveColors.h"
#include "wizards/classLiveDeviceList.h"

// Codes 28 to 35 read entries 1 to 8, so 28 gives entry 1, which is 5. An entry that is unset, out
// of range or itself a live code gives 23. Codes outside the table become 0, while 27 is an
// ordinary colour and stays.
TEST(LiveColors, VerifyResolvesTheLiveCodes) {
  LiveColorsReset();
  wpLiveColor[1] = 5;
  wpLiveColor[8] = 12;
  wpLiveColor[3] = 30;    // a live colour that names another live colour
  wpLiveColor[4] = 0x105; // a value outside the table
  wpLiveColor[5] = -1;
  struct Case {
    int32_t in, out;
  } cases[] = {{28, 5}, {35, 12}, {27, 27}, {0, 0}, {36, 0}, {1000, 0}, {-3, 0},
               {29, 23}, {30, 23}, {31, 23}, {32, 23}};
  for (const Case &c : cases) {
    int32_t code = c.in;
    LiveColorsVerify(code);
    EXPECT_EQ(code, c.out) << c.in;
  }
  LiveColorsReset();
  for (int32_t code = 28; code <= 35; ++code) {
    int32_t v = code;
    LiveColorsVerify(v);
    EXPECT_EQ(v, 23) << "no live function: every live colour is Off";
  }
}

// Each call to the getter advances the counter before returning it; after the largest int32_t it
// restarts at 0 instead of overflowing.
TEST(LiveDeviceList, ChangeIdentifierWrapsToZero) {
  LiveDeviceListSetLastChangeIdentifier(std::numeric_limits<int32_t>::max() - 1);
  EXPECT_EQ(LiveDeviceListGetLastChangeIdentifier(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(LiveDeviceListGetLastChangeIdentifier(), 0);
  EXPECT_EQ(LiveDeviceListGetLastChangeIdentifier(), 1);
}

TEST(LiveDeviceList, TestChangesStampsOnlyChangedSelections) {
  TLiveDeviceListController c;
  c.StartVerify(4);
  c.Mark(2, 1);
  c.TestChanges();
  const int32_t first = c.List[2].LastChangeIdentifier;
  EXPECT_NE(first, 0);
  EXPECT_EQ(c.List[0].LastChangeIdentifier, 0);
  // The same marks in the next cycle: no new identifier.
  c.StartVerify(4);
  c.Mark(2, 1);
  c.TestChanges();
  EXPECT_EQ(c.List[2].LastChangeIdentifier, first);
  // One more fixture: a new identifier.
  c.StartVerify(4);
  c.Mark(2, 1);
  c.Mark(2, 3);
  c.TestChanges();
  EXPECT_NE(c.List[2].LastChangeIdentifier, first);
  // Out-of-range marks are ignored.
  c.Mark(8, 0);
  c.Mark(-1, 0);
  // With four devices started, index 4 is one past the last.
  c.Mark(0, 4);
}

// An unchanged data pointer shows that the buffer was reused, although its marks were cleared.
TEST(LiveDeviceList, StartVerifyResizesOnlyWhenTheCountChanges) {
  TLiveDeviceListController c;
  c.StartVerify(3);
  const uint8_t *data = c.List[5].ExecuteDevices.data();
  c.Mark(5, 2);
  c.StartVerify(3);
  EXPECT_EQ(c.List[5].ExecuteDevices.data(), data);
  EXPECT_EQ(c.List[5].ExecuteDevices[2], 0);
  c.StartVerify(6);
  EXPECT_EQ(c.List[5].ExecuteDevices.size(), 6u);
  EXPECT_EQ(c.List[5].LastDevices.size(), 6u);
}
