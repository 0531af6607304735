// Desk-level cases: the show's 3D locations through the real main window: opened with the
// show (user objects restored into the program's library), saved with it, emptied by a new show
// and following the patch's renames.
#include "Library3dTestUtil.h"
#include "Xml3dTestUtil.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "vis3d/3dLocationFile.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dobject.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Drives the desk's main window through opening, saving and replacing shows, and checks what
// becomes of their 3D locations in memory, in the saved file and in the user library on disk. The
// constants hold XML fragments that LocationXml and ShowWithLocations assemble into whole shows,
// so the names in them must agree: placements name the fixture in the device list, and references
// name the embedded user object. Most cases open such a show, inspect the main window's location
// list, then save and look at the "locations" section of the file.
const char *kDevices = R"(<devices>
  <device name="Spot_1" StartChannel="1" ChannelCount="1" FixtureType="3"/>
</devices>)";

const QByteArray kBar = "<gl3dobject layer=\"3\"><object className=\"TGLCube\"><config>"
                        "<item type=\"color\" name=\"color\" value=\"255\"/></config></object></gl3dobject>";

// Builds one location. The three texts go in through a single arg call, which replaces all the
// markers in one pass, so a percent sign inside the objects is not taken for a marker. Nothing is
// escaped: the name must be plain attribute text and the other two well-formed XML. Only camera 0
// gets values, so the other cameras show what a location has without them.
QString LocationXml(const char *name, const char *objects, const char *placements = "") {
  return QStringLiteral("<location c0y=\"-1\" c0z=\"7.5\"><gl3dobject layer=\"0\">%2"
                        "<config><item type=\"string\" name=\"name\" value=\"%1\"/></config></gl3dobject>"
                        "<fixturesConfig>%3</fixturesConfig>"
                        "<locationCreator BoolDancefloor=\"true\" ValueStageX=\"1200\"/></location>")
      .arg(QLatin1String(name), QLatin1String(objects), QLatin1String(placements));
}

// Holds no object of its own, just the library and file name to fetch it from; whatever appears
// beneath it after opening was resolved through the library.
const char *kBarReference = "<gl3dobject layer=\"3\"><config><item type=\"string\" name=\"name\" value=\"bar1\"/>"
                            "<item type=\"string\" name=\"library\" value=\"user\"/>"
                            "<item type=\"filename\" name=\"filename\" value=\"bar\"/></config></gl3dobject>";

// One placement matches the device list and one names a fixture that is not in it, so a single
// show covers both the kept and the dropped case.
const char *kPlacement = "<fixtureConfig fixtureName=\"Spot_1\"><config>"
                         "<item type=\"real\" name=\"pos.x\" value=\"2\"/></config></fixtureConfig>"
                         "<fixtureConfig fixtureName=\"Gone\"><config/></fixtureConfig>";

// Both locations refer to the same "bar", and the active one is the second, so neither the first
// location nor the first in the list can pass for it by accident. Extra user objects land beside
// "bar" in the same block.
QString ShowWithLocations(const QString &extraUserObjects = {}) {
  return DeskShowXml(QString::fromUtf8(kDevices) + QStringLiteral("<locations><userobjects>") +
                         QStringLiteral("<singleobject filename=\"bar\">") + QString::fromUtf8(kBar) +
                         QStringLiteral("</singleobject>") + extraUserObjects + QStringLiteral("</userobjects>") +
                         LocationXml("Main", kBarReference, kPlacement) + LocationXml("Second", kBarReference) +
                         QStringLiteral("</locations>"),
                     QStringLiteral("activeLocation=\"Second\""));
}

TEST(DeskLocations, AShowWithLocationsOpensAndSavesAgainUnchanged) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(ShowWithLocations(), QStringLiteral("stage.show"));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.wLocations->Count(), 2);
  ASSERT_NE(main.wActiveLocation, nullptr);
  EXPECT_EQ(main.wActiveLocation->Name(), "Second");
  // The embedded user object is in the library now, and the locations use it.
  EXPECT_TRUE(QFile::exists(desk.Path("3dlibrary/user/bar.3dobject")));
  T3dLocation *stage = main.wLocations->getByName("Main");
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(stage->Count(), 1);
  // The reference carried no object, so this one child is the cube read from the library.
  EXPECT_EQ(stage->Child(0)->Count(), 1);
  // Placements of fixtures the show has are kept, the others dropped.
  EXPECT_NE(stage->fixturesConfig->getFixtureConfig("Spot_1"), nullptr);
  EXPECT_EQ(stage->fixturesConfig->getFixtureConfig("Gone"), nullptr);
  EXPECT_EQ(stage->cameras[0].z, 7.5f);
  // The XML gives no value for this camera, so the 4.0 is the default and shows that camera 0's
  // 7.5 did not spill over.
  EXPECT_EQ(stage->cameras[1].z, 4.0f);
  EXPECT_EQ(stage->LocationCreator->ValueStageX(), 1200);

  ASSERT_TRUE(desk.Save());
  const QByteArray first = DeskReadFile(file);
  const QByteArray section = DeskSection(first, "locations");
  EXPECT_EQ(section.count("<singleobject"), 1); // "bar", used twice, embedded once
  EXPECT_TRUE(section.contains("<singleobject filename=\"bar\">"));
  EXPECT_TRUE(first.contains("activeLocation=\"Second\""));

  // Opened and saved again: the same bytes.
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_TRUE(desk.Save());
  // The comparison is between two saves, not with the hand-written XML, whose layout the desk need
  // not reproduce.
  EXPECT_EQ(DeskReadFile(file), first);
}

