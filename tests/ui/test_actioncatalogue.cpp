// The action catalogue and the feedback catalogue of the second text table.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>
#include <vector>

#include "ui/language.h"
#include "ui/language1.h"

// Readable failure messages for texts.
#include "common/QStringPrinter.h"

namespace {

// Builds both catalogues anew from the English texts before each test. The order matters:
// wpLanguage is set before pConfigLanguage reads it, and the two table routines come last so that
// they find the texts in place.
class ActionCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    ActionInitializeTables();
    MidiInitializeFeedbackTable();
  }
};

TEST_F(ActionCatalogueTest, GroupsComeInOrderWithTheirCounts) {
  ASSERT_EQ(ActionStringList.size(), 420);
  // The counts add up to the 420 entries, so no entry is lost in grouping. The group is the whole
  // text in front of the first hyphen: EDITDMX and EDITDMX PAD are different groups. A new action
  // changes both its group's count and the total.
  const std::vector<std::pair<QString, int>> expected = {
      {"SHIFT", 2},        {"EDITDMX", 55},        {"EDITDMX SELECT FIXTURES", 10}, {"MASTERS SUBS", 18},
      {"EDMX PLAYBACK", 12}, {"PLAYBACK", 20},     {"PLAYBACK SOLO", 17},           {"EDITDMX PAD", 17},
      {"PIXMIX", 28},      {"DMX SIGNALS", 1},     {"EDITDMX PARAMETERS", 53},      {"WIZARD", 35},
      {"CUES", 112},       {"AUDIO", 2},           {"NAVIGATION", 7},               {"SCENE LIST", 8},
      {"SCENE LIST THEATER", 20}, {"TIMELINE", 3}};
  const std::vector<TActionMenuGroup> groups = ActionMenuGroups();
  ASSERT_EQ(groups.size(), expected.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].group, expected[i].first);
    EXPECT_EQ(groups[i].items.size(), expected[i].second) << expected[i].first.toStdString();
  }
}

TEST_F(ActionCatalogueTest, EntriesAndCodesAreWellFormedAndUnique) {
  // No comma may appear in an entry, because the catalogue is held as one text split at commas;
  // that is why the pad action lists its values as {1;2;3;...} with semicolons.
  const QRegularExpression entry(QStringLiteral(R"(^[A-Z ]+ - [^,]+ \[([A-Z]{2}[0-9]{2})\]$)"));
  std::set<QString> codes;
  for (const QString &line : ActionStringList) {
    const auto m = entry.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    EXPECT_EQ(ActionGetCode(line), m.captured(1));
    // insert reports false in second for a code already in the set, so a code used twice fails
    // here. Lookup by code depends on this.
    EXPECT_TRUE(codes.insert(m.captured(1)).second) << line.toStdString();
  }
  EXPECT_EQ(ActionGetCode(ActionStringList[0]), "SS01");
  EXPECT_EQ(ActionGetCode(ActionStringList[1]), "SS02");
  EXPECT_EQ(ActionGetCode(ActionStringList[2]), "GC01");
}

TEST_F(ActionCatalogueTest, NamesBuiltFromRanges) {
  // Samples from numbered runs, where a wrong start or step shows. Code and name need not count
  // alike: FB26 is solo 16, CP07 is page 8, MQ00 is function 01 but CB00 is function 0. The last
  // number of a page range is padded to three columns, hence "96 -100".
  const std::vector<std::pair<QString, QString>> cases = {
      {"MY01", "EDITDMX - Scene by index page  1 -  5 [MY01]"},
      {"MY02", "EDITDMX - Scene by index page  6 - 10 [MY02]"},
      {"MY20", "EDITDMX - Scene by index page 96 -100 [MY20]"},
      {"MX02", "EDITDMX - Select scene S [MX02]"},
      {"MX16", "EDITDMX - Select scene M [MX16]"},
      {"MQ00", "EDMX PLAYBACK - Extra function 01 [MQ00]"},
      {"FB26", "PLAYBACK SOLO - Activate solo 16 [FB26]"},
      {"XF31", "EDITDMX PARAMETERS - Fader 1 [XF31]"},
      {"CP07", "CUES - Page 8 [CP07]"},
      {"CB00", "CUES - Extra function 0 [CB00]"},
      {"CB12", "CUES - Extra function 12 [CB12]"},
      {"DB03", "EDITDMX - Toggle blackout [DB03]"},
      {"PB04", "EDITDMX PAD - Active Pad {1;2;3;4;5;6;7;8;edit} [PB04]"},
      {"TF16", "SCENE LIST THEATER - Fader 16 [TF16]"},
  };
  for (const auto &[code, line] : cases) EXPECT_EQ(ActionGetDescription(code), line);
}

TEST_F(ActionCatalogueTest, CodeAndDescriptionRoundTrip) {
  for (const QString &line : ActionStringList) EXPECT_EQ(ActionGetDescription(ActionGetCode(line)), line);
  EXPECT_EQ(ActionGetDescription("ZZ99"), "");
  EXPECT_EQ(ActionGetDescription("db03"), "");  // codes compare exactly
  // An unknown code still gives the blank and the brackets, not an empty text.
  EXPECT_EQ(ActionGetDescriptionForPopupMenu("ZZ99"), " ()");
  EXPECT_EQ(ActionGetDescriptionForPopupMenu("SS02"), " (SHIFT - Toggle shift [SS02])");
}

