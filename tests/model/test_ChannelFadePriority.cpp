/*
 * Checks the table of fade, priority and blackout flags that is kept for channel types 0 to 40:
 * its defaults, its XML writer getXML, its reader Define, its copies and its coarse-to-fine
 * alignment. The reading tests build XML text with element, parse it with parsePriorities and hand
 * the root to Define. Define takes its starting values from GlobalChannelFadePriority, so a test
 * must prepare that table before it reads. Some tests write to the global table, and the fixture
 * therefore restores the defaults around each one.
 */
#include "model/ChannelFadePriority.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

class ChannelFadePriorityTest : public ::testing::Test {
protected:
  void SetUp() override { ChannelDefinitionDefaults(); }
  void TearDown() override { ChannelDefinitionDefaults(); }
};

TXMLDocument parsePriorities(const std::string &xml) {
  auto doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, QByteArray::fromStdString(xml));
  return doc;
}

// A "fadePriority" element inside <n>, with every attribute of the 41 types from the given
// table, optionally leaving some attributes out.
std::string element(const TChannelFadePriority &fp, const std::vector<std::string> &leaveOut = {},
                    const std::string &overrides = "") {
  std::string xml = "<n><fadePriority ";
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    const std::pair<std::string, bool> attrs[] = {{"fade", fp.Fade[t]},
                                                  {"priority", fp.Priority[t] == cpHTP},
                                                  {"blackout", fp.Blackout[t]}};
    for (const auto &[prefix, value] : attrs) {
      const std::string name = prefix + std::to_string(t);
      if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end())
        continue;
      // An attribute given in overrides is skipped here, since XML allows a name once per element.
      // The search includes the equals sign, so an override of blackout40 leaves blackout4 in
      // place, and overrides has to begin with a space to be found.
      if (overrides.find(" " + name + "=") != std::string::npos)
        continue;
      xml += name + "=\"" + (value ? "true" : "false") + "\" ";
    }
  }
  return xml + overrides + "/></n>";
}

} // namespace

TEST_F(ChannelFadePriorityTest, DefaultsPerType) {
  // F, P (H = HTP, L = LTP), B for types 0..40.
  const char *defaults[CHANNEL_TYPE_COUNT] = {
      "yHy", "nLn", "nLn", "nLn", "nLn", "yLn", "yLn", "yLn", "yLn", "nLn", // 0-9
      "nLn", "yHy", "nHn", "nLn", "nLn", "nLn", "yLy", "nLn", "nLn", "nLn", // 10-19
      "nHn", "yHy", "yHy", "yHy", "yHy", "yHy", "nHy", "yHy", "yHy", "nLn", // 20-29
      "nLn", "nLn", "nLn", "nLn", "nLn", "yHy", "yLn", "nHn", "nHn", "nHn", // 30-39
      "nHn"};
  const TChannelFadePriority &fp = GlobalChannelFadePriority;
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(fp.Fade[t], defaults[t][0] == 'y');
    EXPECT_EQ(fp.Priority[t], defaults[t][1] == 'H' ? cpHTP : cpLTP);
    EXPECT_EQ(fp.Blackout[t], defaults[t][2] == 'y');
  }
}

TEST_F(ChannelFadePriorityTest, WritesTheAttributesInTypeOrder) {
  auto doc = GetNewXMLDocument();
  TXMLNode n = doc->append_child("n");
  TChannelFadePriority fp;
  // getXML changes the fine types of the table it writes, so a copy is written and the global
  // stays as it was.
  GlobalChannelFadePriority.AssignTo(fp);
  fp.getXML(n);
  TXMLNode e = n.child("fadePriority");
  ASSERT_TRUE(e);
  std::vector<std::string> names, expected;
  for (const pugi::xml_attribute a : e.attributes())
    names.emplace_back(a.name());
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    for (const char *p : {"fade", "priority", "blackout"})
      expected.push_back(p + std::to_string(t));
  // Comparing the complete lists also catches a missing, extra or repeated name: 41 types with
  // three attributes each give 123, running fade0, priority0, blackout0, fade1 and so on.
  EXPECT_EQ(names, expected);
  // priority tells whether the type is HTP
  EXPECT_STREQ(e.attribute("fade0").value(), "true");
  EXPECT_STREQ(e.attribute("priority0").value(), "true");
  EXPECT_STREQ(e.attribute("priority1").value(), "false");
  EXPECT_STREQ(e.attribute("blackout1").value(), "false");
  EXPECT_STREQ(e.attribute("blackout26").value(), "true");
}