TEST(DeskLocations, AShowNestedFarTooDeepOpensWithTheRestOfItsLocation) {
  // 100,000 user objects one inside the other (megabytes): once, reading them took a level of
  // the stack each and the desk crashed. The show opens, the levels within the bound and
  // everything beside them are there, and one warning says what was left out.
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  const QByteArray before = Primitive3dXml("TGLCube", 0, "before");
  const QByteArray after = Primitive3dXml("TGLSphere", 0, "after");
  // The same show at any nesting depth, so the too-deep show and the one exactly at the bound
  // differ in nothing else.
  const auto show = [&](int levels) {
    const QByteArray objects = before + Nested3dXml(levels) + after;
    return DeskShowXml(QString::fromUtf8(kDevices) + QStringLiteral("<locations>") +
                           LocationXml("Stage", objects.constData(), kPlacement) + QStringLiteral("</locations>"),
                       QStringLiteral("activeLocation=\"Stage\""));
  };
  QString deepFile;
  {
    // The log must exist before the show is opened, since the warning is given during reading.
    const TCategoryLog log("veltrano.vis3d.objects");
    deepFile = desk.OpenShowXml(show(100000), QStringLiteral("deep.show"));
    EXPECT_EQ(log.Count(QStringLiteral("nested deeper")), 1);
  }
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'|').toStdString();
  ASSERT_NE(main.wActiveLocation, nullptr);
  T3dLocation *stage = main.wActiveLocation;
  EXPECT_EQ(stage->Name(), "Stage");
  // The siblings on either side of the nest survive: cutting the nest short must not lose the
  // reader's place for what follows it.
  ASSERT_EQ(stage->Count(), 3);
  EXPECT_EQ(stage->Child(0)->Name(), "before");
  EXPECT_EQ(stage->Child(2)->Name(), "after");
  EXPECT_NE(stage->fixturesConfig->getFixtureConfig("Spot_1"), nullptr);
  int depth = 0;
  // Walks down the first children, counting the starting object too: a nest of three gives 3, and
  // the object without children ends the walk.
  for (const TGLBaseSceneObject *o = stage->Child(1); o; o = o->Count() ? o->Child(0) : nullptr)
    ++depth;
  EXPECT_EQ(depth, MAX_3DOBJECT_NESTING);

  // Saved, it is the show that holds only what was kept, byte for byte.
  ASSERT_TRUE(desk.Save());
  const QByteArray deepSection = DeskSection(DeskReadFile(deepFile), "locations");
  const QString keptFile = desk.OpenShowXml(show(MAX_3DOBJECT_NESTING), QStringLiteral("kept.show"));
  ASSERT_TRUE(desk.Save());
  // Two missing sections would compare equal, so the section is first shown to have content.
  EXPECT_FALSE(deepSection.isEmpty());
  EXPECT_EQ(deepSection, DeskSection(DeskReadFile(keptFile), "locations"));
}

