// Desk-level cases: the 3D placements a show carries in its locations pass through the real main
// window's open and save in the text our location, placement and primitive classes write (the
// placement of a fixture the show no longer has is dropped).
#include "Xml3dTestUtil.h"
#include "common/DeskHarness.h"
#include "vis3d/3dFixturesConfig.h"
#include "vis3d/GLKorvObjects.h"

#include <gtest/gtest.h>

namespace {

// A cone as the primitives write it, and a fixture's placement.
#define CONE_XML \
    "<object className=\"TGLCone\"><config>" \
    "<item type=\"string\" name=\"name\" value=\"cone1\"/>" \
    "<item type=\"color\" name=\"color\" value=\"65280\"/>" \
    "<item type=\"real\" name=\"scale.x\" value=\"1\"/>" \
    "<item type=\"real\" name=\"scale.y\" value=\"2\"/>" \
    "<item type=\"real\" name=\"scale.z\" value=\"1\"/>" \
    "<item type=\"real\" name=\"pos.x\" value=\"0.100000001490116\"/>" \
    "<item type=\"real\" name=\"pos.y\" value=\"0\"/>" \
    "<item type=\"real\" name=\"pos.z\" value=\"-3.5\"/>" \
    "<item type=\"real\" name=\"pitchangle\" value=\"0\"/>" \
    "<item type=\"real\" name=\"turnangle\" value=\"45\"/>" \
    "<item type=\"real\" name=\"rollangle\" value=\"0\"/>" \
    "</config></object>"
#define SPOT_PLACEMENT_XML \
    "<fixtureConfig fixtureName=\"Spot_1\"><config>" \
    "<item type=\"real\" name=\"scale.x\" value=\"1\"/>" \
    "<item type=\"real\" name=\"scale.y\" value=\"1\"/>" \
    "<item type=\"real\" name=\"scale.z\" value=\"1\"/>" \
    "<item type=\"real\" name=\"pos.x\" value=\"-1.25\"/>" \
    "<item type=\"real\" name=\"pos.y\" value=\"4\"/>" \
    "<item type=\"real\" name=\"pos.z\" value=\"0.300000011920929\"/>" \
    "<item type=\"real\" name=\"turnangle\" value=\"0\"/>" \
    "<item type=\"real\" name=\"pitchangle\" value=\"0\"/>" \
    "<item type=\"real\" name=\"rollangle\" value=\"180\"/>" \
    "</config></fixtureConfig>"

// A location as the location classes write it: cameras, the location object with a cone and
// its name, and the fixtures' placements (one of a fixture the show no longer has).
const char *kLocations =
    "<locations>"
    "<location c0p=\"0\" c0t=\"0\" c0r=\"0\" c0x=\"0\" c0y=\"-2\" c0z=\"10\">"
    "<gl3dobject layer=\"0\">"
    CONE_XML
    "<config><item type=\"string\" name=\"name\" value=\"Main\"/></config>"
    "</gl3dobject>"
    "<fixturesConfig>"
    SPOT_PLACEMENT_XML
    "<fixtureConfig fixtureName=\"Gone\"><config>"
    "<item type=\"real\" name=\"pos.x\" value=\"2\"/>"
    "</config></fixtureConfig>"
    "</fixturesConfig>"
    "</location>"
    "</locations>";

// The same as saved: every camera, the location's whole config, the placements of the show's
// fixtures and the venue creator's settings.
const char *kLocationsSaved =
    "<locations>"
    "<location c0p=\"0\" c0t=\"0\" c0r=\"0\" c0x=\"0\" c0y=\"-2\" c0z=\"10\" c1p=\"0\" c1t=\"0\" c1r=\"0\" "
    "c1x=\"0\" c1y=\"-2\" c1z=\"4\" c2p=\"0\" c2t=\"0\" c2r=\"0\" c2x=\"0\" c2y=\"-2\" c2z=\"4\">"
    "<gl3dobject layer=\"0\">"
    CONE_XML
    "<config><item type=\"string\" name=\"name\" value=\"Main\"/>"
    "<item type=\"real\" name=\"scale.x\" value=\"1\"/><item type=\"real\" name=\"scale.y\" value=\"1\"/>"
    "<item type=\"real\" name=\"scale.z\" value=\"1\"/><item type=\"real\" name=\"pos.x\" value=\"0\"/>"
    "<item type=\"real\" name=\"pos.y\" value=\"0\"/><item type=\"real\" name=\"pos.z\" value=\"0\"/>"
    "<item type=\"real\" name=\"turnangle\" value=\"0\"/><item type=\"real\" name=\"pitchangle\" value=\"0\"/>"
    "<item type=\"real\" name=\"rollangle\" value=\"0\"/></config>"
    "</gl3dobject>"
    "<fixturesConfig>"
    SPOT_PLACEMENT_XML
    "</fixturesConfig>"
    "<locationCreator BoolAHeight=\"false\" BoolSDimension=\"false\" BoolCreateTrussHeight=\"false\" "
    "BoolCreateAudio=\"false\" BoolCreateOnStage=\"false\" BoolDancefloor=\"false\" "
    "BoolDancefloorHeight=\"false\" BoolDancefloorAudience=\"false\" BoolCreateBarricade=\"false\" "
    "BoolCreateFloorAudio=\"false\" BoolDancefloorTables=\"false\" BoolUseRealStructure=\"false\" "
    "ValueCreateOnStage=\"0\" ValueAmbientX=\"5000\" ValueAmbientZ=\"5000\" ValueRoofHeight=\"1000\" "
    "ValueStageX=\"1000\" ValueStageZ=\"600\" ValueStageTrussHeight=\"400\" ValueDanceFloorX=\"1500\" "
    "ValueDanceFloorZ=\"1500\" ValueDancefloorTrussHeight=\"500\" ValueStageHeight=\"100\" StageType=\"0\"/>"
    "</location>"
    "</locations>";

const char *kPlacedDevices = R"(<devices>
  <device name="Spot_1" StartChannel="1" ChannelCount="1" FixtureType="3"/>
</devices>)";

