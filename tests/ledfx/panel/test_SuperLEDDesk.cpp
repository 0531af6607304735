// Desk-level cases of the LED panel: the real program (offscreen, output to loopback) with the
// sample LED show; the pixels on the wire and the saved show.
#include "bindings/classAction.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/frInputDMXChannel.h"
#include "bindings/frInputMidiLearn.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "bindings/frCues.h"
#include "ui/classButtonContainer.h"
#include "interfaces/ArtNetPublic.h"
#include "ui/language.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frSuperFastPresetList.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/frMain.h"
#include "scenes/SceneListsShowSection.h"
#include "ui/sListBox.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"
#include "common/WaitUntil.h"

#include <QApplication>
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString kLedEngineShow = QStringLiteral(VELTRANO_TEST_DATA "/shows/ledengine.show");

TEST(SuperLEDDesk, APresetSavedFromTheLeftDeckPlaysTheSameFromTheRightDeck) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.fSuperLED, nullptr);
  TfrmSuperLED &panel = *main.fSuperLED;
  ASSERT_TRUE(desk.OpenShow(kLedEngineShow));
  // The opened show's presets fill the panel's list.
  EXPECT_EQ(panel.lstLEDList->count(), 3);
  EXPECT_TRUE(panel.btExecPresetList->isEnabled());
  // The scene puts red into the left deck, which the master shows.
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  TSuperFastEffectController &engine = *main.SuperFastEffectController;
  ASSERT_LT(engine.Mixer().CrossfaderPosition(), 0);
  const std::vector<int> left = desk.Channels(0, 424);
  ASSERT_EQ(left[0], 255);

  panel.Ask.Text = [](const QString &, const QString &, QString &value) {
    value = QStringLiteral("Red wash");
    return true;
  };
  panel.btS1->click();
  ASSERT_EQ(panel.lstLEDList->count(), 4);
  panel.lstLEDList->setCurrentRow(3);
  panel.btLoadR->click();
  // The master crossfader moved to the right deck: the same pixels go out.
  panel.faderLEDMaster->SetPosition(127);
  EXPECT_EQ(engine.Mixer().CrossfaderPosition(), 127);
  engine.MixerL().SetParametersAsString(QString(), QStringLiteral("\"LEffectId=0\",\"REffectId=0\","));
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 424), left);

  // The preset is in the saved show.
  const QString saved = desk.Path(QStringLiteral("shows/ledpanel_saved.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  EXPECT_TRUE(DeskSection(DeskReadFile(saved), "superFastEffectController").contains("name=\"Red wash\""));
}

TEST(SuperLEDDesk, ScenesHandTheirDeckToTheHiddenSideWithACrossfade) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  ASSERT_TRUE(desk.OpenShow(kLedEngineShow));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  TSuperLEDPanelModel &model = *main.SuperLEDPanelModel;
  // A left-deck text saved now comes back on the right deck (the hidden one), fading over.
  const QString deck = model.GetConfigForSceneMode(1);
  ASSERT_FALSE(deck.isEmpty());
  model.SetCrossfadeDuration(0);
  model.SetConfigFromSceneLeftRight(deck);
  desk.Tick(2);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 127);
  EXPECT_EQ(desk.Channel(0, 1), 255);
  // The panel's master fader follows on the interface thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.faderLEDMaster->Position() == 127; }, 3000));
  // Scene SYNC up: a scene leaves the engine alone.
  panel.btSceneSync->click();
  const QString before = main.SuperFastEffectController->GetConfigForScene();
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(1);
  EXPECT_EQ(main.SuperFastEffectController->GetConfigForScene(), before);
}

TEST(SuperLEDDesk, ANewShowEmptiesThePanel) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  ASSERT_TRUE(desk.OpenShow(kLedEngineShow));
  panel.ShowPresetListWindow();
  ASSERT_NE(panel.PresetListWindow(), nullptr);
  panel.faderLED1->SetPosition(30);
  desk.NewShow();
  EXPECT_EQ(panel.lstLEDList->count(), 0);
  EXPECT_FALSE(panel.btExecPresetList->isEnabled());
  EXPECT_EQ(panel.PresetListWindow(), nullptr);
  EXPECT_EQ(panel.faderLED1->Position(), 0);
  EXPECT_EQ(main.SuperFastEffectController->MixerL().CrossfaderPosition(), 0);
  EXPECT_EQ(main.SuperLEDPanelModel->GetCrossfadeDuration(), 500);
}

} // namespace

