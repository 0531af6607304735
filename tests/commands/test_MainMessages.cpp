// The window messages and the scene-change entry points on the real main window (offscreen, as
// the desk builds it), and the dispatcher's codes through the main window's own wiring.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "engine/ActionBuffer.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "engine/EditDMXSource.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "engine/classSubDimmers.h"
#include "engine/frSubDimmers.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "platform/MainMessages.h"
#include "ui/sTrackBar.h"

namespace {

int64_t Scene(int page, int index) { return index + int64_t(page) * 65536; }

QAbstractButton *Button(TfrmMain &main, const char *name) {
  return main.findChild<QAbstractButton *>(QLatin1String(name));
}

// An LED panel that records what the messages ask of it.
class TRecordingLEDPanel final : public IMainLEDPanel {
public:
  bool Visible = true;
  QStringList Calls;
  bool IsVisible() const override { return Visible; }
  void StrobeLevel(int32_t level, bool) override { Calls << QStringLiteral("strobe %1").arg(level); }
  void LoadPresetById(int32_t id) override { Calls << QStringLiteral("preset %1").arg(id); }
  void LoadPresetByIdLR(int32_t id, int32_t side) override { Calls << QStringLiteral("preset %1 side %2").arg(id).arg(side); }
  void LEDsOff() override { Calls << QStringLiteral("off"); }
  void LEDColor(bool on) override { Calls << QStringLiteral("colour %1").arg(on); }
  void SetMasterDimmer(int32_t v) override { Calls << QStringLiteral("dimmer %1").arg(v); }
  void SetSpeed(int32_t v) override { Calls << QStringLiteral("speed %1").arg(v); }
  void RedLevel(int32_t v) override { Calls << QStringLiteral("red %1").arg(v); }
  void GreenLevel(int32_t v) override { Calls << QStringLiteral("green %1").arg(v); }
  void BlueLevel(int32_t v) override { Calls << QStringLiteral("blue %1").arg(v); }
};

}  // namespace

TEST(MainMessages, ChangeSceneBrowsesAndActivatesOnlyValidPagesAndScenes) {
  struct {
    int Page, Index;
    int SelectedPage, SelectedIndex, BrowsedPage;
  } const cases[] = {
      {99, 15, 99, 15, 99},  // the last scene of page 100
      {100, 3, 0, 0, 0},     // no page 100: the new show's scene stays
      {7, 16, 0, 0, 7},      // no scene 16: only the browsed page changes
      {2, 5, 2, 5, 2},
  };
  for (const auto &c : cases) {
    TDeskHarness desk;
    TfrmMain &main = desk.Main();
    DeskPostMessage(desk, 1025, 0, Scene(c.Page, c.Index));
    EXPECT_EQ(main.SelectedScenePage, c.SelectedPage) << c.Page << "/" << c.Index;
    EXPECT_EQ(main.SelectedSceneIndex, c.SelectedIndex) << c.Page << "/" << c.Index;
    EXPECT_EQ(main.wScenePageNew, c.BrowsedPage) << c.Page << "/" << c.Index;
  }
}

TEST(MainMessages, ParametersAreReadAsUnsignedHalvesAndGarbageDoesNothing) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  // The DMX-input fader (playback index 16 and above) takes the level from WParam's low half.
  for (int level : {0, 50, 100}) {
    DeskPostMessage(desk, 1031, level, Scene(0, 16));
    EXPECT_EQ(main.OutputPipeline->Controls.dmxInputLevel.load(), level);
  }
  DeskPostMessage(desk, 1031, 0x7FFF'0000'FFFFLL, Scene(0, 16));  // low half 65535: the fader clamps at full
  EXPECT_EQ(main.OutputPipeline->Controls.dmxInputLevel.load(), 100);
  // The LED deck: WParam bit 0 is the left deck, bit 1 the automatic crossfade (the script host
  // posts them there); LParam's high half is no side. The strobe level is the low byte of
  // LParam; a hidden panel takes nothing.
  TRecordingLEDPanel led;
  EXPECT_TRUE(RunLEDPanelMessage(led, 1040, 0, 12 + (int64_t(0x0301) << 16)));
  EXPECT_TRUE(RunLEDPanelMessage(led, 1040, 1, 12));
  EXPECT_TRUE(RunLEDPanelMessage(led, 1040, 2, 12));
  EXPECT_TRUE(RunLEDPanelMessage(led, 1040, 3 + 0x10000, 12));
  EXPECT_TRUE(RunLEDPanelMessage(led, 1038, 0, 0x1234));
  led.Visible = false;
  EXPECT_TRUE(RunLEDPanelMessage(led, 1041, 0, 0));
  EXPECT_FALSE(RunLEDPanelMessage(led, 1048, 0, 0));
  EXPECT_EQ(led.Calls, (QStringList{QStringLiteral("preset 12 side 1"), QStringLiteral("preset 12 side 2"),
                                    QStringLiteral("preset 12 side 3"), QStringLiteral("preset 12 side 4"),
                                    QStringLiteral("strobe 52")}));
  // Garbage everywhere changes no scene.
  const int recalls = main.ChangeStateCount;
  DeskPostMessage(desk, 1025, -1, -1);
  DeskPostMessage(desk, 1050, -1, -1);
  DeskPostMessage(desk, 1028, -1, -1);
  EXPECT_EQ(main.ChangeStateCount, recalls);
}

