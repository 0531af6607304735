// Desk-level cases of playing a panel: the real main window offscreen with a fake MIDI system, a
// panel of a show file: a note from the MIDI input presses its button through the panel's MIDI
// binding and the button's feedback goes out of the MIDI output; DMX input and OS2L "W" commands
// reach the panel through the program's own drains.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "bindings/AseqdumpPeerTestUtil.h"
#include "bindings/MIDIBackend.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "drivers/DriversTestUtil.h"
#include "engine/DMXActionQueue.h"
#include "engine/OutputCycle.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "common/WaitUntil.h"

namespace {

using TBytes = TFakeMIDIBackend::TBytes;

// Panel 1 on MIDI 1: a button (tag 0) on "Red" (channel 5 at 77) that sends note 5 as feedback,
// and a fader (tag 1) on "Dim" (channel 6 at 255, scaled by the fader).
QString InputsPanelShow() {
  // Each call yields one function that sets a single channel: manual("Red", 5, 77) becomes an item
  // with channel 5 and value 77. The chained arg calls fill %1, %2 and %3 in that order.
  const auto manual = [](const char *name, int channel, int value) {
    return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                          "macroname=\"\"><items><item channel=\"%2\" value=\"%3\"/></items></macro>"
                          "</extraFunctionManualValue></extraFunction>")
        .arg(QLatin1String(name))
        .arg(channel)
        .arg(value);
  };
  // The two functions are inserted in the order Red, Dim, and the controls find them by that
  // position: extraFunctionIndex 0 is Red, 1 is Dim. Swapping them would swap what the button and
  // the fader drive. MIDIFeedbackData 144 is 0x90, so the button's feedback is the message 0x90,
  // 5, 127 when on and 0x90, 5, 0 when off.
  return DeskShowXml(
      QStringLiteral("<freeForm0 freeFormName=\"Play\" freeFormActive=\"true\" freeFormShowPagePanel=\"true\" "
                     "freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" top=\"10\" left=\"20\" width=\"600\" "
                     "height=\"400\" eWidth=\"580\" eHeight=\"360\"><controls>"
                     "<extraFunctions columnCount=\"1\" rowCount=\"2\"><pages><page name=\"One\" onlyOne=\"false\"/>"
                     "</pages>%1%2</extraFunctions>"
                     "<control left=\"10\" top=\"10\" width=\"50\" height=\"50\" tag=\"0\" MIDIFeedbackData=\"144\" "
                     "MIDIFeedbackData1=\"5\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"127\" "
                     "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonEF\" extraFunctionIndex=\"0\" "
                     "executePage0=\"false\"/>"
                     "<control left=\"80\" top=\"10\" width=\"45\" height=\"200\" tag=\"1\" MIDIFeedbackData=\"0\" "
                     "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                     "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormFaderEF\" extraFunctionIndex=\"1\" "
                     "executePage0=\"false\"/>"
                     "</controls></freeForm0>")
          .arg(manual("Red", 5, 77), manual("Dim", 6, 255)),
      QStringLiteral("windowfreeformvisible0=\"true\""));
}

