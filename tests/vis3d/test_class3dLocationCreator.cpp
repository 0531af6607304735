/*
 * Checks what the venue builder puts into a location for given settings, and how those settings
 * are kept as XML. The fixture copies the library, hangs a location in a scene and borrows its
 * builder; a test sets switches and sizes in centimetres, calls CreateLocation and inspects the
 * location's children. Built finds children by name base, and Coordinates and Unique reduce their
 * places to comparable lists. Settings persist between builds of one test, so a later build
 * inherits what an earlier one switched on. Expected positions are in metres, with the stage
 * reaching from z = 0 back towards negative z.
 */
#include "Library3dTestUtil.h"
#include "Xml3dTestUtil.h"
#include "vis3d/class3dLocation.h"

#include <QMap>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds into a location of a program folder that holds the program's own library.
struct VenueCreator : ::testing::Test {
  // The library is copied before the location exists, so that it is in place before anything is
  // built. The builder is held by the location; c only borrows the pointer and is valid as long as
  // the location is.
  VenueCreator() {
    folder.CopySourceLibrary();
    location = new T3dLocation(&scene);
    location->MoveTo(&scene.Objects());
    c = location->LocationCreator.get();
  }
  // The built objects whose names start with base followed by a number.
  std::vector<Tgl3dobject *> Built(const QString &base) const {
    // Results keep the order of the location's children, which the truss test relies on as build
    // order. The rest of the name must parse as a number, so "c_st" matches "c_st3" but not
    // "c_stage1". The kind is tested before the cast, which leaves out a primitive that happens to
    // carry a matching name, such as a cube called "c_cube1".
    std::vector<Tgl3dobject *> result;
    for (int i = 0; i < location->Count(); ++i) {
      TGLBaseSceneObject *child = location->Child(i);
      const QString name = child->Name();
      bool numbered = false;
      if (name.startsWith(base))
        name.mid(base.size()).toInt(&numbered);
      if (numbered && child->Kind() == nk3dobject)
        result.push_back(static_cast<Tgl3dobject *>(child));
    }
    return result;
  }
  // The X (or Z) positions of the objects, rounded to millimetres and sorted.
  static std::vector<double> Coordinates(const std::vector<Tgl3dobject *> &objects, int axis) {
    // Positions are floats, so -4.65f widened to double is not the literal -4.65. Rounding to
    // whole millimetres and dividing by 1000 gives exactly the double of the literal, which lets
    // the tests compare whole vectors with ==.
    std::vector<double> v;
    for (const Tgl3dobject *o : objects)
      v.push_back(std::round(static_cast<double>(o->Position()[axis]) * 1000) / 1000);
    std::sort(v.begin(), v.end());
    return v;
  }
  static std::vector<double> Unique(std::vector<double> v) {
    // std::unique drops only neighbouring duplicates, so the input must be sorted, as Coordinates
    // returns it: {-4.65, -4.65, 4.65, 4.65} becomes {-4.65, 4.65}.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  }
  // Members are destroyed in reverse order, so the scene goes before the program folder it was
  // built from.
  TProgramFolder3d folder;
  TGLScene scene;
  T3dLocation *location;
  T3dLocationCreator *c;
};

TEST_F(VenueCreator, TheDefaultsBuildOnlyTheFloor) {
  c->CreateLocation();
  ASSERT_EQ(location->Count(), 1);
  auto *floor = static_cast<Tgl3dobject *>(location->Child(0));
  EXPECT_EQ(floor->Name(), "c_floor1");
  EXPECT_EQ(floor->wLibrary, "objects");
  EXPECT_EQ(floor->wFilename, "Objects_cube");
  // The default room of 5000 x 5000 cm gives a slab of 50 x 50 m, 0.1 m thick. Its centre lies
  // half the thickness below zero, so the walking surface is at y = 0.
  EXPECT_EQ(floor->Scale(), QVector3D(50, 0.1f, 50));
  EXPECT_EQ(floor->Position(), QVector3D(0, -0.05f, 0));
  EXPECT_EQ(floor->wLayer, LAYER3D_LOCATION);
  EXPECT_EQ(floor->Count(), 1); // the cube of the library file
}

TEST_F(VenueCreator, BuildingAgainReplacesOnlyItsOwnObjects) {
  c->SetBoolSDimension(true);
  c->SetBoolAHeight(true);
  c->SetBoolCreateTrussHeight(true);
  c->SetBoolDancefloor(true);
  c->SetBoolDancefloorTables(true);
  // The user's own objects: any user object named "c_" goes, everything else stays.
  location->Addgl3dobject("c_mine", QString(), QString());
  // Differs from the builder's prefix only in case, which proves that the clean-up compares the
  // prefix case-sensitively.
  location->Addgl3dobject("C_upper", QString(), QString());
  location->Addgl3dobject("chair1", QString(), QString());
  location->AddCube("c_cube1");
  c->CreateLocation();
  // Names and positions are taken in child order, so the comparison also fails if a rebuild
  // numbers its objects differently or leaves some of the previous ones behind.
  auto snapshot = [this] {
    std::vector<std::pair<QString, QVector3D>> v;
    for (int i = 0; i < location->Count(); ++i)
      v.emplace_back(location->Child(i)->Name(), location->Child(i)->Position());
    return v;
  };
  const auto first = snapshot();
  c->CreateLocation();
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(location->FindChild("c_mine", true), nullptr);
  EXPECT_NE(location->FindChild("C_upper", true), nullptr);
  EXPECT_NE(location->FindChild("chair1", true), nullptr);
  // The primitive keeps its name; the truss corner blocks number around it.
  EXPECT_EQ(location->FindChild("c_cube1", true)->Kind(), nkCube);
  // Four corner blocks are expected besides the user's cube, which Built skips because of its
  // kind. The first free number is 2, and that block must be owned by the location, not merely
  // hang below it.
  EXPECT_EQ(Built("c_cube").size(), 4u);
  EXPECT_EQ(location->FindComponent("c_cube2")->Owner(), location);
}

TEST_F(VenueCreator, ATrussFrameOnATenBySixStage) {
  c->SetBoolSDimension(true);
  c->SetBoolCreateTrussHeight(true);
  c->CreateLocation();
  const auto bases = Built("c_base");
  ASSERT_EQ(bases.size(), 4u);
  // The posts stand 0.35 m inside the stage edges: 5 - 0.35 = 4.65 across the 10 m width, and 0.35
  // and 6 - 0.35 = 5.65 behind the front along the 6 m depth.
  EXPECT_EQ(Unique(Coordinates(bases, 0)), (std::vector<double>{-4.65, 4.65}));
  EXPECT_EQ(Unique(Coordinates(bases, 2)), (std::vector<double>{-5.65, -0.35}));
  const auto corners = Built("c_cube");
  ASSERT_EQ(corners.size(), 4u);
  for (const Tgl3dobject *corner : corners)
    EXPECT_FLOAT_EQ(corner->Position().y(), 5.25f);

  // Pieces by run, in the order they are built: four towers, then side, side, front, back.
  QStringList pieces;
  // Ten characters keep the piece's type and length, as in "Straight_4", and cut off the rest of
  // the file name. A side run of 5 m is 4 + 1, a front or back run of 9 m is 4 + 4 + 1.
  for (const Tgl3dobject *piece : Built("c_st"))
    pieces << piece->wFilename.left(10);
  EXPECT_EQ(pieces.join(u','), QStringLiteral("Straight_4,Straight_4,Straight_4,Straight_4,"
                                              "Straight_4,Straight_1,Straight_4,Straight_1,"
                                              "Straight_4,Straight_4,Straight_1,Straight_4,Straight_4,Straight_1"));
  // Indexes follow the piece list above: 0 to 3 are the towers, 4 to 7 the two sides, 8 to 10 the
  // front and 11 to 13 the back.
  const auto st = Built("c_st");
  // A tower stands upright at its corner; the front run starts half a piece from its end.
  EXPECT_FLOAT_EQ(st[0]->RollAngle(), 90);
  EXPECT_FLOAT_EQ(st[0]->Position().y(), 1.1f + 2);
  EXPECT_FLOAT_EQ(st[2]->TurnAngle(), 180);
  EXPECT_FLOAT_EQ(st[8]->Position().x(), -4.5f + 2);
  // Pieces are placed by their centres. Two 4 m pieces use up 8 m of the run, so the 1 m piece is
  // centred at 8.5 m from its start, x = 4.
  EXPECT_FLOAT_EQ(st[10]->Position().x(), -4.5f + 8.5f);
  EXPECT_FLOAT_EQ(st[8]->Position().y(), 5.25f);
  EXPECT_EQ(st[4]->wLayer, LAYER3D_STRUCTURE);
  EXPECT_EQ(st[4]->wLibrary, "structuresq30");
}

TEST_F(VenueCreator, BarricadesOnTenAndFiveMetreStages) {
  // Both widths expect the same four rails, so halving the stage does not shorten the row. The
  // second round builds into the same location, and the full coordinate list, without Unique,
  // would show rails left over from the first.
  for (int32_t width : {1000, 500}) {
    SCOPED_TRACE(width);
    c->SetBoolSDimension(true);
    c->SetBoolCreateBarricade(true);
    c->SetValueStageX(width);
    c->CreateLocation();
    const auto rails = Built("c_barricade");
    EXPECT_EQ(Coordinates(rails, 0), (std::vector<double>{-4.7, -1.6, 1.6, 4.7}));
    EXPECT_EQ(Unique(Coordinates(rails, 2)), (std::vector<double>{0.9}));
  }
}

TEST_F(VenueCreator, AudienceGroupsOnAFifteenMetreDanceFloor) {
  c->SetBoolDancefloor(true);
  c->SetBoolDancefloorAudience(true);
  c->CreateLocation();
  const auto groups = Built("c_df_audience");
  ASSERT_EQ(groups.size(), 4u);
  // Two rows of two groups, 5.5 m apart in both directions. Four groups with two distinct values
  // per axis make up the square.
  EXPECT_EQ(Unique(Coordinates(groups, 0)), (std::vector<double>{-3, 2.5}));
  EXPECT_EQ(Unique(Coordinates(groups, 2)), (std::vector<double>{-3, 2.5}));
  EXPECT_EQ(groups[0]->wFilename, "People_group10(4x4m)");
  EXPECT_EQ(groups[0]->Count(), 30); // ten block figures
  // With the stage on, the room and everything on the floor move by the room offset.
  c->SetBoolSDimension(true);
  c->CreateLocation();
  // Half the 50 m room less the 6 m stage and 5 m more gives an offset of 14. The room then
  // reaches back to 14 - 25 = -11, which is 5 m behind the stage's rear edge, and the groups move
  // from -3 and 2.5 to 11 and 16.5.
  const double oz = 50.0 / 2 - (6 + 5);
  EXPECT_EQ(Unique(Coordinates(Built("c_df_audience"), 2)), (std::vector<double>{-3 + oz, 2.5 + oz}));
  EXPECT_FLOAT_EQ(Built("c_floor")[0]->Position().z(), static_cast<float>(oz));
}

TEST_F(VenueCreator, TheContentOfEachStageType) {
  struct {
    int32_t stageType, onStage;
    bool walls;
    const char *present, *absent;
  } cases[] = {
      {0, 0, false, "c_b_drums,c_b_guitar,c_b_vocal", "c_dj,c_theater_front"},
      {0, 1, false, "c_dj", "c_b_drums"},
      {0, 2, false, "c_stage", "c_b_drums,c_dj"},
      {1, 0, true, "c_o_timpani,c_o_violin,c_o_maestro,c_theater_front,c_theater_left,c_theater_right,c_back",
       "c_b_drums"},
      {1, 1, true, "c_ballet,c_fixbar,c_cube", "c_o_timpani"},
      // Without walls and roof a theatre gets its set but no proscenium and no people.
      {1, 0, false, "c_back,c_fixbar,c_cube", "c_o_timpani,c_theater_front,c_wall_back"},
  };
  // The cases share one location, so the absent names also prove that a build clears what the
  // previous case put there: the second case, for one, must have lost the drums of the first.
  for (const auto &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.stageType << " " << k.onStage << " " << k.walls);
    c->SetBoolSDimension(true);
    c->SetStageType(k.stageType);
    c->SetValueCreateOnStage(k.onStage);
    c->SetBoolCreateOnStage(true);
    c->SetBoolAHeight(k.walls);
    c->CreateLocation();
    for (const QString &base : QString::fromLatin1(k.present).split(u','))
      EXPECT_FALSE(Built(base).empty()) << base.toStdString();
    for (const QString &base : QString::fromLatin1(k.absent).split(u','))
      EXPECT_TRUE(Built(base).empty()) << base.toStdString();
  }
  // The people stand on the stage, on the actors' layer.
  const auto back = Built("c_back");
  // Looks at the result of the last case, the theatre without walls; reordering the table changes
  // what is checked here.
  ASSERT_EQ(back.size(), 1u);
  // The height is the 1 m stage plus 2 m, and z = -6 is the rear edge of the 6 m deep stage.
  EXPECT_EQ(back[0]->Position(), QVector3D(0, 1 + 2, -6));
  EXPECT_EQ(Built("c_fixbar").size(), 7u); // six battens over a 6 m stage and the fixed one
}

