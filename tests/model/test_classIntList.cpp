/*
 * Checks two small containers and their text forms: a list of integers joined by commas, and an
 * ordered list of key and value pairs written as key*value|. Both mostly tolerate bad indexes, and
 * the cases fix where they throw instead and what a failed read leaves behind.
 */
#include "model/classDoubleList.h"
#include "model/classIntList.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {
TIntList listOf(std::initializer_list<int32_t> values) {
  TIntList l;
  for (int32_t v : values)
    l.Add(v);
  return l;
}
} // namespace

TEST(TIntList, CommaText) {
  EXPECT_EQ(listOf({3, -1, 20}).GetCommaText(), "3,-1,20");
  EXPECT_EQ(listOf({}).GetCommaText(), "");
  TIntList l;
  l.SetCommaText("5,6,");
  EXPECT_EQ(l, listOf({5, 6}));
  // A leading blank is accepted and $ marks a hexadecimal number, so $10 is 16.
  l.SetCommaText(" 7,$10");
  EXPECT_EQ(l, listOf({7, 16}));
  // Parsing empties the list and adds numbers one by one, so an error keeps those read before it:
  // 5 here, and none when the text begins with a comma.
  EXPECT_THROW(l.SetCommaText("5,,6"), EConvertError);
  EXPECT_EQ(l, listOf({5}));
  EXPECT_THROW(l.SetCommaText(",5"), EConvertError);
  EXPECT_EQ(l.Count(), 0);
}

TEST(TIntList, IndexOperationsTolerateAnyIndex) {
  TIntList l = listOf({1, 2, 3});
  // An index that is out of range, negative ones included, appends, and the result is the position
  // actually used.
  EXPECT_EQ(l.Insert(5, 9), 3);
  EXPECT_EQ(l.Insert(-1, 8), 4);
  EXPECT_EQ(l.Insert(0, 7), 0);
  EXPECT_EQ(l, listOf({7, 1, 2, 3, 9, 8}));
  EXPECT_EQ(l.GetInteger(-1), 0);
  EXPECT_EQ(l.GetInteger(6), 0);
  l.Delete(7);
  l.SetInteger(-2, 5);
  l.Increment(99);
  EXPECT_EQ(l.Count(), 6);
  EXPECT_FALSE(l.Remove(6));
  EXPECT_TRUE(l.Remove(0));
  l.Increment(0);
  EXPECT_EQ(l.GetInteger(0), 2);

  TIntList d = listOf({4, 5, 4});
  // Removes only the first match and returns where it was, or -1 if there is none.
  EXPECT_EQ(d.Discard(4), 0);
  EXPECT_EQ(d, listOf({5, 4}));
  EXPECT_EQ(d.Discard(9), -1);
  EXPECT_EQ(d.Find(4), 1);
}

TEST(TIntList, SortIsAscendingAndStable) {
  TIntList l = listOf({3, 1, 2, 1});
  l.SortIntList();
  EXPECT_EQ(l, listOf({1, 1, 2, 3}));
  TIntList one = listOf({5});
  one.SortIntList();
  EXPECT_EQ(one, listOf({5}));
}

TEST(TDoubleStringList, KeysMatchWithoutCaseExceptRename) {
  TDoubleStringList l;
  l.add("Red", "16");
  l.add("Blue", "32");
  // The key matches Red without case, so the old pair is replaced, and the new one stands at the
  // end with its new spelling.
  l.add("red", "17");
  EXPECT_EQ(l.GetasText(), "Blue*32|red*17|");
  EXPECT_EQ(l.getItem("RED"), "17");
  l.renameIndex("RED", "x");
  EXPECT_EQ(l.getIndexAtpos(1), "red");
  l.renameIndex("red", "Green");
  EXPECT_EQ(l.getIndexAtpos(1), "Green");
  EXPECT_EQ(l.getItem(5), "");
  EXPECT_EQ(l.getIndexAtpos(5), "");
  l.setItem(9, "ignored");
  // Too large an index gives an empty text, but a negative one throws.
  EXPECT_THROW(l.getItem(-1), std::out_of_range);
  l.removeItem("BLUE");
  EXPECT_EQ(l.GetasText(), "Green*17|");
}

TEST(TDoubleStringList, TextForm) {
  struct Case { const char *text; const char *back; };
  const Case cases[] = {
      {"16*Red|32*Blue|", "16*Red|32*Blue|"},
      {"a*b*c|", "a*b*c|"},
      {"*x|", "*x|"},
      {"x|", "*x|"},
      {"", ""},
      {"k*v|k*w|", "k*w|"},
      {"a*1|b*2", "a*1|b*2|"}, // a last pair without its "|" is kept and reading ends
      {"noclose", "*noclose|"},
      {"x|a*b|", "x|a*|a*b|"},
  };
  // Text is read and written back. A repeated key keeps its last value, and a piece without a star
  // comes back as a value with an empty key.
  for (const auto &c : cases) {
    TDoubleStringList l;
    l.SetasText(c.text);
    EXPECT_EQ(l.GetasText(), c.back) << c.text;
  }
  TDoubleStringList l;
  l.SetasText("16*Red|32*Blue|");
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.getItem("32"), "Blue");
}