// The fake MIDI system belongs to this struct and the desk gets a forwarding backend, so a case
// can still inject input and read the output after the desk has taken its backend.
struct TPanelDesk {
  TPanelDesk() {
    const QStringList names{SeqPort("Pad", 24)};
    Fake.SetInputNames(names);
    Fake.SetOutputNames(names);
    TDeskOptions options;
    // The configuration selects input 1 and output 1, which is the single fake port "Pad". The
    // port names must therefore be set before the desk is built.
    options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIFeedback=\"true\""));
    options.MIDIBackend = [this] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TForwardingMIDIBackend>(Fake)); };
    Desk = std::make_unique<TDeskHarness>(options);
    Desk->OpenShowXml(InputsPanelShow());
  }
  TfrmMain &main() { return Desk->Main(); }
  TfrmFreeForm &panel() { return *main().freeForms[0]; }
  // Index carries the tag of the control to reach, and Page stays 0. The ASSERT ends just this
  // helper, so the calling case runs on after a failed insertion.
  void bind(TActionsList &set, TActionMIDIDMXType kind, uint16_t data, uint16_t data1, uint32_t tag) {
    auto e = std::make_unique<TActionMIDIDMX>();
    e->ActionType = kind;
    e->Data = data;
    e->Data1 = data1;
    e->Page = 0;
    e->Index = tag;
    ASSERT_TRUE(set.ActionMIDIDMXList().AddWithTest(e));
  }
  // The default arguments are evaluated at the place of the call, so a timeout is reported with
  // the line of the waiting case and not with this one.
  template <class F> bool until(F done, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
    return Desk->TickUntil(done, "the panel's input", std::chrono::seconds(30), file, line);
  }
  // What an input that reaches nothing would have done has been done: every message the MIDI
  // input received has run, then a few ticks and their events.
  void settle() {
    // Input is drained in two places: the messages held by the MIDI input object and those pending
    // for port 1. A missing input object counts as drained. Waiting with events running lets the
    // queued messages be handled.
    WaitUntil(
        [&] { return (!MIDIinput1 || MIDIinput1->GetMessageCount() == 0) && main().MIDIPorts->PendingMessages(1) == 0; },
        std::chrono::seconds(30), "the MIDI input's drain", TWaitBy::RunningEvents);
    Desk->Tick(4);
    Desk->ProcessEvents(20);
  }
  // Looks for an exact match among the messages recorded for port 0 since the last ClearSent, so
  // an old message satisfies it until the record is cleared.
  bool sent(const TBytes &m) {
    for (const TBytes &s : Fake.Sent(0))
      if (s == m)
        return true;
    return false;
  }
  // Fake is declared before Desk and so destroyed after it, because the desk's backend forwards to
  // it until the desk is gone.
  TFakeMIDIBackend Fake;
  std::unique_ptr<TDeskHarness> Desk;
};

TEST(FreeFormInputsDesk, ANoteFromTheMIDIInputPressesTheButtonAndItsFeedbackGoesOut) {
  TPanelDesk d;
  // The feedback half of the case depends on an open output and on the feedback flag, both
  // expected from the configuration string. Checking them here separates a setup failure from a
  // timeout later.
  ASSERT_TRUE(MIDIOutput1);
  ASSERT_TRUE(wpMIDIFeedback1);
  d.bind(*d.main().wpMIDIActionsList1, amdFreeFormMIDI, 0x90, 60, 0);
  ASSERT_TRUE(d.until([&] { return d.sent({0x90, 5, 0}); })) << "the idle button shows off";
  // A key press and its release arrive together. The level stays at 77 after the release because
  // the function latches.
  ASSERT_TRUE(d.Fake.Inject(0, {{0x90, 60, 127}, {0x80, 60, 0}}));
  ASSERT_TRUE(d.until([&] { return d.Desk->Channel(0, 5) == 77; }));
  d.Fake.ClearSent();
  EXPECT_TRUE(d.until([&] { return d.sent({0x90, 5, 127}); })) << "the running button shows on";
  // The second note turns the latched function off.
  ASSERT_TRUE(d.Fake.Inject(0, {{0x90, 60, 127}, {0x80, 60, 0}}));
  ASSERT_TRUE(d.until([&] { return d.Desk->Channel(0, 5) == 0; }));
  // The same off bytes went out while the button was idle at the start. Without clearing the
  // record, the wait below would be met at once by that old message.
  d.Fake.ClearSent();
  EXPECT_TRUE(d.until([&] { return d.sent({0x90, 5, 0}); }));
}

TEST(FreeFormInputsDesk, APanelOnTheOtherMIDIInputIgnoresTheNote) {
  TPanelDesk d;
  d.bind(*d.main().wpMIDIActionsList1, amdFreeFormMIDI, 0x90, 60, 0);
  // The note still arrives on input 1 and its binding still exists; just the panel's id differs,
  // so that alone has to stop the press.
  d.panel().SetMIDIId(2);
  ASSERT_TRUE(d.Fake.Inject(0, {{0x90, 60, 127}, {0x80, 60, 0}}));
  // Channel 5 is 0 before the note as well, so the check means something only after the input has
  // had its full chance to act.
  d.settle();
  EXPECT_EQ(d.Desk->Channel(0, 5), 0);
}

TEST(FreeFormInputsDesk, ADMXInputChannelMovesTheFaderThroughTheInputQueue) {
  TPanelDesk d;
  // Data is the DMX input channel, 12, and the last argument is the fader's tag, 1.
  d.bind(*d.main().wpDMXActionsList, amdFreeFormDMX, 12, 0, 1);
  // The change enters through the output cycle's action buffer. Dim holds 255, so a fader at 255
  // gives 255 on channel 6 and a fader at 0 gives 0.
  d.main().OutputCycle->wDMXActionBuffer().Changed(12, 255);
  ASSERT_TRUE(d.until([&] { return d.Desk->Channel(0, 6) == 255; }));
  d.main().OutputCycle->wDMXActionBuffer().Changed(12, 0);
  EXPECT_TRUE(d.until([&] { return d.Desk->Channel(0, 6) == 0; }));
}

