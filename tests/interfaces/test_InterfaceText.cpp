// The interface list as text lines: writing, reading, checking and replacing the list.
#include <gtest/gtest.h>

#include "NetTestUtil.h"
#include "interfaces/HardwareSetupEditAsText.h"
#include "interfaces/InterfacesInfo.h"

#include <functional>
#include <vector>

// C, K and N mark an Art-Net controller, a KiNET output and an Art-Net node. A node line has one
// address, since a node has no destination.
TEST(InterfaceText, EachEntryWritesItsLine) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverseAndArtNetUniverse("0.0.0.0", "255.255.255.255", 0, 0, true, "");
  // The add calls take the Art-Net universe before the universe, while the text writes them the
  // other way round: 12, 7 here comes out as "007 012". Swapped arguments still compile, so check
  // the order on every new call.
  list.AddKiNETServerWithUniverseAndArtNetUniverse("10.0.0.1", "10.0.0.5", 12, 7, false, "Stage left");
  list.AddArtNetNodeWithUniverseArtNetUniverse("0.0.0.0", 99, 3, "Desk");
  // A type without a letter gives an empty line, and InterfacesToText leaves that entry out
  // altogether: four entries, three lines, no blank one between them.
  list.AddArtNetServer("0.0.0.0", "1.1.1.1", false, "")->SetInterfaceType("Something else");
  // With an empty note the space after the last number stays, so the line ends in a blank.
  EXPECT_EQ(list[0].AsTextForEdit(), "C 0.0.0.0 255.255.255.255 000 000 ");
  EXPECT_EQ(list[1].AsTextForEdit(), "K 10.0.0.1 10.0.0.5 007 012 Stage left");
  EXPECT_EQ(list[2].AsTextForEdit(), "N 0.0.0.0 003 099 Desk");
  EXPECT_EQ(list[3].AsTextForEdit(), "");
  EXPECT_EQ(InterfacesToText(list), "C 0.0.0.0 255.255.255.255 000 000 \r\nK 10.0.0.1 10.0.0.5 007 012 Stage left\r\n"
                                    "N 0.0.0.0 003 099 Desk\r\n");
}

// Runs of spaces count as one separator and the letter may be lower case. A C or K line needs five
// tokens before the note, an N line four.
TEST(InterfaceText, LinesAndTheirValidity) {
  struct Case {
    const char *line;
    bool valid;
  };
  // The rows sit on the edges of the ranges: universe 511 passes and 512 fails on an output, 15
  // passes and 16 fails on a node. Art-Net universe 255 passes and 256 fails, and 127 is refused
  // on the C line but accepted on the N line.
  const Case cases[] = {
      {"C 0.0.0.0 255.255.255.255 000 000 ", true},
      {"c   10.0.0.1    10.0.0.255  3   12   stage    left", true},
      {"K 10.0.0.1 10.0.0.5 511 255", true},
      {"C 10.0.0.1 10.0.0.5 512 0", false},
      {"C 10.0.0.1 10.0.0.5 0 127", false},
      {"C 10.0.0.1 10.0.0.5 0 256", false},
      {"C 10.0.0.1 10.0.0.5 0 -1", false},
      {"C 10.0.0.1 10.0.0.5 x 1", false},
      {"C 10.0.0.1 10.0.0.5 0", false},  // four tokens
      {"C 10.0.0.1 10.0.0 0 1", false},
      {"C 10.0.0.1 10.0.0.256 0 1", false},
      {"C 10.0.0.1. 10.0.0.5 0 1", false},
      {"N 0.0.0.0 000 127", true},
      {"N 0.0.0.0 15 255 notes here", true},
      {"N 0.0.0.0 16 1", false},
      {"N 0.0.0.0 1", false},  // three tokens
      {"N host 1 1", false},
      {"X 0.0.0.0 1 1 1", false},
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ProcessLine(c.line).Valid, c.valid) << c.line;
}

TEST(InterfaceText, ProcessLineReadsTheFields) {
  // The repeated blanks inside the note shrink to one and the trailing one goes, so a note does
  // not keep its spacing through the text.
  const TInterfaceLine c = ProcessLine("c   10.0.0.1    10.0.0.255  3   12   stage    left ");
  ASSERT_TRUE(c.Valid);
  EXPECT_EQ(c.InterfaceType, INTERFACE_TYPE_ART_NET_SERVER);
  EXPECT_EQ(c.BindIP, "10.0.0.1");
  EXPECT_EQ(c.Destination, "10.0.0.255");
  EXPECT_EQ(c.Universe, 3);
  EXPECT_EQ(c.UniverseArtNet, 12);
  EXPECT_EQ(c.Notes, "stage left");

  // Without a destination token the numbers stand one place earlier: 002 is the universe and 099
  // the Art-Net universe.
  const TInterfaceLine n = ProcessLine("N 0.0.0.0 002 099 Desk #1");
  ASSERT_TRUE(n.Valid);
  EXPECT_EQ(n.InterfaceType, INTERFACE_TYPE_ART_NET_NODE);
  EXPECT_EQ(n.Destination, "");
  EXPECT_EQ(n.Universe, 2);
  EXPECT_EQ(n.UniverseArtNet, 99);
  EXPECT_EQ(n.Notes, "Desk _1");  // cleaned like every interface note

  EXPECT_EQ(ProcessLine("k 1.2.3.4 5.6.7.8 1 2").InterfaceType, INTERFACE_TYPE_KINET_SERVER);
}

