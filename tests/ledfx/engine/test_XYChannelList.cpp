#include "ledfx/engine/XYChannelList.h"

#include <gtest/gtest.h>

namespace {
TEST(XYChannelList, TextForm) {
  TXYChannelList list;
  EXPECT_EQ(list.GetAsText(), QString());
  EXPECT_EQ(list.GetMaxChannelValue(), 1);
  list.AddXYChannel(1, 2, 16);
  list.AddXYChannel(3, 4, 255);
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
  const Case cases[] = {{"", 0}, {"0000", 0}, {"00010001", 0}, {"000100050006000100", 1}, {"0001000a000b0000ab", 1},
                        {"FFFF", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TXYChannelList list;
    list.AddXYChannel(9, 9, 9);
    list.SetAsText(QString::fromLatin1(c.text));
    EXPECT_EQ(list.GetCount(), c.count);
  }
  TXYChannelList list;
  list.SetAsText(QStringLiteral("0001000a000b0000ab")); // lower-case digits count 15
  EXPECT_EQ(list.Get(0)->X, 15);
  EXPECT_EQ(list.Get(0)->Y, 15);
  EXPECT_EQ(list.Get(0)->Channel, 255);
  list.SetAsText(QStringLiteral("000100050006000100"));
  EXPECT_EQ(list.Get(0)->X, 5);
  EXPECT_EQ(list.Get(0)->Y, 6);
  EXPECT_EQ(list.Get(0)->Channel, 256);
}
} // namespace
