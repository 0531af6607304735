/*
 * Checks the list of fixture placements, a T3dFixturesConfig holding one T3dconfig of typed items
 * for each fixture name, without any 3D view. XML goes in through Define and comes back out
 * through getXML, while the other cases build the list with addFixtureConfig and then look up,
 * rename, update or prune entries. How names are compared differs by call: lookup, update and
 * pruning are case-sensitive, renaming is not. The list takes duplicates when entries are added in
 * code but drops them when it reads XML.
 */
#include "Xml3dTestUtil.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dFixturesConfig.h"

#include <gtest/gtest.h>

namespace {

// The writer's output is compared with this text byte for byte, so item order, attribute order and
// number format all count. 0.100000001490116 is the float nearest 0.1 printed with fifteen
// significant digits; "0.1" here would not come back the same. The ampersand checks escaping, the
// last entry an empty name with an empty config.
const char *kPlacements =
    "<fixturesConfig>"
    "<fixtureConfig fixtureName=\"Spot 1\"><config>"
    "<item type=\"real\" name=\"scale.x\" value=\"1\"/>"
    "<item type=\"real\" name=\"scale.y\" value=\"1\"/>"
    "<item type=\"real\" name=\"scale.z\" value=\"1\"/>"
    "<item type=\"real\" name=\"pos.x\" value=\"0.100000001490116\"/>"
    "<item type=\"real\" name=\"pos.y\" value=\"4\"/>"
    "<item type=\"real\" name=\"pos.z\" value=\"-2.5\"/>"
    "<item type=\"real\" name=\"turnangle\" value=\"90\"/>"
    "<item type=\"real\" name=\"pitchangle\" value=\"0\"/>"
    "<item type=\"real\" name=\"rollangle\" value=\"180\"/>"
    "</config></fixtureConfig>"
    "<fixtureConfig fixtureName=\"Wash&amp;Co\"><config>"
    "<item type=\"color\" name=\"color\" value=\"255\"/>"
    "<item type=\"string\" name=\"library\" value=\"user\"/>"
    "<item type=\"filename\" name=\"filename\" value=\"bar\"/>"
    "</config></fixtureConfig>"
    "<fixtureConfig fixtureName=\"\"><config/></fixtureConfig>"
    "</fixturesConfig>";

TEST(FixturePlacements, RoundTripByteForByte) {
  TXml3dDoc in;
  T3dFixturesConfig c;
  c.Define(in.Parse(kPlacements));
  // The entry with the empty name counts: a fixtureName attribute that is present but empty is
  // kept, while an entry without the attribute is skipped, as the next case shows.
  ASSERT_EQ(c.configs.size(), 3u);
  TXml3dDoc out;
  c.getXML(out.root);
  EXPECT_EQ(XmlText(out.root.first_child()), kPlacements);
}

TEST(FixturePlacements, ReadingKeepsTheFirstOfANameAndSkipsUnnamedEntries) {
  TXml3dDoc in;
  T3dFixturesConfig c;
  c.addFixtureConfig("old", std::make_unique<T3dconfig>()); // cleared by Define
  c.Define(in.Parse(R"(<fixturesConfig>
      <fixtureConfig fixtureName="Spot 1"><config><item type="real" name="pos.x" value="1"/></config></fixtureConfig>
      <fixtureConfig><config><item type="real" name="pos.x" value="9"/></config></fixtureConfig>
      <other fixtureName="x"/>
      <fixtureConfig fixtureName="Spot 1"><config><item type="real" name="pos.x" value="2"/></config></fixtureConfig>
      <fixtureConfig fixtureName="spot 1"><config><item type="real" name="pos.x" value="bad"/></config></fixtureConfig>
    </fixturesConfig>)"));
  // Of the five children, the one without a name, the element of another kind and the second "Spot
  // 1" drop out. "spot 1" stays because it differs in case.
  ASSERT_EQ(c.configs.size(), 2u);
  float v = -1;
  EXPECT_TRUE(c.getFixtureConfig("Spot 1")->GetReal("pos.x", v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(c.getFixtureConfig("spot 1")->GetReal("pos.x", v));
  EXPECT_EQ(v, 0); // not a number
}

TEST(FixturePlacements, LookUpIsExactAndRenameIgnoresCase) {
  T3dFixturesConfig c;
  c.addFixtureConfig("Spot 1", std::make_unique<T3dconfig>());
  c.addFixtureConfig("Spot 2", std::make_unique<T3dconfig>());
  EXPECT_EQ(c.getFixtureConfig("spot 1"), nullptr);
  EXPECT_NE(c.getFixtureConfig("Spot 1"), nullptr);
  c.RenameDeviceName("SPOT 1", "Wash 1");
  EXPECT_EQ(c.configs[0]->fixtureName, "Wash 1");
  EXPECT_EQ(c.configs[1]->fixtureName, "Spot 2");
}

TEST(FixturePlacements, UpdatesChangeEveryItemOfTheNameAndAddNothing) {
  T3dFixturesConfig c;
  auto config = std::make_unique<T3dconfig>();
  config->AddReal("pos.x", 1);
  config->AddReal("pos.x", 2);
  config->AddColor("color", 0);
  config->AddString("library", "a");
  config->AddFilename("filename", "b");
  c.addFixtureConfig("Spot 1", std::move(config));
  // The double 0.1 is stored as a float, so the checks below compare with 0.1f; against 0.1 they
  // would fail.
  c.updateRealConfig("Spot 1", "pos.x", 0.1);
  c.updateColorConfig("Spot 1", "color", clRed);
  c.updateStringConfig("Spot 1", "library", "user");
  c.updateFilenameConfig("Spot 1", "filename", "truss");
  c.updateRealConfig("Spot 1", "pos.y", 5);   // no such item
  c.updateRealConfig("Absent", "pos.x", 5);   // no such entry
  c.updateRealConfig("spot 1", "pos.x", 5);   // names are exact
  ASSERT_EQ(c.configs.size(), 1u);
  T3dconfig &r = *c.getFixtureConfig("Spot 1");
  ASSERT_EQ(r.Count(), 5);
  EXPECT_EQ(static_cast<T3dconfigItemReal &>(r.Item(0)).value, 0.1f);
  EXPECT_EQ(static_cast<T3dconfigItemReal &>(r.Item(1)).value, 0.1f);
  EXPECT_EQ(static_cast<T3dconfigItemColor &>(r.Item(2)).value, clRed);
  EXPECT_EQ(static_cast<T3dconfigItemString &>(r.Item(3)).value, "user");
  EXPECT_EQ(static_cast<T3dconfigItemFilename &>(r.Item(4)).value, "truss");
}

TEST(FixturePlacements, RemoveUnusedKeepsOnlyFixturesOfTheShow) {
  T3dFixturesConfig c;
  for (const char *name : {"Spot 1", "Gone", "spot 2", "Spot 1"})
    c.addFixtureConfig(name, std::make_unique<T3dconfig>());
  TDevices devices;
  for (const char *name : {"Spot 1", "Spot 2"}) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    devices.AddDevice(std::move(d));
  }
  // "Gone" and "spot 2" go. Both "Spot 1" entries stay, since pruning looks only at whether the
  // show has the name and does not merge duplicates.
  c.RemoveUnusedConfig(devices);
  ASSERT_EQ(c.configs.size(), 2u); // "spot 2" differs in case from the show's "Spot 2"
  EXPECT_EQ(c.configs[0]->fixtureName, "Spot 1");
  EXPECT_EQ(c.configs[1]->fixtureName, "Spot 1");
  TDevices none;
  c.RemoveUnusedConfig(none);
  EXPECT_TRUE(c.configs.empty());
}

} // namespace