TEST(InterfaceText, VerifyIgnoresBlankLinesAndNamesTheBadOnes) {
  // Both kinds of line end are accepted in one text, and a line of spaces alone counts as blank.
  EXPECT_TRUE(Verify("C 0.0.0.0 255.255.255.255 000 000 \r\n\r\n   \nN 0.0.0.0 1 1"));
  EXPECT_TRUE(Verify(""));
  const QString text = "C 0.0.0.0 255.255.255.255 000 000\nX 0.0.0.0 1 1 1\n\nN 0.0.0.0 16 1";
  EXPECT_FALSE(Verify(text));
  // The indexes start at 0 and count blank lines too: the blank third line is index 2, so the node
  // line with universe 16 is 3.
  EXPECT_EQ(InvalidLines(text), (QList<int>{1, 3}));
}

TEST(InterfaceText, TextReplacesTheListAtFullSpeed) {
  TFakeUDPFactory pool;
  TInterfacesInfo list(pool);
  list.AddArtNetServerWithUniverseAndArtNetUniverse("0.0.0.0", "255.255.255.255", 0, 0, true, "");
  // InterfacesToText already ends its last line, so the added line break makes a blank line. That
  // line and "bad line" are skipped without an error, which leaves three entries.
  const QString text = InterfacesToText(list) + "\r\nK 10.0.0.1 10.0.0.5 7 12 Stage left\r\nbad line\r\n"
                                                "N 0.0.0.0 003 099 Desk";
  TInterfacesInfo edited(pool);
  // This entry has no line in the text and must be gone afterwards: reading replaces the list, it
  // does not add to it.
  edited.AddArtNetNode("9.9.9.9", 1, "gone");
  TextToInterfaces(text, edited);
  ASSERT_EQ(edited.Count(), 3);
  // The default controller reads back equal, but at full speed: half speed is not in the text.
  EXPECT_FALSE(edited[0].HalfSpeed());
  // Equality compares the speed as well, so the original is set to full speed before the two are
  // compared.
  list[0].SetHalfSpeed(false);
  EXPECT_TRUE(edited[0].EqualAsInterfaceInfo(list[0]));
  EXPECT_EQ(edited[1].InterfaceType(), INTERFACE_TYPE_KINET_SERVER);
  EXPECT_EQ(edited[1].Universe(), 7);
  EXPECT_EQ(edited[1].UniverseArtNet(), 12);
  EXPECT_EQ(edited[1].Notes(), "Stage left");
  EXPECT_FALSE(edited[1].HalfSpeed());
  EXPECT_EQ(edited[2].InterfaceType(), INTERFACE_TYPE_ART_NET_NODE);
  EXPECT_EQ(edited[2].Universe(), 3);
  EXPECT_EQ(edited[2].UniverseArtNet(), 99);
  EXPECT_EQ(edited[2].Destination(), "");
}

// Half speed is not in the text: a line that reads back unchanged keeps its output's own, wherever
// it stands; a changed line, and a second copy of a line, give an output at full speed.
TEST(InterfaceText, UnchangedLinesKeepTheirOutputsHalfSpeed) {
  TFakeUDPFactory pool;
  // The speeds are half, full, half, so a result taken from the wrong entry shows in at least one
  // case.
  const auto listOf = [&pool](TInterfacesInfo &list) {
    list.AddArtNetServerWithUniverseAndArtNetUniverse("10.0.0.1", "10.0.0.255", 0, 0, true, "left");
    list.AddArtNetServerWithUniverseAndArtNetUniverse("10.0.0.1", "10.0.0.255", 1, 1, false, "middle");
    list.AddKiNETServerWithUniverseAndArtNetUniverse("10.0.0.1", "10.0.0.9", 2, 2, true, "right");
  };
  struct TCase {
    const char *what;
    std::function<QStringList(QStringList)> edit;
    // Comparing the whole vector also checks the number of entries: the doubled first line must
    // give four, with half speed for the first copy only.
    std::vector<bool> halfSpeed;  // of the entries read back, in text order
  } cases[] = {
      {"nothing changed", [](QStringList l) { return l; }, {true, false, true}},
      {"the first line's note changed",
       [](QStringList l) {
         l[0].replace("left", "stage left");
         return l;
       },
       {false, false, true}},
      {"the last line's Art-Net universe changed",
       [](QStringList l) {
         // Only the Art-Net universe differs, 007 for 002. One changed field makes it another
         // line, so the entry loses its half speed.
         l[2] = "K 10.0.0.1 10.0.0.9 002 007 right";
         return l;
       },
       {true, false, false}},
      {"the lines in another order, blanks and a lower-case letter",
       [](QStringList l) { return QStringList{"k   10.0.0.1 10.0.0.9 2 2   right", "", l[1], l[0]}; },
       {true, false, true}},
      {"the first line twice", [](QStringList l) { return QStringList{l[0], l[0], l[1], l[2]}; },
       {true, false, false, true}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TInterfacesInfo list(pool);
    listOf(list);
    // The text goes back into the list it was written from, because the speeds come from the
    // entries already there. Read into a list with no matching entry, each line would give full
    // speed.
    TextToInterfaces(c.edit(TextLines(InterfacesToText(list))).join("\r\n"), list);
    std::vector<bool> halfSpeed;
    for (int i = 0; i < list.Count(); ++i)
      halfSpeed.push_back(list[i].HalfSpeed());
    EXPECT_EQ(halfSpeed, c.halfSpeed);
  }
}
