// The truss generator's geometry, as tables of parts: names, places, lengths and angles read back
// through the parts' own configuration, as the object editor shows them.
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3dGenerate.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds trusses into an empty object inside a scene and checks the parts that come out. A test
// runs the generator, directly or through its window, then finds parts by name among the object's
// children and reads their place, scale and angles with Item, or with ExpectTrussParts for whole
// tables. Names count as much as geometry, because a running number tells which face and node a
// part belongs to. Refused values must leave the object empty.
struct TrussGenerator : ::testing::Test {
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    language3D::pConfigLanguage();
    object = new Tgl3dobject(&scene);
    object->MoveTo(&scene.Objects());
    object->wIsBaseObject = true;
  }
  float Item(const char *part, const char *item) const {
    const auto *o = dynamic_cast<const TGLSceneObject *>(object->FindChild(QLatin1String(part), true));
    // Far from every expected value, so a missing part fails the comparison instead of being read
    // through a null pointer.
    float v = -999;
    if (o)
      o->getConfig()->GetReal(QLatin1String(item), v);
    return v;
  }
  // Counts direct children whose name is base followed at once by a digit. The digit keeps
  // families apart: cyl_con does not count cyl_con_e1.
  int CountOf(const char *base) const {
    int n = 0;
    for (int i = 0; i < object->Count(); ++i)
      n += object->Child(i)->Name().startsWith(QLatin1String(base)) &&
                   object->Child(i)->Name().mid(int(strlen(base)))[0].isDigit()
               ? 1
               : 0;
    return n;
  }
  TGLScene scene;
  Tgl3dobject *object = nullptr;
};

// One expected part: where it lies, how long it is and how it is turned.
struct TTrussPartCase {
  const char *name;
  // length is compared with scale.y, as a tube runs along its own Y axis; a chord lying along X
  // therefore has a roll of 90 degrees.
  float x, y, z, length, pitch, turn, roll;
};

// Pass a diameter of 0 for parts that are not round, such as the end plates, whose scale.x and
// scale.z differ.
void ExpectTrussParts(const TrussGenerator &t, std::initializer_list<TTrussPartCase> parts, float diameter) {
  for (const TTrussPartCase &p : parts) {
    SCOPED_TRACE(p.name);
    EXPECT_NEAR(t.Item(p.name, "pos.x"), p.x, 1e-5);
    EXPECT_NEAR(t.Item(p.name, "pos.y"), p.y, 1e-5);
    EXPECT_NEAR(t.Item(p.name, "pos.z"), p.z, 1e-5);
    EXPECT_NEAR(t.Item(p.name, "scale.y"), p.length, 1e-5);
    if (diameter > 0) {
      EXPECT_NEAR(t.Item(p.name, "scale.x"), diameter, 1e-6);
      EXPECT_NEAR(t.Item(p.name, "scale.z"), diameter, 1e-6);
    }
    EXPECT_NEAR(t.Item(p.name, "pitchangle"), p.pitch, 1e-4);
    EXPECT_NEAR(t.Item(p.name, "turnangle"), p.turn, 1e-4);
    EXPECT_NEAR(t.Item(p.name, "rollangle"), p.roll, 1e-4);
  }
}

// A 45 degree diagonal between the chord centres: the width of 0.25 less the bar of 0.025 is
// 0.225, times the square root of 2.
constexpr float kDiagonal = 0.3181981f;

