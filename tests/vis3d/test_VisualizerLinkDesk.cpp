// Desk-level cases of the external visualiser link: with "active3d" on, the real main window
// describes the active location to 127.0.0.1:38998 once when a show opens, on Ctrl+R and after
// the patch window, streams updates from the 3D timer, and clears the visualiser when it closes.
#include "common/DeskHarness.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "mainwindow/MainPatch.h"
#include "setup/frShowSetUp.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/Desk3dShow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const char *kLinkShow = "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"2\" FixtureType=\"3\" "
                    "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\"/></devices>"
                    "<locations><location><gl3dobject layer=\"0\"><object className=\"TGLCube\"><config/></object>"
                    "<config><item type=\"string\" name=\"name\" value=\"Stage\"/></config></gl3dobject>"
                    "<fixturesConfig/></location></locations>";

// The location "Stage" holding `objects`, and the moving head, active.
QString StageShow(const QString &objects) {
  return DeskShowXml(QStringLiteral("<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"2\" "
                                    "FixtureType=\"3\" PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" "
                                    "TiltChannel=\"2\"/></devices><locations><location><gl3dobject layer=\"0\">") +
                         objects +
                         QStringLiteral("<config><item type=\"string\" name=\"name\" value=\"Stage\"/></config>"
                                        "</gl3dobject><fixturesConfig/></location></locations>"),
                     QStringLiteral("activeLocation=\"Stage\""));
}

QString Cube(const QString &items = {}) {
  return QStringLiteral("<object className=\"TGLCube\"><config>%1</config></object>").arg(items);
}

TDeskOptions LinkOn() {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("active3d=\"true\" destinationIP3d=\"127.0.0.1\""));
  return options;
}

std::vector<TRecordingUDPPool::TDatagram> Sent(TDeskHarness &desk) {
  return desk.Pool().SentTo(QStringLiteral("127.0.0.1"), TVisualizerLink::PORT);
}

size_t Headers(const std::vector<TRecordingUDPPool::TDatagram> &sent) {
  return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [](const auto &d) { return d.bytes[0] == '*'; }));
}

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
  TFaked3dClock clock;
  TDeskHarness desk(LinkOn());
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.udp3D && main.udp3D->Ready());
  desk.Pool().Clear();
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(kLinkShow), QStringLiteral("activeLocation=\"Stage\"")));
  auto sent = Sent(desk);
  // Opening describes the show's own location once, after the whole show is read: the
  // location (D, its cube, E) then the moving head, after the header with 5, numbered 1..4.
  ASSERT_EQ(Headers(sent), 1u);
  const std::vector<uint8_t> header{'*', 5, 0, 0, 0};
  EXPECT_EQ(sent[0].bytes, header);
  EXPECT_EQ(Kinds(sent, 0), "* +D +U +E +M ");
  for (size_t k = 1; k < sent.size(); ++k)
    EXPECT_EQ(sent[k].bytes[1], k);
  // No location but the show's was ever made.
  EXPECT_EQ(main.wLocations->Count(), 1);
  EXPECT_EQ(main.wLocations->getByName(lDefault), nullptr);

  // The operator moves the head: the 3D timer streams its state, unchanged. The timer is run by
  // hand against the faked clock: the real one, left running, would stream as well whenever a
  // loaded machine lets its interval pass during the ticks.
  ASSERT_TRUE(main.tmr3d);
  main.tmr3d->stop();
  desk.Pool().Clear();
  desk.SetLevel(1, 200);
  desk.Tick(2);
  clock.NextRefresh();
  main.tmr3dTimer();
  main.tmr3dTimer(); // within 75 ms: nothing
  sent = Sent(desk);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.size(), 23u);
  EXPECT_EQ(sent[0].bytes[0], '2');

  // Ctrl+R describes the location again.
  desk.Pool().Clear();
  main.findChild<QAction *>(QStringLiteral("mnuRefresh3D"))->trigger();
  EXPECT_EQ(Kinds(Sent(desk), 0), "* +D +U +E +M ");

  // Switched off from the menu: a rebuild sends nothing; on again for the close.
  desk.Pool().Clear();
  auto *active = main.findChild<QAction *>(QStringLiteral("mnu3DActive"));
  active->trigger();
  EXPECT_FALSE(wp3DActive);
  main.Refresh3d();
  clock.NextRefresh();
  main.tmr3dTimer();
  EXPECT_TRUE(Sent(desk).empty());
  active->trigger();
  EXPECT_TRUE(wp3DActive);

  // Closing clears the visualiser.
  main.CloseVeltrano(false);
  sent = Sent(desk);
  ASSERT_FALSE(sent.empty());
  const std::vector<uint8_t> clear{'*', 1, 0, 0, 0};
  EXPECT_EQ(sent.back().bytes, clear);
}

