// The cues window in the real program: the Window menu, a click that reaches the wire, the
// editor from the cell menu, the dispatcher and the window messages, the show and the
// configuration, LED preset cells from the options and the MIDI feedback after a click.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "bindings/MIDIBackendFake.h"
#include "mainwindow/classKorvaneBindingsDesk.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frCuesOptions.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "ledfx/panel/frameSuperLED.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"
#include "ui/sListBox.h"
#include "common/WaitUntil.h"

namespace {

// The arguments go into the XML unescaped and one after the other, so `name` must hold no markup
// characters and no place marker such as %2.
QString ManualValues(const QString &name, int channel, int value) {
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                        "macroname=\"\"><items><item channel=\"%2\" value=\"%3\"/></items></macro>"
                        "</extraFunctionManualValue></extraFunction>")
      .arg(name)
      .arg(channel)
      .arg(value);
}

// Cue 0 sets channel 5 to 77, cue 1 channel 6 to 66; nothing runs.
QString CuesShow() {
  // The cues carry no position of their own; they fill the first page in order, so Cue 0 lands in
  // cell 0 and Cue 1 in cell 1.
  return QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                        "onlyOne=\"false\"/><page name=\"Second\" onlyOne=\"false\"/></pages>%1%2</extraFunctionsCues>")
      .arg(ManualValues(QStringLiteral("Cue 0"), 5, 77), ManualValues(QStringLiteral("Cue 1"), 6, 66));
}

// The container reports the centre in screen coordinates, while QTest's mouse calls expect a point
// inside the widget, hence the mapping back.
QPoint cellCentre(TfrmCues &w, int x, int y) {
  return w.wButtonContainer->mapFromGlobal(w.wButtonContainer->GetScreenCenterPosition(x, y));
}

}  // namespace

TEST(CuesDesk, TheWindowMenuShowsTheWindowAndAClickPlaysTheCueAtTheNextTick) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow());
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.frmCues);
  EXPECT_FALSE(m.frmCues->isVisible());
  m.findChild<QAction *>(QStringLiteral("mnuCUEs"))->trigger();
  ASSERT_TRUE(m.frmCues->isVisible());
  EXPECT_EQ(m.frmCues->lstPages->count(), 2);
  EXPECT_EQ(m.frmCues->wButtonContainer->GetButtons(0, 0)->FCaption, QStringLiteral("Cue 0"));

  const QPoint at = cellCentre(*m.frmCues, 0, 0);
  QTest::mousePress(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  // A click alone does not change the channel; the engine has to tick before the level can be
  // read.
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  // The second release turns it off.
  QTest::mousePress(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
}

TEST(CuesDesk, CommandsAndWindowMessagesReachTheSelectedPage) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow());
  TfrmMain &m = desk.Main();
  // CB01 addresses cell 1, whose cue sets channel 6 to 66.
  m.OnExternalCommand(QStringLiteral("CB01"), 255, 0, 99, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 6), 66);
  // A malformed code from the command port is ignored.
  m.OnExternalCommand(QStringLiteral("CBx1"), 255, 0, 0, 0);
  // A page code without a number is malformed too, and must pass without harm like the one before
  // it.
  m.OnExternalCommand(QStringLiteral("CP"), 255, 0, 0, 0);
  // Release all (1032), then press cue 0 of page 0 (1034: page in LParam, cell in WParam).
  PostMainMessage(1032, 0, 0);
  // Posted messages wait in the event queue, so the events must run before the ticks. The order
  // matters as well: the release stops cue 1 first, then the press starts cue 0, which leaves
  // channel 6 at 0 and channel 5 at 77.
  PostMainMessage(1034, 0, 0);
  desk.ProcessEvents(50);
  desk.Tick(4);
  EXPECT_EQ(desk.Channel(0, 6), 0);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  // 1035 is the release for the press sent with 1034, with the same page and cell, and it takes
  // channel 5 back to 0.
  PostMainMessage(1035, 0, 0);
  desk.ProcessEvents(50);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  // The page code selects the second page.
  m.OnExternalCommand(QStringLiteral("CP01"), 255, 0, 99, 0);
  // The index counts from 0 and the label from 1, so code 01 gives index 1 and the text 2.
  EXPECT_EQ(m.frmCues->GetSelectedPageIndex(), 1);
  EXPECT_EQ(m.frmCues->lbPage->text(), QStringLiteral("2"));
}