namespace {
// A left-deck preset as the panel saves one, whose left slot holds an effect this desk does not
// build (id 41, as a later version may write) with its settings.
const QString kPatternsPreset = QStringLiteral(
    R"("MixerCrossfaderPosition=-20","MixerMixMode=1","MixerSpeed=0","MixerUsePixMixColor=false","MixerStrobe=0",)"
    R"("MixerRChannel=-1","MixerGChannel=-1","MixerBChannel=-1","MixerAChannel=-1","MixerWChannel=-1",)"
    R"("MixerIVert=0","MixerIHorz=0","REffectId=0","LEffectId=41","LPattern=XAX","LDirection X=2",)");

QByteArray PresetValue(const QByteArray &section, const QByteArray &name) {
  const qsizetype at = section.indexOf("<preset name=\"" + name + "\" value=\"");
  if (at < 0)
    return {};
  const qsizetype from = section.indexOf("value=\"", at) + 7;
  return section.mid(from, section.indexOf('"', from) - from);
}
}  // namespace

// A preset whose slot holds an effect this desk does not know is loaded into a deck and saved again as a
// new preset: the new preset carries the slot's settings byte for byte in the saved show.
TEST(SuperLEDDesk, APresetWithAnUnbuiltEffectSurvivesLoadAndSaveAsANewPreset) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  QString value = kPatternsPreset;
  value.replace(u'"', QStringLiteral("&quot;"));
  desk.OpenShowXml(QStringLiteral("<superFastEffectController><preset name=\"Pattern\" value=\"%1\"/><presetLists/>"
                                  "</superFastEffectController>")
                       .arg(value));
  ASSERT_EQ(panel.lstLEDList->count(), 1);
  panel.window()->show();
  desk.ProcessEvents();
  ASSERT_TRUE(panel.lstLEDList->isVisible());
  QTest::mouseClick(panel.lstLEDList->viewport(), Qt::LeftButton, {},
                    panel.lstLEDList->visualItemRect(panel.lstLEDList->item(0)).center());
  ASSERT_EQ(panel.lstLEDList->currentRow(), 0);
  QTest::mouseClick(panel.btLoadL, Qt::LeftButton);
  ASSERT_EQ(main.SuperFastEffectController->MixerL().CrossfaderPosition(), -20) << "the preset is in the left deck";
  panel.Ask.Text = [](const QString &, const QString &, QString &name) {
    name = QStringLiteral("Pattern again");
    return true;
  };
  QTest::mouseClick(panel.btS1, Qt::LeftButton);
  ASSERT_EQ(panel.lstLEDList->count(), 2);

  const QString saved = desk.Path(QStringLiteral("shows/patterns_saved.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  const QByteArray section = DeskSection(DeskReadFile(saved), "superFastEffectController");
  const QByteArray original = PresetValue(section, "Pattern");
  EXPECT_EQ(original, value.toUtf8());
  EXPECT_EQ(PresetValue(section, "Pattern again"), original) << section.toStdString();
}

namespace {
// The preset-list window as the panel's button opens it (the main window shown, the sample show
// open: the button needs presets).
TfrmSuperFastPresetList *OpenPresetListWindow(TDeskHarness &desk) {
  if (!desk.OpenShow(kLedEngineShow))
    return nullptr;
  TfrmSuperLED &panel = *desk.Main().fSuperLED;
  panel.window()->show();
  desk.ProcessEvents();
  QTest::mouseClick(panel.btExecPresetList, Qt::LeftButton);
  return panel.findChild<TfrmSuperFastPresetList *>();
}
}  // namespace

// The preset-list window opens where it was last closed and stores its place in the
// configuration when the panel's button closes it; the next run opens it there.
TEST(SuperLEDDesk, ThePresetListWindowKeepsItsPlaceInTheConfiguration) {
  TDeskOptions options;
  options.Config = QuietDeskConfig({}, QStringLiteral("<Form_frmSuperFastPresetList top=\"120\" left=\"140\" "
                                                      "width=\"640\" height=\"420\"/>"));
  TDeskHarness desk(options);
  TfrmSuperLED &panel = *desk.Main().fSuperLED;
  TfrmSuperFastPresetList *window = OpenPresetListWindow(desk);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry().size(), QSize(640, 420));
  EXPECT_EQ(window->pos(), QPoint(140, 120));
  window->move(200, 150);
  window->resize(700, 450);
  QTest::mouseClick(panel.btExecPresetList, Qt::LeftButton);
  ASSERT_FALSE(window->isVisible());
  desk.Close();
  const QByteArray config = DeskReadFile(desk.Path(QStringLiteral("config_show.xml")));
  const qsizetype at = config.indexOf("<Form_frmSuperFastPresetList ");
  ASSERT_GE(at, 0) << config.toStdString();
  const QByteArray element = config.mid(at, config.indexOf("/>", at) - at);
  for (const char *part : {"top=\"150\"", "left=\"200\"", "width=\"700\"", "height=\"450\""})
    EXPECT_TRUE(element.contains(part)) << part << " in " << element.toStdString();

  desk.Restart();
  TfrmSuperFastPresetList *reopened = OpenPresetListWindow(desk);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->pos(), QPoint(200, 150));
  EXPECT_EQ(reopened->size(), QSize(700, 450));
}

