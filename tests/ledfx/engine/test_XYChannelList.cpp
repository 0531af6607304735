/*
 * Checks the list of picture cells, each holding an X, a Y and a channel, that maps pixels one by
 * one. The cases follow a list through its text form and back, then through adding, updating,
 * selecting, deleting and moving entries. Positions need not be unique, and entries are read back
 * by index, so several checks rest on the order in which they were added.
 */
#include "model/XYChannelList.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
TEST(XYChannelList, TextForm) {
  TXYChannelList list;
  EXPECT_EQ(list.GetAsText(), QString());
  EXPECT_EQ(list.GetMaxChannelValue(), 1);
  list.AddXYChannel(1, 2, 16);
  list.AddXYChannel(3, 4, 255);
  // The text is upper-case hex: 4 digits of count, then 4 of X, 4 of Y and 6 of channel for each
  // entry. Here it splits into 0002, 0001 0002 000010 and 0003 0004 0000FF.
  EXPECT_EQ(list.GetAsText(), "000200010002000010000300040000FF");
  EXPECT_EQ(list.GetMaxChannelValue(), 255);

  TXYChannelList back;
  back.SetAsText(list.GetAsText());
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.Get(1)->X, 3);
  EXPECT_EQ(back.Get(1)->Y, 4);
  EXPECT_EQ(back.Get(1)->Channel, 255);
}

TEST(XYChannelList, TextsThatDoNotFitGiveAnEmptyList) {
  struct Case {
    const char *text;
    int count;
  };
  // "00010001" announces one entry but brings only 4 of its 14 digits, and "FFFF" announces 65,535
  // without any.
  const Case cases[] = {{"", 0}, {"0000", 0}, {"00010001", 0}, {"000100050006000100", 1}, {"0001000a000b0000ab", 1},
                        {"FFFF", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TXYChannelList list;
    // An entry put in beforehand shows that SetAsText replaces the content, even when the text
    // yields nothing.
    list.AddXYChannel(9, 9, 9);
    list.SetAsText(QString::fromLatin1(c.text));
    EXPECT_EQ(list.GetCount(), c.count);
  }
  TXYChannelList list;
  // Mended: lower-case digits read by value (a hand-edited map points where it says).
  list.SetAsText(QStringLiteral("0001000a000b0000ab"));
  EXPECT_EQ(list.Get(0)->X, 10);
  EXPECT_EQ(list.Get(0)->Y, 11);
  EXPECT_EQ(list.Get(0)->Channel, 171);
  list.SetAsText(QStringLiteral("0001000G00#F0000Fz")); // other characters still count 15
  EXPECT_EQ(list.Get(0)->X, 15);
  EXPECT_EQ(list.Get(0)->Y, 0xFF);
  EXPECT_EQ(list.Get(0)->Channel, 0xFF);
  list.SetAsText(QStringLiteral("000100050006000100"));
  EXPECT_EQ(list.Get(0)->X, 5);
  EXPECT_EQ(list.Get(0)->Y, 6);
  EXPECT_EQ(list.Get(0)->Channel, 256);
}
// Mended: a list never grows past what its 4-digit count can say, so every list reads back.
TEST(XYChannelList, AtMost65535Entries) {
  TXYChannelList list;
  // The last entry, index 65534, gets channel 65535, which is looked up again after the round
  // trip.
  for (int k = 0; k < TXYChannelList::MAX_ENTRIES; ++k)
    ASSERT_TRUE(list.AddXYChannel(uint16_t(k % 100), uint16_t(k / 100), k + 1));
  EXPECT_FALSE(list.AddXYChannel(1, 1, 1));
  EXPECT_EQ(list.GetCount(), 65535);
  TXYChannelList back;
  back.SetAsText(list.GetAsText());
  EXPECT_EQ(back.GetCount(), 65535);
  EXPECT_EQ(back.Get(65534)->Channel, 65535);
}

TEST(XYChannelList, EditingOperations) {
  TXYChannelList list;
  EXPECT_EQ(list.GetMinChannelValue(), 1);
  list.AddXYChannel(1, 1, 300);
  list.AddXYChannel(2, 1, 20);
  list.AddXYChannel(2, 1, 40); // a duplicate position
  EXPECT_EQ(list.GetMinChannelValue(), 20);
  EXPECT_TRUE(list.HasXY(2, 1));
  EXPECT_FALSE(list.HasXY(1, 2));
  // Only the first entry at a position is updated: index 1 becomes 21 while its duplicate at index
  // 2 keeps 40. DeleteXY below removes both.
  EXPECT_TRUE(list.UpdateXYChannel(2, 1, 21));
  EXPECT_EQ(list.Get(1)->Channel, 21);
  EXPECT_EQ(list.Get(2)->Channel, 40);
  EXPECT_FALSE(list.UpdateXYChannel(5, 5, 1));
  list.DeleteXY(2, 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Get(0)->Channel, 300);

  list.AddXYChannel(9, 9, 262144);
  list.Clear();
  list.AddXYChannel(3, 3, 262144);
  EXPECT_EQ(list.GetMinChannelValue(), 1);

  list.Clear();
  for (uint16_t x : {0, 1, 5})
    list.AddXYChannel(x, 0, 1);
  // The corners may come in either order and belong to the area: 5 to 1 takes in x 1 and x 5.
  list.Select(5, 4, 1, 0);
  EXPECT_EQ((std::vector<bool>{list.Get(0)->Selected, list.Get(1)->Selected, list.Get(2)->Selected}),
            (std::vector<bool>{false, true, true}));
  list.DeleteSelected();
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Get(0)->X, 0);
  list.Select(0, 0, 0, 0);
  list.ResetSelected();
  EXPECT_FALSE(list.Get(0)->Selected);
}

TEST(XYChannelList, MoveSelectedIsAllOrNothing) {
  // A row of three selected pixels at x 2..4, y 3; a fourth, unselected one where the test puts it.
  struct Case {
    const char *what;
    int blockerX; // -1: none
    int dx, dy;
    bool moved;
  };
  const Case cases[] = {
      {"free cell to the right", -1, 1, 0, true},
      {"an unselected pixel to the right", 5, 1, 0, false},
      {"onto its own selected cells", -1, -1, 0, true},
      {"by nothing", 7, 0, 0, true},
      {"to column maxX", -1, 6, 0, false},
      {"below 0", -1, 0, -4, false},
      {"to row maxY", -1, 0, 7, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TXYChannelList list;
    for (uint16_t x = 2; x <= 4; ++x)
      list.AddXYChannel(x, 3, x);
    // Selecting before the blocker is added leaves the blocker unselected, which is what makes it
    // an obstacle.
    list.Select(2, 3, 4, 3);
    if (c.blockerX >= 0)
      list.AddXYChannel(uint16_t(c.blockerX), 3, 99);
    const QString before = list.GetAsText();
    // The limits 10, 10 are exclusive: x 4 + 6 = 10 is refused, as is y 3 + 7 = 10.
    EXPECT_EQ(list.MoveSelected(c.dx, c.dy, 10, 10), c.moved);
    if (!c.moved || (c.dx == 0 && c.dy == 0)) {
      EXPECT_EQ(list.GetAsText(), before);
    } else {
      EXPECT_EQ(list.Get(0)->X, 2 + c.dx);
      EXPECT_EQ(list.Get(2)->Y, 3 + c.dy);
    }
  }
}
} // namespace
