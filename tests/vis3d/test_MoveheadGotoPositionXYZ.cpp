// Aiming moving heads at floor points: the pan and tilt of each mounting and side, the limits
// where the formulas divide by zero, the 16-bit wrap, and the list rebuilt from a location
// while another thread aims.
#include "common/WaitUntil.h"
#include "model/classProcessOutput.h"
#include "pads/PadTestUtil.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "vis3d/glscene/GLScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// A moving head (pan 1, tilt 2, fine pan 3, fine tilt 4 from its start channel).
std::unique_ptr<TDevice> AimHead(const QString &name, int start = 1) {
  auto d = NewPanTiltHead(name, start);
  d->FixType = ftMovingHead;
  return d;
}

// The 16-bit pan and tilt as the head's four channels hold them; -1 when nothing was written.
int AimPan(const TProcessOutput &po, int start = 1) {
  return po.channels[size_t(start)] < 0 ? -1 : po.channels[size_t(start)] * 256 + po.channels[size_t(start + 2)];
}
int AimTilt(const TProcessOutput &po, int start = 1) {
  return po.channels[size_t(start + 1)] < 0 ? -1
                                            : po.channels[size_t(start + 1)] * 256 + po.channels[size_t(start + 3)];
}

struct TAimCase {
  const char *what;
  float x, y, z, turn, roll;
  bool invertPan, invertTilt;
  float px, py, pz;
  int pan, tilt; // -1: nothing written
};

// Heads at the origin (standing) or at height 4 or 3 (hanging); ranges 540 and 270. The values
// follow from the formulas in single precision, truncated in double and wrapped to 16 bits.
const TAimCase kAimCases[] = {
    {"standing, target in front (dz < 0)", 0, 0, 0, 0, 0, false, false, 1, 0, -2, 29543, 9680},
    {"standing, target behind (dz > 0): pan below 0 wraps", 0, 0, 0, 0, 0, false, false, 1, 0, 2, 14148, 9680},
    {"hanging, dz < 0", 0, 4, 0, 0, 180, false, false, -1, 0, -3, 30530, 23115},
    {"hanging, dz > 0, turn below 181", 0, 4, 0, 30, 180, false, false, 2, 0, 1, 6864, 25370},
    {"hanging, dz > 0, turn from 181", 0, 4, 0, 200, 180, false, false, 2, 0, 1, 49343, 25370},
    {"standing, inverted pan", 0, 0, 0, 0, 0, true, false, 1, 0, -2, 35991, 9680},
    {"dz = 0: the quotient's limit, 90 degrees", 0, 0, 0, 0, 0, false, false, 1, 0, 0, 21846, 8176},
    {"d = 0 below a hanging head: tilt's limit", 0, 4, 0, 0, 180, false, false, 0, 0, 0, 10922, 32767},
    {"d = 0 on the tilt axis: 0 / 0 gives 0", 0, 0, 0, 0, 0, false, false, 0, 0.2f, 0, 10924, 10921},
    {"a pan of 540 degrees is the top value", 0, 0, 0, -270, 0, false, false, 0, 0, -1, 65535, 8176},
    {"a pan of -10 degrees wraps to the top", 0, 0, 0, 280, 0, false, false, 0, 0, -1, 64323, 8176},
    {"inverted tilt: 100 degrees become 170", 0, 3, 0, 0, 180, false, true, 0, 1.3718520402908325f, 1, 10922,
     41262},
    {"roll 90 is neither standing nor hanging", 0, 4, 0, 0, 90, false, false, 1, 0, -2, -1, -1},
    {"a point that is not a number aims nowhere", 0, 0, 0, 0, 0, false, false, NAN, 0, -2, -1, -1},
};

TEST(MoveheadAim, SetPositionWritesThePanAndTiltOfEachCase) {
  const std::unique_ptr<TDevice> head = AimHead(QStringLiteral("Head"));
  for (const TAimCase &c : kAimCases) {
    SCOPED_TRACE(c.what);
    TMoveheadGotoPositionXYZ aim(*head);
    aim.SetX(c.x);
    aim.SetY(c.y);
    aim.SetZ(c.z);
    aim.SetTurnAngle(c.turn);
    aim.SetRollAngle(c.roll);
    aim.SetInvertPan3d(c.invertPan);
    aim.SetInvertTIlt3d(c.invertTilt);
    TProcessOutput po;
    po.ResetChannelsFull();
    aim.SetPosition(po, c.px, c.py, c.pz);
    EXPECT_EQ(AimPan(po), c.pan);
    EXPECT_EQ(AimTilt(po), c.tilt);
  }
}

// A location with a "pad" cube at pos 2, 4 and scale 10, 6, and the heads' placements.
struct TAimRig : ::testing::Test {
  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  TMoveheadGotoPositionXYZList list;
  TProcessOutput po;