namespace {

// The sample show shown with its LED panel, the scene's red in the left deck on the wire.
void SuperLEDRemoteRedOnTheWire(TDeskHarness &desk) {
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(desk.OpenShow(kLedEngineShow));
  main.show();
  desk.ProcessEvents();
  ASSERT_TRUE(main.fSuperLED->isVisible());
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 255);
}

// Opens a control's learn menu as a right click does; `sub` is its submenu of that title.
void SuperLEDLearnSubmenu(QWidget &control, const QString &title, QMenu *&menu, QMenu *&sub) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), control.mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(&control, &event);
  menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  for (QAction *a : menu->actions())
    if (a->text() == title)
      sub = a->menu();
}

int SuperLEDRemoteBrightest(const TDeskHarness &desk) {
  const std::vector<int> pixels = desk.Channels(0, 424);
  return *std::max_element(pixels.begin(), pixels.end());
}

} // namespace

// The dispatcher's LED codes (learned bindings, the UDP port and the web remote all end there)
// move the panel's faders and buttons; the pixels on the wire follow.
TEST(SuperLEDDesk, DispatcherCodesDriveThePanelAndThePixels) {
  TDeskHarness desk;
  SuperLEDRemoteRedOnTheWire(desk);
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  // The LED dimmer to 0: dark pixels; back to full.
  main.OnExternalCommand(QStringLiteral("LF02"), 0, 0, 0, 0);
  desk.Tick(2);
  EXPECT_EQ(SuperLEDRemoteBrightest(desk), 0);
  EXPECT_EQ(panel.fadeLEDDimmer->Position(), panel.fadeLEDDimmer->Max());
  main.OnExternalCommand(QStringLiteral("LF02"), 255, 0, 0, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 255);
  // Next preset, then load it: into the deck the master hides, fading over at once.
  const std::vector<int> before = desk.Channels(0, 424);
  main.SuperLEDPanelModel->SetCrossfadeDuration(0);
  main.OnExternalCommand(QStringLiteral("LB22"), 255, 0, 0, 0);
  EXPECT_EQ(panel.lstLEDList->currentRow(), 0);
  main.OnExternalCommand(QStringLiteral("LB02"), 255, 0, 0, 0);
  desk.Tick(3);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 127);
  EXPECT_NE(desk.Channels(0, 424), before);
  // The master crossfader from a fader code; "LEDs off" takes it back to the centre.
  main.OnExternalCommand(QStringLiteral("LF01"), 0, 0, 0, 0);
  EXPECT_EQ(panel.faderLEDMaster->Position(), -127);
  main.OnExternalCommand(QStringLiteral("LB01"), 255, 0, 0, 0);
  EXPECT_EQ(panel.faderLEDMaster->Position(), 0);
  // An unknown LED code does nothing.
  main.OnExternalCommand(QStringLiteral("LB99"), 255, 0, 0, 0);
  EXPECT_EQ(panel.faderLEDMaster->Position(), 0);
  // The master's code for the centre while a crossfade in the tick has just moved the master and
  // the fader, which follows on a timer of its own, still shows the centre: the master returns.
  main.OnExternalCommand(QStringLiteral("LB02"), 255, 0, 0, 0);
  desk.TickOutput(2);
  ASSERT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 127);
  ASSERT_EQ(panel.faderLEDMaster->Position(), 0) << "the fader followed before the code";
  main.OnExternalCommand(QStringLiteral("LF01"), 127, 0, 0, 0);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 0);
  panel.FollowModel();
  EXPECT_EQ(panel.faderLEDMaster->Position(), 0);
}

