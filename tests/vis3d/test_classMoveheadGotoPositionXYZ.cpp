// Moving heads aimed at the pad area of the active location: the area from the "pad" object, who
// is aimed, the pan and tilt of the mountings and their wrap, the limits where a quotient has no
// value, and a rebuild while another thread aims.
#include "engine/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

class MoveheadAiming : public ::testing::Test {
protected:
  void SetUp() override { location = locations.Add(); }
  // A moving head on channels start.. (pan, fine pan, tilt, fine tilt), placed when roll >= 0.
  TDevice *head(const QString &name, int32_t start, float roll, float turn = 0, QVector3D at = {}) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->FixType = ftMovingHead;
    d->StartChannel = start;
    d->Angle3DPan = 540;
    d->Angle3DTilt = 270;
    d->SetPanChannel(1);
    d->SetFinePanChannel(2);
    d->SetTiltChannel(3);
    d->SetFineTiltChannel(4);
    d->SetPanAvailable(true);
    d->SetFinePanAvailable(true);
    d->SetTiltAvailable(true);
    d->SetFineTiltAvailable(true);
    TDevice *p = d.get();
    devices.AddDevice(std::move(d));
    if (roll >= 0) {
      auto c = std::make_unique<T3dconfig>();
      c->AddReal(QStringLiteral("pos.x"), at.x());
      c->AddReal(QStringLiteral("pos.y"), at.y());
      c->AddReal(QStringLiteral("pos.z"), at.z());
      c->AddReal(QStringLiteral("turnangle"), turn);
      c->AddReal(QStringLiteral("rollangle"), roll);
      location->fixturesConfig->addFixtureConfig(name, std::move(c));
    }
    return p;
  }
  void pad(float x, float z, float sx, float sz) {
    Tgl3dobject *o = location->Addgl3dobject(QStringLiteral("pad"), QString(), QString());
    o->setConfigReal(QStringLiteral("pos.x"), x);
    o->setConfigReal(QStringLiteral("pos.z"), z);
    o->setConfigReal(QStringLiteral("scale.x"), sx);
    o->setConfigReal(QStringLiteral("scale.z"), sz);
  }
  static uint16_t steps(double scale, double degrees) {
    return static_cast<uint16_t>(static_cast<int64_t>(std::trunc(static_cast<double>(static_cast<float>(scale)) * degrees)) &
                                 0xFFFF);
  }

  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  TMoveheadGotoPositionXYZList list;
};

