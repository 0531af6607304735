// Desk-level cases of the main window: the real program (tests/common/DeskHarness.h) opens
// shows, runs output ticks and sends Art-Net to a recording socket pool; what a case checks is
// on the wire, in the saved file or in a window.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/DMXActionQueue.h"
#include "engine/OutputCycle.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "engine/classSubDimmers.h"
#include "engine/frSubDimmers.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/VandrelOutputInterface.h"
#include "interfaces/frDMXSignal.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "ui/ScreenGeometry.h"
#include "model/classMinMax.h"
#include "bindings/frPlayback.h"
#include "ui/language.h"
#include "ui/sLabel.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"
#include "common/WaitUntil.h"
#include "common/LanguageScope.h"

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

// A show whose default levels are set by hand: its automatic default table is off, so opening it
// keeps the stored levels instead of building them from pan and tilt.
QString HandDefaults(const QString &sections, const QString &rootAttributes = {}) {
  return DeskShowXml(sections, QStringLiteral("autodefaultchannelvalues=\"False\" ") + rootAttributes);
}

TEST(Desk, AShowOpenedAndTickedIsOnTheWire) {
  TDeskHarness desk;
  EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load());
  desk.OpenShowXml(HandDefaults(DimmerAt(1, 200)));
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Output(1), 200);
  EXPECT_EQ(desk.ArtDmx(0).size(), 512u);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Opening a show and making a new one clear every output buffer: a channel the next show does
// not patch goes out as 0, never as the previous show's level.
TEST(Desk, ThePreviousShowsLevelsNeverStayOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(HandDefaults(DimmerAt(1000, 255)), QStringLiteral("a.show"));
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(1, 488), 255);  // channel 1000 = universe 1, channel 488

  desk.OpenShowXml(HandDefaults(DimmerAt(1, 100)), QStringLiteral("b.show"));
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(1, 488), 0);
  EXPECT_EQ(desk.Channel(0, 1), 100);

  desk.OpenShow(desk.Path(QStringLiteral("shows/a.show")));
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(1, 488), 255);
  ASSERT_TRUE(desk.NewShow());
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(1, 488), 0);
  EXPECT_EQ(desk.Output(1000), -1);
}

// The show's limits reach the final copy, and a limit changed while the show runs (the min/max
// window writes the program-wide table) is in the next cycle.
TEST(Desk, AStoredLimitShapesTheOutput) {
  TDeskHarness desk;
  desk.OpenShowXml(HandDefaults(DimmerAt(1, 255) + QStringLiteral(
                                          "<minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList>"
                                          "<maxDeviceKeyValueList><values><item deviceName=\"Dim_1\" paramId=\"-1\" "
                                          "active=\"1\" value=\"100\"/></values></maxDeviceKeyValueList></minmaxtable>")));
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 100);
  channelMinTable.channels[1] = 20;
  channelMaxTable.channels[1] = 220;
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 220);
  // A pan/tilt correction on the channel changes the wire, not the 3D view.
  wpPTCorrChange[1] = true;
  wpPTCorrValue[1] = 200;
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 220 - 200 + 127);
  EXPECT_EQ(POMasterOutput3D.channels[1], 220);
  // A new show has neither limits nor corrections.
  ASSERT_TRUE(desk.NewShow());
  desk.OpenShowXml(HandDefaults(DimmerAt(1, 255)), QStringLiteral("plain.show"));
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 255);
}

