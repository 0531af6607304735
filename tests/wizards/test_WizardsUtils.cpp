// The show's wizard order: the default, the text form and what stored texts of any shape give.
#include <gtest/gtest.h>

#include "wizards/WizardsUtils.h"

#include <QStringList>

namespace {

// Writes an order array in the same comma-separated form as the stored text, so that arrays and
// texts can be compared directly.
QString join(const TWizardOrder &order) {
  QStringList items;
  for (uint8_t k : order)
    items << QString::number(k);
  return items.join(u',');
}

// Holds each kind from 2 to 20 once, nineteen in all; 0 marks a place without a kind, as in the
// row of nineteen zeros below.
const QString kDefault = QStringLiteral("6,3,7,4,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20");
const QString kNone = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");

TEST(WizardsUtils, TheDefaultOrderAndItsText) {
  SetDefaultWizardOrder();
  EXPECT_EQ(GetWizardInUseOrder(), kDefault);
  EXPECT_EQ(join(aWizardOrderNotInUse), kNone);
}

// Both arrays keep nineteen places, padded with 0. Kinds missing from the text go to the
// not-in-use array in default order: "4,2" leaves seventeen kinds and two zeros there. "6,6" fills
// two places but uses up one kind, so eighteen remain. 260 is cut to a byte, 260 - 256 = 4.
TEST(WizardsUtils, StoredTextsOfAnyShape) {
  struct Case {
    const char *what;
    QString text;
    QString order;
    QString notInUse;
  } cases[] = {
      {"colour and pan/tilt", QStringLiteral("4,2"), QStringLiteral("4,2") + QStringLiteral(",0").repeated(17),
       QStringLiteral("6,3,7,5,8,9,10,11,12,13,14,15,16,17,18,19,20,0,0")},
      {"empty", QString(), kDefault, kNone},
      {"first item no number", QStringLiteral("x,4"), kDefault, kNone},
      {"first item 0", QStringLiteral("0,4"), kDefault, kNone},
      {"reading stops at the item that is no number", QStringLiteral("3,x,7"),
       QStringLiteral("3") + QStringLiteral(",0").repeated(18),
       QStringLiteral("6,7,4,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20,0")},
      {"more than 19 items: the first 19", kDefault + QStringLiteral(",6,3"), kDefault, kNone},
      {"a kind twice stays twice", QStringLiteral("6,6"), QStringLiteral("6,6") + QStringLiteral(",0").repeated(17),
       QStringLiteral("3,7,4,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20,0")},
      {"a huge number stops the reading", QStringLiteral("4,99999999999,2"),
       QStringLiteral("4") + QStringLiteral(",0").repeated(18),
       QStringLiteral("6,3,7,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20,0")},
      {"a value beyond a byte is kept as one", QStringLiteral("260"),
       QStringLiteral("4") + QStringLiteral(",0").repeated(18),
       QStringLiteral("6,3,7,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20,0")},
  };
  for (const Case &c : cases) {
    // The orders are globals, so each case starts from the default instead of what the case before
    // loaded.
    SetDefaultWizardOrder();
    LoadWizardOrder(c.text);
    EXPECT_EQ(GetWizardInUseOrder(), c.order) << c.what;
    EXPECT_EQ(join(aWizardOrder), c.order) << c.what;
    EXPECT_EQ(join(aWizardOrderNotInUse), c.notInUse) << c.what;
  }
  // Puts the default back for later tests in the same process.
  SetDefaultWizardOrder();
}

} // namespace