TEST(VisualizerLinkDesk, EachOpenSendsTheShowsLocationOnceAndThePatchWindowOnceMore) {
  TDeskHarness desk(LinkOn());
  TfrmMain &main = desk.Main();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    desk.Pool().Clear();
    desk.OpenShowXml(StageShow(Cube()), QStringLiteral("stage%1.show").arg(round));
    const auto sent = Sent(desk);
    EXPECT_EQ(Headers(sent), 1u);
    EXPECT_EQ(Kinds(sent, 0), "* +D +U +E +M ");
    EXPECT_EQ(main.wLocations->Count(), 1);
    EXPECT_EQ(main.wLocations->getByName(lDefault), nullptr);
  }

  // The patch window, opened and closed: the fixtures' models follow it and the visualiser is
  // told the scene again, once.
  desk.Pool().Clear();
  main.PatchSeams().RunSetUp = [](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    window.Finish();
    return false;
  };
  auto *show = main.findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  show->click();
  const auto sent = Sent(desk);
  EXPECT_EQ(Headers(sent), 1u);
  EXPECT_EQ(Kinds(sent, 0), "* +D +U +E +M ");
}

TEST(VisualizerLinkDesk, ARebuildHoldsTheDeskAndItsProgressAdvancesEveryTenRecords) {
  TDeskHarness desk(LinkOn());
  TfrmMain &main = desk.Main();
  QString cubes;
  for (int i = 0; i < 25; ++i)
    cubes += Cube();
  desk.OpenShowXml(StageShow(cubes));
  ASSERT_TRUE(main.isEnabled());

  // What an operator could reach whenever the upload lets events run.
  struct TSeen {
    bool deskEnabled;
    int step;
  };
  std::vector<TSeen> seen;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *p = qobject_cast<TfrmProgress *>(w); p && p->isVisible() && p->windowTitle() == l3DRefresh)
        if (seen.empty() || seen.back().step != p->progress->value())
          seen.push_back({main.isEnabled(), p->progress->value()});
  });
  probe.start();
  desk.Pool().Clear();
  main.findChild<QAction *>(QStringLiteral("mnuRefresh3D"))->trigger();
  probe.stop();

  // The location (D, 25 cubes, E) and the head: 28 records, a step after the 1st, 11th, 21st.
  EXPECT_EQ(Sent(desk).size(), 29u);
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_FALSE(seen[i].deskEnabled) << i;
    EXPECT_EQ(seen[i].step, static_cast<int>(i) + 1);
  }
  EXPECT_TRUE(main.isEnabled());
}

TEST(VisualizerLinkDesk, NumbersNoRecordFieldHoldsGoOutAsTheFieldsLimits) {
  TDeskHarness desk(LinkOn());
  const auto real = [](const char *name, const char *value) {
    return QStringLiteral("<item type=\"real\" name=\"%1\" value=\"%2\"/>").arg(QLatin1String(name), QLatin1String(value));
  };
  desk.Pool().Clear();
  desk.OpenShowXml(StageShow(Cube(real("pos.x", "1e30") + real("pos.y", "-1e30") + real("scale.x", "1e38") +
                                  real("turnangle", "1e20"))));
  ASSERT_TRUE(desk.Main().wActiveLocation);
  const auto sent = Sent(desk);
  ASSERT_EQ(Kinds(sent, 0), "* +D +U +E +M ");
  // The datagram leaves out the record's two leading bytes.
  const auto field = [&](size_t offset, size_t size) {
    int64_t v = 0;
    for (size_t i = 0; i < size; ++i)
      v |= static_cast<int64_t>(sent[2].bytes[offset - 2 + i]) << (8 * i);
    return size == 4 ? static_cast<int64_t>(static_cast<int32_t>(v)) : static_cast<int64_t>(static_cast<int16_t>(v));
  };
  EXPECT_EQ(field(TKVis3aCreateObj::PosXOffset, 4), INT32_MAX);
  EXPECT_EQ(field(TKVis3aCreateObj::PosYOffset, 4), INT32_MIN);
  EXPECT_EQ(field(TKVis3aCreateObj::ScaleXOffset, 4), INT32_MAX);
  EXPECT_EQ(field(TKVis3aCreateObj::AngleZOffset, 2), INT16_MAX);
  // And the show is drawn: the timer's refresh runs over it.
  desk.Tick(2);
  desk.Main().tmr3dTimer();
}

} // namespace