// The sub-dimmers belong to the show: read with it (faders, names, masks over its fixtures),
// edited in their window, saved, cleared by New and read back.
TEST(Desk, SubDimmersAreTheShows) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(HandDefaults(
      DimmerAt(1, 255) + QStringLiteral("<subdimmers><subdimmer name=\"Front\" fixtures=\"Dim_1\" groups=\"\" "
                                        "forFixtures=\"true\" level=\"40\"/></subdimmers>")));
  TfrmSubDimmers &window = *desk.Main().frmSubDimmers;
  EXPECT_EQ(window.lbName[0]->text(), "Front");
  EXPECT_EQ(window.FaderLevel(0), 40);
  // Sub-dimmers scale what the sources set (a hand-set level here), not the default levels.
  desk.SetLevel(1, 255);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 255 * 40 / 100);

  // The operator moves the fader to 60 %.
  window.faders[0]->SetPosition(TfrmSubDimmers::FADER_MAX - 60);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 255 * 60 / 100);
  ASSERT_TRUE(desk.Save());
  const QString saved = ReadTextFile(file);
  EXPECT_TRUE(saved.contains(QStringLiteral("name=\"Front\""))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("level=\"60\""))) << saved.toStdString();

  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(window.lbName[0]->text(), "");
  EXPECT_EQ(window.FaderLevel(0), 0);
  EXPECT_FALSE((*desk.Main().subDimmers)[0].Active());

  // A show whose fixture has another name: the mask follows the show now open.
  desk.OpenShowXml(HandDefaults(DimmerAt(1, 255, QStringLiteral("Other")) +
                       QStringLiteral("<subdimmers><subdimmer name=\"Front\" fixtures=\"Dim_1\" "
                                      "forFixtures=\"true\" level=\"10\"/></subdimmers>")),
                   QStringLiteral("other.show"));
  desk.SetLevel(1, 255);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 255);

  desk.OpenShow(file);
  EXPECT_EQ(window.lbName[0]->text(), "Front");
  EXPECT_EQ(window.FaderLevel(0), 60);
  desk.SetLevel(1, 255);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 1), 255 * 60 / 100);
}

// The DMX signal window's hand-set levels and its Random button reach the wire through the
// edit-DMX source; New releases them.
TEST(Desk, HandSetLevelsOfTheDMXSignalWindowAreOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(HandDefaults(DimmerAt(1, 50)));
  desk.Main().mnuDMXOutputInputWindowClick();
  TfrmDMXSignal &window = *desk.Main().frmDMXSignal;
  ASSERT_TRUE(window.isVisible());
  window.resize(900, 300);
  desk.ProcessEvents();
  TVandrelOutputInterface &graph = *window.output;
  const int bh = graph.BarAreaHeight();
  ASSERT_GT(bh, 0);
  int y = 0;
  while (y < bh && TVandrelOutputInterface::DragValue(y, bh) != 200)
    ++y;
  ASSERT_LT(y, bh);
  QTest::mousePress(&graph, Qt::LeftButton, {}, QPoint(graph.ColumnLeft(5) + 2, y));
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, QPoint(graph.ColumnLeft(5) + 2, y));
  desk.Tick();
  ASSERT_EQ(POEditDMXManual.channels[5], 200);
  EXPECT_EQ(desk.Channel(0, 5), 200);
  EXPECT_EQ(desk.Channel(0, 1), 50);  // the show's own level where nothing is set by hand

  QTest::mouseClick(window.btRnd, Qt::LeftButton);
  desk.Tick();
  for (int c = 1; c <= 512; ++c)
    ASSERT_EQ(desk.Channel(0, c), POEditDMXManual.channels[static_cast<size_t>(c)]) << c;

  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(POEditDMXManual.channels[5], -1);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 5), 0);
}

// A pan channel (the last source to set it wins) played by scene 2 on playback fader 3 at 40 and
// set by hand to 200.
QString PanSetTwice(const QString &order) {
  return HandDefaults(QStringLiteral("<devices><device name=\"Head\" StartChannel=\"5\" ChannelCount=\"1\" "
                                     "PanAvailable=\"True\" PanChannel=\"1\"/></devices><states>"
                                     "<state name=\"Pan\" stageIndex=\"0\" stateIndex=\"2\">"
                                     "<valuesManualDeviceKeyValueList><values><item deviceName=\"Head\" "
                                     "paramId=\"1\" active=\"1\" value=\"40\"/></values>"
                                     "</valuesManualDeviceKeyValueList></state></states>"),
                      order);
}