TEST_F(VenueCreator, SettingsAreWrittenInOrderAndReadInAnyCase) {
  TXml3dDoc out;
  c->getXML(out.root);
  EXPECT_EQ(XmlText(out.root.first_child()),
            "<locationCreator BoolAHeight=\"false\" BoolSDimension=\"false\" BoolCreateTrussHeight=\"false\" "
            "BoolCreateAudio=\"false\" BoolCreateOnStage=\"false\" BoolDancefloor=\"false\" "
            "BoolDancefloorHeight=\"false\" BoolDancefloorAudience=\"false\" BoolCreateBarricade=\"false\" "
            "BoolCreateFloorAudio=\"false\" BoolDancefloorTables=\"false\" BoolUseRealStructure=\"false\" "
            "ValueCreateOnStage=\"0\" ValueAmbientX=\"5000\" ValueAmbientZ=\"5000\" ValueRoofHeight=\"1000\" "
            "ValueStageX=\"1000\" ValueStageZ=\"600\" ValueStageTrussHeight=\"400\" ValueDanceFloorX=\"1500\" "
            "ValueDanceFloorZ=\"1500\" ValueDancefloorTrussHeight=\"500\" ValueStageHeight=\"100\" "
            "StageType=\"0\"/>");

  TXml3dDoc in;
  // Covers the reader's rules in one element: booleans in any case, an unreadable boolean, a
  // number with blanks around it, and text in place of a number. The last gives 0 and not the
  // default of 1000, unlike an attribute that is absent.
  c->Define(in.Parse("<location><locationCreator BoolAHeight=\"TRUE\" BoolDancefloor=\"True\" "
                     "BoolSDimension=\"yes\" ValueStageX=\"abc\" ValueStageZ=\" 700 \"/></location>"));
  EXPECT_TRUE(c->BoolAHeight());
  EXPECT_TRUE(c->BoolDancefloor());
  EXPECT_FALSE(c->BoolSDimension()); // not a boolean: the default
  EXPECT_EQ(c->ValueStageX(), 0);     // not a number: 0
  EXPECT_EQ(c->ValueStageZ(), 700);
  EXPECT_EQ(c->ValueAmbientX(), 5000); // missing: the default
  EXPECT_EQ(c->StageType(), 0);
  EXPECT_FALSE(c->BoolUseRealStructure());

  // Without the element the defaults come back; the structure choice stays.
  c->SetBoolUseRealStructure(true);
  // Moved off its default first, so that the reset by an element-less location is visible;
  // BoolAHeight is still true from the read above.
  c->SetStageType(1);
  c->Define(in.Parse("<location/>"));
  EXPECT_EQ(c->StageType(), 0);
  EXPECT_FALSE(c->BoolAHeight());
  EXPECT_TRUE(c->BoolUseRealStructure());
}