TEST_F(TrussGenerator, TheDefaultStraightSingleFaceHasItsTwelveParts) {
  ASSERT_TRUE(Generate3dTruss(*object, gkSingleFace, T3dGenerateValues{}, clRed));
  EXPECT_EQ(object->Count(), 12);
  // The chords are 2 - 0.025 = 1.975 long and lie 0.225 / 2 = 0.1125 from the middle. Eight panels
  // of 1.975 / 8 = 0.246875 put the diagonals 0.5, 1.5, 2.5 and 3.5 panels from the centre, for
  // example 1.5 * 0.246875 = 0.3703125. The dw parts mirror the up parts, and the roll changes
  // sign from panel to panel.
  ExpectTrussParts(*this,
                   {{"cyl_base1", 0, 0.1125f, 0, 1.975f, 0, 0, 90},
                    {"cyl_base2", 0, -0.1125f, 0, 1.975f, 0, 0, 90},
                    {"cyl_st_up1", 0.1234375f, 0, 0, kDiagonal, 0, 0, 45},
                    {"cyl_st_dw1", -0.1234375f, 0, 0, kDiagonal, 0, 0, -45},
                    {"cyl_st_up2", 0.3703125f, 0, 0, kDiagonal, 0, 0, -45},
                    {"cyl_st_dw2", -0.3703125f, 0, 0, kDiagonal, 0, 0, 45},
                    {"cyl_st_up3", 0.6171875f, 0, 0, kDiagonal, 0, 0, 45},
                    {"cyl_st_dw3", -0.6171875f, 0, 0, kDiagonal, 0, 0, -45},
                    {"cyl_st_up4", 0.8640625f, 0, 0, kDiagonal, 0, 0, -45},
                    {"cyl_st_dw4", -0.8640625f, 0, 0, kDiagonal, 0, 0, 45},
                    {"cyl_end1", 0.9875f, 0, 0, 0.225f, 0, 90, 0},
                    {"cyl_end2", -0.9875f, 0, 0, 0.225f, 0, 90, 0}},
                   0.025f);
  const auto *chord = dynamic_cast<const TGLSceneObject *>(object->FindChild(QStringLiteral("cyl_base1"), true));
  ASSERT_TRUE(chord);
  EXPECT_EQ(static_cast<T3dconfigItemColor *>(chord->getConfig()->Find(QStringLiteral("color")))->value, clRed);
}

TEST_F(TrussGenerator, TheDoubleFaceAddsCrossTubesAndEndPlatesWithItsFirstFaceOnly) {
  ASSERT_TRUE(Generate3dTruss(*object, gkDoubleFace, T3dGenerateValues{}, clSilver));
  // First face: 2 chords, 8 diagonals, 7 cross tubes, 2 plates; second: chords and diagonals.
  EXPECT_EQ(object->Count(), 19 + 10);
  // Eight panels have nine nodes; the outermost two carry the end plates, which leaves seven for
  // cross tubes. The plates replace the cyl_end tubes of the single face.
  EXPECT_EQ(CountOf("cyl_con"), 7);
  EXPECT_EQ(CountOf("cub_end"), 2);
  EXPECT_EQ(CountOf("cyl_end"), 0);
  EXPECT_EQ(CountOf("cyl_base"), 4);
  EXPECT_EQ(CountOf("cyl_st_up"), 8);
  // The second face continues the numbers of the first: chords from 3, diagonals from 5. The cross
  // tubes run along Z and follow the zigzag of the diagonals: upper chord at x = 0, lower chord
  // one panel out, upper again at two panels.
  ExpectTrussParts(*this,
                   {{"cyl_base1", 0, 0.1125f, 0.1125f, 1.975f, 0, 0, 90},
                    {"cyl_base3", 0, 0.1125f, -0.1125f, 1.975f, 0, 0, 90},
                    {"cyl_st_up5", 0.1234375f, 0, -0.1125f, kDiagonal, 0, 0, 45},
                    {"cyl_con1", 0, 0.1125f, 0, 0.225f, 90, 0, 0},
                    {"cyl_con2", 0.246875f, -0.1125f, 0, 0.225f, 90, 0, 0},
                    {"cyl_con3", -0.246875f, -0.1125f, 0, 0.225f, 90, 0, 0},
                    {"cyl_con4", 0.49375f, 0.1125f, 0, 0.225f, 90, 0, 0},
                    {"cyl_con5", -0.49375f, 0.1125f, 0, 0.225f, 90, 0, 0},
                    {"cyl_con6", 0.740625f, -0.1125f, 0, 0.225f, 90, 0, 0},
                    {"cyl_con7", -0.740625f, -0.1125f, 0, 0.225f, 90, 0, 0}},
                   0.025f);
  ExpectTrussParts(*this,
                   {{"cub_end1", 0.9875f, 0, 0, 0.2375f, 90, 0, 0}, {"cub_end2", -0.9875f, 0, 0, 0.2375f, 90, 0, 0}},
                   0);
  EXPECT_NEAR(Item("cub_end1", "scale.x"), 0.01f, 1e-6);
  EXPECT_NEAR(Item("cub_end1", "scale.z"), 0.2375f, 1e-6);
  EXPECT_EQ(object->FindChild(QStringLiteral("cub_end1"), true)->Kind(), nkCube);
}