// The show's processing order is the one the pipeline runs: one copy of the sixteen slots. Two
// real sources set one channel, the playback window's fader and a hand-set level; the wire has
// the one the order runs last, for the default order (playback in slot 0, edit DMX in slot 5)
// and for a show's own (edit DMX in slot 0, playback in slot 15).
TEST(Desk, TheShowsProcessingOrderIsThePipelines) {
  const QString showOrder = QStringLiteral(
      "seqEditDMX=\"0\" seqPlayback=\"15\" seqCues=\"4\" seqExtraFunction=\"3\" seqFreeForm1=\"6\" "
      "seqFreeForm2=\"7\" seqFreeForm3=\"8\" seqFreeForm4=\"9\" seqFreeForm5=\"10\" seqFreeForm6=\"11\" "
      "seqFreeForm7=\"12\" seqFreeForm8=\"13\" seqSceneList=\"2\" seqTimeline=\"5\" seqInputDMX=\"1\" "
      "seqCloudRemote=\"14\"");
  struct TCase {
    const char *what;
    QString order;
    int editDMXSlot, playbackSlot, onTheWire;
  } cases[] = {{"the default order", QString(), 5, 0, 200}, {"the show's order", showOrder, 0, 15, 40}};
  TDeskHarness desk;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = desk.OpenShowXml(PanSetTwice(c.order));
    EXPECT_EQ(TOutputPipeline::Sequence(osEditDMX).load(), c.editDMXSlot);
    EXPECT_EQ(TOutputPipeline::Sequence(osPlayback).load(), c.playbackSlot);
    desk.Main().frmPlayback->Fader(2).SetPosition(0);  // fully up
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 5), 40) << "the fader alone";
    desk.SetLevel(5, 200);
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 5), c.onTheWire);
    POEditDMXManual.channels[5] = -1;
    desk.Main().frmPlayback->Fader(2).SetPosition(255);
    if (!c.order.isEmpty()) {
      ASSERT_TRUE(desk.Save());
      const QString saved = ReadTextFile(file);
      EXPECT_TRUE(saved.contains(QStringLiteral("seqEditDMX=\"0\""))) << saved.toStdString();
      EXPECT_TRUE(saved.contains(QStringLiteral("seqPlayback=\"15\""))) << saved.toStdString();
    }
  }
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(TOutputPipeline::Sequence(osEditDMX).load(), 5);
  EXPECT_EQ(TOutputPipeline::Sequence(osPlayback).load(), 0);
}

// DMX input queued by a tick is drained by the program shortly after, woken by that tick.
TEST(Desk, DMXInputIsDrainedAfterTheTickThatSawIt) {
  TDeskHarness desk;
  std::array<uint8_t, 512> data{};
  data[9] = 77;  // channel 10
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(0, data.data(), 512, packet);
  ASSERT_TRUE(desk.Pool().Receive(QStringLiteral("127.0.0.1"), std::span<const uint8_t>(packet.Bytes(), size)));
  TDMXActionQueue &queue = desk.Main().OutputCycle->wDMXActionBuffer();
  // Looked at before the user-interface thread runs: on a loaded machine its 5 ms drain could
  // otherwise empty the queue before the case sees what the tick put there.
  desk.TickOutput();
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_EQ(queue.Level(10), 77);
  WaitUntil([&] { return queue.IsEmpty(); }, std::chrono::seconds(30), "the screen's thread to take the queued input",
            TWaitBy::RunningEvents);
  EXPECT_TRUE(queue.IsEmpty());
  // Nothing new arrived: the next tick queues nothing.
  desk.Tick();
  EXPECT_TRUE(queue.IsEmpty());
}

// A show that fails to load leaves the template's show without a file name: Save asks where to
// save, and the broken file and its backup are never written over.
TEST(Desk, AFailedLoadIsNeverSavedOverTheBrokenFile) {
  TDeskHarness desk;
  const QString broken = DeskShowXml(QStringLiteral("<devices><device name=\"D\" StartChannel=\"x1\"/></devices>"));
  const QString file = desk.OpenShowXml(broken, QStringLiteral("broken.show"));
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_TRUE(desk.Main().ShowFile->FileName.isEmpty());
  EXPECT_TRUE(wpFileName.isEmpty());

  bool asked = false;
  whenShown<QFileDialog>([&asked](QFileDialog *dialog) {
    asked = true;
    dialog->reject();
  });
  EXPECT_FALSE(desk.Save());
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadTextFile(file), broken);
  EXPECT_FALSE(QFile::exists(file + QStringLiteral("_backup")));
}

