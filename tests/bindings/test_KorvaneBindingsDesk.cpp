// Desk-level cases of the bindings facade and the MIDI feedback: the real main window offscreen
// (tests/common/DeskHarness.h) with a show of cues and feedback bindings, the facade driving it
// and the feedback bytes on a fake MIDI system.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classKorvaneBindings.h"
#include "bindings/classKorvaneBindingsDesk.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"

namespace {

// Cue 0 sets channel 5 to 77, cue 3 ("Strobe \"hot\"") channel 6 to 66; MIDI device 1 has
// feedback for blackout and for cue 3.
const char *const kShow =
    "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
    "<extraFunction functionType=\"1\" name=\"Cue 0\"><extraFunctionManualValue><macro macroname=\"\"><items>"
    "<item channel=\"5\" value=\"77\"/></items></macro></extraFunctionManualValue></extraFunction>"
    "<extraFunction functionType=\"0\"/><extraFunction functionType=\"0\"/>"
    "<extraFunction functionType=\"1\" name=\"Strobe &quot;hot&quot;\"><extraFunctionManualValue><macro macroname=\"\"><items>"
    "<item channel=\"6\" value=\"66\"/></items></macro></extraFunctionManualValue></extraFunction>"
    "</extraFunctionsCues>"
    "<midiinputactions name=\"pads\"><feedbacklist>"
    "<item data=\"144\" data1=\"10\" data2off=\"0\" data2on=\"127\" actionCode=\"DB02\" shift=\"false\" colortable=\"0\"/>"
    "<item data=\"145\" data1=\"3\" data2off=\"1\" data2on=\"5\" actionCode=\"CB03\" shift=\"false\" colortable=\"0\"/>"
    "</feedbacklist></midiinputactions>";

TEST(KorvaneBindingsDesk, TheFacadeListsTheShowsCuesAndStartsOne) {
  TDeskHarness desk;
  desk.OpenShowXml(QLatin1String(kShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.KorvaneBindings);
  TKorvaneBindings &kb = *main.KorvaneBindings;
  EXPECT_EQ(kb.CuesGetExtraFunctionCount(), 16);

  QStringList lines;
  kb.CuesGetPageStatus(0, lines);
  ASSERT_EQ(lines.size(), 3);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(lines.join(u',').toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << lines.join(u',').toStdString();
  const QJsonArray items = doc.object().value(QStringLiteral("items")).toArray();
  ASSERT_EQ(items.size(), 16);
  EXPECT_EQ(items[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Cue 0"));
  EXPECT_EQ(items[3].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Strobe \"hot\""));
  EXPECT_EQ(items[1].toObject(), (QJsonObject{{QStringLiteral("name"), QString()}}));

  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 6), 0);
  kb.CuesExtraFunctionActivate(3);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 6) == 66; }));
  EXPECT_EQ(desk.Channel(0, 5), 0) << "only cue 3 starts";
  bool has = false, active = false;
  kb.CuesGetExtraFunctionStatus(3, has, active);
  EXPECT_TRUE(has);
  EXPECT_TRUE(active);
  kb.CuesGetExtraFunctionStatus(1, has, active);
  EXPECT_FALSE(has);
  // Out of the grid: nothing happens, nothing is read.
  kb.CuesExtraFunctionActivate(16);
  kb.CuesExtraFunctionActivate(-1);
  kb.CuesGetExtraFunctionStatus(99, has, active);
  EXPECT_FALSE(has);

  // The web remote's other status lines are well-formed JSON as the server joins them.
  QStringList all;
  kb.MainGetPageSceneInfo(0, all);
  kb.CuesGetPageNames(all);
  EXPECT_EQ(all.size(), 17);
  const QJsonDocument joined =
      QJsonDocument::fromJson(("{\"data\":[" + all.join(u',') + "]}").toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << all.join(u',').toStdString();
}

class KorvaneBindingsDeskMIDI : public ::testing::Test {
protected:
  void SetUp() override {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    Backend->SetInputNames({QStringLiteral("Pad controller")});
    Backend->SetOutputNames({QStringLiteral("Pad controller")});
    InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  }
  void TearDown() override { InstallMIDIController(nullptr); }
  bool sent(uint32_t message) const {
    const auto all = Backend->SentShort(0);
    return std::find(all.begin(), all.end(), message) != all.end();
  }
  TFakeMIDIBackend *Backend = nullptr;
};

TEST_F(KorvaneBindingsDeskMIDI, TheFeedbackTimersSendTheStateOfTheBoundCodes) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIFeedback=\"true\""));
  TDeskHarness desk(options);
  desk.OpenShowXml(QLatin1String(kShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(MIDIOutput1);
  ASSERT_TRUE(main.KorvaneBindings);
  TKorvaneBindings &kb = *main.KorvaneBindings;

  // Blackout off and cue 3 stopped: the off values.
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return sent(0x000A90) && sent(0x010391); }));
  EXPECT_FALSE(sent(0x7F0A90));

  kb.MainWindowToggleBlackOut();
  EXPECT_TRUE(kb.MainWindowGetBlackout());
  kb.CuesExtraFunctionActivate(3);
  main.TriggerMIDIFeedback(0, 0);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return sent(0x7F0A90) && sent(0x050391); }))
      << "blackout on and cue 3 running reach the controller";

  // No byte out of range ever left.
  for (uint32_t m : Backend->SentShort(0)) {
    EXPECT_GE(m & 0xFF, 0x80u);
    EXPECT_LE((m >> 8) & 0xFF, 127u);
    EXPECT_LE((m >> 16) & 0xFF, 127u);
  }

  // While a feedback learn dialog is open nothing is sent.
  wCanSendMIDIFeedback = false;
  Backend->ClearSent();
  desk.ProcessEvents(600);
  EXPECT_TRUE(Backend->SentShort(0).empty());
  wCanSendMIDIFeedback = true;
}

}  // namespace
