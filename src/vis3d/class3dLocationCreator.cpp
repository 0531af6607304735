/*
 * Generates a simple venue from a set of switches and sizes: room, stage with truss or theatre
 * drapes, performers, dance floor, tables and audience. Define and getXML keep the settings in the
 * show, and CreateLocation does the building. It first deletes what an earlier build made, then
 * adds library objects through add, which picks unused names with the help of FTaken and FNext.
 * Those two and FStructs are set up at the start of a build, so the Create helpers depend on
 * CreateLocation having prepared them. Settings are in centimetres and the scene is in metres.
 */
#include "vis3d/class3dLocationCreator.h"

#include "vis3d/class3dobject.h"

#include <algorithm>
#include <cmath>
#include <span>

// The base names passed to add start with this prefix, and CreateLocation finds its earlier
// objects by it. An object built under another prefix would survive the next build and pile up.
const QString OBJECTS_PREFIX = QStringLiteral("c_");
const QString STRUCTS_SIMPLE = QStringLiteral("structuresq30");
const QString STRUCTS_REAL = QStringLiteral("structuresq30real");
const QString OBJS = QStringLiteral("objects");

namespace {

// The largest sizes the creator dialog lets the operator enter, in centimetres (its metres
// field's top plus 99 cm).
constexpr int32_t kMaxRoom = 20099;
constexpr int32_t kMaxRoof = 2599;
constexpr int32_t kMaxStage = 20099;
constexpr int32_t kMaxStageHeight = 1099;
constexpr int32_t kMaxTrussHeight = 1599;
constexpr int32_t kMaxDanceFloor = 20099;

// Caps the upper end alone; zero and negative sizes pass through. A width of 25000 becomes 20099,
// which is 200.99 m.
int32_t limited(int32_t value, int32_t largest) { return std::min(value, largest); }

void setPos(Tgl3dobject *o, double x, double y, double z) {
  o->SetPosition(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
// Y and Z as given, X as the file left it.
void setPosYZ(Tgl3dobject *o, double y, double z) { setPos(o, o->Position().x(), y, z); }
void setScale(Tgl3dobject *o, double x, double y, double z) {
  o->SetScale(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void setAngles(Tgl3dobject *o, double pitch, double turn, double roll) {
  o->SetPitchAngle(static_cast<float>(pitch));
  o->SetTurnAngle(static_cast<float>(turn));
  o->SetRollAngle(static_cast<float>(roll));
}

// n div 2, and 1 where that gives 0.
int32_t halfAtLeastOne(int32_t n) {
  const int32_t half = n / 2;
  return half == 0 ? 1 : half;
}

} // namespace

T3dLocationCreator::T3dLocationCreator(Tgl3dobject *location) : FLocation(location) { Reset(); }

void T3dLocationCreator::Reset() {
  FBoolAHeight = FBoolCreateOnStage = FBoolDancefloorAudience = FBoolDancefloorHeight = false;
  FBoolDancefloorTables = FBoolDancefloor = FBoolSDimension = FBoolCreateBarricade = false;
  FBoolCreateAudio = FBoolCreateTrussHeight = FBoolCreateFloorAudio = false;
  FValueCreateOnStage = 0;
  FValueAmbientX = FValueAmbientZ = 5000;
  FValueRoofHeight = 1000;
  FValueStageX = 1000;
  FValueStageZ = 600;
  FValueStageTrussHeight = 400;
  FValueDanceFloorX = FValueDanceFloorZ = 1500;
  FValueDancefloorTrussHeight = 500;
  FValueStageHeight = 100;
  FStageType = 0;
}

// ---------------------------------------------------------------------------------------------
// Settings in XML

// The eleven switches and the eleven sizes that every element holds, in the order they are
// written.
#define VELTRANO_CREATOR_BOOLS(X)                                                                  \
  X(BoolAHeight) X(BoolSDimension) X(BoolCreateTrussHeight) X(BoolCreateAudio) X(BoolCreateOnStage) \
  X(BoolDancefloor) X(BoolDancefloorHeight) X(BoolDancefloorAudience) X(BoolCreateBarricade)        \
  X(BoolCreateFloorAudio) X(BoolDancefloorTables)
// The entries are more than a list: the macros below turn each name into the XML attribute, the
// setter and the field. Renaming an entry therefore changes the stored format, and older shows
// would read the default for it.
#define VELTRANO_CREATOR_INTS(X)                                                                    \
  X(ValueCreateOnStage) X(ValueAmbientX) X(ValueAmbientZ) X(ValueRoofHeight) X(ValueStageX)          \
  X(ValueStageZ) X(ValueStageTrussHeight) X(ValueDanceFloorX) X(ValueDanceFloorZ)                   \
  X(ValueDancefloorTrussHeight) X(ValueStageHeight)

void T3dLocationCreator::Define(TXMLNode node) {
  Reset();
  TXMLNode element = FindNode(node, "locationCreator");
  if (!element)
    return;
  // A missing setting keeps its default; a number that is not a number reads 0.
  auto readInt = [&element](const char *name, int32_t def) {
    const TXMLAttribute a = element.attribute(name);
    return a ? getAttributeInteger(a, 0) : def;
  };
// F##Name still holds the value Reset gave it when it is passed as the default, so Reset has to
// run before these lines.
#define READ_BOOL(Name) Set##Name(getAttributeBoolean(element, #Name, F##Name));
#define READ_INT(Name) Set##Name(readInt(#Name, F##Name));
  VELTRANO_CREATOR_BOOLS(READ_BOOL)
  VELTRANO_CREATOR_INTS(READ_INT)
  SetStageType(readInt("StageType", 0));
  SetBoolUseRealStructure(getAttributeBoolean(element, "BoolUseRealStructure", false));
#undef READ_BOOL
#undef READ_INT
}

void T3dLocationCreator::getXML(TXMLNode node) const {
  TXMLNode element = ::AddChild(node, "locationCreator");
#define WRITE_BOOL(Name) addAttributeBoolLower(element, #Name, F##Name);
#define WRITE_INT(Name) addAttributeInteger(element, #Name, F##Name);
  VELTRANO_CREATOR_BOOLS(WRITE_BOOL)
  addAttributeBoolLower(element, "BoolUseRealStructure", FBoolUseRealStructure);
  VELTRANO_CREATOR_INTS(WRITE_INT)
  addAttributeInteger(element, "StageType", FStageType);
#undef WRITE_BOOL
#undef WRITE_INT
}

#undef VELTRANO_CREATOR_BOOLS
#undef VELTRANO_CREATOR_INTS

// ---------------------------------------------------------------------------------------------
// Building

Tgl3dobject *T3dLocationCreator::add(const QString &base, const QString &lib, const QString &file) {
  // The first free number, as NewObjectName finds it: a build frees nothing, so the search for a
  // base goes on from the number it gave last.
  int &last = FNext[base];
  // Numbers start at 1 for each base and compare with case folded. If "C_ST1" is taken, the first
  // "c_st" object becomes "c_st2".
  QString name;
  do
    name = base + QString::number(++last);
  while (FTaken.contains(name.toCaseFolded()));
  FTaken.insert(name.toCaseFolded());
  auto *object = new Tgl3dobject(FLocation);
  object->SetNameAsIs(name); // free among the location's components by construction
  object->MoveTo(FLocation);
  object->loadObject(lib, file);
  return object;
}

// Lays a straight run of truss from p, which is the start of the run and not the centre of its
// first piece. One of dx, dy and dz is expected to be non-zero: it gives the length in whole
// metres and, by its sign, the direction. A length of 0 creates nothing.
void T3dLocationCreator::CreateTrussDirectional(TPoint p, int dx, int dy, int dz, double pitch, double turn,
                                                double roll) {
  int remaining = std::abs(dx + dy + dz);
  int previous = 0;
  while (remaining > 0) {
    // Takes the longest piece that still fits. A run of 7 m becomes 4, 2 and 1.
    const int piece = remaining >= 4 ? 4 : remaining >= 2 ? 2 : 1;
    remaining -= piece;
    // Objects are placed by their centre, so the step is half of this piece plus half of the one
    // before. For 7 m the centres lie 2, 5 and 6.5 m from the start.
    const double step = piece / 2.0 + previous / 2.0;
    auto move = [step](double &c, int d) {
      if (d > 0)
        c += step;
      else if (d < 0)
        c -= step;
    };
    move(p.x, dx);
    move(p.y, dy);
    move(p.z, dz);
    previous = piece;
    const QString file = piece == 4 ? QStringLiteral("Straight_4m_q30")
                         : piece == 2 ? QStringLiteral("Straight_2m_q30")
                                      : QStringLiteral("Straight_1m_q30");
    Tgl3dobject *o = add(QStringLiteral("c_st"), FStructs, file);
    setPos(o, p.x, p.y, p.z);
    setAngles(o, pitch, turn, roll);
    o->wLayer = LAYER3D_STRUCTURE;
  }
}

// Builds a four-legged truss frame centred on x and z and standing on y. Lengths are cut to whole
// metres because the shortest straight piece is 1 m, and 1 m of w and l is given up first. A 10 by
// 6 m area gives spans of 9 and 5 m; below 2 m either way nothing is built.
void T3dLocationCreator::CreateTruss(double x, double y, double z, double w, double l, double h) {
  const int rw = static_cast<int>(std::trunc(w - 1));
  const int rl = static_cast<int>(std::trunc(l - 1));
  const int rh = static_cast<int>(std::trunc(h));
  if (rw < 1 || rl < 1)
    return;
  // The extra 0.15 is half a corner cube, so the cubes sit just outside the spans. With a span of
  // 9 m the legs stand 4.65 m from the centre.
  const double ox = rw / 2.0 + 0.15, oz = rl / 2.0 + 0.15;
  for (const auto &[sx, sz] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) {
    const double cx = x + sx * ox, cz = z + sz * oz;
    Tgl3dobject *base = add(QStringLiteral("c_base"), FStructs, QStringLiteral("Base_q30"));
    setPos(base, cx, y + 0.05, cz);
    base->wLayer = LAYER3D_STRUCTURE;
    CreateTrussDirectional({cx, y + 0.1, cz}, 0, rh, 0, 0, sx < 0 ? 0 : 180, 90);
    Tgl3dobject *corner = add(QStringLiteral("c_cube"), FStructs, QStringLiteral("Cube_q30"));
    setPos(corner, cx, y + rh + 0.25, cz);
    corner->wLayer = LAYER3D_STRUCTURE;
  }
  // Same height as the corner cubes: 0.1 for the base plate plus 0.15 for half a cube above the
  // legs. The beams start at a cube's inner face and run exactly rw or rl to the opposite one.
  const double H = y + rh + 0.1 + 0.15;
  CreateTrussDirectional({x - ox, H, z + rl / 2.0}, 0, 0, -rl, 0, 90, 0);
  CreateTrussDirectional({x + ox, H, z + rl / 2.0}, 0, 0, -rl, 0, 90, 0);
  CreateTrussDirectional({x - rw / 2.0, H, z + oz}, rw, 0, 0, 0, 0, 0);
  CreateTrussDirectional({x + rw / 2.0, H, z - oz}, -rw, 0, 0, 0, 0, 0);
}

// Hangs theatre drapes: pairs of angled side legs, thin battens across the top and a back cloth.
// The minimum depth of 1.6 m ensures at least one pair of legs.
void T3dLocationCreator::CreateTheater(double x, double y, double z, double w, double l, double h) {
  if (w < 1 || l < 1.6)
    return;
  // A leg is 1.5 m wide, so moving its centre in by 0.75 puts its outer edge, before the turn, at
  // the stage edge.
  const double legX = x - (w / 2 - 0.75);
  // One pair per 1.5 m of depth, from the front backwards. A depth of 6 m gives four pairs, at
  // 2.6, 1.1, -0.4 and -1.9 from z.
  const int legs = static_cast<int>(std::trunc(l / 1.5));
  for (int i = 0; i < legs; ++i) {
    const double legZ = z + l / 2 - 0.4 - 1.5 * i;
    for (const auto &[lx, turn] : {std::pair{legX, 20.0}, {-legX, -20.0}}) {
      Tgl3dobject *leg = add(QStringLiteral("c_cube"), OBJS, QStringLiteral("Objects_cube"));
      setScale(leg, 1.5, h, 0.05);
      setPos(leg, lx, y + h / 2, legZ);
      leg->SetTurnAngle(static_cast<float>(turn));
    }
  }
  const int battens = static_cast<int>(std::trunc(l));
  auto batten = [&](double bz) {
    Tgl3dobject *bar = add(QStringLiteral("c_fixbar"), OBJS, QStringLiteral("Objects_cube"));
    setScale(bar, w, 0.05, 0.05);
    setPos(bar, x, y + h, bz);
  };
  for (int i = 0; i < battens; ++i)
    batten(z + l / 2 - 0.4 - i);
  batten(-1.5);
  Tgl3dobject *back = add(QStringLiteral("c_back"), OBJS, QStringLiteral("Objects_cube"));
  setScale(back, w, h, 0.05);
  setPos(back, x, y + h / 2, z - l / 2);
}

// Places the performers for the chosen kind of stage. A FValueCreateOnStage other than 0 or 1
// leaves the span empty and creates nobody. The tables are static because the span merely points
// into them.
void T3dLocationCreator::CreatePeople(double sh, double sz, bool theatre) {
  struct TPerson {
    const char *base, *file;
    double x, z;
  };
  static const TPerson band[] = {{"c_b_drums", "Band_drums", 0, -2},
                                 {"c_b_guitar", "Band_guitar", -3, -1},
                                 {"c_b_vocal", "Band_vocal_woman", 1.5, 1.5}};
  static const TPerson dj[] = {{"c_dj", "DJ_complete_set", 0, 0}};
  static const TPerson orchestra[] = {{"c_o_timpani", "Orchestra_timpani", 0, -2},
                                      {"c_o_violin", "Orchestra_violin_1", -3, -1},
                                      {"c_o_maestro", "Orchestra_maestro", 1.5, 1.5}};
  static const TPerson ballet[] = {{"c_ballet", "Ballet_dancers", 0, 0}};
  std::span<const TPerson> people;
  if (FValueCreateOnStage == 0)
    people = theatre ? std::span<const TPerson>(orchestra) : std::span<const TPerson>(band);
  else if (FValueCreateOnStage == 1)
    people = theatre ? std::span<const TPerson>(ballet) : std::span<const TPerson>(dj);
  // The tables are relative to the stage centre, while the stage runs from z 0 back to -sz. On a 6
  // m deep stage the drums at -2 end up at -5.
  const double z0 = sz / 2;
  for (const TPerson &p : people) {
    Tgl3dobject *o = add(QLatin1String(p.base), OBJS, QLatin1String(p.file));
    setPos(o, p.x, sh + 0.01, p.z - z0);
    o->wLayer = LAYER3D_ACTORS;
  }
}

void T3dLocationCreator::CreateLocation() {
  if (!FLocation)
    return;
  FStructs = FBoolUseRealStructure ? STRUCTS_REAL : STRUCTS_SIMPLE;

  // Only objects a build made (user objects named "c_"): the user's own objects and the
  // fixture models stay.
  for (int i = FLocation->Count() - 1; i >= 0; --i) {
    // The loop counts down because a deleted child leaves the list and shifts those after it; the
    // lower indices still to come stay valid.
    TGLBaseSceneObject *child = FLocation->Child(i);
    if (child->Kind() == nk3dobject && child->Name().startsWith(OBJECTS_PREFIX))
      delete child;
  }
  // Collected after the deletions, so the names just freed are available and a rebuild numbers
  // from 1 again. Components are listed rather than children, since names must be unique among the
  // components.
  FTaken.clear();
  FNext.clear();
  for (int i = 0; i < FLocation->ComponentCount(); ++i)
    FTaken.insert(FLocation->Component(i)->Name().toCaseFolded());
  // Every object of a build comes from a handful of files.
  T3dLibraryReadCache cache;

  const double AX = limited(FValueAmbientX, kMaxRoom) / 100.0;
  const double AZ = limited(FValueAmbientZ, kMaxRoom) / 100.0;
  const double RH = limited(FValueRoofHeight, kMaxRoof) / 100.0;
  // Kept in whole centimetres as well, for the integer division that gives the number of
  // barricades; danceZ serves the tables in the same way.
  const int32_t stageX = limited(FValueStageX, kMaxStage);
  const double SX = stageX / 100.0;
  const double SZ = limited(FValueStageZ, kMaxStage) / 100.0;
  const double SH = limited(FValueStageHeight, kMaxStageHeight) / 100.0;
  const double TH = limited(FValueStageTrussHeight, kMaxTrussHeight) / 100.0;
  const double DX = limited(FValueDanceFloorX, kMaxDanceFloor) / 100.0;
  const int32_t danceZ = limited(FValueDanceFloorZ, kMaxDanceFloor);
  const double DZ = danceZ / 100.0;
  const double DH = limited(FValueDancefloorTrussHeight, kMaxTrussHeight) / 100.0;
  const QString cube = QStringLiteral("Objects_cube");

  // OZ is the z of the room's centre, with the front edge of the stage at z 0. For a 50 m long
  // room and a 6 m deep stage it is 14, which puts the back wall at -11. Without a stage the room
  // is centred on 0.
  double OZ = 0;
  if (FBoolSDimension) {
    // The room's back wall stands 5 m behind the stage.
    OZ = AZ / 2 - (SZ + 5);
    Tgl3dobject *stage = add(QStringLiteral("c_stage"), OBJS, cube);
    setScale(stage, SX + 0.3, SH, SZ + 0.3);
    // The box is 0.3 m larger than the stage, 0.15 on each side. At 6 m depth the centre comes out
    // at -3, so the box spans 0.15 to -6.15.
    setPosYZ(stage, SH / 2, -(SZ + 0.3) / 2 + 0.15);
    if (FStageType == 0) {
      if (FBoolCreateTrussHeight) {
        CreateTruss(0, SH, -SZ / 2, SX, SZ, TH);
        if (FBoolCreateAudio)
          for (const double x : {SX / 2 - 1.3, 1.3 - SX / 2}) {
            Tgl3dobject *speaker = add(QStringLiteral("c_audio"), OBJS, QStringLiteral("Speaker_line_array_3"));
            setPos(speaker, x, TH + SH + 0.1, -0.45);
          }
      }
      if (FBoolCreateFloorAudio)
        for (const auto &[x, turn] : {std::pair{SX / 2 - 2, 210.0}, {2 - SX / 2, 150.0}}) {
          Tgl3dobject *monitor = add(QStringLiteral("c_f_audio"), OBJS, QStringLiteral("Speaker_floor_monitor"));
          setPos(monitor, x, SH + 0.01, -1.2);
          monitor->SetTurnAngle(static_cast<float>(turn));
        }
      if (FBoolCreateBarricade) {
        // The loop below includes n, so there are n + 1 rails on each side. A 1000 cm stage gives
        // 3, halved to 1: rails at 1.6 and 4.7 m left and right.
        const int32_t n = halfAtLeastOne(stageX / 300);
        for (int32_t i = 0; i <= n; ++i)
          for (const double side : {-1.0, 1.0}) {
            Tgl3dobject *rail = add(QStringLiteral("c_barricade"), OBJS, QStringLiteral("Stage_guard_rail"));
            setPos(rail, side * (3.1 * i + 1.6), 0, 0.9);
          }
      }
      if (FBoolCreateOnStage)
        CreatePeople(SH, SZ, false);
    } else {
      CreateTheater(0, SH, -SZ / 2, SX, SZ, TH);
      if (FBoolAHeight) {
        // The proscenium wall around the stage opening.
        Tgl3dobject *front = add(QStringLiteral("c_theater_front"), OBJS, cube);
        // Fills the space from the top of the opening to the roof. With a roof at 10, stage height
        // 1 and truss height 4 the wall is 5 m high, centred at 7.5.
        const double frontHeight = RH - (SH + TH);
        setScale(front, AX, frontHeight, 0.1);
        setPosYZ(front, SH + TH + frontHeight / 2, 0);
        // Each side wall covers the gap between stage and room wall. For a 50 m room and a 10 m
        // stage it is 20 m wide and centred at 15, reaching from 5 to 25.
        const double sideWidth = AX / 2 - SX / 2, sideHeight = SH + TH;
        for (const auto &[base, side] : {std::pair{"c_theater_left", -1.0}, {"c_theater_right", 1.0}}) {
          Tgl3dobject *wall = add(QLatin1String(base), OBJS, cube);
          setScale(wall, sideWidth, sideHeight, 0.1);
          setPos(wall, side * (AX - sideWidth) / 2, sideHeight / 2, 0);
        }
        if (FBoolCreateOnStage)
          CreatePeople(SH, SZ, true);
      }
    }
  }

  // The floor is built whatever the switches say. It is 0.1 thick and centred at -0.05, so its top
  // lies at y 0, where the tables and barricades stand.
  Tgl3dobject *floor = add(QStringLiteral("c_floor"), OBJS, cube);
  setScale(floor, AX, 0.1, AZ);
  setPosYZ(floor, -0.05, OZ);
  floor->wLayer = LAYER3D_LOCATION;

  if (FBoolAHeight) {
    struct TWall {
      const char *base;
      double sx, sy, sz;
      bool keepX;
      double x, y, z;
    };
    // Rows with keepX set leave x as the library file has it, so the x written in those rows goes
    // unused.
    const TWall walls[] = {{"c_wall_back", AX, RH, 0.1, true, 0, RH / 2, OZ - AZ / 2},
                           {"c_wall_front", AX, RH, 0.1, true, 0, RH / 2, OZ + AZ / 2},
                           {"c_wall_right", 0.1, RH, AZ, false, -AX / 2, RH / 2, OZ},
                           {"c_wall_left", 0.1, RH, AZ, false, AX / 2, RH / 2, OZ},
                           {"c_roof", AX, 0.1, AZ, true, 0, RH, OZ}};
    for (const TWall &w : walls) {
      Tgl3dobject *o = add(QLatin1String(w.base), OBJS, cube);
      setScale(o, w.sx, w.sy, w.sz);
      if (w.keepX)
        setPosYZ(o, w.y, w.z);
      else
        setPos(o, w.x, w.y, w.z);
      o->wLayer = LAYER3D_LOCATION;
    }
  }

  if (FBoolDancefloor) {
    Tgl3dobject *df = add(QStringLiteral("c_df"), OBJS, cube);
    setScale(df, DX + 0.4, 0.1, DZ + 0.4);
    // Centred on y 0 with a thickness of 0.1, so the top is at 0.05, the height at which the
    // audience groups are placed.
    setPosYZ(df, 0, OZ);
    df->wLayer = LAYER3D_LOCATION;
    if (FBoolDancefloorHeight)
      CreateTruss(0, 0, OZ, DX, DZ, DH);
    if (FBoolDancefloorTables) {
      const QString table = FBoolDancefloorAudience ? QStringLiteral("Furniture_round_table_people")
                                                    : QStringLiteral("Furniture_round_table");
      // Gives n + 1 rows of four tables, mirrored around the room centre and 3 m outside the dance
      // floor. For 1500 cm, 1500 / 340 is 4 and n is 2: twelve tables, at 1.7, 5.1 and 8.5 m from
      // OZ.
      const int32_t n = halfAtLeastOne(danceZ / 340);
      const double tx = DX / 2 + 3;
      for (int32_t i = 0; i <= n; ++i) {
        const double d = 3.4 * i + 1.7;
        for (const auto &[x, z] : {std::pair{-tx, OZ - d}, {-tx, OZ + d}, {tx, OZ + d}, {tx, OZ - d}})
          setPos(add(QStringLiteral("c_table"), OBJS, table), x, 0, z);
      }
    }
    if (FBoolDancefloorAudience) {
      // Counts how many 4 m groups fit along the floor after 4 m are taken off. A side of 15 m
      // gives 11 / 4 = 2 groups, and a side under 8 m gives none, which leaves the floor empty.
      const int cx = static_cast<int>(std::trunc(DX - 4)) / 4;
      const int cz = static_cast<int>(std::trunc(DZ - 4)) / 4;
      if (cx > 0 && cz > 0) {
        // A single group stands in the middle; otherwise the first centre is 4.5 m in from the
        // edge. At 15 m with two groups the spacing is 5.5, so they stand at -3 and 2.5.
        const double ox = cx == 1 ? 0 : 4.5 - DX / 2;
        const double oz = cz == 1 ? 0 : 4.5 - DZ / 2;
        const double sx = (DX - 4) / cx, sz = (DZ - 4) / cz;
        for (int i = 0; i < cx; ++i)
          for (int j = 0; j < cz; ++j)
            setPos(add(QStringLiteral("c_df_audience"), OBJS, QStringLiteral("People_group10(4x4m)")), ox + sx * i,
                   0.05, oz + sz * j + OZ);
      }
    }
  }
  // The name records hold for one build. Names can change between builds, so the next one collects
  // them afresh.
  FTaken.clear();
  FNext.clear();
}
