// The show's parameter order: its default from the channel-type table, its text form and what a
// stored text of any shape does to it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ParametersUtils.h"
#include "model/ChannelDefinition.h"

namespace {

// Channel type numbers in order, 32 entries. The cases below edit this text by position, so its
// count and its first entries, 16,11,5,6, matter to them.
const QString kDefault =
    QStringLiteral("16,11,5,6,21,22,23,24,25,28,1,3,17,31,33,7,8,18,20,9,19,13,14,15,10,12,37,38,39,40,29,30");

// The channel-type table and the parameter order are globals that the tests change, so both are
// reset before and after each test. The table goes first because the default order is computed
// from it.
class ParametersUtils : public ::testing::Test {
protected:
  void SetUp() override {
    ChannelDefinitionDefaults();
    SetDefaultParameterOrder();
  }
  void TearDown() override {
    ChannelDefinitionDefaults();
    SetDefaultParameterOrder();
  }
};

TEST_F(ParametersUtils, TheDefaultFollowsTheCategoriesAndLeavesOutFineAndUnlistedTypes) {
  EXPECT_EQ(GetParameterOrder(), kDefault);
  EXPECT_EQ(aParametersOrder.size(), 32u);
  for (int t : {CHANNEL_PANFINE, CHANNEL_TILTFINE, CHANNEL_PAN2FINE, CHANNEL_TILT2FINE, CHANNEL_DIMMERFINE,
                CHANNEL_COLOR1FINE, CHANNEL_OTHER, CHANNEL_8BITS, CHANNEL_LEDPANEL})
    EXPECT_EQ(std::count(aParametersOrder.begin(), aParametersOrder.end(), t), 0) << t;
}

// Only the dimmer drops out here, so 32 entries become 31 and the strobe moves to the front.
TEST_F(ParametersUtils, TheDefaultIsComputedFromTheTableNotALiteral) {
  // A gap in a category's sequence ends that category there.
  GlobalChannelDefinition[CHANNEL_DIMMER].Sequence = 5;
  const std::vector<int32_t> order = DefaultParameterOrder();
  EXPECT_EQ(order.front(), CHANNEL_STROBE);
  EXPECT_EQ(std::count(order.begin(), order.end(), CHANNEL_DIMMER), 0);
  EXPECT_EQ(order.size(), 31u);
}

TEST_F(ParametersUtils, StoredTextsOfAnyShape) {
  QStringList reordered = kDefault.split(u',');
  std::swap(reordered[0], reordered[31]);
  // The text has 32 items, so it passes the count check and reading stops only at index 4. Entries
  // 0 to 3 become 7, repeats included, and the default continues from 21.
  QStringList fifthBad = QStringList(32, QStringLiteral("7"));
  fifthBad[4] = QStringLiteral("x");
  QString expectFifthBad = kDefault;
  expectFifthBad.replace(0, QStringLiteral("16,11,5,6").size(), QStringLiteral("7,7,7,7"));
  // The value exceeds 32 bits. The two entries before it equal the defaults, so the order ends up
  // unchanged.
  QStringList huge = kDefault.split(u',');
  huge[2] = QStringLiteral("99999999999");
  QStringList outside = kDefault.split(u',');
  outside[0] = QStringLiteral("77");
  outside[1] = QStringLiteral("-3");
  // In the last case " $10" stands in for the leading 16 that mid(2) cuts off.
  struct Case {
    const char *what;
    QString text;
    QString expected;
  } cases[] = {
      {"three items: unchanged", QStringLiteral("1,2,3"), kDefault},
      {"empty: unchanged", QString(), kDefault},
      {"33 items: unchanged", kDefault + QStringLiteral(",1"), kDefault},
      {"a reordered order is taken whole", reordered.join(u','), reordered.join(u',')},
      {"the fifth is no number: entries 0..3 only", fifthBad.join(u','), expectFifthBad},
      {"a number too large stops the reading", huge.join(u','), kDefault},
      {"numbers that are no type are kept as they are", outside.join(u','), outside.join(u',')},
      {"blanks and hexadecimal read as integers", QStringLiteral(" $10") + kDefault.mid(2), kDefault},
  };
  for (const Case &c : cases) {
    // A load can replace just part of the order, so each case must start from the default or it
    // would inherit entries from the one before.
    SetDefaultParameterOrder();
    LoadParameterOrder(c.text);
    EXPECT_EQ(GetParameterOrder(), c.expected) << c.what;
  }
}

} // namespace
