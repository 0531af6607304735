// Desk-level case: a show with a "pad" object and a hanging moving head placed in its active
// location; a pad switched to its 3D position kind through the pad menu aims the head, and the
// head's pan and tilt reach the wire.
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "pads/classPads.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

#define AIM_REAL(name, value) "<item type=\"real\" name=\"" name "\" value=\"" value "\"/>"

// Head (pan 1, tilt 2, fine pan 3, fine tilt 4) hanging at x -5, height 5, z 0, turned 30; the
// pad cube at 2, 4 with scale 10, 6, so pad point (0, 0) is the floor point x -3, z 1.
QString AimShow() {
  return DeskShowXml(
      QStringLiteral(
          "<devices><device name=\"Head\" StartChannel=\"1\" ChannelCount=\"4\" FixtureType=\"3\" "
          "Angle3dPan=\"540\" Angle3dTilt=\"270\" "
          "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" "
          "FinePanAvailable=\"True\" FinePanChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\"/>"
          "</devices>"
          "<locations><location><gl3dobject layer=\"0\">"
          "<object className=\"TGLCube\"><config><item type=\"string\" name=\"name\" value=\"pad\"/>"
          AIM_REAL("scale.x", "10") AIM_REAL("scale.y", "0.1") AIM_REAL("scale.z", "6")
          AIM_REAL("pos.x", "2") AIM_REAL("pos.y", "0") AIM_REAL("pos.z", "4")
          "</config></object>"
          "<config><item type=\"string\" name=\"name\" value=\"Stage\"/></config></gl3dobject>"
          "<fixturesConfig><fixtureConfig fixtureName=\"Head\"><config>"
          AIM_REAL("pos.x", "-5") AIM_REAL("pos.y", "5") AIM_REAL("pos.z", "0")
          AIM_REAL("turnangle", "30") AIM_REAL("pitchangle", "0") AIM_REAL("rollangle", "180")
          "</config></fixtureConfig></fixturesConfig></location></locations>"),
      QStringLiteral("activeLocation=\"Stage\""));
}

TDeskOptions AimPadsOffered() {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("showPADs=\"true\""));
  return options;
}

TEST(DeskMoveheadAim, APositionPadPointAimsThePlacedHeadOnTheWire) {
  TDeskHarness desk{AimPadsOffered()};
  desk.OpenShowXml(AimShow());
  TfrmMain &m = desk.Main();
  m.resize(1400, 900);
  m.show();
  desk.ProcessEvents();
  // The show's rebuild listed the head.
  ASSERT_NE(m.MoveheadGotoPositionXYZList, nullptr);
  EXPECT_TRUE(m.MoveheadGotoPositionXYZList->HasPad());
  EXPECT_EQ(m.MoveheadGotoPositionXYZList->Count(), 1);

  auto *p2 = m.findChild<QAbstractButton *>(QStringLiteral("btPad2"));
  ASSERT_TRUE(p2 && p2->isVisible());
  QTest::mouseClick(p2, Qt::LeftButton, Qt::NoModifier, p2->rect().center());
  desk.ProcessEvents();
  // The position kind is offered and chosen from the pad menu.
  auto *menu = m.findChild<QMenu *>(QStringLiteral("pmPads"));
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  auto *position = m.findChild<QAction *>(QStringLiteral("mnuPadKindPTPosition"));
  ASSERT_NE(position, nullptr);
  EXPECT_TRUE(position->isEnabled());
  position->trigger();
  emit menu->aboutToHide();
  ASSERT_EQ(m.Pads->ActivePad()->GetPadKind(), pkPanTiltPosition);

  m.Pads->SetActivePadSelectedDevices({QStringLiteral("Head")});
  m.Pads->NewPosition(0, 0, false);
  m.Pads->ActivePadAddCurrentPoint();
  auto *play = m.findChild<QAbstractButton *>(QStringLiteral("btPlayPad"));
  ASSERT_NE(play, nullptr);
  QTest::mouseClick(play, Qt::LeftButton, Qt::NoModifier, play->rect().center());
  desk.Tick(5);
  // Floor point -3, 1 at the pad's height 1: the hanging head's case of the aiming table.
  EXPECT_EQ(desk.Channel(0, 1) * 256 + desk.Channel(0, 3), 6864);
  EXPECT_EQ(desk.Channel(0, 2) * 256 + desk.Channel(0, 4), 25370);
}

} // namespace