TEST_F(ChannelFadePriorityTest, AllLTPWritesEveryPriorityFalse) {
  TChannelFadePriority fp;
  GlobalChannelFadePriority.AssignTo(fp);
  fp.AllLTP();
  auto doc = GetNewXMLDocument();
  fp.getXML(doc->append_child("n"));
  TXMLNode e = DocumentElement(doc).child("fadePriority");
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    EXPECT_STREQ(e.attribute(("priority" + std::to_string(t)).c_str()).value(), "false") << t;
  // the other flags are untouched
  EXPECT_TRUE(fp.Fade[CHANNEL_DIMMER]);
  EXPECT_TRUE(fp.Blackout[CHANNEL_DIMMER]);
}

TEST_F(ChannelFadePriorityTest, WritingAlignsFineTypesAfterTheFileIsWritten) {
  TChannelFadePriority &fp = GlobalChannelFadePriority;
  // Coarse and fine types agree in all six pairs by default, so without these changes the
  // alignment checks below would pass even if getXML aligned nothing.
  fp.Fade[CHANNEL_DIMMER] = false;
  fp.Priority[CHANNEL_DIMMER] = cpLTP;
  fp.Blackout[CHANNEL_DIMMER] = false;
  fp.Fade[CHANNEL_PAN] = true;
  auto doc = GetNewXMLDocument();
  fp.getXML(doc->append_child("n"));
  TXMLNode e = DocumentElement(doc).child("fadePriority");
  // the file: the fine types as they were
  EXPECT_STREQ(e.attribute("fade35").value(), "true");
  EXPECT_STREQ(e.attribute("priority35").value(), "true");
  EXPECT_STREQ(e.attribute("blackout35").value(), "true");
  EXPECT_STREQ(e.attribute("fade2").value(), "false");
  // in memory: every fine type equals its coarse type
  const std::pair<int, int> pairs[] = {{1, 2}, {3, 4}, {5, 36}, {11, 35}, {31, 32}, {33, 34}};
  for (auto [coarse, fine] : pairs) {
    EXPECT_EQ(fp.Fade[fine], fp.Fade[coarse]) << fine;
    EXPECT_EQ(fp.Priority[fine], fp.Priority[coarse]) << fine;
    EXPECT_EQ(fp.Blackout[fine], fp.Blackout[coarse]) << fine;
  }
  // Equality alone would also hold if the fine type had overwritten the coarse one; these values
  // show that the copy runs from coarse to fine.
  EXPECT_FALSE(fp.Fade[CHANNEL_DIMMERFINE]);
  EXPECT_TRUE(fp.Fade[CHANNEL_PANFINE]);
  // a type without a fine partner lends nothing
  EXPECT_FALSE(fp.Fade[CHANNEL_SPECIAL3]);
}

TEST_F(ChannelFadePriorityTest, ReadsPriorityAsIsHTP) {
  TChannelFadePriority fp;
  // Letter case does not matter, and a number counts as true unless it is zero, so -2 reads as
  // HTP.
  for (const auto &[value, expected] : {std::pair{"true", cpHTP}, {"false", cpLTP}, {"TRUE", cpHTP},
                                        {"False", cpLTP}, {"1", cpHTP}, {"0", cpLTP}, {"-2", cpHTP}}) {
    // Type 3 is LTP in the global table and HTP in a new TChannelFadePriority, so with both
    // outcomes in the list neither starting value can pass for the attribute's.
    auto doc = parsePriorities(element(GlobalChannelFadePriority, {}, std::string(" priority3=\"") + value + "\""));
    fp.Define(DocumentElement(doc));
    EXPECT_EQ(fp.Priority[CHANNEL_TILT], expected) << value;
  }
}