TEST_F(VenueCreator, SizesBeyondTheDialogsLargestBuildAtThoseSizes) {
  // Every switch on; the sizes scaled from the dialog's largest (1 = exactly those).
  auto everything = [&creator = *c, built = location](int64_t factor) {
    for (auto set : {&T3dLocationCreator::SetBoolAHeight, &T3dLocationCreator::SetBoolSDimension,
                     &T3dLocationCreator::SetBoolCreateTrussHeight, &T3dLocationCreator::SetBoolCreateAudio,
                     &T3dLocationCreator::SetBoolCreateOnStage, &T3dLocationCreator::SetBoolDancefloor,
                     &T3dLocationCreator::SetBoolDancefloorHeight, &T3dLocationCreator::SetBoolDancefloorAudience,
                     &T3dLocationCreator::SetBoolCreateBarricade, &T3dLocationCreator::SetBoolCreateFloorAudio,
                     &T3dLocationCreator::SetBoolDancefloorTables})
      (creator.*set)(true);
    const std::pair<void (T3dLocationCreator::*)(int32_t), int64_t> sizes[] = {
        {&T3dLocationCreator::SetValueAmbientX, 20099},          {&T3dLocationCreator::SetValueAmbientZ, 20099},
        {&T3dLocationCreator::SetValueStageX, 20099},            {&T3dLocationCreator::SetValueStageZ, 20099},
        {&T3dLocationCreator::SetValueDanceFloorX, 20099},       {&T3dLocationCreator::SetValueDanceFloorZ, 20099},
        {&T3dLocationCreator::SetValueRoofHeight, 2599},         {&T3dLocationCreator::SetValueStageTrussHeight, 1599},
        {&T3dLocationCreator::SetValueDancefloorTrussHeight, 1599}, {&T3dLocationCreator::SetValueStageHeight, 1099}};
    // The product is formed in 64 bits and then capped, since 20099 * 1000000 does not fit an
    // int32_t. Smaller limits stay uncapped: 1099 * 1000000 is still below INT32_MAX.
    for (const auto &[set, largest] : sizes)
      (creator.*set)(static_cast<int32_t>(std::min<int64_t>(largest * factor, INT32_MAX)));
    creator.CreateLocation();
    return built->Count();
  };
  const int largest = everything(1);
  EXPECT_GT(largest, 2000);
  // Equal counts show that the builder limits the sizes it works with; unlimited, such sizes would
  // ask for a vast number of pieces.
  EXPECT_EQ(everything(1000000), largest);
  TXml3dDoc out;
  c->getXML(out.root);
  // The limit applies to building only: the setting itself is kept and written as it was set.
  EXPECT_STREQ(out.root.first_child().attribute("ValueStageX").value(), "2147483647");
}

} // namespace