TEST_F(TrussGenerator, CurvesFollowTheirAngleAndRadius) {
  struct {
    const char *what;
    double angle, radius;
    int panels;
    bool ends;
  } cases[] = {
      {"default 90 degrees", 90, 2, 12, true},
      {"0 is taken as 90", 0, 2, 12, true},
      {"360 is a ring without ends", 360, 2, 50, false},
      {"above 360 is the same ring", 400, 2, 50, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the numbering would go on from the previous case, and cyl_int1 would still be
    // that case's part.
    object->DeleteChildren();
    TScopedMessageCapture messages;
    ASSERT_TRUE(CurveSingleFace(*object, c.angle, c.radius, 0.25, 0.025, 0, clWhite, false, true));
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(CountOf("cyl_int"), c.panels);
    EXPECT_EQ(CountOf("cyl_mid"), c.panels);
    EXPECT_EQ(CountOf("cyl_ext"), c.panels);
    EXPECT_EQ(CountOf("cyl_end"), c.ends ? 2 : 0);
    EXPECT_EQ(object->Count(), 3 * c.panels + (c.ends ? 2 : 0));
    EXPECT_EQ(object->Count(), CurveSingleFacePartCount(c.angle, c.radius, 0.25, 0.025, false, true));
    // The angular step is the spanned angle over the panels; the first inner chord starts on +X.
    const double step = (c.angle <= 0 ? 90 : std::min(c.angle, 360.0)) / c.panels;
    EXPECT_NEAR(Item("cyl_int1", "rollangle"), step / 2, 1e-4);
    EXPECT_NEAR(Item("cyl_mid1", "rollangle"), step / 2 + 45, 1e-4);
    EXPECT_NEAR(Item("cyl_mid2", "rollangle"), step * 1.5 - 45, 1e-4);
    // The inner nodes lie on a circle of 2.025. With a step of 7.5 the chord is 4.05 * sin(3.75) =
    // 0.2649 long, and its centre, halfway between the nodes at 0 and 7.5 degrees, has x = 2.0163.
    const double chord = 2 * 2.025 * std::sin(step / 2 * M_PI / 180);
    EXPECT_NEAR(Item("cyl_int1", "scale.y"), chord, 1e-5);
    EXPECT_NEAR(Item("cyl_int1", "pos.x"), 2.025 * (1 + std::cos(step * M_PI / 180)) / 2, 1e-5);
  }
}

TEST_F(TrussGenerator, TheCurvedDoubleFaceJoinsItsFacesAtAlternateNodes) {
  T3dGenerateValues v;
  ASSERT_TRUE(Generate3dTruss(*object, gkCurveDoubleFace, v, clSilver));
  // Twelve panels: six inner and five outer cross tubes (none at the last node), plates at both ends.
  EXPECT_EQ(CountOf("cyl_con_e"), 6);
  EXPECT_EQ(CountOf("cyl_con_m"), 5);
  EXPECT_EQ(CountOf("cub_end"), 2);
  EXPECT_EQ(CountOf("cyl_int"), 24);
  EXPECT_NEAR(Item("cyl_int1", "pos.z"), 0.1125, 1e-6);
  // Each face has twelve inner chords, so number 13 is the first of the second face.
  EXPECT_NEAR(Item("cyl_int13", "pos.z"), -0.1125, 1e-6);
  EXPECT_NEAR(Item("cub_end2", "rollangle"), 180, 1e-4);
  EXPECT_NEAR(Item("cyl_con_e1", "pos.x"), 2.025 * std::cos(7.5 * M_PI / 180), 1e-5);
}

TEST_F(TrussGenerator, ValuesThatAllowNoTrussShowWhyAndAddNothing) {
  struct {
    const char *what;
    T3dGenerateKind kind;
    // The values are length, width, bar, radius and angle. A length of 0.4 leaves (0.4 - 0.025) /
    // 2 = 0.1875 on either side of the middle, less than the 0.225 between the chords. At 1e9 the
    // panels would number over four thousand million, more than a 32-bit int holds.
    T3dGenerateValues v;
    // nullptr marks a refusal by size, where the message only has to contain the limit.
    const QString *message;
  } cases[] = {
      {"a radius of 0.1", gkCurveSingleFace, {2, 0.25, 0.025, 0.1, 90}, &lErrNotPossible},
      {"a radius of 0.1, double", gkCurveDoubleFace, {2, 0.25, 0.025, 0.1, 90}, &lErrNotPossible},
      {"a straight truss without a panel", gkSingleFace, {0.4, 0.25, 0.025, 2, 90}, &lErrNotPossible},
      {"a width not above the bar", gkDoubleFace, {2, 0.025, 0.025, 2, 90}, &lErrNotPossible},
      {"a curve of zero width", gkCurveSingleFace, {2, 0, 0.025, 2, 90}, &lErrNotPossible},
      {"a thousand kilometres", gkSingleFace, {1e9, 0.25, 0.025, 2, 90}, nullptr},
      {"a curve of a thousand kilometres", gkCurveDoubleFace, {2, 0.25, 0.025, 1e9, 90}, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TScopedMessageCapture messages;
    EXPECT_FALSE(Generate3dTruss(*object, c.kind, c.v, clSilver));
    EXPECT_EQ(object->Count(), 0);
    ASSERT_EQ(messages.errors.size(), 1);
    if (c.message)
      EXPECT_EQ(messages.errors[0], *c.message);
    else
      EXPECT_TRUE(messages.errors[0].contains(QString::number(MAX_TRUSS_PARTS)));
  }
}

TEST_F(TrussGenerator, ASecondRunContinuesTheNumbering) {
  // A higher number is already taken, in capitals. The two runs still use cyl_base3 and cyl_base4,
  // so numbering does not start above the highest number present.
  object->AddCylinder(QStringLiteral("CYL_BASE5"));
  ASSERT_TRUE(Generate3dTruss(*object, gkSingleFace, T3dGenerateValues{}, clSilver));
  ASSERT_TRUE(Generate3dTruss(*object, gkSingleFace, T3dGenerateValues{}, clSilver));
  for (const char *name : {"cyl_base3", "cyl_base4", "cyl_st_up8", "cyl_end4"})
    EXPECT_TRUE(object->FindChild(QLatin1String(name), true)) << name;
  EXPECT_EQ(object->Count(), 1 + 24);
  // Every name stays unique, letter case ignored, as a typed name would have to be.
  QSet<QString> names;
  for (int i = 0; i < object->Count(); ++i)
    names.insert(object->Child(i)->Name().toLower());
  EXPECT_EQ(names.size(), object->Count());
}

TEST_F(TrussGenerator, TheWindowReadsTheActiveTabAndNamesAFieldThatIsNoNumber) {
  {
    Tfrm3dGenerate window;
    window.Objects = object;
    // Tab indexes equal the values of T3dGenerateKind, so tabs and enumeration have to keep the
    // same order.
    EXPECT_EQ(window.pgType->currentIndex(), int(gkCurveDoubleFace));
    window.pgType->setCurrentIndex(gkSingleFace);
    // Despite its name this field holds the length, as the label in the message below shows.
    window.edSingleFaceHeight->setText(QStringLiteral("1.2.3"));
    window.show();
    TScopedMessageCapture messages;
    window.btOkClick();
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("1.2.3")));
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("Length")));
    EXPECT_EQ(object->Count(), 0);
    EXPECT_TRUE(window.isVisible());
    // "2,000" reads as 2 (either separator), an empty field as 1.
    window.edSingleFaceHeight->setText(QStringLiteral("2,000"));
    // With the comma as decimal separator the length is 2, which gives the twelve parts of the
    // default truss; 2000 would give far more. Success also closes the window, which the refused
    // click left open.
    window.btOkClick();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(object->Count(), 12);
  }
}

} // namespace
