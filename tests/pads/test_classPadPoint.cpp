/*
 * Checks how a point gets its coordinates from XML attributes and how a set of points is searched,
 * loaded, saved and copied. Points are built either directly or by parsing small XML strings, then
 * compared with exact 16-bit values. The loading tests also fix what happens on failure: a value
 * that cannot be converted throws, and the target set stays as it was.
 */
#include <gtest/gtest.h>

#include "pads/classPadPoint.h"
#include "platform/Rtl.h"

#include <pugixml.hpp>

namespace {
TXMLNode parse(pugi::xml_document &doc, const char *xml) {
  // An EXPECT is used because gtest's ASSERT macros need a function returning void. The returned
  // node belongs to doc, so doc must outlive it.
  EXPECT_TRUE(doc.load_string(xml));
  return doc.document_element();
}
}  // namespace

TEST(PadPoint, LegacyAttributesAndTheirPrecedence) {
  struct Case {
    const char *xml;
    uint16_t x, y;
  } cases[] = {
      {R"(<point rx="1.5"/>)", 384, 0},
      {R"(<point rx="10" rp="300" x1="5000"/>)", 5000, 0},
      {R"(<point rx="10" rp="300"/>)", 300, 0},
      {R"(<point ry="2" rt="7"/>)", 0, 7},
      {R"(<point x1="70000" y1="-1"/>)", 4464, 65535},  // the low 16 bits
      {R"(<point rx="256"/>)", 0, 0},                    // 65536 keeps its low 16 bits
      {R"(<point rx="-1"/>)", 65280, 0},
      {R"(<point/>)", 0, 0},
  };
  for (const auto &c : cases) {
    pugi::xml_document doc;
    // Starting at (9, 9) shows that a missing attribute writes 0 rather than leaving the old
    // value.
    TPadPoint p(9, 9);
    p.Define(parse(doc, c.xml));
    EXPECT_EQ(p.x, c.x) << c.xml;
    EXPECT_EQ(p.y, c.y) << c.xml;
  }
}

TEST(PadPoint, ValuesThatDoNotConvertAreConversionErrors) {
  for (const char *xml : {R"(<point x1="abc"/>)", R"(<point rx="nan"/>)", R"(<point rx="inf"/>)",
                          R"(<point rx="1e300"/>)", R"(<point rp="1.5"/>)"}) {
    pugi::xml_document doc;
    TPadPoint p;
    EXPECT_THROW(p.Define(parse(doc, xml)), EConvertError) << xml;
  }
}

TEST(PadPoints, GetPointIsStrictAndTakesTheFirstMatch) {
  TPadPoints set;
  // Both points lie exactly 650 from (1000, 1000) on one axis, so neither matches; (1649, 351) is
  // 649 away on both and does.
  set.AddPoint(1650, 1000);
  set.AddPoint(1000, 350);
  EXPECT_EQ(set.getPoint(1000, 1000), nullptr);
  TPadPoint *near = set.AddPoint(1649, 351);
  TPadPoint *second = set.AddPoint(1000, 1000);
  EXPECT_EQ(set.getPoint(1000, 1000), near);
  (void)second;
  TPadPoints edges;
  TPadPoint *origin = edges.AddPoint(0, 0);
  EXPECT_EQ(edges.getPoint(649, 649), origin);
  EXPECT_EQ(edges.getPoint(650, 0), nullptr);
  TPadPoints top;
  TPadPoint *corner = top.AddPoint(65535, 65535);
  EXPECT_EQ(top.getPoint(65000, 65000), corner);  // no wrap-around near the top
  EXPECT_EQ(top.getPoint(0, 0), nullptr);
}

TEST(PadPoints, DefineReadsEveryChildAndKeepsTheSetOnAnError) {
  pugi::xml_document doc;
  TPadPoints set;
  set.Define(parse(doc, R"(<points><point x1="1" y1="2"/><other x1="3"/><!-- note --><point rx="1"/></points>)"));
  ASSERT_EQ(set.Count(), 3);
  EXPECT_EQ(set[1].x, 3);
  EXPECT_EQ(set[2].x, 256);

  pugi::xml_document bad;
  // The first point converts and the second throws, yet the three old points remain.
  EXPECT_THROW(set.Define(parse(bad, R"(<points><point x1="5"/><point x1="x"/></points>)")), EConvertError);
  EXPECT_EQ(set.Count(), 3);

  pugi::xml_document out;
  TXMLNode root = out.append_child("r");
  set.getXML(root);
  std::ostringstream s;
  out.save(s, "", pugi::format_raw);
  EXPECT_EQ(s.str(), R"(<?xml version="1.0"?><r><points><point x1="1" y1="2"/><point x1="3" y1="0"/>)"
                     R"(<point x1="256" y1="0"/></points></r>)");
}

TEST(PadPoints, DuplicateReplacesTheTarget) {
  TPadPoints a, b;
  a.AddPoint(1, 2);
  a.AddPoint(3, 4);
  b.AddPoint(9, 9);
  a.Duplicate(&b);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b[1].y, 4);
  a.Duplicate(nullptr);
}
