// Desk-level cases of the bindings: the real main window offscreen (tests/common/DeskHarness.h)
// with a show that binds DMX input and MIDI, Art-Net input received, MIDI from a fake MIDI system,
// and the sections in the saved file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "engine/ShowFile.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "common/WaitUntil.h"

namespace {

// DMX input channel 1 switches cue 0 of page 0; channel 2 runs "DB03"; MIDI device 1 binds a
// fader (Control Change 7) to "AF01" and note 36 to cue 3. Cue 0 sets channel 5 to 77, cue 3
// channel 6 to 66 while it is held.
const char *const kBindingSections =
    "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
    "<extraFunction functionType=\"1\" name=\"Cue 0\"><extraFunctionManualValue><macro macroname=\"\"><items>"
    "<item channel=\"5\" value=\"77\"/></items></macro></extraFunctionManualValue></extraFunction>"
    "<extraFunction functionType=\"0\" name=\"\"/><extraFunction functionType=\"0\" name=\"\"/>"
    "<extraFunction functionType=\"1\" name=\"Cue 3\" activeWhilePressed=\"true\"><extraFunctionManualValue><macro macroname=\"\"><items>"
    "<item channel=\"6\" value=\"66\"/></items></macro></extraFunctionManualValue></extraFunction>"
    "</extraFunctionsCues>"
    "<dmxinputactions name=\"dmx in\">"
    "<actions channel=\"2\" data1=\"0\" data2=\"0\" midimessage=\"0\" shift=\"false\" usedata2=\"false\">"
    "<action destinationChannel=\"0\" action=\"DB03\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
    "useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
    "<mididmxlist><item data=\"1\" data1=\"0\" data2=\"0\" page=\"0\" index=\"0\" type=\"6\" shift=\"false\" "
    "usedata2=\"false\"/></mididmxlist></dmxinputactions>"
    "<midiinputactions name=\"pads\">"
    "<actions channel=\"0\" data1=\"7\" data2=\"0\" midimessage=\"176\" shift=\"false\" usedata2=\"false\">"
    "<action destinationChannel=\"0\" action=\"AF01\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
    "useMaxValue=\"false\" noFeedback=\"false\"/></actions>"
    "<mididmxlist><item data=\"144\" data1=\"36\" data2=\"0\" page=\"0\" index=\"3\" type=\"2\" shift=\"false\" "
    "usedata2=\"false\"/></mididmxlist></midiinputactions>"
    "<midiinputactions2 name=\"second\" refreshaftercommand=\"40\"/>";

void SendArtDmx(TDeskHarness &desk, std::initializer_list<std::pair<int, uint8_t>> channels) {
  std::array<uint8_t, 512> data{};
  for (const auto &[channel, level] : channels)
    data[static_cast<size_t>(channel - 1)] = level;
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(0, data.data(), 512, packet);
  ASSERT_TRUE(desk.Pool().Receive(QStringLiteral("127.0.0.1"), std::span<const uint8_t>(packet.Bytes(), size)));
}

TEST(BindingsDesk, DMXInputStartsAndReleasesTheBoundCueAndRunsItsActionCode) {
  TDeskHarness desk;
  desk.OpenShowXml(QLatin1String(kBindingSections));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(main.wpDMXActionsList->ActionMIDIDMXList().Count(), 1);
  EXPECT_EQ(main.wpDMXActionsList->name, QStringLiteral("dmx in"));

  // The bound cue plays on the desk's own ArtDmx output while the input channel is high.
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  SendArtDmx(desk, {{1, 200}, {2, 77}});
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 5) == 77 && !main.ExternalCommandLog.isEmpty(); }));
  EXPECT_EQ(main.ExternalCommandLog, QStringList{QStringLiteral("DB03:77:0:3")});
  EXPECT_EQ(desk.Channel(0, 6), 0) << "only the bound cue starts";

  SendArtDmx(desk, {{1, 100}, {2, 77}});
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 5) == 0; }));
  EXPECT_EQ(main.ExternalCommandLog.size(), 1);  // channel 2 did not change
}

TEST(BindingsDesk, TheSetsAreSavedWithTheShowAndANewShowClearsThem) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(QLatin1String(kBindingSections));
  TfrmMain &main = desk.Main();
  EXPECT_EQ(main.wpMIDIActionsList2->MIDIFeedbackRefreshAfterCommand(), 40);
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(file);
  for (const char *name : {"dmxinputactions", "midiinputactions", "midiinputactions2"})
    EXPECT_FALSE(DeskSection(saved, name).isEmpty()) << name << "\n" << saved.constData();
  EXPECT_TRUE(DeskSection(saved, "dmxinputactions").contains("name=\"dmx in\""));
  EXPECT_TRUE(DeskSection(saved, "midiinputactions").contains("action=\"AF01\""));

  // Opened again, the file writes the same sections byte for byte.
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_TRUE(desk.Save());
  const QByteArray again = DeskReadFile(file);
  for (const char *name : {"dmxinputactions", "midiinputactions", "midiinputactions2"})
    EXPECT_EQ(DeskSection(again, name), DeskSection(saved, name)) << name;

  ASSERT_TRUE(desk.NewShow());
  EXPECT_TRUE(main.wpDMXActionsList->ActionMIDIDMXList().Count() == 0);
  EXPECT_TRUE(main.wpMIDIActionsList1->actionslist.empty());
  EXPECT_TRUE(main.wpMIDIActionsList1->name.isEmpty());
  // Nothing of the old show reacts to DMX input any more.
  SendArtDmx(desk, {{1, 255}, {2, 1}});
  desk.Tick(3);
  desk.ProcessEvents(20);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  EXPECT_TRUE(main.ExternalCommandLog.isEmpty());
}

