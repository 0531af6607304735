// Desk-level cases of the LED channel locator: the operator opens it from the patch window's
// Matrix tab, walks the channels on the wire, notes strips and creates their panels.
#include <gtest/gtest.h>

#include <QTest>

#include "DeskArtNetReplay.h"
#include "PatchTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NamespaceTestUtil.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/MainPatch.h"
#include "platform/classUDPFactory.h"
#include "mainwindow/frMain.h"
#include "setup/frShowSetUp.h"
#include "setup/frShowSetUpLEDLocator.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"

namespace {

void openLocatorFromMatrixTab(TfrmShowSetUp &window) {
  ClickPatchTab(window, window.tsMatrix);
  ClickPatchButton(window.btLocateChannels);
}

// Notes one strip from start to end channel of universe 0.
void noteLocatorStrip(TfrmShowSetUpLEDLocator &locator, int start, int end) {
  locator.edChannel->setValue(start);
  ClickPatchButton(locator.btAddStart);
  locator.edChannel->setValue(end);
  ClickPatchButton(locator.btAddEnd);
}

} // namespace

// The show's dimmer at 200 on channel 1: with the locator open only the cursor's channel is at
// full on the wire; closing gives the show's value back. Three strips noted become three pixel
// panels, saved with the show and lit by the Matrix tab's test pattern.
TEST(DeskLEDLocator, LocatorDrivesTheWireAndCreatesPanels) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskDimmerScenes({{"Up", 0, 0, 200}})));
  DeskClickScene(desk.Main(), 0);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }));

  bool setUpShown = false, locatorShown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    setUpShown = true;
    whenShown<TfrmShowSetUpLEDLocator>([&](TfrmShowSetUpLEDLocator *locator) {
      locatorShown = true;
      desk.Tick(2);
      EXPECT_EQ(desk.Channels(0, 4), (std::vector<int>{255, 0, 0, 0}));
      locator->edChannel->setFocus();
      QTest::keyClick(locator->edChannel, Qt::Key_Up, Qt::ControlModifier);
      desk.Tick(2);
      EXPECT_EQ(desk.Channel(0, 11), 255);
      EXPECT_EQ(desk.Channel(0, 1), 0);
      noteLocatorStrip(*locator, 10, 18);
      noteLocatorStrip(*locator, 19, 27);
      noteLocatorStrip(*locator, 28, 36);
      whenShown<TfrmShowSetupLEDLocatorCreatePanels>([&](TfrmShowSetupLEDLocatorCreatePanels *d) {
        d->cbColorMode->setCurrentIndex(2);
        ClickPatchButton(d->btOk);
      });
      ClickPatchButton(locator->btCreate);
    });
    openLocatorFromMatrixTab(*w);
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 1), 200) << "the show's output is back";
    for (const char *name : {"panel1", "panel2", "panel3"})
      EXPECT_NE(desk.Main().LedFramesGlobal->GetFrame(QString::fromLatin1(name)), nullptr) << name;
    ClickPatchButton(w->btOk);
  });
  auto *show = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  show->click();
  ASSERT_TRUE(setUpShown);
  ASSERT_TRUE(locatorShown);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 200);

  const QString file = desk.Path(QStringLiteral("shows/located.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  const QByteArray devices = DeskSection(DeskReadFile(file), "devices");
  for (const char *name : {"panel1", "panel2", "panel3"})
    EXPECT_TRUE(devices.contains(QByteArray("\"") + name + "\"")) << name;
}

// An independent decoder reads the locator on the wire: in a network namespace of its own (only
// loopback there), the ArtDmx datagrams of universe 0 built while the locator was open (cursor on
// channel 3, a strip noted from 5 to 9) and after it closed go to 127.0.0.1 while tshark captures
// them. Skipped, with the reason, where a namespace or a capture cannot be made.
namespace {
constexpr const char *kLEDLocatorInside = "VELTRANO_LED_LOCATOR_TEST_INSIDE";
}

TEST(DeskLEDLocator, TsharkSeesTheLocatorAndThenTheShow) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  RunInOwnNetworkNamespace("DeskLEDLocator.TsharkInside", kLEDLocatorInside, 240000);
}

TEST(DeskLEDLocator, TsharkInside) {
  SKIP_UNLESS_INSIDE_NAMESPACE(kLEDLocatorInside);
  SKIP_UNLESS_LOOPBACK_UP();
  const QString sinkIP = QStringLiteral("127.0.0.1");
  constexpr int PACKETS = 2;
  TArtNetCapture cap(sinkIP, PACKETS);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();

  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskDimmerScenes({{"Up", 0, 0, 200}})));
  DeskClickScene(desk.Main(), 0);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }));
  const auto last = [&] { return DeskLastArtDmxUniverse0(desk, sinkIP); };
  std::vector<std::vector<uint8_t>> packets;
  desk.Main().PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    window.show();
    whenShown<TfrmShowSetUpLEDLocator>([&](TfrmShowSetUpLEDLocator *locator) {
      noteLocatorStrip(*locator, 5, 9);
      locator->edChannel->setValue(3);
      desk.Tick(2);
      packets.push_back(last());
      ClickPatchButton(locator->btOk);
    });
    openLocatorFromMatrixTab(window);
    QTest::mouseClick(window.btOk, Qt::LeftButton);
    return false;
  };
  auto *show = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  show->click();
  desk.Tick(2);
  packets.push_back(last());
  ASSERT_EQ(packets.size(), size_t(PACKETS));
  ASSERT_FALSE(packets[0].empty());

  if (!DeskReplayToCapture(cap, sinkIP, packets))
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "artnet.output.universe", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), PACKETS) << cap.Log().toStdString();
  QStringList data;
  for (const QString &line : lines) {
    ASSERT_TRUE(line.startsWith(QStringLiteral("0x5000|0|"))) << line.toStdString();
    data << line.section(u'|', 2).remove(u':').remove(u',');
  }
  // Channels 1..10: the cursor and the strip's start and end at full; then the show's dimmer.
  const auto sent = [&](const char *levels) {
    return std::any_of(data.begin(), data.end(), [&](const QString &d) { return d.startsWith(QLatin1String(levels)); });
  };
  EXPECT_TRUE(sent("0000ff00ff000000ff00")) << data.join(u' ').toStdString();
  EXPECT_TRUE(sent("c8")) << data.join(u' ').toStdString();
}
