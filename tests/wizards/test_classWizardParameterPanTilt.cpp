/*
 * Checks the pan/tilt wizard parameter, which moves heads by patterns, position lists, spin
 * figures or random points. Points run from -10000 to 10000 and are mapped around a base position
 * into 16-bit pan and tilt values, with zoom, clipping and mirrored partners on the way. The first
 * tests look at the preset shapes and step tables the effects draw on, the middle ones run cycles
 * and compare output values, and the last group covers the parameter text, position navigation and
 * random settings. Overrides for zoom, speed and base position are globals, which a running
 * parameter picks up by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <QSet>
#include <functional>
#include <numbers>

#include "PanTiltTestUtil.h"
#include "platform/Random.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"
#include "wizards/classWizardParameterPanTiltStepTable.h"

namespace {
// Expected values are written relative to the centre. At zoom 100 a point of 10000 lies 8192 from
// it in pan and 10240 in tilt.
constexpr int C = POSITION_CENTER;

TEST(PanTiltPatternPresets, ShapesAreTheThirteenLinesInOrder) {
  const auto &presets = WizardParameterPanTiltPatternPresets;
  ASSERT_EQ(presets.Count(), 13);
  EXPECT_EQ(presets.Names(0), "Double cross");
  EXPECT_EQ(presets.Names(12), "Star");
  const int circle = presets.IndexOfName(QStringLiteral("Circle"));
  ASSERT_EQ(circle, 1);
  ASSERT_EQ(presets.Points(circle).size(), 16u);
  EXPECT_EQ(presets.Points(circle)[0].x, 0);
  EXPECT_EQ(presets.Points(circle)[0].y, 10000);
  // The lookup ignores case. An unknown name gives -1, and Points accepts that and returns an
  // empty shape, so a failed lookup needs no check in between.
  EXPECT_EQ(presets.Points(presets.IndexOfName(QStringLiteral("double DIAMOND"))).size(), 14u);
  EXPECT_EQ(presets.IndexOfName(QStringLiteral("No such shape")), -1);
  EXPECT_TRUE(presets.Points(-1).empty());
}

TEST(PanTiltPatternPresets, RandomNamesAreNeverTheLastLine) {
  TRandomGenerator random(12345);
  QSet<QString> seen;
  for (int i = 0; i < 2000; ++i)
    seen.insert(WizardParameterPanTiltPatternPresets.GetRandomString(random));
  // Twelve of the thirteen names can come up. With 2000 draws a missing one would be a real gap
  // and not bad luck, and the fixed seed makes the result repeatable.
  EXPECT_EQ(seen.size(), 12);
  EXPECT_FALSE(seen.contains(QStringLiteral("Star")));
}

// The tables are read at steps 0 to 719. At 719 the plus figure has 1/45 of (0.25, 1) left, one
// step short of zero. Steps 576 and 577 of the up-down figure stand on both sides of a jump, so no
// values may be blended in between.
TEST(PanTiltStepTables, KeyStepsAndFinalStretches) {
  struct Case {
    const char *name;
    const TPTStep &table;
    int step;
    double x, y;
  } cases[] = {
      {"plus 0", PT_STEP_PLUS(), 0, 0, 1},
      {"plus 45", PT_STEP_PLUS(), 45, -0.25, 1},
      {"plus between keys", PT_STEP_PLUS(), 120, -0.75, 0.25},
      {"plus last", PT_STEP_PLUS(), 719, 0.25 / 45, 1.0 / 45},
      {"star 240", PT_STEP_STAR(), 240, -0.7329, -1.0228},
      {"wave h 360", PT_STEP_WAVE_H(), 360, -1, 1},
      {"wave v swaps", PT_STEP_WAVE_V(), 360, 1, -1},
      {"v 0", PT_STEP_V(), 0, 0, 1},
      {"v 360", PT_STEP_V(), 360, 0, -1},
      {"v 719", PT_STEP_V(), 719, 0, 1},
      {"h 360", PT_STEP_H(), 360, 1, 0},
      {"h 180", PT_STEP_H(), 180, 0, 0},
      {"up down 576", PT_STEP_UP_DOWN(), 576, 0, 0.9995},
      {"up down jump", PT_STEP_UP_DOWN(), 577, 0, -0.8675},
      {"up down 719", PT_STEP_UP_DOWN(), 719, 0, -0.9995},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(c.table[size_t(c.step)].x, c.x, 1e-9) << c.name;
    EXPECT_NEAR(c.table[size_t(c.step)].y, c.y, 1e-9) << c.name;
  }
}

TEST(PanTiltWizard, PointsMapThroughTheAreaWithZoomAndClipping) {
  TPanTiltShow show;
  show.AddHeads(1);
  show.positions.Add(QStringLiteral("Edge")).SetPosition(QStringLiteral("H1"), 60000, 1000);
  // A point moves the head by x * 8192 / 10000 in pan and y * 10240 / 10000 in tilt, so 5000 gives
  // 4096 and 5120. An own zoom of 100 switches zooming off; with any other, the zoom passed in
  // counts, so 50 halves 8192 to 4096. From the Edge position 60000 + 8192 passes 65535 and 1000 -
  // 10240 falls below 0, so both clip.
  struct Case {
    const char *name;
    QString base;
    int zoom, tempZoom, x, y, pan, tilt;
  } cases[] = {
      {"right edge of the range", ALL_CENTER_POSITION_NAME, 100, 100, 10000, 0, C + 8192, C},
      {"down", ALL_CENTER_POSITION_NAME, 100, 100, 0, -10000, C, C - 10240},
      {"zoom 100 ignores the effective zoom", ALL_CENTER_POSITION_NAME, 100, 50, 10000, 0, C + 8192, C},
      {"zoom 120 takes the effective zoom", ALL_CENTER_POSITION_NAME, 120, 50, 10000, 0, C + 4096, C},
      {"near an edge the half-ranges stay", QStringLiteral("Edge"), 100, 100, -10000, 5000, 60000 - 8192, 1000 + 5120},
      {"and beyond it the values clip", QStringLiteral("Edge"), 100, 100, 10000, -10000, 65535, 0},
      {"unknown base falls back to the centre", QStringLiteral("Gone"), 100, 100, 5000, 0, C + 4096, C},
      {"hand-edited giant point clips", ALL_CENTER_POSITION_NAME, 300, 300, 2000000000, -2000000000, 65535, 0},
  };
  for (const Case &c : cases) {
    auto p = show.PanTilt();
    p->SetBasePositionName(c.base);
    p->SetZoom(c.zoom);
    // Clears what the case before wrote, so that an expectation cannot be met by an old value.
    show.po.ResetChannelsFull();
    p->SetPropPanTilt(c.x, c.y, 0, false, false, c.tempZoom);
    EXPECT_EQ(show.Pan(0), c.pan) << c.name;
    EXPECT_EQ(show.Tilt(0), c.tilt) << c.name;
  }
}

TEST(PanTiltWizard, SecondPanTiltMovesMirroredWhereTheFixtureAsks) {
  TPanTiltShow show;
  TDevice *head = show.AddHead(QStringLiteral("H1"), true);
  head->SetPan2Wizard(true);
  auto p = show.PanTilt();
  // The second pair gets the pan on the other side of the centre but the same tilt: x = 10000
  // gives +8192 and -8192, y = 5000 gives +5120 for both.
  p->SetPropPanTilt(10000, 5000, 0, true, false, 100);
  EXPECT_EQ(show.Pan(0), C + 8192);
  EXPECT_EQ(show.Pan2(0), C - 8192) << "mirrored pan";
  EXPECT_EQ(show.Tilt2(0), C + 5120) << "tilt follows";
  p->SetPropPanTilt(12, 34, 5, true, false, 100);  // an entry that does not exist: ignored
}

TEST(PanTiltWizard, MasterZoomOverrideScalesOnlyParametersWithTheirOwnZoom) {
  // The override of 50 replaces the 120 and halves the swing, while a parameter at 100 keeps its
  // full 8192. With Smooth=0 the head is on its point after one cycle.
  for (const auto &[zoom, pan] : {std::pair{100, C + 8192}, std::pair{120, C + 4096}}) {
    TPanTiltShow show;
    show.AddHeads(1);
    auto p = show.Running(QStringLiteral("EffectId=0,Smooth=0,Speed=3,Patterns=$10000|0$,Off=0,Zoom=%1").arg(zoom));
    WizardMasterZoomOverride = 50;
    show.Run(*p);
    EXPECT_EQ(show.Pan(0), pan) << zoom;
  }
}

TEST(PanTiltWizard, CircleStartsAtItsFirstPointAndSlidesOn) {
  TPanTiltShow show;
  show.AddHeads(1);
  auto p = show.Running(QStringLiteral("EffectId=0,Smooth=1,Speed=3,PatternName=Circle,Off=0,UsePair=1"));
  ASSERT_EQ(p->GetPatterns().size(), 16);
  show.Run(*p);
  // The first point of the circle is (0, 10000), so pan stays at the centre, 32639, and tilt lies
  // 10240 above it, at 42879.
  EXPECT_EQ(show.Pan(0), 32639);
  EXPECT_EQ(show.Tilt(0), 42879);
  // Speed=3 makes a step of four cycles, so the fifth cycle begins the second step, which starts
  // on the second point. The division drops the fraction: -3500 * 8192 / 10000 is -2867.
  for (int i = 0; i < 4; ++i)
    show.Run(*p);
  // Second point (-3500, 9000): reached after the speed's cycles.
  EXPECT_EQ(show.Pan(0), C - 3500 * 8192 / 10000);
  EXPECT_EQ(show.Tilt(0), C + 9000 * 10240 / 10000);
}

TEST(PanTiltWizard, TheLastPatternStepJumpsBackToTheFirst) {
  TPanTiltShow show;
  show.AddHeads(1);
  auto p = show.Running(QStringLiteral("EffectId=0,Smooth=1,Speed=4,Patterns=$0|0$|$10000|0$,Off=0"));
  // Speed=4 makes a step of five cycles. Cycles 0 to 4 go from 0 to 8192 in four parts of 2048,
  // cycles 5 to 9 are the second step, spent on the first point, and cycle 10 starts the slide
  // again.
  std::vector<int> pans;
  for (int i = 0; i < 14; ++i) {
    show.Run(*p);
    pans.push_back(show.Pan(0));
  }
  // A slide from the first point to the second over the step's cycles, then back to the first in
  // one jump, where the heads stay for a step before they slide again.
  const std::vector<int> expected = {C, C + 2048, C + 4096, C + 6144, C + 8192, C, C, C, C, C,
                                     C, C + 2048, C + 4096, C + 6144};
  EXPECT_EQ(pans, expected);
}

TEST(PanTiltWizard, PairsMoveMirroredInThePatternSpinAndRandomEffects) {
  for (int effect : {0, 2, 3}) {
    TPanTiltShow show;
    show.AddHeads(2);
    // The second head names the first as its partner. That leaves one leading entry, 0, whose
    // partner is entry 1.
    show.devices.Get(1)->PairName = QStringLiteral("H1");
    auto p = show.Running(
        QStringLiteral("EffectId=%1,Smooth=1,Speed=2,UsePair=1,PatternName=Circle,SpinPoints=7,Off=0").arg(effect));
    ASSERT_EQ(p->PairIdsList1().size(), 1u);
    ASSERT_EQ(p->PairIdsList2()[0], 1);
    // Two heads resting at the centre would pass both comparisons, so the test also asks for some
    // movement.
    bool moved = false;
    for (int i = 0; i < 12; ++i) {
      show.Run(*p);
      EXPECT_EQ(show.Pan(1) - C, -(show.Pan(0) - C)) << "effect " << effect << " cycle " << i;
      EXPECT_EQ(show.Tilt(1), show.Tilt(0)) << "effect " << effect << " cycle " << i;
      moved = moved || show.Pan(0) != C;
    }
    EXPECT_TRUE(moved) << effect;
  }
}

// A head whose pair name is its own is nobody's partner: it follows the pattern as it is, not
// the mirrored position.
TEST(PanTiltWizard, AHeadNamingItselfIsNotItsOwnMirroredPartner) {
  TPanTiltShow show;
  show.AddHeads(2);
  show.devices.Get(0)->PairName = show.devices.Get(0)->DeviceName;
  auto p = show.Running(QStringLiteral("EffectId=0,Smooth=1,Speed=2,UsePair=1,PatternName=Circle,Off=0"));
  // -1 marks an entry without a partner. Both heads lead here, so both lists of movements are
  // equal and unmirrored.
  EXPECT_EQ(p->PairIdsList2(), (std::vector<int32_t>{-1, -1}));
  bool moved = false;
  for (int i = 0; i < 12; ++i) {
    show.Run(*p);
    EXPECT_EQ(show.Pan(0), show.Pan(1)) << "cycle " << i;
    moved = moved || show.Pan(0) != C;
  }
  EXPECT_TRUE(moved);
}

TEST(PanTiltWizard, PositionListAlternatesEntriesAcrossPositions) {
  TPanTiltShow show;
  show.AddHeads(3);
  // Adding the head's index to the pan makes each expected number name both the position and the
  // head: 20001 is head 1 at P2.
  for (const auto &[name, x] : {std::pair{"P1", 10000}, std::pair{"P2", 20000}}) {
    TWizardFixturePositions &pos = show.positions.Add(QString::fromLatin1(name));
    for (int i = 0; i < 3; ++i)
      pos.SetPosition(show.devices.Get(i)->DeviceName, uint16_t(x + i), 30001);
  }
  auto p = show.Running(QStringLiteral("EffectId=1,Smooth=0,Speed=3,AlternateCount=1,Positions=P1|P2,Off=0"));
  show.Run(*p);
  EXPECT_EQ(show.Pan(0), 10000) << "entry 0 at the current position";
  EXPECT_EQ(show.Pan(1), 20001) << "entry 1 at current + 1";
  EXPECT_EQ(show.Pan(2), 10002) << "entry 2 back at the current position";
  EXPECT_EQ(show.Tilt(1), 30001);
  // Together with the first cycle these make five, one more than the four cycles of a step at
  // Speed=3, so the current position has moved on by one.
  for (int i = 0; i < 4; ++i)
    show.Run(*p);
  EXPECT_EQ(show.Pan(0), 20000) << "the next step";
  EXPECT_EQ(show.Pan(1), 10001) << "current + 1 wraps";
}

TEST(PanTiltWizard, DimmerGoesOffWhileTheSpinRaisesTilt) {
  TPanTiltShow show;
  show.AddHeads(1);
  auto p = show.Running(QStringLiteral("EffectId=2,Speed=2,SpinPoints=6,DimmerEffect=1,Off=0,UsePair=0"));
  // -1 marks that there is no earlier tilt, which is possible because real tilt values start at 0.
  // Cycles where tilt does not change are not judged.
  int previousTilt = -1, off = 0, on = 0;
  for (int i = 0; i < 60; ++i) {
    show.Run(*p);
    const int tilt = show.Tilt(0);
    if (previousTilt >= 0 && tilt != previousTilt) {
      if (tilt > previousTilt) {
        EXPECT_EQ(show.Dimmer(0), 0) << i;
        ++off;
      } else {
        EXPECT_EQ(show.Dimmer(0), -1) << "untouched while tilt falls, cycle " << i;
        ++on;
      }
    }
    previousTilt = tilt;
  }
  // The checks in the loop say nothing if tilt stands still or goes one way only, so both
  // directions must have come up several times.
  EXPECT_GT(off, 5);
  EXPECT_GT(on, 5);
}

TEST(PanTiltWizard, SpinFiguresAtChosenAngles) {
  TPanTiltShow show;
  auto p = show.PanTilt();
  // Gives an angle in the middle of step d. A full turn has 720 steps, so one step is pi / 360,
  // and the added half keeps rounding from landing on a neighbouring step.
  const auto half = [](double d) { return (d + 0.5) * std::numbers::pi / 360.0; };
  // Styles 4 to 10 give step table values times 10000: style 6 at step 240 is the star entry
  // (-0.7329, -1.0228). Numbers outside 0 to 13, here 14 and -3, draw the same circle as style 0.
  // The last case has a negative angle and must read the end of the table, not an index below 0.
  struct Case {
    int style;
    double angle;
    int x, y;
  } cases[] = {
      {0, 0, 10000, 0},
      {0, std::numbers::pi / 2, 0, 10000},
      {1, std::numbers::pi / 6, 0, 8660},
      {2, std::numbers::pi / 4, 10000, 7071},
      {3, std::numbers::pi, 0, -10000},
      {4, half(360), 10000, -10000},
      {5, half(360), -10000, 10000},
      {6, half(240), -7329, -10228},
      {7, half(45), -2500, 10000},
      {8, half(360), 0, -10000},
      {9, half(360), 10000, 0},
      {10, half(576), 0, 9995},
      {11, half(144), 0, 9995},
      {12, half(0), -10000, 10000},
      {13, half(0), -10000, -10000},
      {14, 0, 10000, 0},
      {-3, std::numbers::pi / 2, 0, 10000},
      {9, -half(0), -10000, 0},
  };
  for (const Case &c : cases) {
    p->SetSpinStyle(c.style);
    EXPECT_NEAR(p->GetSpinStyleX(c.angle), c.x, 30) << c.style << " at " << c.angle;
    EXPECT_NEAR(p->GetSpinStyleY(c.angle), c.y, 30) << c.style << " at " << c.angle;
  }
  EXPECT_EQ(TWizardParameterPanTilt::Deg(half(45)), 45);
  // Half a step below zero belongs to the last step of the turn, so the result wraps to 719 and is
  // not cut to 0.
  EXPECT_EQ(TWizardParameterPanTilt::Deg(-half(0)), 719);
  EXPECT_EQ(TWizardParameterPanTilt::Deg(4 * std::numbers::pi + half(10)), 10);
  // At 1e15 neighbouring doubles lie further apart than one step, so no exact step can be
  // expected, only one within the table. NaN has no step at all and gives 0.
  const int32_t far = TWizardParameterPanTilt::Deg(1e15);
  EXPECT_GE(far, 0);
  EXPECT_LT(far, 720);
  EXPECT_EQ(TWizardParameterPanTilt::Deg(std::nan("")), 0);
}

TEST(PanTiltWizard, SpinAngleStaysBoundedAndSpinPointsAtLeastOne) {
  TPanTiltShow show;
  show.AddHeads(1);
  auto p = show.Running(QStringLiteral("EffectId=2,Speed=0,Off=0,Invert=1"));
  EXPECT_EQ(p->SpinPoints(), 1) << "a text without the key";
  for (int i = 0; i < 5000; ++i)
    show.Run(*p);
  // 5000 cycles without a limit would let the angle grow on and on. The absolute value covers a
  // spin in either direction.
  EXPECT_LT(std::abs(p->SpinAngleValue()), 4 * std::numbers::pi);
  EXPECT_GE(show.Pan(0), 0);
}

TEST(PanTiltWizard, NoPositionMovesFromTheCurrentPadPosition) {
  TPanTiltShow show;
  show.AddHeads(1);
  auto p = show.PanTilt();
  p->SetBasePositionName(NO_POSITION_NAME);
  EXPECT_TRUE(p->UsingNoPosition());
  const TDevice &d = *show.devices.Get(0);
  // 0x40 and 0x20 are the high bytes of the 16-bit values: 64 * 256 = 16384 and 32 * 256 = 8192.
  // The offsets of the point below start from there and not from the centre.
  d.SetPanTilt(show.po, 0x40, 0x20, 0x00, 0x00);  // also the pad buffer: 16384, 8192
  p->SetPropPanTilt(5000, -5000, 0, false, true, 100);
  EXPECT_EQ(show.Pan(0), 16384 + 4096);
  EXPECT_EQ(show.Tilt(0), 8192 - 5120);
}

TEST(PanTiltWizard, WithoutAPositionsListAreasStayEmpty) {
  TPanTiltShow show;
  show.AddHeads(1);
  // The options are filled by hand here to leave out the positions list. Both areas then stay
  // empty, and a call for entry 0 has to stop before it reads from them.
  TWizardParameterPanTiltOptions o;
  o.Context.ProcessOutput = &show.po;
  o.Context.Devices = &show.devices;
  o.Context.WizardController = &show.controller;
  TWizardParameterPanTilt p(o);
  p.MountPositionArray();
  p.LoadBasePosition(QStringLiteral("Anything"));
  EXPECT_TRUE(p.MArea().empty());
  EXPECT_TRUE(p.BasePosArea().empty());
  p.SetPropPanTilt(10000, 0, 0, true, false, 100);
  EXPECT_EQ(show.po.channels[1], -1) << "nothing to map through";
}

TEST(PanTiltWizard, BasePositionOverrideMovesEveryParameterOnTheNextCycle) {
  TPanTiltShow show;
  show.AddHeads(1);
  show.positions.Add(QStringLiteral("Low")).SetPosition(QStringLiteral("H1"), 1000, 2000);
  // The only point is (0, 0), so the output is the base position itself and shows at once which
  // base is in use.
  auto p = show.Running(QStringLiteral("EffectId=0,Smooth=0,Speed=3,Patterns=$0|0$,Off=0"));
  show.Run(*p);
  EXPECT_EQ(show.Pan(0), C);
  // The override takes effect without a reload of the parameter, and clearing it brings back the
  // parameter's own base.
  WizardBasePositionOverride.Set(QStringLiteral("Low"));
  show.Run(*p);
  EXPECT_EQ(show.Pan(0), 1000);
  EXPECT_EQ(show.Tilt(0), 2000);
  WizardBasePositionOverride.Clear();
  show.Run(*p);
  EXPECT_EQ(show.Pan(0), C);
}

TEST(PanTiltWizard, MasterSpeedOverrideReplacesTheSpeed) {
  TPanTiltShow show;
  show.AddHeads(1);
  auto p = show.Running(QStringLiteral("EffectId=0,Smooth=0,Speed=50,Patterns=$0|0$|$10000|0$,Off=0"));
  // With its own Speed=50 the parameter would hold the first value through all four cycles. The
  // override of 1 gives steps of two cycles.
  WizardMasterSpeedOverride = 1;
  std::vector<int> pans;
  for (int i = 0; i < 4; ++i) {
    show.Run(*p);
    pans.push_back(show.Pan(0));
  }
  EXPECT_EQ(pans, (std::vector<int>{C + 8192, C + 8192, C, C})) << "a step every second cycle";
}

// ---------------------------------------------------------------------------------------------
// The parameter text

TEST(PanTiltText, KeysReadWithTheirFallbacks) {
  TPanTiltShow show;
  show.AddHeads(1);
  // Alternate=1 sets the count to 1 whatever AlternateCount says. A colour index above the range
  // becomes 0 and is not cut to 36. A PatternName wins over Patterns even when the name is
  // unknown, and then there is no pattern at all. Keys that are missing read as 0, except
  // SpinPoints, which is at least 1.
  struct Case {
    const char *text;
    // The check receives a const parameter, so the lambdas below can only call const members.
    std::function<bool(const TWizardParameterPanTilt &)> check;
  } cases[] = {
      {"Alternate=1,AlternateCount=5", [](auto &p) { return p.AlternateCount() == 1; }},
      {"Alternate=0,AlternateCount=5", [](auto &p) { return p.AlternateCount() == 5; }},
      {"ColorIndex=40", [](auto &p) { return p.ColorIndex() == 0; }},
      {"ColorIndex=36", [](auto &p) { return p.ColorIndex() == 36; }},
      {"Speed=9", [](auto &p) { return p.SpinPoints() == 1 && p.Zoom() == 0 && !p.Smooth(); }},
      {"BasePositionName=My~spot", [](auto &p) { return p.BasePositionName() == "My spot"; }},
      {"PatternName=Circle,Patterns=1|2", [](auto &p) { return p.GetPatterns().size() == 16; }},
      {"PatternName=Nothing,Patterns=1|2", [](auto &p) { return p.GetPatterns().isEmpty(); }},
      {"Positions=$My_pos$|$Other_one$", [](auto &p) { return p.PositionList == QStringList{"My pos", "Other one"}; }},
      {"SpinLens=-300,SpinLockLens=1,SpinStyle=7", [](auto &p) { return p.SpinLens() == -300 && p.SpinLockLens() && p.SpinStyle() == 7; }},
  };
  for (const Case &c : cases) {
    auto p = show.PanTilt();
    p->SetParameter(QString::fromLatin1(c.text), QString(), true);
    EXPECT_TRUE(c.check(*p)) << c.text;
  }
}

TEST(PanTiltText, WrittenTextReadsBackTheSame) {
  TPanTiltShow show;
  show.AddHeads(2);
  auto p = show.PanTilt();
  p->SetEffectId(2);
  p->SetZoom(140);
  p->SetBasePositionName(QStringLiteral("Stage left"));
  p->PositionList = QStringList{QStringLiteral("My pos"), QStringLiteral("Other one")};
  // A pattern line holds x,y pairs joined by @. In the text the comma between x and y is written
  // as a bar, because commas separate the keys there.
  p->SetPatterns({QStringLiteral("0,10000@-500,200"), QStringLiteral("1,2")});
  p->SetPositionMatrix1(QStringLiteral("A b"));
  p->SetSpinStyle(11);
  p->SetSpinPoints(8);
  p->SetDimmerEffect(3);
  p->SetColorIndex(12);
  p->SetOff(false);
  const QString text = p->GetParameter();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Positions=$My_pos$|$Other_one$,Patterns=$0|10000@-500|200$|$1|2$,Speed=")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(",BasePositionName=Stage~left,"))) << text.toStdString();
  auto back = show.PanTilt();
  back->SetParameter(text, QString(), true);
  EXPECT_EQ(back->GetParameter(), text);
  // The patterns are compared directly as well, since two equal texts could both have lost the
  // same thing. Entry 3 of a line with two pairs takes pair 3 modulo 2 = 1, which is (-500, 200).
  EXPECT_EQ(back->GetPatterns(), p->GetPatterns()) << "pattern lines keep their pairs";
  EXPECT_EQ(back->GetPositionFromPattern(0, 1).x, -500);
  EXPECT_EQ(back->GetPositionFromPattern(0, 3).y, 200) << "the entry index wraps over the pairs";
  EXPECT_EQ(back->GetPositionFromPattern(7, 0).x, 0) << "a step that is not a line";
}

TEST(PanTiltText, BadInputFallsBackWithoutACrash) {
  TPanTiltShow show;
  show.AddHeads(2);
  // Builds 20000 pattern lines with parts that are not numbers, a number too large for 32 bits and
  // empty pairs.
  QString endless = QStringLiteral("EffectId=0,Off=0,Speed=0,Patterns=");
  for (int i = 0; i < 20000; ++i)
    endless += QStringLiteral("$%1|x|99999999999|@@$|").arg(i);
  const QString texts[] = {
      QStringLiteral("EffectId=99,Off=0"),
      QStringLiteral("EffectId=-1,Off=0,SpinStyle=1234"),
      QStringLiteral("EffectId=2,Off=0,SpinStyle=-7,SpinPoints=-4"),
      QStringLiteral("EffectId=1,Off=0,Positions=Nowhere|Also_nowhere"),
      QStringLiteral("EffectId=4,Off=0,MatrixEffect=$garbage|||$,PositionMatrix1=None"),
      QStringLiteral("EffectId=0,Off=0,Patterns=junk|@|,,|-"),
      QStringLiteral(",,,=,==,Off=0,EffectId=3"),
      endless,
  };
  // There is nothing to compare here: the texts only have to get through parsing and twenty cycles
  // each, with Off=0 so that the effect code really runs.
  for (const QString &text : texts) {
    auto p = show.Running(text);
    for (int i = 0; i < 20; ++i)
      show.Run(*p);
  }
  auto p = show.Running(QStringLiteral("EffectId=4,MatrixEffect=kept_as_is"));
  // The matrix text is written back as it came, with its underscores, and is not decoded like a
  // list of names.
  EXPECT_TRUE(p->GetParameter().contains(QStringLiteral(",MatrixEffect=kept_as_is,")));
}

TEST(PanTiltText, BasePositionNavigation) {
  TPanTiltShow show;
  show.AddHeads(1);
  show.positions.Add(QStringLiteral("First"));
  show.positions.Add(QStringLiteral("Second"));
  // The list is centre, First, Second. Up goes towards the centre and Down towards the end, and
  // both set PositionList to the new name too. An unknown name counts as index 0, so Down leads
  // from it to index 1.
  auto p = show.PanTilt();
  p->SetBasePositionName(QStringLiteral("First"));
  p->BasePositionUp();
  EXPECT_EQ(p->BasePositionName(), ALL_CENTER_POSITION_NAME) << "the list holds the centre first";
  p->SetBasePositionName(QStringLiteral("Second"));
  p->BasePositionUp();
  EXPECT_EQ(p->BasePositionName(), "First");
  EXPECT_EQ(p->PositionList, QStringList{"First"});
  p->BasePositionDown();
  p->BasePositionDown();
  EXPECT_EQ(p->BasePositionName(), "Second") << "stays on the last";
  p->SetBasePositionName(QStringLiteral("Unknown"));
  EXPECT_EQ(p->GetBasePositionNameForUi(), ALL_CENTER_POSITION_NAME);
  p->BasePositionDown();
  EXPECT_EQ(p->BasePositionName(), "First") << "the second of the list when the name is not found";
  p->BasePositionCenter();
  EXPECT_EQ(p->BasePositionName(), ALL_CENTER_POSITION_NAME);
}

TEST(PanTiltText, PositionUseByEffect) {
  TPanTiltShow show;
  show.AddHeads(1);
  TWizardFixturePositions &spot = show.positions.Add(QStringLiteral("Spot"));
  // Effects 0, 2 and 3 go by the base position, and the name is compared without regard to case.
  // Effect 1 counts only the first name of its list, and effect 4 uses neither the base position
  // nor the matrix position for this answer.
  struct Case {
    const char *text;
    bool used;
  } cases[] = {
      {"EffectId=0,BasePositionName=SPOT", true},
      {"EffectId=2,BasePositionName=spot", true},
      {"EffectId=3,BasePositionName=Other", false},
      {"EffectId=1,Positions=spot|Other", true},
      {"EffectId=1,Positions=Other|Spot", false},
      {"EffectId=4,BasePositionName=Spot,PositionMatrix1=Spot", false},
  };
  for (const Case &c : cases) {
    auto p = show.PanTilt();
    p->SetParameter(QString::fromLatin1(c.text), QString(), true);
    EXPECT_EQ(p->IsPositionUsedInParam(&spot), c.used) << c.text;
  }
}

TEST(PanTiltText, AutoParamsStayInTheirRanges) {
  TPanTiltShow show;
  show.AddHeads(2);
  QSet<int> effects;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // Each seed gives a fixed run of random settings, so a failing seed can be repeated.
    GlobalRandom().FixRandomize(seed);
    auto p = show.PanTilt();
    p->Auto();
    const int e = p->EffectId();
    effects.insert(e);
    ASSERT_TRUE(e == 0 || e == 2 || e == 3) << seed;
    EXPECT_GE(p->Zoom(), 50);
    EXPECT_LE(p->Zoom(), 199);
    // The lower limit depends on Smooth: sliding heads may step from 4 on, jumping ones only from
    // 20.
    EXPECT_GE(p->Speed(), p->Smooth() ? 4 : 20);
    EXPECT_LE(p->Speed(), 79);
    EXPECT_FALSE(p->Off());
    if (e == 0) {
      // Star is the last preset and the random choice leaves it out, as the preset test above
      // expects.
      EXPECT_NE(p->PatternName(), "Star");
      EXPECT_GE(WizardParameterPanTiltPatternPresets.IndexOfName(p->PatternName()), 0);
    }
    if (e == 2) {
      EXPECT_GE(p->SpinPoints(), 4);
      EXPECT_LE(p->SpinPoints(), 9);
      EXPECT_LE(p->SpinStyle(), 2);
      // The increase comes in steps of ten up to 110, and the two locks are not set together.
      EXPECT_EQ(p->SpinIncrease() % 10, 0);
      EXPECT_LE(p->SpinIncrease(), 110);
      EXPECT_FALSE(p->SpinLockPan() && p->SpinLockTilt());
      EXPECT_GE(p->SpinLens(), -2000);
      EXPECT_LE(p->SpinLens(), 1990);
    }
  }
  // The generator is shared by the whole program, so it is released again for the tests that
  // follow. All three effects must have come up among the 300 seeds.
  GlobalRandom().UnfixRandomize();
  EXPECT_EQ(effects.size(), 3);
}
}  // namespace