  void SetUp() override {
    location = locations.Add();
    location->SetName(QStringLiteral("Stage"));
    po.ResetChannelsFull();
  }
  TDevice *Add(const QString &name, int start) { return devices.AddDevice(AimHead(name, start)); }
  void AddPad(float scaleX = 10, float scaleZ = 6) {
    TGLSceneObject *pad = location->AddCube(QStringLiteral("pad"));
    pad->SetPosition(2, 0, 4);
    pad->SetScale(scaleX, 1, scaleZ);
  }
  // All six items, or only pos.x when partial.
  void Place(const QString &name, float x, float y, float z, float roll, bool partial = false) {
    auto config = std::make_unique<T3dconfig>();
    config->AddReal(QStringLiteral("pos.x"), x);
    if (!partial) {
      config->AddReal(QStringLiteral("pos.y"), y);
      config->AddReal(QStringLiteral("pos.z"), z);
      config->AddReal(QStringLiteral("turnangle"), 0);
      config->AddReal(QStringLiteral("pitchangle"), 0);
      config->AddReal(QStringLiteral("rollangle"), roll);
    }
    location->fixturesConfig->addFixtureConfig(name, std::move(config));
  }
};

TEST_F(TAimRig, ThePadAreaIsTheObjectsFootprintAndPadPointsAimAtIt) {
  AddPad();
  TDevice *head = Add(QStringLiteral("Head"), 1);
  Place(QStringLiteral("Head"), 1, 5, -2, 180);
  list.RecalculateBasePositions(&devices, location);
  ASSERT_TRUE(list.HasPad());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_FLOAT_EQ(list.PadPosX(), -3);
  EXPECT_FLOAT_EQ(list.PadPosZ(), 1);
  EXPECT_FLOAT_EQ(list.PadScaleX() * 65535 + list.PadPosX(), 7);
  EXPECT_FLOAT_EQ(list.PadScaleZ() * 65535 + list.PadPosZ(), 7);

  // The pad's corners aim where the item aims at the floor points themselves.
  const TMoveheadGotoPositionXYZ *item = list.FindByDevice(head);
  ASSERT_NE(item, nullptr);
  struct TCorner {
    uint16_t x, y;
    float fx, fz;
  };
  for (const TCorner &c : {TCorner{0, 0, -3, 1}, TCorner{65535, 65535, 7, 7}}) {
    TProcessOutput direct;
    direct.ResetChannelsFull();
    item->SetPosition(direct, c.fx, 0.5f, c.fz);
    list.SetPadPosition(*head, po, c.x, c.y, 0.5f);
    EXPECT_NE(AimPan(po), -1);
    EXPECT_EQ(AimPan(po), AimPan(direct)) << c.x;
    EXPECT_EQ(AimTilt(po), AimTilt(direct)) << c.x;
  }
}

TEST_F(TAimRig, OnlyPlacedMovingHeadsWithRangesAreAimed) {
  AddPad();
  TDevice *placed = Add(QStringLiteral("Placed"), 1);
  TDevice *unplaced = Add(QStringLiteral("Unplaced"), 11);
  TDevice *noPanRange = Add(QStringLiteral("NoPanRange"), 21);
  noPanRange->Angle3DPan = 0;
  TDevice *noTiltRange = Add(QStringLiteral("NoTiltRange"), 31);
  noTiltRange->Angle3DTilt = 0;
  TDevice *scanner = Add(QStringLiteral("Scanner"), 41);
  scanner->FixType = ftNone;
  TDevice *only3d = Add(QStringLiteral("Only3d"), 51);
  only3d->OnlyFor3D = true;
  TDevice *rolled = Add(QStringLiteral("Rolled"), 61);
  TDevice *partial = Add(QStringLiteral("Partial"), 71);
  for (const char *name : {"Placed", "NoPanRange", "NoTiltRange", "Scanner", "Only3d"})
    Place(QLatin1String(name), 1, 0, -2, 0);
  Place(QStringLiteral("Rolled"), 1, 4, -2, 90);
  Place(QStringLiteral("Partial"), 1, 0, 0, 0, true);
  list.RecalculateBasePositions(&devices, location);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_NE(list.FindByDevice(placed), nullptr);
  EXPECT_NE(list.FindByDevice(rolled), nullptr);
  EXPECT_NE(list.FindByDevice(partial), nullptr);
  for (const TDevice *left : {unplaced, noPanRange, noTiltRange, scanner, only3d})
    EXPECT_EQ(list.FindByDevice(left), nullptr) << left->DeviceName.toStdString();

  // Listed but rolled 90: nothing written. The placement lacking items aims from 0 (x 1).
  for (TDevice *d : devices.Items())
    list.SetPadPosition(*d, po, 30000, 30000, 0);
  EXPECT_NE(AimPan(po, 1), -1);
  EXPECT_EQ(AimPan(po, 61), -1);
  EXPECT_EQ(AimPan(po, 11), -1);
  EXPECT_NE(AimPan(po, 71), -1);
}