TEST(CuesDesk, EditOnACellOpensTheEditorOnItAndTheShowSavesTheEdit) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow(), QStringLiteral("cues.show"));
  TfrmMain &m = desk.Main();
  m.frmCues->show();
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 1);
  TExtraFunction *edited = nullptr;
  // The handler has to be registered before the action is triggered, because the trigger opens the
  // editor and returns only once the handler has accepted it. The checks below rely on that.
  whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *e) {
    edited = e->ExtraFunction();
    e->edQuickMacroName->setText(QStringLiteral("Renamed"));
    e->accept();
  });
  m.frmCues->PopupCellMenu(1);
  m.frmCues->popUpExtraFunction->hide();
  m.frmCues->mnuEditExtraFunction->trigger();
  // The editor works on the controller's own cue and not on a copy, so the pointer fetched earlier
  // also shows the new name.
  EXPECT_EQ(edited, cue);
  EXPECT_EQ(cue->FName, QStringLiteral("Renamed"));
  EXPECT_EQ(m.frmCues->wButtonContainer->GetButtons(1, 0)->FCaption, QStringLiteral("Renamed"));
  EXPECT_TRUE(m.wModified());
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/cues.show"))), "extraFunctionsCues")
                  .contains("name=\"Renamed\""));
}

TEST(CuesDesk, ANewShowGivesOneFourByFourPageAndTheScenesMenuAddsToTheWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow());
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(desk.NewShow());
  // The opened show had two pages, so a count of one proves that the new show replaced them.
  EXPECT_EQ(m.frmCues->lstPages->count(), 1);
  EXPECT_EQ(m.frmCues->wButtonContainer->Cols(), 4);
  EXPECT_EQ(m.frmCues->wButtonContainer->Rows(), 4);
  // The hook can be empty, so it is tested before the call.
  ASSERT_TRUE(m.AddSceneToCues);
  EXPECT_TRUE(m.AddSceneToCues(0, 0));
  EXPECT_TRUE(m.frmCues->isVisible());
  EXPECT_EQ(m.CuesExtraFunctionController->GetExtraFunction(0, 0)->FFunctionType, tefExecuteScene);
}

TEST(CuesDesk, TheConfigurationKeepsTheWindowAndItsPageList) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  EXPECT_TRUE(m.frmCues->btPages->isChecked());
  m.frmCues->show();
  // The button starts checked, so one click unchecks it and hides the page list.
  m.frmCues->btPages->click();
  EXPECT_FALSE(m.frmCues->pnlLeft->isVisible());
  // The configuration file is read only after closing, and the restart then has to restore both
  // settings from it.
  desk.Close();
  const QByteArray config = DeskReadFile(desk.Path(QStringLiteral("config_show.xml")));
  EXPECT_TRUE(config.contains("windowCuesvisible=\"true\"")) << config.toStdString();
  EXPECT_TRUE(config.contains("cuesshowpagelist=\"false\"")) << config.toStdString();
  desk.Restart();
  EXPECT_TRUE(desk.Main().frmCues->isVisible());
  EXPECT_FALSE(desk.Main().frmCues->btPages->isChecked());
}

TEST(CuesDesk, LedPresetCellsFromTheOptionsLoadThePresetTheyAreNamedAfter) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<superFastEffectController>"
      "<preset name=\"A\" value=\"&quot;MixerCrossfaderPosition=-127&quot;,\"/>"
      "<preset name=\"B\" value=\"&quot;MixerCrossfaderPosition=0&quot;,\"/>"
      "<preset name=\"C\" value=\"&quot;MixerCrossfaderPosition=127&quot;,\"/>"
      "</superFastEffectController>"));
  TfrmMain &m = desk.Main();
  ASSERT_NE(m.fSuperLED, nullptr);
  ASSERT_EQ(m.fSuperLED->lstLEDList->count(), 3);
  m.frmCues->show();
  // Registered before the click on the options button, so that the dialog finds its handler when
  // it appears; the handler presses the button that fills the cells.
  whenShown<TfrmCuesOptions>([](TfrmCuesOptions *d) { d->btSuperLEDFunctions->click(); });
  QTest::mouseClick(m.frmCues->btOptions, Qt::LeftButton);
  const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TExtraFunction *f = m.CuesExtraFunctionController->GetExtraFunction(0, i);
    EXPECT_EQ(f->FFunctionType, tefSuperLED);
    EXPECT_EQ(f->FName, names[i]);
    // The three cells share function id 2 and differ only in the preset name, so the name has to
    // decide which preset is loaded.
    EXPECT_EQ(f->FExtraFunctionSuperLED.FunctionId(), 2);
    EXPECT_EQ(f->FExtraFunctionSuperLED.PresetName(), names[i]);
    EXPECT_EQ(m.frmCues->wButtonContainer->GetButtons(i, 0)->FCaption, names[i]);
  }
  // Three presets fill cells 0 to 2; the next cell must stay off.
  EXPECT_EQ(m.CuesExtraFunctionController->GetExtraFunction(0, 3)->FFunctionType, tefOff);

  // The operator presses cell "C": the panel loads C, not the first preset of its list.
  m.fSuperLED->lstLEDList->setCurrentRow(1);
  const QPoint at = cellCentre(*m.frmCues, 2, 0);
  QTest::mousePress(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  // The ticks run the cue and the events after them let the panel's widgets catch up, so the list
  // is read only after both.
  desk.Tick(2);
  desk.ProcessEvents(20);
  ASSERT_NE(m.fSuperLED->lstLEDList->currentItem(), nullptr);
  EXPECT_EQ(m.fSuperLED->lstLEDList->currentItem()->text(), QStringLiteral("C"));
}