// The library's own "bar" is deliberately different from the embedded one, so overwriting it would
// change the bytes.
TEST(DeskLocations, OpeningLeavesTheLibraryAloneExceptForMissingPlainNames) {
  TDeskHarness desk;
  const QByteArray own = "<singleobject><gl3dobject layer=\"3\"/></singleobject>";
  QDir().mkpath(desk.Path("3dlibrary/user"));
  {
    QFile f(desk.Path("3dlibrary/user/bar.3dobject"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(own);
  }
  // One arg call fills all three markers. From the user folder, "../x" would land one level up and
  // "a/b" in a subfolder; "stool" is the plain name that may be written.
  const QString bad = QStringLiteral("<singleobject filename=\"../x\">%1</singleobject>"
                                     "<singleobject filename=\"a/b\">%1</singleobject>"
                                     "<singleobject filename=\"stool\">%1</singleobject>")
                          .arg(QString::fromUtf8(kBar));
  desk.OpenShowXml(ShowWithLocations(bad));
  EXPECT_EQ(DeskReadFile(desk.Path("3dlibrary/user/bar.3dobject")), own);
  EXPECT_TRUE(QFile::exists(desk.Path("3dlibrary/user/stool.3dobject")));
  EXPECT_FALSE(QFile::exists(desk.Path("3dlibrary/x.3dobject")));
  EXPECT_FALSE(QFile::exists(desk.Path("3dlibrary/user/a/b.3dobject")));
  EXPECT_EQ(desk.Main().wLocations->Count(), 2); // the locations are read all the same
}

TEST(DeskLocations, ANewShowHasNoLocationAndAnUnknownActiveNameNone) {
  // Without the 3D view, which gives a show without an active location the default one
  // (Desk3dView's cases).
  TDeskOptions options;
  options.Arguments = {QStringLiteral("-no3d")};
  TDeskHarness desk(options);
  desk.OpenShowXml(ShowWithLocations());
  // A location must be active first, or the null after the new show would prove nothing.
  ASSERT_NE(desk.Main().wActiveLocation, nullptr);
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(desk.Main().wActiveLocation, nullptr);
  EXPECT_EQ(desk.Main().wLocations->Count(), 0);
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/new.show")));
  const QByteArray saved = DeskReadFile(desk.Path("shows/new.show"));
  EXPECT_TRUE(saved.contains("activeLocation=\"\""));

  QString show = ShowWithLocations();
  // Only the case of the first letter changes, so a comparison ignoring case would still find
  // "Second".
  show.replace(QStringLiteral("activeLocation=\"Second\""), QStringLiteral("activeLocation=\"second\""));
  desk.OpenShowXml(show);
  EXPECT_EQ(desk.Main().wLocations->Count(), 2);
  EXPECT_EQ(desk.Main().wActiveLocation, nullptr); // names compare exactly
}

// The placement sits in "Main" while "Second" is active, so the rename has to reach locations that
// are not the active one.
TEST(DeskLocations, ARenamedFixtureKeepsItsPlaceInEveryLocation) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(ShowWithLocations());
  desk.Main().DeviceRenamed(QStringLiteral("Spot_1"), QStringLiteral("Spot_2"));
  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(file), "locations");
  EXPECT_TRUE(section.contains("fixtureName=\"Spot_2\""));
  EXPECT_FALSE(section.contains("fixtureName=\"Spot_1\""));
}

} // namespace

// Saves a location to a file of its own, then opens that file into an empty location of a
// different show. The second show embeds no user objects and places no fixtures, so the reference
// and the placement found in its saved section came with the layout.
TEST(DeskLocations, ALocationFileCarriesItsObjectsIntoAnotherShow) {
  TDeskHarness desk;
  desk.OpenShowXml(ShowWithLocations(), QStringLiteral("first.show"));
  T3dLocation *stage = desk.Main().wLocations->getByName("Main");
  ASSERT_NE(stage, nullptr);
  QString error;
  const QString layout = desk.Path(Location3dFileName(QStringLiteral("main stage")));
  ASSERT_TRUE(Save3dLocationFile(*stage, layout, error)) << error.toStdString();

  // Another show, whose location of its own name takes the layout.
  const QString second = desk.OpenShowXml(
      DeskShowXml(QString::fromUtf8(kDevices) + QStringLiteral("<locations>") + LocationXml("Plain", "") +
                      QStringLiteral("</locations>"),
                  QStringLiteral("activeLocation=\"Plain\"")),
      QStringLiteral("second.show"));
  T3dLocation *plain = desk.Main().wActiveLocation;
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->Name(), "Plain");
  EXPECT_EQ(plain->Count(), 0);
  const T3dLocationOpen open = Open3dLocationFile(*plain, layout);
  ASSERT_EQ(open.result, lorOpened) << open.error.toStdString();
  // The layout was saved from "Main", yet the receiving location keeps its own name, which the
  // show's activeLocation attribute refers to.
  EXPECT_EQ(plain->Name(), "Plain");
  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(second), "locations");
  EXPECT_TRUE(section.contains("value=\"bar1\"")) << section.toStdString();
  EXPECT_TRUE(section.contains("<singleobject filename=\"bar\">")) << "the user object travels with the show";
  EXPECT_TRUE(section.contains("value=\"Plain\""));
  EXPECT_TRUE(section.contains("fixtureName=\"Spot_1\""));
}
