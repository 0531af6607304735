/*
 * Checks how T3dLocations reads, writes, renames and looks up the locations of a show. The tests
 * feed XML through Read, which calls Define, and get the current state back as text from Written.
 * User objects live as files in the 3dlibrary folder of the test's program folder, so several
 * tests compare that folder as well as the objects in memory. The last test goes through
 * T3dLocationsShowSection, which ties the list to the show's active location.
 */
#include "Library3dTestUtil.h"
#include "Xml3dTestUtil.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dLocationsShowSection.h"
#include "vis3d/class3dLocation.h"

#include <gtest/gtest.h>

namespace {

struct Locations : ::testing::Test {
  // Declared before locations, so the folder is set up before the list is built and is torn down
  // after it.
  TProgramFolder3d folder;
  T3dLocations locations;
  // The show's "locations" section as our classes write it now.
  std::string Written() const {
    TXml3dDoc out;
    TXMLNode section = ::AddChild(out.root, "locations");
    locations.getXML(section);
    return XmlText(section);
  }
  // Define replaces what the list held, so location pointers taken before a Read must not be used
  // after it. Without a device list the fixture placements are not filtered.
  void Read(const QByteArray &section, const TDevices *devices = nullptr) {
    doc.Parse(section.constData());
    locations.Define(doc.root.first_child(), devices);
  }
  TXml3dDoc doc;
};

TEST_F(Locations, CamerasStartResetAndMissingOnesReadAsStored) {
  T3dLocation *fresh = locations.Add();
  for (const TcamPosition &camera : fresh->cameras) {
    EXPECT_EQ(camera.y, -2);
    EXPECT_EQ(camera.z, 10);
    EXPECT_EQ(camera.x + camera.pitchAngle + camera.rollAngle + camera.turnAngle, 0);
  }
  // The digit in the attribute is the camera's index from 0: c1x sets cameras[1].x and c2p sets
  // cameras[2].pitchAngle. A decimal comma is accepted, and text that is no number reads as 0.
  Read("<locations><location c1x=\"1,5\" c2p=\"abc\"/></locations>");
  ASSERT_EQ(locations.Count(), 1);
  const auto &cameras = locations.Locations[0]->cameras;
  EXPECT_EQ(cameras[0].y, -2);
  // A z missing from the section reads as 4, not as the 10 a new location starts with.
  EXPECT_EQ(cameras[0].z, 4);
  EXPECT_EQ(cameras[1].x, 1.5f);
  EXPECT_EQ(cameras[2].pitchAngle, 0);
  EXPECT_TRUE(locations.Locations[0]->Name().isEmpty()); // no gl3dobject: the new state
}

TEST_F(Locations, ASectionRoundTripsByteForByte) {
  folder.WriteObject("user", "bar", Primitive3dXml("TGLCube"));
  T3dLocation *main = locations.Add();
  main->SetName("Main");
  main->cameras[1].x = 0.25f;
  main->AddCone("cone1")->SetPosition(0, 1, -2);
  main->Addgl3dobject("bar1", "user", "bar");
  main->Addgl3dobject("cube1", "objects", "Objects_cube");
  auto placement = std::make_unique<T3dconfig>();
  // 0.1 has no exact float value, so this placement would show up a number format that changes
  // between writing and reading.
  placement->AddReal("pos.x", 0.1f);
  main->fixturesConfig->addFixtureConfig("Spot 1", std::move(placement));
  main->LocationCreator->SetBoolDancefloor(true);
  main->LocationCreator->SetValueStageX(1234);
  T3dLocation *second = locations.Add();
  second->SetName("Second");
  second->Addgl3dobject("bar1", "user", "bar");

  const std::string first = Written();
  // The user object is embedded once, before the locations; a location writes its children
  // before its own config.
  EXPECT_EQ(first.find("<userobjects><singleobject filename=\"bar\">"), std::string("<locations>").size());
  // The search starts one character past the first match, so finding nothing means a single
  // embedded object, though both locations use "bar" and the first also uses a library object
  // outside "user".
  EXPECT_EQ(first.find("<singleobject", first.find("<singleobject") + 1), std::string::npos);
  TXml3dDoc check;
  TXMLNode object = check.Parse(first.c_str()).child("location").child("gl3dobject");
  EXPECT_STREQ(object.last_child().name(), "config");
  EXPECT_STREQ(object.first_child().name(), "object");

  Read(QByteArray::fromStdString(first));
  ASSERT_EQ(locations.Count(), 2);
  EXPECT_EQ(locations.Locations[0]->cameras[1].x, 0.25f);
  EXPECT_EQ(locations.Locations[0]->LocationCreator->ValueStageX(), 1234);
  // Comparing the second text with the first also covers what is not checked singly, such as the
  // cone, the fixture placement and the dancefloor flag.
  EXPECT_EQ(Written(), first);
}

TEST_F(Locations, AUserFileWhoseFileWasDeletedIsStillWrittenButNotEmbedded) {
  folder.WriteObject("user", "bar", Primitive3dXml("TGLCube"));
  T3dLocation *main = locations.Add();
  main->Addgl3dobject("bar1", "user", "bar");
  // The object is already loaded, so the location keeps its reference to "bar" while there is no
  // file left to embed.
  QFile::remove(folder.Path("3dlibrary/user/bar.3dobject"));
  const std::string text = Written();
  EXPECT_NE(text.find("<userobjects/>"), std::string::npos);
  EXPECT_NE(text.find("value=\"bar\""), std::string::npos);
}

// Names with a path in them, an empty name and a missing one must create no file. A name already
// present keeps the file on disk, even though the show brings a cube for "kept" where the disk has
// a sphere.
TEST_F(Locations, EmbeddedUserObjectsAreRestoredSafely) {
  folder.WriteObject("user", "kept", Primitive3dXml("TGLSphere"));
  const QByteArray keptBefore = folder.ReadFile("3dlibrary/user/kept.3dobject");
  const QByteArray cube = "<gl3dobject layer=\"3\">" + Primitive3dXml("TGLCube") + "</gl3dobject>";
  Read("<locations><userobjects>"
       "<singleobject filename=\"../x\">" + cube + "</singleobject>"
       "<singleobject filename=\"a/b\">" + cube + "</singleobject>"
       "<singleobject filename=\"a\\b\">" + cube + "</singleobject>"
       "<singleobject filename=\"\">" + cube + "</singleobject>"
       "<singleobject>" + cube + "</singleobject>"
       "<singleobject filename=\"kept\" hdid=\"3\">" + cube + "</singleobject>"
       "<singleobject filename=\"KEPT2\">" + cube + "</singleobject>"
       "<singleobject filename=\"bar\" hdid=\"0\">" + cube + "</singleobject>"
       "</userobjects>"
       "<location><gl3dobject layer=\"0\">" + Reference3dXml("user", "bar", "bar1") +
       "<config><item type=\"string\" name=\"name\" value=\"Main\"/></config></gl3dobject></location>"
       "</locations>");
  // The plain names are restored, an existing file (in any letter case) is left alone, and the
  // others are refused.
  EXPECT_EQ(folder.ReadFile("3dlibrary/user/kept.3dobject"), keptBefore);
  EXPECT_EQ(folder.ReadFile("3dlibrary/user/bar.3dobject").toStdString(),
            "<?xml version=\"1.0\"?>\n<singleobject filename=\"bar\" hdid=\"0\">\n  <gl3dobject layer=\"3\">\n"
            "    <object className=\"TGLCube\">\n      <config>\n"
            "        <item type=\"color\" name=\"color\" value=\"255\" />\n"
            "        <item type=\"real\" name=\"pos.z\" value=\"0\" />\n"
            "      </config>\n    </object>\n  </gl3dobject>\n</singleobject>\n");
  EXPECT_TRUE(QFile::exists(folder.Path("3dlibrary/user/KEPT2.3dobject")));
  // This is where "../x" would land if it were joined to the user folder unchecked.
  EXPECT_FALSE(QFile::exists(folder.Path("3dlibrary/x.3dobject")));
  EXPECT_FALSE(QDir(folder.Path("3dlibrary/user/a")).exists());
  // The three files are kept, KEPT2 and bar; a refused entry that still wrote something here would
  // raise the count.
  EXPECT_EQ(QDir(folder.Path("3dlibrary/user")).entryList(QDir::Files).size(), 3);
  // The location that uses the restored object finds it.
  ASSERT_EQ(locations.Count(), 1);
  ASSERT_EQ(locations.Locations[0]->Count(), 1);
  // The one child is the cube from the restored file, so the embedded objects have to be on disk
  // before the locations that refer to them are built.
  EXPECT_EQ(locations.Locations[0]->Child(0)->Count(), 1);
}

TEST_F(Locations, PlacementsOfFixturesNotInTheShowAreDroppedWhenAListIsGiven) {
  const QByteArray section = "<locations><location><fixturesConfig>"
                             "<fixtureConfig fixtureName=\"Spot 1\"><config/></fixtureConfig>"
                             "<fixtureConfig fixtureName=\"Gone\"><config/></fixtureConfig>"
                             "</fixturesConfig></location></locations>";
  TDevices devices;
  auto spot = std::make_unique<TDevice>();
  spot->DeviceName = "Spot 1";
  devices.AddDevice(std::move(spot));
  Read(section, &devices);
  EXPECT_EQ(locations.Locations[0]->fixturesConfig->configs.size(), 1u);
  // The same section without a device list keeps "Gone" too. The first location holds two
  // placements and not one, which shows that the earlier result was replaced.
  Read(section);
  EXPECT_EQ(locations.Locations[0]->fixturesConfig->configs.size(), 2u);
}

TEST_F(Locations, FoundByExactName) {
  locations.Add()->SetName("main");
  // Two names that differ only in case stand side by side here, so a lookup that ignored case
  // could return the wrong location.
  T3dLocation *Main = locations.Add();
  Main->SetNameAsIs("Main");
  EXPECT_EQ(locations.getByName("Main"), Main);
  EXPECT_EQ(locations.getByName("MAIN"), nullptr);
  delete Main; // a location freed by its holder leaves the list
  EXPECT_EQ(locations.Count(), 1);
}

TEST_F(Locations, AFixtureRenameReachesPlacementsAndObjects) {
  T3dLocation *a = locations.Add();
  a->SetName("A");
  a->fixturesConfig->addFixtureConfig("par1", std::make_unique<T3dconfig>());
  Tgl3dobject *truss = a->Addgl3dobject("truss1", QString(), QString());
  // Written in capitals on purpose: the rename ignores case when it matches, and it goes down into
  // nested objects.
  truss->AddCube("PAR1");
  a->AddSphere("Par1");
  T3dLocation *b = locations.Add();
  b->SetName("B");
  // Here a sibling already has the new name: that object keeps its old one, the rest follow.
  b->AddCube("par1");
  b->AddCube("par2");
  Tgl3dobject *inner = b->Addgl3dobject("inner", QString(), QString());
  // A name clash is judged among the children of one parent. "par2" is a child of b and not of
  // inner, so this cube is renamed while b's own "par1" is not.
  inner->AddCube("par1");
  locations.RenameDeviceName("par1", "par2");
  EXPECT_NE(a->fixturesConfig->getFixtureConfig("par2"), nullptr);
  EXPECT_EQ(truss->Child(0)->Name(), "par2");
  EXPECT_EQ(a->Child(1)->Name(), "par2");
  EXPECT_EQ(b->Child(0)->Name(), "par1");
  EXPECT_EQ(inner->Child(0)->Name(), "par2");
}

TEST_F(Locations, TheShowSectionSetsAndClearsTheActiveLocation) {
  TDevices devices;
  T3dLocation *active = nullptr;
  // The section works on the caller's active pointer itself, so the calls below change the local
  // variable.
  T3dLocationsShowSection section(locations, devices, active);
  // The name has to be set before ReadSection, which looks it up among the locations it has just
  // read.
  section.ActiveLocationName() = "Second";
  doc.Parse("<locations><location><gl3dobject><config><item type=\"string\" name=\"name\" value=\"First\"/>"
            "</config></gl3dobject></location><location><gl3dobject><config>"
            "<item type=\"string\" name=\"name\" value=\"Second\"/></config></gl3dobject></location></locations>");
  section.ReadSection(doc.root.first_child());
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->Name(), "Second");
  section.ActiveLocationName() = "second";
  // The lookup respects case, so "second" finds nothing, and the pointer is set to null instead of
  // staying on the earlier location.
  section.ResolveActive();
  EXPECT_EQ(active, nullptr);
  active = locations.Locations[0];
  // This goes the other way, from pointer to name: the stale "second" is replaced by the name of
  // the location now active.
  section.TakeActiveName();
  EXPECT_EQ(section.ActiveLocationName(), "First");
  // The pointer is cleared along with the list; otherwise it would still point to a location that
  // is gone.
  section.NewShow();
  EXPECT_EQ(active, nullptr);
  EXPECT_EQ(locations.Count(), 0);
}

} // namespace
