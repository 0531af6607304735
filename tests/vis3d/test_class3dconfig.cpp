/*
 * Checks how T3dconfig, an ordered list of named and typed items, is written to XML, read back by
 * Read3dconfig and copied into a TKVis3aCreateObj record. The tests fill the list with the Add
 * calls or from parsed text, then compare the text, the items or the record fields. Item order
 * matters: it fixes the output, decides which duplicate a look-up finds and which one wins in the
 * record.
 */
#include "Xml3dTestUtil.h"
#include "vis3d/class3dconfig.h"
#include "model/korvaneVisualizerTypes.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

TEST(Config3d, WritesItemsInListOrderWithTheirTypesAndValueTexts) {
  T3dconfig c;
  c.AddString("name", "cube1");
  c.AddColor("color", RGBColor(1, 2, 3));
  c.AddReal("pos.x", 0.1f);
  c.AddReal("pos.y", -2.5f);
  c.AddReal("scale.x", 1.0f);
  c.AddFilename("filename", "Default_q30");
  c.AddString("library", "");
  TXml3dDoc d;
  c.getXML(d.root);
  // A colour is written as one integer with red in the lowest byte: 1 + 2*256 + 3*65536 = 197121.
  // Reals are printed with up to 15 significant digits, so 0.1f shows its float rounding while 1.0
  // shrinks to 1.
  EXPECT_EQ(XmlText(d.root.child("config")),
            "<config>"
            "<item type=\"string\" name=\"name\" value=\"cube1\"/>"
            "<item type=\"color\" name=\"color\" value=\"197121\"/>"
            "<item type=\"real\" name=\"pos.x\" value=\"0.100000001490116\"/>"
            "<item type=\"real\" name=\"pos.y\" value=\"-2.5\"/>"
            "<item type=\"real\" name=\"scale.x\" value=\"1\"/>"
            "<item type=\"filename\" name=\"filename\" value=\"Default_q30\"/>"
            "<item type=\"string\" name=\"library\" value=\"\"/>"
            "</config>");
}

TEST(Config3d, GetAndSetRealTakeTheFirstItemOfTheName) {
  T3dconfig c;
  c.AddReal("pos.x", 1);
  c.AddReal("pos.x", 2);
  float v = 42;
  EXPECT_FALSE(c.GetReal("pos.y", v));
  EXPECT_EQ(v, 42); // untouched
  EXPECT_FALSE(c.GetReal("POS.X", v)); // names compare exactly
  EXPECT_TRUE(c.GetReal("pos.x", v));
  EXPECT_EQ(v, 1);

  c.SetReal("pos.x", 5);
  c.SetReal("pos.z", 7); // absent: appended at the end
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(static_cast<T3dconfigItemReal &>(c.Item(0)).value, 5);
  EXPECT_EQ(static_cast<T3dconfigItemReal &>(c.Item(1)).value, 2);
  EXPECT_EQ(c.Item(2).name, "pos.z");
  EXPECT_EQ(c.Item(2).Kind(), ckReal);
}

// An item whose type is missing or unknown is dropped, so seven items give five. A bad number
// keeps its item, with value 0. Blanks round a colour number are accepted, and a decimal comma
// reads like a point.
TEST(Config3d, ReadingSkipsUnknownTypesAndTakesZeroForBadNumbers) {
  TXml3dDoc d;
  TXMLNode config = d.Parse(R"(<config>
      <item type="real" name="a" value="abc"/>
      <item type="integer" name="skipped" value="1"/>
      <item type="color" name="c" value="red"/>
      <item type="color" name="c2" value=" 255 "/>
      <item type="real" name="b" value="1,5"/>
      <item name="notype" value="1"/>
      <item type="filename" name="f" value="x"/>
    </config>)");
  T3dconfig c;
  Read3dconfig(config, c);
  ASSERT_EQ(c.Count(), 5);
  const char *names[] = {"a", "c", "c2", "b", "f"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(c.Item(i).name, names[i]);
  EXPECT_EQ(static_cast<T3dconfigItemReal &>(c.Item(0)).value, 0);
  EXPECT_EQ(static_cast<T3dconfigItemColor &>(c.Item(1)).value, 0);
  EXPECT_EQ(static_cast<T3dconfigItemColor &>(c.Item(2)).value, 255);
  EXPECT_EQ(static_cast<T3dconfigItemReal &>(c.Item(3)).value, 1.5f);
  EXPECT_EQ(c.Item(4).Kind(), ckFilename);
}

TEST(Config3d, RealsReadAndWriteTheSameUnderACommaLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Copied into a string because a later setlocale call may overwrite the buffer behind the
  // returned pointer.
  const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where installed; Qt's default covers the rest
  TXml3dDoc d;
  TXMLNode config = d.Parse(R"(<config><item type="real" name="a" value="1,5"/>)"
                            R"(<item type="real" name="b" value="2.25"/></config>)");
  T3dconfig c;
  Read3dconfig(config, c);
  float a = 0, b = 0;
  EXPECT_TRUE(c.GetReal("a", a));
  EXPECT_TRUE(c.GetReal("b", b));
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 2.25f);
  EXPECT_EQ(c.Item(0).XmlValue(), "1.5");
  // Both settings are process-wide and must be put back for later tests. The checks above are
  // EXPECT, which carry on after a failure and so still reach these lines.
  std::setlocale(LC_NUMERIC, cBefore.c_str());
  QLocale::setDefault(before);
}

// Positions and scales are multiplied by 10000 and angles by 10, then cut toward zero: 1.25 gives
// 12500 and -12.99 gives -129. turnangle goes to AngleZ, pitchangle to AngleY and rollangle to
// AngleX.
TEST(Config3d, CompleteBasic3DInfoScalesAndTruncatesTheRealItems) {
  T3dconfig c;
  c.AddReal("pos.x", 1.25f);
  c.AddReal("pos.y", -0.5f);
  c.AddReal("pos.z", 2);
  c.AddReal("scale.x", 1);
  c.AddReal("scale.y", 0.00019f); // 1.9 -> 1, toward zero
  c.AddReal("scale.z", -0.00019f);
  c.AddReal("turnangle", 90);
  c.AddReal("pitchangle", -12.99f);
  c.AddReal("rollangle", 180);
  c.AddString("pos.z", "9");   // other kinds are skipped
  c.AddColor("scale.x", 5);
  c.AddReal("other", 3);
  c.AddReal("pos.z", 3);       // given twice: applied twice, the last wins
  TKVis3aCreateObj r;
  c.CompleteBasic3DInfo(r);
  EXPECT_EQ(r.GetPosX(), 12500);
  EXPECT_EQ(r.GetPosY(), -5000);
  EXPECT_EQ(r.GetPosZ(), 30000);
  EXPECT_EQ(r.GetScaleX(), 10000);
  EXPECT_EQ(r.GetScaleY(), 1);
  EXPECT_EQ(r.GetScaleZ(), -1);
  EXPECT_EQ(r.GetAngleZ(), 900);
  EXPECT_EQ(r.GetAngleY(), -129);
  EXPECT_EQ(r.GetAngleX(), 1800);
  EXPECT_EQ(r.GetRecSize(), 91); // the rest of the record is left alone
}

} // namespace
