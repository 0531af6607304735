// Desk-level cases of the main window: the real program (tests/common/DeskHarness.h) opens
// shows, runs output ticks and sends Art-Net to a recording socket pool.
#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"

namespace {

// One dimmer at `channel` whose default level is `level`.
QString DimmerAt(int channel, int level, const QString &name = QStringLiteral("Dim_1")) {
  return QStringLiteral("<defaultchannelvalues><values><item deviceName=\"%3\" paramId=\"-1\" active=\"1\" "
                        "value=\"%2\"/></values></defaultchannelvalues>"
                        "<devices><device name=\"%3\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                        "DimmerChannel=\"1\"/></devices>")
      .arg(channel)
      .arg(level)
      .arg(name);
}

TEST(Desk, AShowOpenedAndTickedIsOnTheWire) {
  TDeskHarness desk;
  EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load());
  desk.OpenShowXml(DimmerAt(1, 200));
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Output(1), 200);
  EXPECT_EQ(desk.ArtDmx(0).size(), 512u);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

}  // namespace