TEST(ActionGetCode, ReadsTheBracketsOfACaption) {
  // Needs no tables, as the code is read from the caption alone. An "&" within the brackets is
  // dropped, so "[D&B03]" still gives DB03; brackets that are missing or in the wrong order give
  // an empty code.
  const std::vector<std::pair<QString, QString>> cases = {
      {"EDITDMX - Release all playbacks - CUEs - FEs [DB06]", "DB06"},
      {"&EDITDMX - Toggle blackout [DB03]", "DB03"},
      {"Toggle black&out [D&B03]", "DB03"},
      {"no code here", ""},
      {"broken ] order [XX", ""},
      {"5:MASTER - Wizard pan tilt speed override [WF01]", "WF01"},
  };
  for (const auto &[line, code] : cases) EXPECT_EQ(ActionGetCode(line), code) << line.toStdString();
}

TEST_F(ActionCatalogueTest, MenuSplitsAtTheFirstHyphenAndHonoursExclusions) {
  const std::vector<TActionMenuGroup> all = ActionMenuGroups();
  const QString db06 = QStringLiteral("Release all playbacks - CUEs - FEs [DB06]");
  EXPECT_TRUE(all[1].items.contains(db06));
  // Leaving out SS01 and SS02 empties SHIFT, and an empty group is not listed: 18 groups become 17
  // and EDITDMX comes first. The other five codes take EDITDMX from 55 items to 50.
  const std::vector<TActionMenuGroup> groups = ActionMenuGroups("GC01,DB02,DB03,DB04,DB05,SS01,SS02");
  ASSERT_EQ(groups.size(), 17u);
  EXPECT_EQ(groups[0].group, "EDITDMX");
  EXPECT_EQ(groups[0].items.first(), "Program {<127=off >126=on} [DB07]");
  EXPECT_EQ(groups[0].items.size(), 50);
}

TEST_F(ActionCatalogueTest, DMXInputListLeavesOutTheFirstThreeAndChosenCodes) {
  // 420 entries less SS01, SS02 and GC01 leave 417.
  const QStringList all = ActionListForDMXInput("", {});
  EXPECT_EQ(all.size(), 417);
  EXPECT_EQ(ActionGetCode(all.first()), "DB02");
  // The filter ignores case, as "BLACKOUT" finds "Blackout". DB03 contains the word too and is
  // missing only because its code is in the second argument.
  const QStringList blackout = ActionListForDMXInput("BLACKOUT", {"DB03"});
  EXPECT_EQ(blackout, QStringList({"EDITDMX - Blackout {<127=off >126=on} [DB02]"}));
}

TEST_F(ActionCatalogueTest, FeedbackCatalogueAndCategories) {
  ASSERT_EQ(MidiFeedbackStringTable.size(), 257);
  std::map<int, int> perCategory;
  std::set<QString> actionCodes, notInActions;
  for (const QString &line : ActionStringList) actionCodes.insert(ActionGetCode(line));
  for (const QString &line : MidiFeedbackStringTable) {
    TActionFeedbackLine f;
    ASSERT_TRUE(ActionParseFeedbackLine(line, f)) << line.toStdString();
    ++perCategory[f.category];
    if (!actionCodes.count(f.code)) notInActions.insert(f.code);
  }
  // The counts add up to the 257 lines. Category 7, the last of the eight category names, has no
  // line and therefore no key in the map.
  EXPECT_EQ(perCategory, (std::map<int, int>{{0, 11}, {1, 71}, {2, 17}, {3, 9}, {4, 9}, {5, 32}, {6, 108}}));
  // Feedback codes that no action has. A code added to the feedback text alone has to be entered
  // here as well.
  EXPECT_EQ(notInActions, (std::set<QString>{"AF02", "FF18", "FF19", "WF09", "WF12", "WF19", "WF22", "WF23", "WF32",
                                             "WF33", "WF42", "WF48", "WF49"}));
  EXPECT_EQ(MidiFeedbackStringTable.first(), "0:SHIFT - Shift status [SS02]");
  EXPECT_TRUE(MidiHasFeedback("SS02"));
  EXPECT_FALSE(MidiHasFeedback("SS01"));

  TActionFeedbackLine f;
  ASSERT_TRUE(ActionParseFeedbackLine("5:MASTER - Wizard pan tilt speed override [WF01]", f));
  EXPECT_EQ(f.category, 5);
  EXPECT_EQ(f.categoryName, "Wizard");
  EXPECT_EQ(f.caption, "MASTER - Wizard pan tilt speed override [WF01]");
  EXPECT_EQ(f.code, "WF01");
  EXPECT_FALSE(ActionParseFeedbackLine("*custom|entry|[CB01]", f));
  EXPECT_FALSE(ActionParseFeedbackLine("no index here", f));
  // The 150 letters come back as 100: a long caption is cut, and a line without a code still
  // parses.
  ASSERT_TRUE(ActionParseFeedbackLine("1:" + QString(150, QLatin1Char('x')), f));
  EXPECT_EQ(f.caption.size(), 100);
}

TEST_F(ActionCatalogueTest, CataloguesAreEnglishInEveryLanguage) {
  // Copies are needed, since pConfigLanguage rewrites the globals and references would compare
  // them with themselves.
  const QString actions = lActions, feedback = lActionsFeedback, types = lActionsFeedbackType;
  for (const char *code : {"br", "sp"}) {
    wpLanguage = QString::fromUtf8(code);
    pConfigLanguage();
    EXPECT_EQ(lActions, actions) << code;
    EXPECT_EQ(lActionsFeedback, feedback) << code;
    EXPECT_EQ(lActionsFeedbackType, types) << code;
  }
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

}  // namespace
