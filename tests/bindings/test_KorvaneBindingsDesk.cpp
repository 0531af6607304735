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
#include "mainwindow/classKorvaneBindingsDesk.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "common/DeskPanelsShow.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "ui/sListBox.h"
#include "wizards/classWizard.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/frameWizardParameter.h"
#include "wizards/ui/frameWizardMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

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

// The panels' show with three cue pages (tests/common/DeskPanelsShow.h); device 1 has feedback
// for the LED panel's blue level, the pad play button, the wizard panel's group 2 and cue slot 0.
QString PanelFeedbackShow() {
  QString xml = DeskPanelsSections(3) + QStringLiteral("<midiinputactions name=\"panels\"><feedbacklist>");
  const std::pair<const char *, int> entries[] = {{"LF12", 20}, {"PB01", 21}, {"WG03", 22}, {"CB00", 23}};
  for (const auto &[code, note] : entries)
    xml += QStringLiteral("<item data=\"144\" data1=\"%1\" data2off=\"0\" data2on=\"127\" actionCode=\"%2\" "
                          "shift=\"false\" colortable=\"0\"/>")
               .arg(note)
               .arg(QLatin1String(code));
  return DeskShowXml(xml + QStringLiteral("</feedbacklist></midiinputactions>"));
}

// Clicks a widget, or a row of a list, where the operator clicks it.
void PanelFeedbackClick(QWidget &w, QPoint at = {-1, -1}) {
  QTest::mouseClick(&w, Qt::LeftButton, {}, at.x() < 0 ? w.rect().center() : at);
}
void PanelFeedbackClickRow(QListWidget &list, int row) {
  PanelFeedbackClick(*list.viewport(), list.visualItemRect(list.item(row)).center());
}

TEST_F(KorvaneBindingsDeskMIDI, TheFeedbackOfTheLEDPadWizardAndCueCodesFollowsTheWindows) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIFeedback=\"true\""));
  TDeskHarness desk(options);
  desk.OpenShowXml(PanelFeedbackShow());
  TfrmMain &main = desk.Main();
  main.show();
  desk.ProcessEvents();
  ASSERT_TRUE(MIDIOutput1);
  ASSERT_TRUE(main.KorvaneBindings && main.fSuperLED && main.frmCues && main.WizardArea && main.WizardArea->Panel());
  TKorvaneBindings &kb = *main.KorvaneBindings;
  TfrmSuperLED &led = *main.fSuperLED;
  TfrmWizardMain &wizards = *main.WizardArea->Panel();
  TfrmCues &cues = *main.frmCues;

  // At rest: blue 0, no pad playing, group 2 not selected, slot 0 of page 0 empty.
  led.BlueLevel(0);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return sent(0x001490) && sent(0x001590) && sent(0x001690) && sent(0x001790); }));

  // The LED panel's blue at 200: 200 / 255 of the way to the on value.
  led.BlueLevel(200);
  EXPECT_EQ(kb.PixMixGetBlueLevel(), 200);
  // The first pad played from its panel.
  auto *pad1 = main.findChild<QAbstractButton *>(QStringLiteral("btPad1"));
  auto *play = main.findChild<QAbstractButton *>(QStringLiteral("btPlayPad"));
  ASSERT_TRUE(pad1 && play);
  PanelFeedbackClick(*pad1);
  PanelFeedbackClick(*play);
  ASSERT_TRUE(play->isChecked());
  EXPECT_EQ(kb.MainPADGetActive(), main.PADGetActive());
  EXPECT_EQ(kb.MainPADGetActive(), 0);
  // Group 2 chosen in the wizard panel's group list.
  auto *wizardButton = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
  ASSERT_TRUE(wizardButton);
  PanelFeedbackClick(*wizardButton);
  desk.ProcessEvents();
  ASSERT_TRUE(wizards.lstGroups->isVisible());
  int row = -1;
  for (int i = 0; i < wizards.lstGroups->count(); ++i)
    if (wizards.RowWizard(i) && wizards.RowWizard(i)->Id() == 2)
      row = i;
  ASSERT_GE(row, 0);
  PanelFeedbackClickRow(*wizards.lstGroups, row);
  EXPECT_EQ(kb.WizardGetSelectedGroup(), 2);
  // Page 2 shown in the cues window, its cue 0 running.
  cues.show();
  desk.ProcessEvents();
  PanelFeedbackClickRow(*cues.lstPages, 2);
  kb.CuesExtraFunctionActivate(0);
  bool pageActive = false;
  kb.CuesGetPageActive(2, pageActive);
  EXPECT_TRUE(pageActive);
  main.TriggerMIDIFeedback(0, 0);
  ASSERT_TRUE(DeskTickUntil(desk, [&] {
    return sent(uint32_t(200 * 127 / 255) << 16 | 0x1490) && sent(0x7F1590) && sent(0x7F1690) && sent(0x7F1790);
  }));

  // Page 0 shown again: slot 0 there is empty, the cue of page 2 runs on.
  Backend->ClearSent();
  PanelFeedbackClickRow(*cues.lstPages, 0);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return sent(0x001790); }));
  EXPECT_EQ(desk.Channel(0, 10), 99);
}