TEST_F(MoveheadAiming, ThePadObjectGivesTheAreaAndOnlyPlacedHeadsAreAimed) {
  TDevice *hanging = head(QStringLiteral("Hang"), 1, 180, 0, {0, 6, 0});
  TDevice *sideways = head(QStringLiteral("Side"), 11, 90);
  TDevice *unplaced = head(QStringLiteral("Loose"), 21, -1);
  list.RecalculateBasePositions(devices, location);
  EXPECT_FALSE(list.HasPad());
  TProcessOutput po;
  po.channels.fill(-1);
  list.SetPadPosition(*hanging, po, 100, 100, 0);
  EXPECT_EQ(po.channels[1], -1);

  pad(2, 4, 10, 6);
  list.RecalculateBasePositions(devices, location);
  ASSERT_TRUE(list.HasPad());
  const struct {
    uint16_t x, y;
    float px, pz;
  } corners[] = {{0, 0, -3, 1}, {65535, 65535, 7, 7}, {32767, 0, 2, 1}};
  for (const auto &c : corners) {
    float px = 0, pz = 0;
    list.PadPoint(c.x, c.y, px, pz);
    EXPECT_NEAR(px, c.px, 1e-3) << c.x;
    EXPECT_NEAR(pz, c.pz, 1e-3) << c.y;
  }
  EXPECT_EQ(list.Count(), 2);
  EXPECT_NE(list.FindByDevice(*sideways), nullptr);
  EXPECT_EQ(list.FindByDevice(*unplaced), nullptr);
  // The sideways head is listed but never aimed; the hanging one is.
  list.SetPadPosition(*sideways, po, 100, 100, 0);
  EXPECT_EQ(po.channels[11], -1);
  list.SetPadPosition(*hanging, po, 0, 0, 0);
  EXPECT_NE(po.channels[1], -1);
  EXPECT_NE(po.channels[3], -1);

  // Without a location the list empties.
  list.RecalculateBasePositions(devices, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(MoveheadAiming, PanAndTiltFollowTheMountingAndWrap) {
  const double panScale = 65535.0 / 540, tiltScale = 65535.0 / 270;
  struct Case {
    const char *what;
    float roll, turn;
    QVector3D at, target;
    bool invertPan, invertTilt;
    uint16_t pan, tilt;
    int tolerance;
  };
  const double tilt55 = std::tan(55.0 / 57.29577951308232);
  const Case cases[] = {
      // Standing, target straight behind along -Z: a = 360 - (0 + 90 + 270) = 0, pan 540.
      {"pan 540", 0, -270, {0, 0, 0}, {0, 0, -5}, false, false, 65535, steps(tiltScale, 360 - (std::atan(0.2 / 5) * 57.29577951308232 + 45)), 1},
      // a = 550 gives pan -10, which wraps to the top of the range.
      {"pan -10", 0, 280, {0, 0, 0}, {0, 0, -5}, false, false, steps(panScale, -10), steps(tiltScale, 360 - (std::atan(0.2 / 5) * 57.29577951308232 + 45)), 1},
      // Hanging, tilt 45 + 55 = 100, inverted 170.
      {"inverted tilt", 180, 0, {0, static_cast<float>(0.2 + tilt55), 0}, {0, 0, 1}, false, true,
       steps(panScale, 180 - 90), steps(tiltScale, 170), 2},
      // dz = 0: atan of an infinite quotient is 90 degrees.
      {"dz 0", 180, 0, {0, 5.2f, 0}, {3, 0, 0}, false, false, steps(panScale, 180 - 180),
       steps(tiltScale, std::atan(5.0 / 3) * 57.29577951308232 + 45), 1},
      // d = 0: straight below a hanging head, pan from 0/0 = 0 and tilt 90 + 45.
      {"d 0", 180, 0, {1, 5.2f, 2}, {1, 0, 2}, false, false, steps(panScale, 90), steps(tiltScale, 135), 1},
      {"inverted pan", 180, 0, {1, 5.2f, 2}, {1, 0, 2}, true, false, steps(panScale, 90), steps(tiltScale, 135), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto d = std::make_unique<TDevice>();
    d->Angle3DPan = 540;
    d->Angle3DTilt = 270;
    TMoveheadGotoPositionXYZ item(*d);
    item.SetX(c.at.x());
    item.SetY(c.at.y());
    item.SetZ(c.at.z());
    item.SetTurnAngle(c.turn);
    item.SetRollAngle(c.roll);
    item.SetInvertPan3d(c.invertPan);
    item.SetInvertTIlt3d(c.invertTilt);
    uint16_t pan = 0, tilt = 0;
    ASSERT_TRUE(item.AimValues(c.target.x(), c.target.y(), c.target.z(), pan, tilt));
    EXPECT_NEAR(pan, c.pan, c.tolerance);
    EXPECT_NEAR(tilt, c.tilt, c.tolerance);
  }
  // The pad's point reaches the head's channels coarse and fine.
  TDevice *hanging = head(QStringLiteral("Hang"), 1, 180, 0, {1, 5.2f, 2});
  pad(1, 2, 0, 0); // a pad of one point, right below the head
  list.RecalculateBasePositions(devices, location);
  TProcessOutput po;
  po.channels.fill(-1);
  list.SetPadPosition(*hanging, po, 40000, 123, 0);
  const uint16_t pan = steps(panScale, 90), tilt = steps(tiltScale, 135);
  EXPECT_EQ(po.channels[1], pan / 256);
  EXPECT_EQ(po.channels[2], pan % 256);
  EXPECT_EQ(po.channels[3], tilt / 256);
  EXPECT_EQ(po.channels[4], tilt % 256);
}

TEST_F(MoveheadAiming, ARebuildWhileAnotherThreadAimsKeepsEverySetAliveUntilReleased) {
  pad(0, 0, 10, 10);
  std::vector<TDevice *> heads;
  for (int i = 0; i < 50; ++i)
    heads.push_back(head(QStringLiteral("H%1").arg(i), 1 + 10 * i, 180, 0, {static_cast<float>(i), 6, 0}));
  list.RecalculateBasePositions(devices, location);
  std::atomic<bool> stop{false};
  std::atomic<int> aims{0};
  std::thread cycle([&] {
    TProcessOutput po;
    while (!stop.load()) {
      for (TDevice *h : heads)
        list.SetPadPosition(*h, po, 30000, 30000, 1);
      aims.fetch_add(1);
    }
  });
  for (int i = 0; i < 300; ++i)
    list.RecalculateBasePositions(devices, location);
  while (aims.load() < 3)
    std::this_thread::yield();
  stop = true;
  cycle.join();
  list.RecalculateBasePositions(devices, location);
  EXPECT_EQ(list.RetiredCount(), 0);
  EXPECT_EQ(list.Count(), 50);
}

} // namespace