TEST(DeskPlacements, OpenAndSaveWriteTheLocationsInOurText) {
  // Without the 3D view, which would give this show (no active location) the default one.
  TDeskOptions options;
  options.Arguments = {QStringLiteral("-no3d")};
  TDeskHarness desk(options);
  const QString file = desk.OpenShowXml(QString::fromUtf8(kPlacedDevices) + QString::fromUtf8(kLocations));
  ASSERT_TRUE(desk.Save());
  TXml3dDoc saved;
  ReadKorvaneXMLFile(saved.doc, file);
  TXMLNode locations = DocumentElement(saved.doc).child("locations");
  ASSERT_TRUE(locations);
  EXPECT_EQ(XmlText(locations), kLocationsSaved);

  // What the show holds is what our classes read and write back.
  TXMLNode location = locations.child("location");
  T3dFixturesConfig placements;
  placements.Define(location.child("fixturesConfig"));
  ASSERT_NE(placements.getFixtureConfig("Spot_1"), nullptr);
  TXml3dDoc written;
  placements.getXML(written.root);
  EXPECT_EQ(XmlText(written.root.child("fixturesConfig")), XmlText(location.child("fixturesConfig")));

  TXMLNode object = location.child("gl3dobject").child("object");
  TGLScene scene;
  TGLSceneObject *cone = CreatePrimitiveByClassName(object.attribute("className").value(), &scene);
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->Kind(), nkKorvCone);
  cone->Define(object, true);
  EXPECT_EQ(cone->Name(), "cone1");
  cone->getXML(written.root);
  EXPECT_EQ(XmlText(written.root.child("object")), XmlText(object));

  // A second save of the opened show leaves the file as it was.
  const QByteArray first = DeskReadFile(file);
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(DeskReadFile(file), first);
}

} // namespace