// Device 1 shows cue 0 on note 5 of channel 2 (off 1, on 9) and refreshes 30 ms after a command.
TEST(CuesDeskMIDI, ACueClickedInTheWindowShowsOnTheControllerAtTheNextFeedbackPass) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  // The controller takes ownership of the backend below, so this plain pointer is kept to inspect
  // it and is valid only while that controller exists.
  TFakeMIDIBackend *fake = backend.get();
  fake->SetInputNames({QStringLiteral("Pad controller")});
  fake->SetOutputNames({QStringLiteral("Pad controller")});
  InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  // Declared before the desk and so destroyed after it: the controller stays installed for the
  // desk's whole life, even when an ASSERT leaves the case early.
  struct Uninstall {
    ~Uninstall() { InstallMIDIController(nullptr); }
  } uninstall;
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIFeedback=\"true\""));
  TDeskHarness desk(options);
  // The feedback section is inserted right behind the cues by replacing their closing tag with
  // itself plus the new text.
  desk.OpenShowXml(CuesShow().replace(
      QStringLiteral("</extraFunctionsCues>"),
      QStringLiteral("</extraFunctionsCues><midiinputactions name=\"pads\" refreshaftercommand=\"30\"><feedbacklist>"
                     "<item data=\"145\" data1=\"5\" data2off=\"1\" data2on=\"9\" actionCode=\"CB00\" shift=\"false\" "
                     "colortable=\"0\"/></feedbacklist></midiinputactions>")));
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(MIDIOutput1);
  ASSERT_TRUE(m.KorvaneFeedbackTimers);
  TKorvaneFeedbackTimers &timers = *m.KorvaneFeedbackTimers;
  // A short message packs the status in the lowest byte, then the two data bytes. Status 145 is
  // 0x91, note 5 is 0x05, and the value on top is 0x01 for off and 0x09 for on.
  const uint32_t off = 0x010591, on = 0x090591;
  const auto sent = [&](uint32_t message) {
    const auto all = fake->SentShort(0);
    return std::find(all.begin(), all.end(), message) != all.end();
  };
  // The wait only bounds the time; the ASSERT after it ends the case if the message never came.
  WaitUntil([&] { return sent(off); }, std::chrono::seconds(30), "the stopped cue's off value on the MIDI output",
            TWaitBy::RunningEvents);
  ASSERT_TRUE(sent(off)) << "the stopped cue shows its off value";
  ASSERT_TRUE(timers.tmrMIDI1->isActive());

  // Whatever group the timer was at, the click makes the cues' group the next one, due four output
  // periods plus the refresh delay from now.
  timers.feedbackMIDISequence1 = 1;
  // Group 1 and 250 ms are a known starting point, so the values checked after the click can be
  // told apart from what was there before.
  timers.tmrMIDI1->start(250);
  // Forgets the earlier messages, so an on value found later was sent after this point.
  fake->ClearSent();
  m.frmCues->show();
  const QPoint at = cellCentre(*m.frmCues, 0, 0);
  QTest::mousePress(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  EXPECT_EQ(timers.feedbackMIDISequence1, 6);
  // With a CLOCK_TIME of 40, for example, this would be 4 * 40 + 30 = 190 ms.
  EXPECT_EQ(timers.tmrMIDI1->interval(), 4 * CLOCK_TIME.load() + 30);
  // The first pass after the click already carries the cue's on value.
  int passes = 0;
  bool onAtFirstPass = false;
  // Qt calls slots in the order they were connected, so this one runs after those the timer
  // already had and sees what they sent in the same pass. Only the first pass is recorded; a later
  // one must not hide a late on value.
  QObject::connect(timers.tmrMIDI1, &QTimer::timeout, timers.tmrMIDI1, [&] {
    if (++passes == 1)
      onAtFirstPass = sent(on);
  });
  // The cue has to be running in the engine before the timer's pass, so the ticks come ahead of
  // the wait.
  desk.Tick(4);
  WaitUntil([&] { return passes > 0; }, std::chrono::seconds(30), "the MIDI timer's pass", TWaitBy::RunningEvents);
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(onAtFirstPass);
}