TEST(MainMessages, MIDIMessagesGoToTheOutputTheyName) {
  TDeskHarness desk;
  auto backend = std::make_unique<TFakeMIDIBackend>();
  TFakeMIDIBackend *fake = backend.get();
  fake->SetOutputNames({QStringLiteral("A"), QStringLiteral("B")});
  TMMMIDIController controller(std::move(backend));
  MIDIOutput1 = controller.GetNewMidiOut(0);
  MIDIOutput2 = controller.GetNewMidiOut(1);
  ASSERT_TRUE(MIDIOutput1 && MIDIOutput2);
  // Output, status, data 1 and data 2 from the high byte down.
  const auto noteOn = [](int output) { return (int64_t(output) << 24) | (144 << 16) | (60 << 8) | 127; };
  DeskPostMessage(desk, 1124, 0, noteOn(0));
  DeskPostMessage(desk, 1124, 0, noteOn(1));
  DeskPostMessage(desk, 1124, 0, noteOn(2));
  DeskPostMessage(desk, 1124, 0, (int64_t(0) << 24) | (0x12 << 16) | 1);  // no status byte: refused by the driver
  const uint32_t packed = 144 | (60 << 8) | (127 << 16);
  EXPECT_EQ(fake->SentShort(0), std::vector<uint32_t>{packed});
  EXPECT_EQ(fake->SentShort(1), std::vector<uint32_t>{packed});
  controller.FreeAndNilOut(MIDIOutput1);
  controller.FreeAndNilOut(MIDIOutput2);
  // Without an open output nothing is sent and nothing fails.
  DeskPostMessage(desk, 1124, 0, noteOn(0));
}

TEST(MainMessages, FreezeFromAMessageSetsTheButtonWithoutItsClickHandler) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QAbstractButton *freeze = Button(main, "btFreeze");
  ASSERT_NE(freeze, nullptr);
  QSignalSpy clicks(freeze, &QAbstractButton::clicked);
  DeskPostMessage(desk, 1125, 0, 1);
  EXPECT_TRUE(freeze->isChecked());
  EXPECT_TRUE(main.OutputPipeline->Controls.freeze.load());
  DeskPostMessage(desk, 1125, 0, 0);
  EXPECT_FALSE(main.OutputPipeline->Controls.freeze.load());
  EXPECT_EQ(clicks.count(), 0);
  // The freeze code presses it: the button and the output follow.
  main.OnExternalCommand(QStringLiteral("DB05"), 255, 0, 3, 0);
  EXPECT_TRUE(freeze->isChecked());
  EXPECT_TRUE(main.OutputPipeline->Controls.freeze.load());
}

TEST(MainMessages, ChangeStateExternalNeedsASelectionAndADifferentScene) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  // A new show selects its first scene; before any scene was selected nothing changes.
  const int recalls = main.ChangeStateCount;
  main.wSelectedState = nullptr;
  main.ChangeStateExternal(3, 4);
  EXPECT_EQ(main.ChangeStateCount, recalls);
  main.ClickStateId(2);
  ASSERT_EQ(main.ChangeStateCount, recalls + 1);
  main.ChangeStateExternal(0, 2);  // the selected scene
  main.ChangeStateExternal(0, 16);
  EXPECT_EQ(main.ChangeStateCount, recalls + 1);
  main.ChangeStateExternal(5, 1);
  EXPECT_EQ(main.ChangeStateCount, recalls + 2);
  EXPECT_EQ(main.wScenePage, 5);
  EXPECT_EQ(main.wScenePageNew, 5);
}

TEST(MainMessages, TheChaseRequestPressesNextSceneOnTheUserInterfaceThread) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QSignalSpy clicks(Button(main, "btStateNext"), &QAbstractButton::clicked);
  TMainEditDMXParts parts(main);
  parts.RequestNextScene();
  parts.RequestNextScene();  // twice before the timer: one press
  main.tmrNextSceneTimer();
  main.tmrNextSceneTimer();
  EXPECT_EQ(clicks.count(), 1);
}