// A rig of many heads, every third one left unplaced: each placed head is found as itself and
// aims from its own place, the others are found nowhere and write nothing.
TEST_F(TAimRig, EveryHeadOfALargeRigIsFoundAsItself) {
  AddPad();
  constexpr int kHeads = 600;
  std::vector<TDevice *> heads;
  for (int i = 0; i < kHeads; ++i) {
    const QString name = QStringLiteral("Head%1").arg(i);
    heads.push_back(Add(name, 1 + 4 * i));
    if (i % 3 != 2)
      Place(name, float(i % 25) - 12, 5, float(i / 25) - 12, 180);
  }
  list.RecalculateBasePositions(&devices, location);
  ASSERT_EQ(list.Count(), kHeads - kHeads / 3);
  for (int i = 0; i < kHeads; ++i) {
    SCOPED_TRACE(i);
    const int start = 1 + 4 * i;
    const TMoveheadGotoPositionXYZ *item = list.FindByDevice(heads[size_t(i)]);
    list.SetPadPosition(*heads[size_t(i)], po, 20000, 40000, 1);
    if (i % 3 == 2) {
      EXPECT_EQ(item, nullptr);
      EXPECT_EQ(AimPan(po, start), -1);
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Device(), heads[size_t(i)]);
    TProcessOutput direct;
    direct.ResetChannelsFull();
    TMoveheadGotoPositionXYZ own(*heads[size_t(i)]);
    own.SetX(float(i % 25) - 12);
    own.SetY(5);
    own.SetZ(float(i / 25) - 12);
    own.SetRollAngle(180);
    own.SetPosition(direct, list.PadScaleX() * 20000 + list.PadPosX(), 1, list.PadScaleZ() * 40000 + list.PadPosZ());
    EXPECT_EQ(AimPan(po, start), AimPan(direct, start));
    EXPECT_EQ(AimTilt(po, start), AimTilt(direct, start));
  }
}

TEST_F(TAimRig, WithoutAPadOrALocationNothingIsWritten) {
  TDevice *head = Add(QStringLiteral("Head"), 1);
  Place(QStringLiteral("Head"), 1, 0, -2, 0);
  list.RecalculateBasePositions(&devices, location);
  EXPECT_FALSE(list.HasPad());
  EXPECT_EQ(list.Count(), 1);
  list.SetPadPosition(*head, po, 100, 100, 0);
  EXPECT_EQ(AimPan(po), -1);

  // A pad of scale 0 is one point: every pad point aims at its centre.
  AddPad(0, 0);
  list.RecalculateBasePositions(&devices, location);
  ASSERT_TRUE(list.HasPad());
  list.SetPadPosition(*head, po, 0, 0, 0);
  const int first = AimPan(po);
  list.SetPadPosition(*head, po, 65535, 65535, 0);
  EXPECT_NE(first, -1);
  EXPECT_EQ(AimPan(po), first);

  // No active location: the list is empty.
  list.RecalculateBasePositions(&devices, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

// The output cycle aims while the user-interface thread rebuilds the list again and again: no
// aim reads a freed set (run under the thread sanitizer build to see the hand-over is clean).
TEST_F(TAimRig, RebuildingWhileAnotherThreadAimsIsSafe) {
  AddPad();
  std::vector<TDevice *> heads;
  for (int i = 0; i < 50; ++i) {
    const QString name = QStringLiteral("Head%1").arg(i);
    heads.push_back(Add(name, 1 + 4 * i));
    Place(name, float(i), 5, -2, 180);
  }
  list.RecalculateBasePositions(&devices, location);
  std::atomic<bool> stop{false};
  std::atomic<int> aims{0};
  std::thread cycle([&] {
    TProcessOutput out;
    while (!stop.load()) {
      for (TDevice *d : heads)
        list.SetPadPosition(*d, out, 1000, 2000, 0);
      aims.fetch_add(1);
    }
  });
  for (int i = 0; i < 200; ++i)
    list.RecalculateBasePositions(&devices, i % 2 ? location : nullptr);
  WaitUntil([&] { return aims.load() >= 10; }, std::chrono::seconds(30), "ten aims of every head on the cycle's thread");
  stop = true;
  cycle.join();
  list.RecalculateBasePositions(&devices, location);
  EXPECT_EQ(list.Count(), 50);
}

} // namespace