TEST_F(ChannelFadePriorityTest, WhatTheElementLacksKeepsTheShowsSettings) {
  TChannelFadePriority show;
  GlobalChannelFadePriority.AssignTo(show);
  show.Blackout[5] = true; // the show's value differs from what a file would say
  show.AssignTo(GlobalChannelFadePriority);

  // This copy is taken after blackout5 was changed, so it matches show in Fade and Blackout and
  // differs in Priority alone. Priority is thus what tells whether an element was used.
  TChannelFadePriority fileTable;
  GlobalChannelFadePriority.AssignTo(fileTable);
  fileTable.AllLTP();

  struct Case {
    const char *what;
    std::string xml;
    bool fromFile; // else everything equals the show's table
  };
  // A missing fade40 makes Define pass over the whole element, priorities included, whereas a
  // missing blackout5 affects just that flag.
  const Case cases[] = {
      {"no element", "<n/>", false},
      {"no fade40", element(fileTable, {"fade40"}), false},
      {"no blackout5", element(fileTable, {"blackout5"}), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TChannelFadePriority fp; // all false/HTP: proves that Define starts from the show's table
    auto doc = parsePriorities(c.xml);
    fp.Define(DocumentElement(doc));
    EXPECT_EQ(fp.Fade, show.Fade);
    EXPECT_EQ(fp.Blackout, show.Blackout); // blackout5 keeps the show's true in all cases
    EXPECT_EQ(fp.Priority, c.fromFile ? fileTable.Priority : show.Priority);
  }
  // The show's own table reading an element without blackout5 keeps its value from before.
  auto doc = parsePriorities(element(fileTable, {"blackout5"}));
  // The default for blackout5 is false, so true here shows that the reader falls back on the
  // current table and not on the defaults.
  GlobalChannelFadePriority.Define(DocumentElement(doc));
  EXPECT_TRUE(GlobalChannelFadePriority.Blackout[5]);
  EXPECT_EQ(GlobalChannelFadePriority.Priority, fileTable.Priority);
}

TEST_F(ChannelFadePriorityTest, ReadDoesNotAlignFineTypes) {
  TChannelFadePriority fileTable;
  GlobalChannelFadePriority.AssignTo(fileTable);
  // The coarse flag stays true in the file, so a reader that aligned the fine type would turn this
  // one back to true.
  fileTable.Fade[CHANNEL_DIMMERFINE] = false;
  auto doc = parsePriorities(element(fileTable));
  TChannelFadePriority fp;
  fp.Define(DocumentElement(doc));
  EXPECT_TRUE(fp.Fade[CHANNEL_DIMMER]);
  EXPECT_FALSE(fp.Fade[CHANNEL_DIMMERFINE]);
}

TEST_F(ChannelFadePriorityTest, ANonBooleanValueIsAnErrorAndChangesNothing) {
  TChannelFadePriority fileTable;
  GlobalChannelFadePriority.AssignTo(fileTable);
  fileTable.AllLTP();
  for (const char *bad : {"yes", "", "tru", "1.2.3"}) {
    SCOPED_TRACE(bad);
    TChannelFadePriority fp;
    fp.Fade[CHANNEL_OTHER] = false;
    // The bad value stands in the last attribute, after 122 good ones, so a reader that stored
    // values while parsing would already have replaced the dimmer's HTP with LTP.
    auto doc = parsePriorities(element(fileTable, {}, std::string(" blackout40=\"") + bad + "\""));
    EXPECT_THROW(fp.Define(DocumentElement(doc)), EConvertError);
    // not even the show's settings were copied in
    EXPECT_FALSE(fp.Fade[CHANNEL_OTHER]);
    EXPECT_EQ(fp.Priority[CHANNEL_DIMMER], cpHTP);
  }
}

TEST_F(ChannelFadePriorityTest, CopiesAndCoarseToFine) {
  TChannelFadePriority a;
  a.Fade[7] = true;
  a.Priority[8] = cpLTP;
  a.Blackout[40] = true;
  TChannelFadePriority b;
  a.AssignTo(b);
  EXPECT_EQ(b.Fade, a.Fade);
  EXPECT_EQ(b.Priority, a.Priority);
  EXPECT_EQ(b.Blackout, a.Blackout);

  TChannelFadePriority c;
  c.Priority[CHANNEL_TILT2] = cpLTP;
  c.Blackout[CHANNEL_COLOR1] = true;
  // Two pairs differ before the call and take over the coarse value; the pan pair was equal and
  // stays HTP.
  CopyChannelFadePriorityToFine(c);
  EXPECT_EQ(c.Priority[CHANNEL_TILT2FINE], cpLTP);
  EXPECT_TRUE(c.Blackout[CHANNEL_COLOR1FINE]);
  EXPECT_EQ(c.Priority[CHANNEL_PANFINE], cpHTP);
}