// ---- Desk-level cases: the codes through the main window's own wiring, on the wire.

TEST(CommandsDesk, AQueuedSubDimmerCodeMovesTheSubDimmerWithinTwoDrainTicks) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  main.frmSubDimmers->ExternalCommand(0, 0);
  ASSERT_EQ(main.frmSubDimmers->FaderLevel(0), 0);
  main.OnActionEvent(QStringLiteral("UF01"), 255);
  main.tmrKeyTimerTimer();
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.frmSubDimmers->FaderLevel(0), 100);
  EXPECT_TRUE(main.ExternalCommandLog.contains(QStringLiteral("UF01:255:0:99")));
}

TEST(CommandsDesk, BlackoutMessageSetsTheControlTheNextTickReads) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  DeskPostMessage(desk, 1026, 0, 0);
  EXPECT_TRUE(main.OutputPipeline->Controls.blackout.load());
  EXPECT_TRUE(Button(main, "btBlackout")->isChecked());
  DeskPostMessage(desk, 1027, 0, 0);
  EXPECT_FALSE(main.OutputPipeline->Controls.blackout.load());
  main.OnExternalCommand(QStringLiteral("DB03"), 255, 0, 0, 0);
  EXPECT_TRUE(main.OutputPipeline->Controls.blackout.load());
}

TEST(CommandsDesk, ChannelCopyReachesTheWireThroughTheDMXInputSource) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"5\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\"/></devices>"));
  TfrmMain &main = desk.Main();
  const bool copyToScene = wpGC01CopyToScene;
  wpGC01CopyToScene = false;
  DeskPostMessage(desk, 1031, 100, Scene(0, 16));  // the DMX-input fader at full
  main.OnExternalCommand(QStringLiteral("GC01"), 128, 5, 0, 0);
  main.OnExternalCommand(QStringLiteral("GC01"), 77, 24577, 0, 0);  // beyond the channels: nothing
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 128);
  // Copied into the scene only while the copy switch is on.
  EXPECT_EQ(POEditDMXManual.channels[5], -1);
  wpGC01CopyToScene = true;
  main.OnExternalCommand(QStringLiteral("GC01"), 40, 5, 0, 0);
  wpGC01CopyToScene = copyToScene;
  desk.Tick();  // the copied level reaches the scene through the tick's queue
  EXPECT_EQ(POEditDMXManual.channels[5], 40);
  POEditDMXManual.channels[5] = -1;
}

TEST(CommandsDesk, AFunctionKeyCodeFromTheActionQueueTogglesTheFunctionOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<extraFunctionsMainWindow columnCount=\"1\" rowCount=\"12\"><pages><page name=\"Page 1\" onlyOne=\"false\"/>"
      "</pages><extraFunction functionType=\"1\" name=\"F1\"><extraFunctionManualValue><macro macroname=\"\"><items>"
      "<item channel=\"7\" value=\"99\"/></items></macro></extraFunctionManualValue></extraFunction>"
      "</extraFunctionsMainWindow>"));
  TfrmMain &main = desk.Main();
  for (int expected : {99, 0}) {
    main.OnActionEvent(QStringLiteral("MQ00"), 255);
    main.tmrKeyTimerTimer();
    desk.Tick(2);
    EXPECT_EQ(desk.Channel(0, 7), expected);
  }
  // An extra function's blackout request raised in a tick is taken by the key timer.
  main.OutputPipeline->DoBlackOutOn = true;
  main.tmrKeyTimerTimer();
  EXPECT_TRUE(main.OutputPipeline->Controls.blackout.load());
  EXPECT_FALSE(main.OutputPipeline->DoBlackOutOn.load());
}

TEST(CommandsDesk, ReleaseMessagesReleaseThePlayingControllers) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<extraFunctionsCloudRemote columnCount=\"5\" rowCount=\"8\"><pages><page name=\"Page 1\" onlyOne=\"false\"/>"
      "</pages><extraFunction functionType=\"1\" name=\"R1\"><extraFunctionManualValue><macro macroname=\"\"><items>"
      "<item channel=\"9\" value=\"55\"/></items></macro></extraFunctionManualValue></extraFunction>"
      "</extraFunctionsCloudRemote>"));
  DeskPostMessage(desk, 1052, 0, 0);  // the cloud remote's first button
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 9), 55);
  DeskPostMessage(desk, 1048, 0, 0);  // release everything but the scene list
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 9), 0);
}