// Script messages (SetPixMixDimmer, DoPixMixLoadLR) reach the panel.
TEST(SuperLEDDesk, ScriptMessagesDriveThePanel) {
  TDeskHarness desk;
  SuperLEDRemoteRedOnTheWire(desk);
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  DeskPostMessage(desk, 1043, 0, 30);
  desk.Tick(2);
  EXPECT_EQ(panel.fadeLEDDimmer->Position(), 70);
  EXPECT_NEAR(desk.Channel(0, 1), 255 * 30 / 100, 1);
  // DoPixMixLoadLR(1, True, False): preset 1 into the left deck, WParam bit 0; the master
  // stops at the centre. Also when a crossfade in the tick has just moved the master away and
  // the fader, which follows the master on a timer of its own, still shows the centre.
  main.OnExternalCommand(QStringLiteral("LB01"), 255, 0, 0, 0);
  ASSERT_EQ(panel.faderLEDMaster->Position(), 0);
  main.SuperLEDPanelModel->SetCrossfadeDuration(0);
  main.OnExternalCommand(QStringLiteral("LB02"), 255, 0, 0, 0);
  desk.TickOutput(2);
  ASSERT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 127);
  ASSERT_EQ(panel.faderLEDMaster->Position(), 0) << "the fader followed before the script's load";
  DeskPostMessage(desk, 1040, 1, 1);
  EXPECT_EQ(panel.lstLEDList->currentRow(), 1);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 0);
  panel.FollowModel();
  EXPECT_EQ(panel.faderLEDMaster->Position(), 0);
  // A preset index past the list loads nothing; a dimmer past 100 % is 100 %.
  DeskPostMessage(desk, 1039, 0, 0xFFFF);
  EXPECT_EQ(panel.lstLEDList->currentRow(), 1);
  DeskPostMessage(desk, 1043, 0, 0xFFFF'FFFFLL);
  EXPECT_EQ(panel.fadeLEDDimmer->Position(), 0);
}

// The main master dimmer reaches the LED pixels once, as a grand master over the LED panel's own
// dimmer: the two levels multiply, and the master leaves the LED dimmer where it stands.
TEST(SuperLEDDesk, TheMainMasterDimmerDimsThePixelsOnce) {
  TDeskHarness desk;
  SuperLEDRemoteRedOnTheWire(desk);
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  struct TMasterCase {
    int master;  // %
    int led;     // %
    int pixel;   // the red pixel on the wire
  };
  const TMasterCase cases[] = {{50, 100, 127}, {100, 50, 127}, {50, 50, 63}, {0, 100, 0}, {100, 100, 255}};
  for (const TMasterCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.master << " %, LED dimmer " << c.led << " %");
    panel.fadeLEDDimmer->SetPosition(panel.fadeLEDDimmer->Max() - c.led);
    main.fadeMasterDimmer->SetPosition(main.fadeMasterDimmer->Max() * (100 - c.master) / 100);
    desk.Tick(2);
    EXPECT_EQ(main.SuperFastEffectController->GetMasterDimming(), c.led);
    EXPECT_NEAR(desk.Channel(0, 1), c.pixel, 1);
  }
}

// A cue of the script kind whose start dims the LED panel to 30 % and loads preset 1 into the left
// deck, as the script routines SetPixMixDimmer and DoPixMixLoadLR do in a show's own script.
TEST(SuperLEDDesk, AShowScriptDimsThePixelsAndLoadsAPresetIntoTheLeftDeck) {
  QFile file(kLedEngineShow);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(file.readAll());
  const qsizetype cuesFrom = xml.indexOf(QStringLiteral("<extraFunctionsCues"));
  const qsizetype cuesTo = xml.indexOf(QStringLiteral("</extraFunctionsCues>"));
  ASSERT_TRUE(cuesFrom > 0 && cuesTo > cuesFrom);
  xml.replace(cuesFrom, cuesTo + qsizetype(strlen("</extraFunctionsCues>")) - cuesFrom,
              QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\"/></pages>"
                             "<extraFunction functionType=\"12\" name=\"LED 30\"><extraFunctionScript "
                             "scriptName=\"LED30\"/></extraFunction></extraFunctionsCues>"));
  ASSERT_TRUE(xml.contains(QStringLiteral("<dmxscripts />")));
  xml.replace(QStringLiteral("<dmxscripts />"),
              QStringLiteral("<dmxscripts><script scriptName=\"LED30\" sourceCode=\"procedure OnStart; begin "
                             "SetPixMixDimmer(30); DoPixMixLoadLR(1, True, False) end;\"/></dmxscripts>"));
  TDeskHarness desk;
  desk.OpenShowXml(xml, QStringLiteral("ledscript.show"));
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  main.show();
  desk.ProcessEvents();
  ASSERT_TRUE(panel.isVisible());
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 255);
  panel.faderLEDMaster->SetPosition(-127);

  // The operator presses the cue in the cues window.
  main.findChild<QAction *>(QStringLiteral("mnuCUEs"))->trigger();
  ASSERT_TRUE(main.frmCues && main.frmCues->isVisible());
  TButtonContainer &grid = *main.frmCues->wButtonContainer;
  const QPoint at = grid.mapFromGlobal(grid.GetScreenCenterPosition(0, 0));
  QTest::mousePress(&grid, Qt::LeftButton, {}, at);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return panel.fadeLEDDimmer->Position() == 70; }));
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return panel.lstLEDList->currentRow() == 1; }));
  desk.Tick(2);
  EXPECT_EQ(main.SuperFastEffectController->GetMasterDimming(), 30);
  EXPECT_EQ(panel.faderLEDMaster->Position(), 0) << "loaded into the left deck without a fade";
  EXPECT_NEAR(SuperLEDRemoteBrightest(desk), 255 * 30 / 100, 1);
}