// A show whose bindings hold bad entries opens; the bad entries are dropped, the rest works.
TEST(BindingsDesk, AShowWithBadBindingsOpensWithoutThem) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<dmxinputactions><actions channel=\"9000\" data1=\"0\" midimessage=\"0\"/>"
      "<actions channel=\"3\" data1=\"0\" midimessage=\"0\"><action destinationChannel=\"0\" action=\"DB05\"/></actions>"
      "<mididmxlist><item data=\"1\" type=\"12\"/></mididmxlist></dmxinputactions>"));
  TfrmMain &main = desk.Main();
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
  EXPECT_EQ(main.wpDMXActionsList->LastReadReport().Dropped, 2);
  ASSERT_EQ(main.wpDMXActionsList->actionslist.size(), 1u);
  SendArtDmx(desk, {{3, 255}});
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return !main.ExternalCommandLog.isEmpty(); }));
  EXPECT_EQ(main.ExternalCommandLog, QStringList{QStringLiteral("DB05:255:0:3")});
}

// MIDI through the program's own ports: a fake MIDI system with two devices, pair 1 on device 1.
class BindingsDeskMIDI : public ::testing::Test {
protected:
  void SetUp() override {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    Backend->SetInputNames({QStringLiteral("Pad controller"), QStringLiteral("Keys")});
    Backend->SetOutputNames({QStringLiteral("Pad controller"), QStringLiteral("Keys"), QStringLiteral("Synth")});
    InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  }
  void TearDown() override { InstallMIDIController(nullptr); }
  TFakeMIDIBackend *Backend = nullptr;
};

TEST_F(BindingsDeskMIDI, AFaderBurstRunsItsBindingOnceWithTheLastValueAndNotesPressCues) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIThru=\"true\" "
                                                  "MIDIInput2=\"0\" MIDIOutput2=\"5\""));
  TDeskHarness desk(options);
  desk.OpenShowXml(QLatin1String(kBindingSections));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(MIDIinput1);
  ASSERT_TRUE(MIDIOutput1);
  EXPECT_FALSE(MIDIOutput2);
  EXPECT_EQ(wpMIDIOutput2, 0);  // beyond the three outputs: no device

  std::vector<TFakeMIDIBackend::TBytes> burst;
  for (int v = 0; v < 40; ++v)
    burst.push_back({0xB0, 7, static_cast<uint8_t>(v * 3)});
  burst.push_back({0xFE});
  burst.push_back({0x90, 36, 127});
  ASSERT_TRUE(Backend->Inject(0, burst));
  // The burst's last value, 234, is the master dimmer's now, and the cue's level comes out
  // under it.
  const int underMaster = 66 * 234 / 255;
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 6) == underMaster; }))
      << "the note presses cue 3; commands " << main.ExternalCommandLog.join(u' ').toStdString() << ", channel 6 "
      << int(desk.Channel(0, 6));
  EXPECT_EQ(main.ExternalCommandLog, QStringList{QStringLiteral("AF01:234:0:3")});
  EXPECT_EQ(desk.Channel(0, 5), 0);
  // Thru: each kept message as received, active sensing never.
  EXPECT_EQ(Backend->SentShort(0), (std::vector<uint32_t>{0x75 << 16 | 0x07B0, 0x7F2490}));

  // The device goes away: what it sent before still runs, then the input is closed.
  ASSERT_TRUE(Backend->Inject(0, {{0x80, 36, 0}}));
  Backend->Vanish(0);
  WaitUntil([&] { return !MIDIinput1; }, std::chrono::seconds(30), "the vanished device's input to close",
            TWaitBy::RunningEvents);
  EXPECT_FALSE(MIDIinput1);
  EXPECT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 6) == 0; })) << "the note's release lets cue 3 go";
  EXPECT_EQ(Backend->OpenInputs(0), 0);
}

// The program ends without its close routine while every MIDI port is open: the MIDI objects go
// in the reverse order of their creation, none used after it was freed.
TEST_F(BindingsDeskMIDI, EndingWithoutTheCloseRoutineFreesTheOpenMIDIPortsInReverseOrder) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIThru=\"true\" "
                                                  "MIDIInput2=\"2\" MIDIOutput2=\"2\""));
  TDeskHarness desk(options);
  desk.OpenShowXml(QLatin1String(kBindingSections));
  ASSERT_TRUE(MIDIinput1);
  ASSERT_TRUE(MIDIinput2);
  ASSERT_TRUE(Backend->Inject(0, {{0xB0, 7, 99}}));
  desk.Tick(2);
  desk.DestroyWithoutClose();
  EXPECT_FALSE(MIDIinput1);
  EXPECT_FALSE(MIDIinput2);
  EXPECT_EQ(Backend->OpenInputs(0), 0);
  EXPECT_EQ(Backend->OpenInputs(1), 0);
}

TEST(BindingsDeskNoMIDI, WithoutMIDIDevicesTheDeskStartsAndListsNone) {
  if (QFileInfo::exists(QStringLiteral("/dev/snd/seq")))
    GTEST_SKIP() << "this machine has an ALSA sequencer; the case is for machines without MIDI";
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"2\""));
  TDeskHarness desk(options);
  EXPECT_TRUE(MMMIDIController().StringListMidiIn().isEmpty());
  EXPECT_TRUE(MMMIDIController().StringListMidiOut().isEmpty());
  EXPECT_FALSE(MIDIinput1);
  EXPECT_FALSE(MIDIOutput1);
  EXPECT_EQ(wpMIDIInput1, 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
}

}  // namespace