// A controller's wizard change redraws the wizard panel's page when it shows that group, and
// leaves it alone for another group.
TEST(KorvaneBindingsDesk, AWizardChangeRedrawsTheGroupTheWizardPanelShows) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskPanelsSections(3)));
  TfrmMain &main = desk.Main();
  TKorvaneBindings &kb = *main.KorvaneBindings;
  main.show();
  desk.ProcessEvents();
  auto *wizardButton = main.findChild<QAbstractButton *>(QStringLiteral("btWizard"));
  ASSERT_TRUE(wizardButton);
  PanelFeedbackClick(*wizardButton);
  desk.ProcessEvents();
  TfrmWizardMain &wizards = *main.WizardArea->Panel();
  ASSERT_TRUE(wizards.lstGroups->isVisible());
  kb.WizardSetGroup(1);
  ASSERT_EQ(wizards.GetSelectedWizardId(), 1);
  ASSERT_TRUE(kb.WizardHasDimmer(1));
  QPushButton *solo = wizards.frameWizardByGroup->frameWizardParameterDimmer->btSolo;
  QPushButton *master = wizards.frameWizardByGroup->frameWizardParameterDimmer->btMaster;
  for (const bool toMaster : {!kb.WizardIsDimmerMaster(1), kb.WizardIsDimmerMaster(1)}) {
    SCOPED_TRACE(toMaster ? "to the master" : "solo");
    kb.WizardSetDimmerMasterSolo(1, toMaster);
    EXPECT_EQ(kb.WizardIsDimmerMaster(1), toMaster);
    EXPECT_EQ(master->isChecked(), toMaster);
    EXPECT_EQ(solo->isChecked(), !toMaster);
  }
  // Group 2 is not shown: its change leaves the page as it is.
  const bool shown = master->isChecked();
  kb.WizardSetDimmerMasterSolo(2, !kb.WizardIsDimmerMaster(2));
  EXPECT_EQ(master->isChecked(), shown);
}

// The facade reads what the windows show, and takes calls outside every range without effect.
TEST(KorvaneBindingsDesk, TheFacadesAnswersAreWhatTheWindowsShow) {
  TDeskHarness desk;
  desk.OpenShowXml(PanelFeedbackShow());
  TfrmMain &main = desk.Main();
  TKorvaneBindings &kb = *main.KorvaneBindings;
  TfrmSuperLED &led = *main.fSuperLED;
  main.show();
  desk.ProcessEvents();
  EXPECT_TRUE(kb.PixMixVisible());
  EXPECT_EQ(kb.PixMixVisible(), led.isVisible());
  // The View menu hides the LED panel: the facade sees it hidden, and shown again.
  auto *ledItem = main.findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible"));
  ASSERT_TRUE(ledItem);
  ledItem->trigger();
  EXPECT_FALSE(led.isVisible());
  EXPECT_FALSE(kb.PixMixVisible());
  ledItem->trigger();
  EXPECT_TRUE(kb.PixMixVisible());
  EXPECT_EQ(kb.PixMixPresetCount(), led.lstLEDList->count());
  EXPECT_EQ(kb.MainPADGetActive(), main.PADGetActive());
  EXPECT_EQ(kb.WizardGetSelectedGroup(), main.WizardArea->Panel()->GetSelectedWizardId());

  // Out of every range: nothing moves, nothing breaks.
  const int presetRow = led.lstLEDList->currentRow();
  for (int id : {-1, 10000})
    kb.PixMixActivatePreset(id);
  EXPECT_EQ(led.lstLEDList->currentRow(), presetRow);
  for (int v : {-5, 300}) {
    kb.PixMixBlueLevel(v);
    kb.PixMixMasterLevel(v);
    kb.PixMixMixerMaster(v);
    kb.MainPADSetX(v);
    kb.MainPADSetBuffer(v);
  }
  EXPECT_GE(kb.PixMixGetBlueLevel(), 0);
  EXPECT_LE(kb.PixMixGetBlueLevel(), 255);
  EXPECT_LE(kb.PixMixGetMixerMaster(), 255);
  for (int pad : {11, -3})
    kb.MainPADChangeTo(pad);
  EXPECT_EQ(kb.MainPADGetActive(), -1) << "any other pad index is the edit button";
  const int group = kb.WizardGetSelectedGroup();
  kb.WizardSetGroup(42);
  EXPECT_EQ(kb.WizardGetSelectedGroup(), group);

  // The page moves stop at either end of the cues window's list.
  QStringList names;
  kb.CuesGetPageNames(names);
  EXPECT_EQ(names.size(), 3);
  main.frmCues->show();
  desk.ProcessEvents();
  kb.CuesPrior();
  EXPECT_EQ(main.frmCues->GetSelectedPageIndex(), 0);
  for (int i = 0; i < 3; ++i)
    kb.CuesNext();
  EXPECT_EQ(main.frmCues->GetSelectedPageIndex(), 2);
  bool active = true;
  kb.CuesGetPageActive(2, active);
  EXPECT_EQ(active, main.CuesExtraFunctionController->ActivePage() == 2);

  // A show of one cue page and no wizard groups: the page stays, group 2 is not there.
  desk.OpenShowXml(QLatin1String(kShow));
  desk.ProcessEvents();
  kb.CuesNext();
  EXPECT_EQ(main.frmCues->GetSelectedPageIndex(), 0);
  kb.CuesExtraFunctionActivate(3);
  EXPECT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 6) == 66; })) << "cue 3 of the only page";
  kb.WizardSetGroup(2);
  EXPECT_FALSE(kb.WizardHasGroup(2));
  EXPECT_EQ(kb.WizardGetSelectedGroup(), main.WizardArea->Panel()->GetSelectedWizardId());
  EXPECT_NE(kb.WizardGetSelectedGroup(), 2);
}

}  // namespace
