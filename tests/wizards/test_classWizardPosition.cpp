/*
 * Checks the wizard position list, from single lookups to its XML form in a show. The list maps
 * position names to entries that give a fixture name an X and Y, and the section object reads and
 * writes that same list by reference. Each test builds its own list, so no state passes between
 * them, and the reserved centre position is expected from construction on.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "WizardTestUtil.h"
#include "model/XMLUtil.h"
#include "engine/classWizardPosition.h"

namespace {

// Names come back in list order, so comparing the result checks count and order together.
QStringList positionNames(const TWizardFixturePositionsList &list) {
  QStringList n;
  for (int i = 0; i < list.Count(); ++i)
    n << list.Get(i)->Name;
  return n;
}
}  // namespace

TEST(WizardPositions, ANewListHoldsOnlyTheCentre) {
  TWizardFixturePositionsList list;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0)->Name, "* All center");
  EXPECT_EQ(list.Get(0)->Count(), 0);
  // The constructor already added the centre, so this second call must find it and add nothing.
  list.CheckDefaultPositions();
  EXPECT_EQ(list.Count(), 1) << "added only once";
  const TWizardFixturePosition entry;
  EXPECT_EQ(entry.X, 32639);
  EXPECT_EQ(entry.Y, 32639);
}

TEST(WizardPositions, ReadingDropsReservedNamesAndWrapsCoordinates) {
  // "*x" is dropped for its leading star, while "* All center" survives although it starts the
  // same way.
  TXMLDocument doc = WizXml("<wizardpositions>"
                           "<positions name=\"Front\">"
                           "<position fixtureName=\"Head 1\" x=\"70000\" y=\"-1\"/>"
                           "<position fixtureName=\"Head 2\" x=\"abc\" y=\"$10\"/>"
                           "<position fixtureName=\"Head 3\" x=\"99999999999\" y=\"65535\"/>"
                           "<other fixtureName=\"ignored\"/>"
                           "</positions>"
                           "<positions name=\"*x\"><position fixtureName=\"Head 1\" x=\"1\" y=\"1\"/></positions>"
                           "<positions name=\"* All center\"/>"
                           "<notpositions name=\"Back\"/>"
                           "</wizardpositions>");
  TWizardFixturePositionsList list;
  // Define replaces the contents, so this entry must be gone afterwards.
  list.Add(QStringLiteral("left over"));
  list.Define(doc->child("wizardpositions"));
  EXPECT_EQ(positionNames(list), QStringList({"Front", "* All center"}));
  // This reference must not be used past the ReadSection call below, which drops Front from the
  // list.
  const TWizardFixturePositions &front = *list.GetPositions(QStringLiteral("Front"));
  ASSERT_EQ(front.Count(), 3);
  struct Case {
    int entry;
    uint16_t x, y;
  } cases[] = {{0, 4464, 65535}, {1, 0, 16}, {2, static_cast<uint16_t>(99999999999LL % 65536), 65535}};
  for (const Case &c : cases) {
    EXPECT_EQ(front.Get(c.entry).X, c.x) << c.entry;
    EXPECT_EQ(front.Get(c.entry).Y, c.y) << c.entry;
  }

  // Without the centre it is appended at the end.
  TWizardPositionsShowSection section(list);
  section.ReadSection(
      WizXml("<wizardpositions><positions name=\"Back\"/></wizardpositions>")->child("wizardpositions"));
  EXPECT_EQ(positionNames(list), QStringList({"Back", "* All center"}));
  section.NewShow();
  EXPECT_EQ(positionNames(list), QStringList({"* All center"}));
}

TEST(WizardPositions, LookupsAreExactAndRenamesReachEveryPosition) {
  TWizardFixturePositionsList list;
  TWizardFixturePositions &front = list.Add(QStringLiteral("Front"));
  front.SetPosition(QStringLiteral("Head"), 1, 2);
  front.SetPosition(QStringLiteral("Head"), 3, 4);
  EXPECT_EQ(front.Count(), 1) << "an existing entry is changed, none added";
  uint16_t x = 0, y = 0;
  EXPECT_TRUE(front.GetPosition(QStringLiteral("Head"), x, y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_FALSE(front.GetPosition(QStringLiteral("head"), x, y));
  EXPECT_EQ(list.GetPositions(QStringLiteral("front")), nullptr);
  EXPECT_EQ(list.GetPositions(QStringLiteral("Front")), &front);

  TWizardFixturePositions &back = list.Add(QStringLiteral("Back"));
  // The null copy that follows must leave the copied Head in place, or Spot would be missing from
  // back after the rename.
  back.Copy(&front);
  back.Copy(nullptr);
  back.SetPosition(QStringLiteral("Other"), 5, 6);
  list.RenameDevice(QStringLiteral("Head"), QStringLiteral("Spot"));
  EXPECT_TRUE(front.GetPosition(QStringLiteral("Spot"), x, y));
  EXPECT_TRUE(back.GetPosition(QStringLiteral("Spot"), x, y));
  EXPECT_FALSE(back.GetPosition(QStringLiteral("Head"), x, y));
  // Spot and Other: the rename changed the entry in place.
  EXPECT_EQ(back.Count(), 2);
}

TEST(WizardPositions, SectionWrittenAndReadBackIdentical) {
  TWizardFixturePositionsList list;
  for (int p = 0; p < 2000; ++p) {
    // Quotes, ampersand and angle brackets force escaping in the name attribute.
    TWizardFixturePositions &pos = list.Add(QStringLiteral("Pos \"%1\" & <more>").arg(p));
    for (int f = 0; f < 3; ++f)
      pos.SetPosition(QStringLiteral("Head %1").arg(f), static_cast<uint16_t>(p * 31 + f), 65535);
  }
  TWizardPositionsShowSection section(list);
  TXMLDocument first = GetNewXMLDocument();
  section.WriteSection(first->root());
  const QByteArray written = KorvaneXMLText(first);

  TWizardFixturePositionsList read;
  TWizardPositionsShowSection readSection(read);
  readSection.ReadSection(WizXml(written)->child("wizardpositions"));
  EXPECT_EQ(read.Count(), list.Count());
  TXMLDocument second = GetNewXMLDocument();
  readSection.WriteSection(second->root());
  // Equal text also proves equal order, including the centre staying first.
  EXPECT_EQ(KorvaneXMLText(second), written);
}