// The master crossfader's learn menu binds a DMX input channel to "LF01"; the input then moves
// the crossfader through the dispatcher.
TEST(SuperLEDDesk, TheMasterCrossfadersLearnMenuBindsAnInputThatMovesIt) {
  TDeskHarness desk;
  SuperLEDRemoteRedOnTheWire(desk);
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  QMenu *menu = nullptr, *dmx = nullptr;
  SuperLEDLearnSubmenu(*panel.faderLEDMaster, lDMXMap, menu, dmx);
  ASSERT_NE(dmx, nullptr);
  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) {
    d->edUniverse->setValue(0);
    d->edChannel->setValue(5);
    d->btOk->click();
  });
  dmx->actions()[0]->trigger();
  menu->close();
  const TActions *binding = main.wpDMXActionsList->GetActionsByChannel(5);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->HasActionCode(QStringLiteral("LF01")));
  // DMX input 254 on channel 5: the crossfader to the right end.
  std::array<uint8_t, 512> data{};
  data[4] = 254;
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(0, data.data(), 512, packet);
  ASSERT_TRUE(desk.Pool().Receive(QStringLiteral("127.0.0.1"), std::span<const uint8_t>(packet.Bytes(), size)));
  desk.TickUntil([&] { return panel.faderLEDMaster->Position() == 127; }, "the input to move the LED master");
  EXPECT_EQ(panel.faderLEDMaster->Position(), 127);
  EXPECT_EQ(main.SuperFastEffectController->Mixer().CrossfaderPosition(), 127);
}

// A control change taught through the master crossfader's MIDI learn menu (the fake MIDI system
// standing for the controller) is bound to the crossfader's code and moves it to its ends.
TEST(SuperLEDDesk, TheMasterCrossfadersMIDILearnMenuBindsAControlThatMovesIt) {
  TFakeMIDIBackend fake;
  fake.SetInputNames({QStringLiteral("Controller")});
  fake.SetOutputNames({QStringLiteral("Controller")});
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\""));
  options.MIDIBackend = [&fake] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TFakeMIDIBackendLink>(fake)); };
  TDeskHarness desk(options);
  SuperLEDRemoteRedOnTheWire(desk);
  TfrmMain &main = desk.Main();
  TfrmSuperLED &panel = *main.fSuperLED;
  QMenu *menu = nullptr, *midi = nullptr;
  SuperLEDLearnSubmenu(*panel.faderLEDMaster, lMIDIMap1, menu, midi);
  ASSERT_NE(midi, nullptr);
  bool learned = false;
  whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *learn) {
    EXPECT_TRUE(fake.Inject(0, {{0xB0, 7, 64}}));
    WaitUntil([&] { return learn->btOk->isEnabled(); }, std::chrono::seconds(30), "the learn window to take the control",
              TWaitBy::RunningEvents);
    learned = learn->btOk->isEnabled();
    learn->btOk->click();
  });
  midi->actions()[0]->trigger();
  menu->close();
  ASSERT_TRUE(learned);
  const TActions *binding = main.wpMIDIActionsList1->GetMIDIActions(0xB0, 7, 127, false);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->HasActionCode(QStringLiteral("LF01")));
  for (const auto &[value, position] : {std::pair{127, 127}, std::pair{0, -127}}) {
    ASSERT_TRUE(fake.Inject(0, {{0xB0, 7, uint8_t(value)}}));
    const int wanted = position;
    desk.TickUntil([&] { return panel.faderLEDMaster->Position() == wanted; }, "the control to move the LED master");
    EXPECT_EQ(panel.faderLEDMaster->Position(), position) << "control value " << value;
  }
}
