// The UI parameters of a script function: the value text read back into each kind's limits, and
// the script variables shared by every script.
#include "script/SCParameterList.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Ids count up from 1 and skip text items, which get -1, so an id and an item index can differ:
// for text, checkbox, fixture box, value the ids are -1, 1, 2, 3 at indexes 0 to 3. Default, Min
// and Max are all 0.
TSCParameterList ListOf(std::initializer_list<TSCParameterListItemType> kinds) {
  TSCParameterList l;
  int id = 1;
  for (TSCParameterListItemType k : kinds)
    l.AddParameter(k == scplitText ? -1 : id++, k, QStringLiteral("x"), {}, 0, 0, 0);
  return l;
}

} // namespace

TEST(SCParameterList, TheValueTextJoinsItemsWithCommasAndValuesWithPlus) {
  TSCParameterList l = ListOf({scplitText, scplitCheckbox, scplitFixturebox, scplitValue});
  l.Item(3).Max = 200;
  l.SetValueById(1, 1);
  l.GetById(2)->Value = {0, 3, 4};
  l.SetValueById(3, 120);
  // The text item holds no value but still takes a field, which is why the string starts with a
  // comma.
  EXPECT_EQ(l.GetParameterValuesAsString(), QStringLiteral(",1,0+3+4,120"));

  TSCParameterList back = ListOf({scplitText, scplitCheckbox, scplitFixturebox, scplitValue});
  // Reading text limits a value item to Min..Max, and ListOf leaves both at 0, so the range must
  // be widened before 120 is read.
  back.Item(3).Max = 200;
  back.SetParameterValuesAsString(QStringLiteral(",1,0+3+4,120"));
  EXPECT_EQ(back.GetParameterValuesAsString(), QStringLiteral(",1,0+3+4,120"));
  EXPECT_TRUE(back.Item(0).Value.empty());
}

TEST(SCParameterList, EachKindLimitsTheFieldItReads) {
  struct Case {
    TSCParameterListItemType kind;
    int32_t def, min, max;
    const char *field;
    std::vector<int32_t> expected;
  };
  // The default replaces an unreadable single value and is limited as well: "abc" with default 25
  // in 10..20 gives 20, and an empty field with default -4 gives 0. Plus lists keep order and
  // duplicates, and an unreadable part becomes 0 in its place, so " 2+x+20 " gives 2, 0, 20.
  const Case cases[] = {
      {scplitCheckbox, 0, 0, 0, "7", {1}},
      {scplitCheckbox, 0, 0, 0, "-2", {1}},
      {scplitCheckbox, 0, 0, 0, "0", {0}},
      {scplitCheckbox, 1, 0, 0, "x", {1}},
      {scplitValue, 15, 10, 20, "25", {20}},
      {scplitValue, 15, 10, 20, "5", {10}},
      {scplitValue, 25, 10, 20, "abc", {20}},
      {scplitValue, 15, 10, 20, " 12", {12}},
      {scplitColorBox, 0, 0, 0, "40", {35}},
      {scplitColorBox, 0, 0, 0, "-1", {0}},
      {scplitCombobox, 0, 0, 0, "-3", {0}},
      {scplitPositionBox, 2, 0, 0, "?", {2}},
      {scplitPixMixBox, -4, 0, 0, "", {0}},
      {scplitFixturebox, 0, 0, 0, "3+1+3", {3, 1, 3}},
      {scplitGroupbox, 0, 0, 0, " 2+x+20 ", {2, 0, 20}},
      {scplitFixturebox, 0, 0, 0, "", {}},
  };
  for (const Case &c : cases) {
    TSCParameterList l;
    l.AddParameter(1, c.kind, QString(), QString(), c.def, c.min, c.max);
    l.Item(0).SetValueAsString(QString::fromLatin1(c.field));
    EXPECT_EQ(l.Item(0).Value, c.expected) << "kind " << int(c.kind) << " field '" << c.field << "'";
  }
}

