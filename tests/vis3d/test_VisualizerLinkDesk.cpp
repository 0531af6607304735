// Desk-level cases of the external visualiser link: with "active3d" on, the real main window
// describes the active location to 127.0.0.1:38998 when a show opens and on Ctrl+R, streams
// updates from the 3D timer, and clears the visualiser when it closes.
#include "common/DeskHarness.h"
#include "engine/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "engine/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "vis3d/VisualizerLink.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

const char *kShow = "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"2\" FixtureType=\"3\" "
                    "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\"/></devices>"
                    "<locations><location><gl3dobject layer=\"0\"><object className=\"TGLCube\"><config/></object>"
                    "<config><item type=\"string\" name=\"name\" value=\"Stage\"/></config></gl3dobject>"
                    "<fixturesConfig/></location></locations>";

std::string Kinds(const std::vector<TRecordingUDPPool::TDatagram> &sent, size_t from) {
  std::string out;
  for (size_t i = from; i < sent.size(); ++i) {
    const auto &b = sent[i].bytes;
    out += static_cast<char>(b[0]);
    if (b[0] == '+')
      out += static_cast<char>(b[9]);
    out += ' ';
  }
  return out;
}

TEST(VisualizerLinkDesk, FullSendUpdatesRefreshAndClear) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("active3d=\"true\" destinationIP3d=\"127.0.0.1\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.udp3D && main.udp3D->Ready());
  desk.Pool().Clear();
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(kShow), QStringLiteral("activeLocation=\"Stage\"")));
  auto sent = desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT);
  ASSERT_FALSE(sent.empty());
  // Opening rebuilds for the emptied show first; the last upload describes the opened one: the
  // location (D, its cube, E) then the moving head, after the header with 5, numbered 1..4.
  size_t last = sent.size() - 1;
  while (last > 0 && sent[last].bytes[0] != '*')
    --last;
  const std::vector<uint8_t> header{'*', 5, 0, 0, 0};
  EXPECT_EQ(sent[last].bytes, header);
  EXPECT_EQ(Kinds(sent, last), "* +D +U +E +M ");
  for (size_t k = 1; last + k < sent.size(); ++k)
    EXPECT_EQ(sent[last + k].bytes[1], k);

  // The operator moves the head: the 3D timer streams its state, unchanged.
  desk.Pool().Clear();
  POEditDMXManual.channels[1] = 200;
  desk.Tick(2);
  main.F3dLastRefreshMs = -1;
  main.tmr3dTimer();
  main.tmr3dTimer(); // within 75 ms: nothing
  sent = desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.size(), 23u);
  EXPECT_EQ(sent[0].bytes[0], '2');

  // Ctrl+R describes the location again.
  desk.Pool().Clear();
  main.findChild<QAction *>(QStringLiteral("mnuRefresh3D"))->trigger();
  EXPECT_EQ(Kinds(desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT), 0), "* +D +U +E +M ");

  // Switched off from the menu: a rebuild sends nothing; on again for the close.
  desk.Pool().Clear();
  auto *active = main.findChild<QAction *>(QStringLiteral("mnu3DActive"));
  active->trigger();
  EXPECT_FALSE(wp3DActive);
  main.Refresh3d();
  main.F3dLastRefreshMs = -1;
  main.tmr3dTimer();
  EXPECT_TRUE(desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT).empty());
  active->trigger();
  EXPECT_TRUE(wp3DActive);

  // Closing clears the visualiser.
  main.CloseVeltrano(false);
  sent = desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT);
  ASSERT_FALSE(sent.empty());
  const std::vector<uint8_t> clear{'*', 1, 0, 0, 0};
  EXPECT_EQ(sent.back().bytes, clear);
}

} // namespace