TEST(FreeFormInputsDesk, AnOS2LWCommandPressesTheButtonByItsFunctionsName) {
  TPanelDesk d;
  // "W1" addresses the first panel, freeForms[0], and "RED" finds the function named "Red", so the
  // letter case of the name does not matter.
  d.main().ProcessOS2LCommand(R"({"evt":"btn","name":"W1:RED","state":"on"})");
  ASSERT_TRUE(d.until([&] { return d.Desk->Channel(0, 5) == 77; }));
  d.main().ProcessOS2LCommand(R"({"evt":"btn","name":"W1:RED","state":"off"})");
  EXPECT_TRUE(d.until([&] { return d.Desk->Channel(0, 5) == 0; }));
  // Another panel's number reaches nothing here.
  d.main().ProcessOS2LCommand(R"({"evt":"btn","name":"W2:RED","state":"on"})");
  d.settle();
  EXPECT_EQ(d.Desk->Channel(0, 5), 0);
}

// Peers: with an ALSA sequencer and aseqdump, the feedback of a selected button reaches
// "Midi Through" as the panel's bytes.
TEST(FreeFormInputsPeers, AseqdumpSeesTheFeedbackBytes) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TAseqdumpThrough peer;
  const QString why = peer.Start();
  // An empty answer means that the peer is running; other text is the reason it could not start,
  // which goes into the skip message.
  if (!why.isEmpty())
    GTEST_SKIP() << why.toStdString() << "; the fake port's cases record the bytes";
  // This adapter lets the panel write to the peer's real MIDI port. Port is a borrowed pointer to
  // an object that peer owns, and sink is declared before the panel so that it outlives it.
  struct TOut final : IKorvaneFeedbackOutput {
    TMMMIDIOut *Port;
    void PutShort(int s, int d1, int d2) override { Port->PutShort(s, d1, d2); }
  } sink;
  sink.Port = peer.Out.get();
  TActionsList set1;
  TFreeFormSettings s;
  s.MIDIActionsList1 = &set1.ActionMIDIDMXList();
  s.MIDISet1 = &set1;
  s.FeedbackOutput = [&sink](int32_t) -> IKorvaneFeedbackOutput * { return &sink; };
  TfrmFreeForm panel(nullptr, s);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<freeForm0 freeFormActive=\"true\" freeFormMIDIId=\"1\"><controls><extraFunctions columnCount=\"1\" "
      "rowCount=\"1\"><pages><page name=\"P\" onlyOne=\"false\"/></pages></extraFunctions>"
      "<control left=\"0\" top=\"0\" width=\"40\" height=\"40\" tag=\"0\" MIDIFeedbackData=\"145\" "
      "MIDIFeedbackData1=\"20\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" MIDIFeedbackColorTable=\"5\" "
      "class=\"TFreeFormButtonEF\" extraFunctionIndex=\"0\" executePage0=\"false\"/></controls></freeForm0>"));
  const bool was = wpMIDIFeedback1;
  // The feedback flag is shared by the whole program. It is raised for this send, and the earlier
  // value is put back after it.
  wpMIDIFeedback1 = true;
  panel.Define(doc.document_element(), false, false, true);
  auto *b = dynamic_cast<TFreeFormButton *>(panel.Components().at(0));
  ASSERT_TRUE(b);
  // The low, middle and high colour bytes are 200, 100 and 50. The expected velocities are their
  // halves, in the order low, high, middle: note 20 gets 100, note 21 gets 25 and note 22 gets 50.
  // Halving keeps a byte inside the MIDI data range of 0 to 127.
  b->SetColor(200 | (100 << 8) | (50 << 16));
  b->SetSelected(true);
  panel.ProcessMIDIFeedbackComponent(b);
  wpMIDIFeedback1 = was;
  // Note 22 is the last of the three expected messages, so reading up to it collects the other two
  // as well.
  const QByteArray seen = peer.ReadUntil("note 22");
  EXPECT_TRUE(seen.contains("note 20, velocity 100")) << seen.constData();
  EXPECT_TRUE(seen.contains("note 21, velocity 25")) << seen.constData();
  EXPECT_TRUE(seen.contains("note 22, velocity 50")) << seen.constData();
}

}  // namespace