TEST(SCParameterList, FieldsAndItemsPairUpByPosition) {
  TSCParameterList l = ListOf({scplitCheckbox, scplitCombobox, scplitValue});
  l.Item(2).Max = 100;
  // Items without a field stay empty here instead of taking their default 0; surplus fields, as in
  // the next call, are dropped.
  l.SetParameterValuesAsString(QStringLiteral("1"));
  EXPECT_EQ(l.GetParameterValuesAsString(), QStringLiteral("1,,"));
  l.SetParameterValuesAsString(QStringLiteral("0,2,50,9,9"));
  EXPECT_EQ(l.GetParameterValuesAsString(), QStringLiteral("0,2,50"));
  // Quotes and blanks of the comma text: a quoted field is one field; a blank separates.
  l.SetParameterValuesAsString(QStringLiteral("\"1\" 1,77"));
  EXPECT_EQ(l.GetParameterValuesAsString(), QStringLiteral("1,1,77"));
}

TEST(SCParameterList, ALongPlusListIsReadWhole) {
  QStringList parts;
  for (int i = 0; i < 5000; ++i)
    parts << QString::number(i % 37);
  TSCParameterList l = ListOf({scplitFixturebox});
  l.SetParameterValuesAsString(parts.join(u'+'));
  ASSERT_EQ(l.Item(0).Value.size(), 5000u);
  // The last element is 4 (4999 = 135 * 37 + 4), so a list cut short or shifted would show here.
  EXPECT_EQ(l.Item(0).Value[4999], 4999 % 37);
  EXPECT_EQ(l.GetParameterValuesAsString(), parts.join(u'+'));
}

TEST(SCParameterList, TwoItemsWithOneIdAreReachedThroughTheFirst) {
  TSCParameterList l = ListOf({scplitValue, scplitValue});
  l.Item(1).Id = l.Item(0).Id;
  // An item without a value reads as 0, the same as an unknown id further down; only GetById tells
  // the two apart, by returning null.
  EXPECT_EQ(l.GetValueById(1), 0);
  l.SetValueById(1, 9);
  EXPECT_EQ(l.Item(0).Value, std::vector<int32_t>{9});
  EXPECT_TRUE(l.Item(1).Value.empty());
  EXPECT_EQ(l.GetValueById(1), 9);
  EXPECT_EQ(l.GetValueById(99), 0);
  l.SetValueById(99, 1);  // nothing to set
  EXPECT_EQ(l.GetById(99), nullptr);
}

TEST(SCParameterList, TheUIWalkGivesEveryValueThenFalseUntilReset) {
  TSCParameterList l = ListOf({scplitFixturebox});
  l.Item(0).Value = {2, 5};
  std::vector<int32_t> seen;
  int32_t v = 0;
  while (l.Item(0).IteratorRead(v))
    seen.push_back(v);
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 5}));
  // The walk position lives in the item and stays at the end, so a second walk needs IteratorReset
  // first.
  EXPECT_FALSE(l.Item(0).IteratorRead(v));
  l.Item(0).IteratorReset();
  EXPECT_TRUE(l.Item(0).IteratorRead(v));
  EXPECT_EQ(v, 2);
}

TEST(ScriptGlobalVars, IdsOutsideTheRangeAreIgnoredAndValuesKeepTheirLowByte) {
  // The variables outlive a single test, so values left by an earlier one are cleared first.
  ResetScriptGlobalsVars();
  // 300 is 256 + 44, so 44 is kept. Valid ids run from 1 to 512; 0 and 513 lie just outside, where
  // writes are dropped and reads give 0.
  SetScriptGlobalVar(7, 300);
  SetScriptGlobalVar(0, 5);
  SetScriptGlobalVar(513, 5);
  SetScriptGlobalVar(512, 255);
  EXPECT_EQ(GetScriptGlobalVar(7), 44);
  EXPECT_EQ(GetScriptGlobalVar(0), 0);
  EXPECT_EQ(GetScriptGlobalVar(513), 0);
  EXPECT_EQ(GetScriptGlobalVar(512), 255);
  ResetScriptGlobalsVars();
  EXPECT_EQ(GetScriptGlobalVar(7), 0);
}