// The tool windows come back where and as the operator left them; a place off every screen is
// neither stored nor restored. The main window stands on a screen from its creation on.
TEST(Desk, ToolWindowsAndTheMainWindowComeBackOnScreen) {
  TDeskHarness desk(TDeskOptions{QuietDeskConfig(QStringLiteral("windowdmxsignalvisible=\"true\""),
                                                 QStringLiteral("<Form_frmDMXSignal top=\"100\" left=\"50\" "
                                                                "width=\"700\" height=\"200\"/>"
                                                                "<Form_frmSubDimmers top=\"-10000\" left=\"0\" "
                                                                "width=\"600\" height=\"300\"/>")),
                                 {},
                                 {}});
  TfrmMain &m = desk.Main();
  EXPECT_TRUE(m.frmDMXSignal->isVisible());
  EXPECT_EQ(m.frmDMXSignal->pos(), QPoint(50, 100));
  EXPECT_EQ(m.frmDMXSignal->size(), QSize(700, 200));
  EXPECT_FALSE(m.frmSubDimmers->isVisible());
  EXPECT_TRUE(IsOnSomeScreen(m.frmSubDimmers->geometry()));

  m.mnuSubDimmersClick();
  m.frmSubDimmers->move(30, 60);
  m.mnuDMXOutputInputWindowClick();
  // Closed before the initialisation timer ran: the creation had placed the main window already.
  EXPECT_TRUE(m.isVisible());
  EXPECT_TRUE(IsOnSomeScreen(m.geometry()));
  desk.Close();
  const QString config = ReadTextFile(desk.Path(QStringLiteral("config_show.xml")));
  EXPECT_TRUE(config.contains(QStringLiteral("windowsubdimmersvisible=\"true\""))) << config.toStdString();
  EXPECT_TRUE(config.contains(QStringLiteral("windowdmxsignalvisible=\"false\""))) << config.toStdString();
  EXPECT_FALSE(StoresOffScreenPlace(config)) << config.toStdString();

  desk.Restart();
  TfrmMain &again = desk.Main();
  EXPECT_TRUE(again.frmSubDimmers->isVisible());
  EXPECT_EQ(again.frmSubDimmers->pos(), QPoint(30, 60));
  EXPECT_FALSE(again.frmDMXSignal->isVisible());
  again.tmrInitFormTimer();
  EXPECT_TRUE(IsOnSomeScreen(again.geometry()));
}

// Closed while the language question of the first start is open: the language in force stays;
// the main window stood on a screen behind the question, and the next start shows it on a screen.
TEST(Desk, ClosedDuringTheLanguageQuestionTheNextStartIsOnScreen) {
  bool behind = false;
  whenShown<QDialog>([&behind](QDialog *question) {
    const QWidget *main = ProgramMainWindow();
    behind = main && main->isVisible() && IsOnSomeScreen(main->geometry());
    question->close();
  });
  // The language a first start without one in its configuration finds; the case's own ends with it.
  const TLanguageKept language;
  wpLanguage = QStringLiteral("sp");
  TDeskHarness desk(TDeskOptions{QuietDeskConfig().replace(QStringLiteral("language=\"en\" "), QString()), {}, {}});
  EXPECT_EQ(wpLanguage, "sp");  // closed without a choice
  EXPECT_TRUE(behind) << "the main window was not on a screen behind the question";
  desk.Close();
  const QString config = ReadTextFile(desk.Path(QStringLiteral("config_show.xml")));
  EXPECT_FALSE(StoresOffScreenPlace(config)) << config.toStdString();
  desk.Restart();
  desk.ProcessEvents(120);
  EXPECT_TRUE(IsOnSomeScreen(desk.Main().geometry()));
  EXPECT_TRUE(desk.Main().isVisible());
}

}  // namespace
